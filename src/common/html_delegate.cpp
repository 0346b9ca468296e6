/*
 * Paints and measures item view entries through a temporary QTextDocument. Both methods let
 * initStyleOption fill a copy of the option from the model, then load its font and text into a
 * document, so the size reserved and the size drawn come from the same layout. When painting, the
 * style draws the item without its text and the document is laid over it.
 */
#include "html_delegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

namespace tramola {

namespace {

// A document that never loads images, style sheets or anything else a URL names. An image
// gets a blank stand-in: with none at all, the image handler would read the file itself.
class OfflineTextDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl&) override {
        if (type != QTextDocument::ImageResource)
            return {};
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
};

void fill_document(QTextDocument& doc, const QStyleOptionViewItem& option) {
    doc.setDefaultFont(option.font);
    doc.setHtml(option.text);
}

} // namespace

HtmlDelegate::HtmlDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void HtmlDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    OfflineTextDocument doc;
    fill_document(doc, opt);

    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    // The document already holds the markup; clearing it here keeps the style from drawing the raw
    // tags beneath.
    opt.text = QString();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QRect text_rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    painter->save();
    // Centres the document vertically: 30 px of text in a 40 px rectangle starts 5 px below its
    // top.
    const qreal top = text_rect.top() + (text_rect.height() - doc.size().height()) / 2;
    painter->translate(text_rect.left(), top);
    doc.documentLayout()->draw(painter, QAbstractTextDocumentLayout::PaintContext());
    painter->restore();
}

QSize HtmlDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    OfflineTextDocument doc;
    fill_document(doc, opt);
    // No text width is set, so long lines are not wrapped.
    return QSize(qRound(doc.idealWidth()), qRound(doc.size().height()) + 4);
}

} // namespace tramola
