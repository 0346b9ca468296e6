#pragma once

#include <QStyledItemDelegate>

namespace tramola {

// Draws list entries whose display text is rich text (HTML). Callers escape project text
// (toHtmlEscaped) before putting it into the markup; the document loads no resources, so an
// <img> or a style sheet link in an entry never reads a file.
class HtmlDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit HtmlDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tramola
