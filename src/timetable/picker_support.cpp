/*
 * Gives the pickers null-tolerant access to the grid's model and draws list rows as rich text. A
 * popup climbs from its parent widget to the model, then passes its undo events and change reports
 * through the helpers here, which do nothing when no model was found. The delegate lays each row
 * out in a document of its own, for painting and for measuring alike.
 */
#include "picker_support.h"

#include "core/history_manager.h"
#include "timetable/model.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>

namespace tramola::picker_support {

// The search starts at the widget itself and stops at the first item view. If that view shows some
// other model the result is null; views further up are not tried.
TimetableModel* grid_model_of(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            return qobject_cast<TimetableModel*>(view->model());
    }
    return nullptr;
}

HistoryManager* history_of(TimetableModel* model) {
    return model ? model->history_manager : nullptr;
}

// An empty event list makes no undo step, so callers can pass on whatever they collected.
void push_step(TimetableModel* model, EventList events) {
    if (events.empty())
        return;
    if (HistoryManager* history = history_of(model))
        history->push_events(std::move(events));
}

// Invalid indexes name no particular cells, and an empty role list means that every role may have
// changed.
void report_change(TimetableModel* model) {
    if (model)
        Q_EMIT model->dataChanged(QModelIndex(), QModelIndex(), {});
}

void clear_destination_cache(TimetableModel* model) {
    if (model)
        model->clear_destination_cache();
}

// Short forms such as "#abc" and colour names give the fallback too.
QString safe_color(const QString& color, const QString& fallback) {
    static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    return hex.match(color).hasMatch() ? color : fallback;
}

QString colored_span(const QString& text, const QString& color) {
    // The two-argument arg() fills both markers in one pass, so a "%1" inside the text stays as it
    // is.
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(safe_color(color, QStringLiteral("#333333")), text.toHtmlEscaped());
}

namespace {

// A document that never fetches images or style sheets named in the text.
class LocalDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

} // namespace

void HtmlItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    LocalDocument doc;
    doc.setDefaultFont(opt.font);
    doc.setHtml(opt.text);
    // The style draws only background, selection and focus; with the text left in, the raw markup
    // would show under the document.
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const QRect text_rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    painter->save();
    // Centres the document vertically: a 20 px document in a 32 px row starts 6 px down.
    const qreal top = text_rect.top() + (text_rect.height() - doc.size().height()) / 2.0;
    painter->translate(text_rect.left(), top);
    doc.documentLayout()->draw(painter, QAbstractTextDocumentLayout::PaintContext());
    painter->restore();
}

QSize HtmlItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // A size set on the item replaces the measured one, width included.
    const QVariant fixed = index.data(Qt::SizeHintRole);
    if (fixed.isValid())
        return fixed.toSize();
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    LocalDocument doc;
    doc.setDefaultFont(opt.font);
    doc.setHtml(opt.text);
    return QSize(int(doc.idealWidth()), int(doc.size().height()) + 4);
}

void make_link_button(QPushButton* button, const QString& color) {
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The rule stays open until the optional colour is in; an empty colour adds none.
    QString css = QStringLiteral("QPushButton { border: none; background: transparent; "
                                 "text-decoration: underline;");
    if (!color.isEmpty())
        css += QStringLiteral(" color: %1;").arg(color);
    css += QStringLiteral(" }");
    button->setStyleSheet(css);
}

} // namespace tramola::picker_support
