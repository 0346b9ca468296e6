#pragma once

// What the grid's pickers, popups and commands share: reaching the grid model through the
// parent view, recording and reporting changes, colours from files and rich-text list rows.
// Lookups of trains in a route are members of `Route` (core/project.h).

#include "common/html_delegate.h"
#include "core/events.h"

#include <QString>

class QPushButton;
class QWidget;

namespace tramola {

class HistoryManager;
class TimetableModel;

namespace picker_support {

// The grid model behind `widget` (a TimetableView, or a widget inside one), or null.
TimetableModel* grid_model_of(QWidget* widget);
HistoryManager* history_of(TimetableModel* model);
// Pushes one undo step when the model has a history manager and the list is not empty.
void push_step(TimetableModel* model, EventList events);
// Lets the model emit dataChanged with two invalid indexes and no roles (marks the project
// modified).
void report_change(TimetableModel* model);
void clear_destination_cache(TimetableModel* model);

// `color` when it is "#rrggbb", else `fallback`: colours from files never reach markup raw.
QString safe_color(const QString& color, const QString& fallback);
// A span of escaped text in a colour.
QString colored_span(const QString& text, const QString& color);

// The shared rich-text delegate, with rows as high as the item's size hint asks.
class FixedRowHtmlDelegate : public HtmlDelegate {
    Q_OBJECT

public:
    using HtmlDelegate::HtmlDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The link-style button of the dialogs: borderless, underlined, transparent, pointing hand.
void make_link_button(QPushButton* button, const QString& color = QString());

} // namespace picker_support
} // namespace tramola
