/*
 * Makes coloured rich-text spans and gives list rows with a size hint exactly that size.
 */
#include "picker_support.h"

#include "common/gui_utils.h"

namespace tramola::picker_support {

QString colored_span(const QString& text, const QString& color) {
    // Both values go into one arg() call, so a "%1" inside the text is not replaced.
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(checked_color(color, DEFAULT_LINE_COLOR), text.toHtmlEscaped());
}

QSize FixedRowHtmlDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const QVariant fixed = index.data(Qt::SizeHintRole);
    return fixed.isValid() ? fixed.toSize() : HtmlDelegate::sizeHint(option, index);
}

} // namespace tramola::picker_support
