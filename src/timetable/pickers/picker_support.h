#pragma once

// What the grid's pickers and popups share: coloured spans and rich-text list rows.
// Lookups of trains in a route are members of `Route` (core/project.h).

#include "common/html_delegate.h"

#include <QString>

class QPushButton;
class QWidget;

namespace tramola {

namespace picker_support {

// A span of escaped text in a colour (DEFAULT_LINE_COLOR when it is not "#rrggbb"): colours from
// files never reach markup raw.
QString colored_span(const QString& text, const QString& color);

// The shared rich-text delegate; an item with a size hint takes exactly that size (a fixed
// height, and no width of its own that could make the list scroll sideways).
class FixedRowHtmlDelegate : public HtmlDelegate {
    Q_OBJECT

public:
    using HtmlDelegate::HtmlDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace picker_support
} // namespace tramola
