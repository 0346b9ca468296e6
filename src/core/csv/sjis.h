#pragma once

// Shift_JIS as the plain JIS X 0201 and JIS X 0208 tables, without the vendor extensions of
// code page 932 (NEC and IBM rows, user-defined area): the C library's SHIFT_JIS converter,
// with its JIS X 0201 readings of 0x5C and 0x7E (yen sign, overline) taken back to the
// backslash and tilde that files made on Japanese systems mean by them.

#include <QByteArray>
#include <QString>

#include <optional>

namespace tramola {

struct ShiftJisResult {
    QString text;
    // The offset of the first byte that is not Shift_JIS (or of an incomplete character at
    // the end); nullopt when the whole input decoded.
    std::optional<qsizetype> error_offset;
};

ShiftJisResult decode_shift_jis(const QByteArray& bytes);

} // namespace tramola
