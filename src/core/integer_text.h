#pragma once

// Whole numbers as users type them and as lenient readers take them from files.

#include <QStringView>

#include <climits>
#include <optional>

namespace tramola {

// The value of the decimal digit at `i` (a code point: a surrogate pair counts as one), in
// any script (full-width digits included), or -1 for anything else; `i` moves past it.
int next_decimal_digit(QStringView text, qsizetype& i);

// A whole number: optional surrounding blanks, one optional leading sign, then decimal digits
// of any script. nullopt for anything else and for a magnitude above `limit`, so that no
// reading ever overflows.
std::optional<qint64> read_integer(QStringView text, qint64 limit = INT_MAX);

// The same within int (a typed cell value).
inline std::optional<int> read_int(QStringView text) {
    const auto v = read_integer(text, INT_MAX);
    return v ? std::optional<int>(int(*v)) : std::nullopt;
}

} // namespace tramola
