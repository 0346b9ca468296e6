#include "picker_support.h"

#include "common/gui_utils.h"

namespace tramola::picker_support {

QString safe_color(const QString& color, const QString& fallback) {
    return is_hex_color(color) ? color : fallback;
}

QString colored_span(const QString& text, const QString& color) {
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(safe_color(color, QStringLiteral("#333333")), text.toHtmlEscaped());
}

QSize FixedRowHtmlDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const QVariant fixed = index.data(Qt::SizeHintRole);
    return fixed.isValid() ? fixed.toSize() : HtmlDelegate::sizeHint(option, index);
}

} // namespace tramola::picker_support
