#pragma once

#include <QString>

namespace tramola {

// The first `count` characters of `text`; a surrogate pair counts as one character and is
// never split.
QString left_code_points(const QString& text, qsizetype count);

// The number of characters of `text`, a surrogate pair counting as one.
qsizetype code_point_count(const QString& text);

} // namespace tramola
