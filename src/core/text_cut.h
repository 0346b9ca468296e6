#pragma once

#include <QByteArray>
#include <QString>

namespace tramola {

// The first `count` characters of `text`; a surrogate pair counts as one character and is
// never split.
QString left_code_points(const QString& text, qsizetype count);

// The number of characters of `text`, a surrogate pair counting as one.
qsizetype code_point_count(const QString& text);

// The UTF-8 of a text, a lone UTF-16 surrogate (half of a pair, cut or pasted) written as
// U+FFFD so that the change is visible and what is written stays valid UTF-8.
QByteArray utf8_of(const QString& s);

} // namespace tramola
