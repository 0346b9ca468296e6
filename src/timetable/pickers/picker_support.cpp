#include "picker_support.h"

#include "common/gui_utils.h"
#include "core/history_manager.h"
#include "timetable/grid/model.h"

#include <QAbstractItemView>
#include <QPushButton>

namespace tramola::picker_support {

TimetableModel* grid_model_of(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            return qobject_cast<TimetableModel*>(view->model());
    }
    return nullptr;
}

HistoryManager* history_of(TimetableModel* model) {
    return model ? model->history_manager() : nullptr;
}

void push_step(TimetableModel* model, EventList events) {
    if (events.empty())
        return;
    if (HistoryManager* history = history_of(model))
        history->push_events(std::move(events));
}

void report_change(TimetableModel* model) {
    if (model)
        Q_EMIT model->dataChanged(QModelIndex(), QModelIndex(), {});
}

void clear_destination_cache(TimetableModel* model) {
    if (model)
        model->clear_destination_cache();
}

QString safe_color(const QString& color, const QString& fallback) {
    return is_hex_color(color) ? color : fallback;
}

QString colored_span(const QString& text, const QString& color) {
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(safe_color(color, QStringLiteral("#333333")), text.toHtmlEscaped());
}

QSize FixedRowHtmlDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const QSize natural = HtmlDelegate::sizeHint(option, index);
    const QVariant fixed = index.data(Qt::SizeHintRole);
    return fixed.isValid() ? QSize(natural.width(), fixed.toSize().height()) : natural;
}

void make_link_button(QPushButton* button, const QString& color) {
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QString css = link_button_style();
    if (!color.isEmpty())
        css += QStringLiteral(" QPushButton { color: %1; }").arg(color);
    button->setStyleSheet(css);
}

} // namespace tramola::picker_support
