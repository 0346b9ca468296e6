/*
 * Parses whole numbers digit by digit: read_integer strips blanks and a sign, then calls
 * next_decimal_digit until the text is used up.
 */
#include "integer_text.h"

#include <QChar>

namespace tramola {

int next_decimal_digit(QStringView text, qsizetype& i) {
    const char16_t u = text[i++].unicode();
    if (u >= u'0' && u <= u'9')
        return int(u - u'0');
    char32_t cp = u;
    if (QChar::isHighSurrogate(u) && i < text.size() && text[i].isLowSurrogate())
        cp = QChar::surrogateToUcs4(u, text[i++].unicode());
    // This also refuses a superscript two, whose category is Number_Other, and an unpaired
    // surrogate.
    if (QChar::category(cp) != QChar::Number_DecimalDigit)
        return -1;
    return QChar::digitValue(cp);
}

std::optional<qint64> read_integer(QStringView text, qint64 limit) {
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = 0; i < text.size();) {
        const int d = next_decimal_digit(text, i);
        if (d < 0)
            return std::nullopt;
        // Tested before multiplying: with limit 2147483647 and value 214748364, a 7 passes but an
        // 8 is refused, as (limit - 8) / 10 is 214748363.
        if (value > (limit - d) / 10)
            return std::nullopt;
        value = value * 10 + d;
    }
    return negative ? -value : value;
}

} // namespace tramola
