#pragma once

// The comma-separated dialect of timetable files, and reading a timetable file from disk.
//
// Writing: fields are quoted only when they hold a comma, a double quote, a carriage return
// or a line feed (inner quotes doubled); every row ends with CR LF, the last one too.
// Reading: the common dialect (comma separator, doubled quotes inside quoted fields, quoted
// fields may span lines, rows ending in CR LF, LF or CR). A line without any character gives
// an empty row.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace tramola {

// A file that cannot be read as a timetable CSV; what() is the Japanese description shown
// to the user.
class CsvError : public std::runtime_error {
public:
    explicit CsvError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

enum class CsvEncoding { Utf8, ShiftJis };

// Bounds that keep a hostile or broken file from exhausting memory or time. A real timetable
// (1,500 trains over 60 stations) stays far below every one of them.
struct CsvLimits {
    qint64 max_file_bytes = 32 * 1024 * 1024;
    qsizetype max_fields_per_row = 20'000;
    qsizetype max_cells = 4'000'000;
};

// The text of all rows in the dialect above.
QString format_csv(const QList<QStringList>& rows);
// The file content: UTF-8 with a byte-order mark.
QByteArray format_csv_utf8_bom(const QList<QStringList>& rows);

// Splits text into rows of fields. Throws CsvError for a quoted field that never closes,
// a NUL character (a binary file) and a file beyond the limits.
QList<QStringList> parse_csv(const QString& text, const CsvLimits& limits = {});

// UTF-8 with or without a leading byte-order mark (dropped). Throws CsvError on the first
// byte sequence that is not UTF-8; nothing is ever replaced silently.
QString decode_utf8_strict(const QByteArray& bytes);
// The file's bytes in the chosen encoding.
QString decode_csv_bytes(const QByteArray& bytes, CsvEncoding encoding);

// Reads, decodes and splits a file. Throws CsvError when it cannot be opened, is too large,
// does not decode or does not split.
QList<QStringList> read_csv_file(const QString& path, CsvEncoding encoding,
                                 const CsvLimits& limits = {});

} // namespace tramola
