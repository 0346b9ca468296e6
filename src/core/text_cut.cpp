/*
 * Counts and cuts UTF-16 text by code points and encodes it as UTF-8. Counting and cutting step
 * through the text with the same helper, so they agree on where a character ends; a lone surrogate
 * counts as one character.
 */
#include "text_cut.h"

namespace tramola {

namespace {

// The position after the code point that starts at `i`.
qsizetype next_code_point(const QString& text, qsizetype i) {
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return i + 2;
    return i + 1;
}

} // namespace

QString left_code_points(const QString& text, qsizetype count) {
    qsizetype end = 0;
    for (qsizetype n = 0; n < count && end < text.size(); ++n)
        end = next_code_point(text, end);
    return end == text.size() ? text : text.left(end);
}

qsizetype code_point_count(const QString& text) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); i = next_code_point(text, i))
        ++n;
    return n;
}

QByteArray utf8_of(const QString& s) {
    if (QStringView(s).isValidUtf16())
        return s.toUtf8();
    QString whole = s;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A complete pair is stepped over whole, so its low half is not taken for a lone one. One
        // unit replaces one unit, so the index stays valid.
        if (whole[i].isHighSurrogate() && i + 1 < whole.size() && whole[i + 1].isLowSurrogate())
            ++i;
        else if (whole[i].isSurrogate())
            whole[i] = QChar::ReplacementCharacter;
    }
    return whole.toUtf8();
}

} // namespace tramola
