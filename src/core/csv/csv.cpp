/*
 * Converts between rows of text fields and CSV. Reading goes in stages: read_csv_file bounds the
 * file size, decode_csv_bytes turns the bytes into text or refuses them, and Parser splits the
 * text into rows under the field and cell limits. Each stage reports a problem by throwing
 * CsvError with a message for the user, so a caller gets the whole table or none of it. Writing
 * quotes only the fields that need it.
 */
#include "csv.h"

#include "sjis.h"

#include "core/file_errors.h"
#include "core/text_cut.h"

#include <QFile>
#include <QStringDecoder>

namespace tramola {

namespace {

bool needs_quotes(const QString& field) {
    for (const QChar c : field) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n')
            return true;
    }
    return false;
}

// The offset of the first byte that does not belong to well-formed UTF-8 (overlong forms,
// surrogates and code points beyond U+10FFFF included), or -1.
qsizetype first_invalid_utf8(const QByteArray& bytes, qsizetype from) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = from;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        unsigned char lo = 0x80, hi = 0xBF; // bounds of the second byte
        // C0 and C1 could only begin overlong forms of ASCII, so two-byte sequences start at C2.
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            // After E0, a second byte below A0 would be an overlong form; after ED, one above 9F
            // would encode a surrogate.
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            // After F0, a second byte below 90 would be overlong; after F4, one above 8F would
            // pass U+10FFFF.
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            // Continuation bytes without a lead byte end up here too, as do C0, C1 and F5 to FF.
            return i;
        }
        // The length is tested before the second byte is read. A sequence cut off by the end of
        // the data is reported at its lead byte.
        if (i + len > n || s[i + 1] < lo || s[i + 1] > hi)
            return i;
        for (int k = 2; k < len; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF)
                return i;
        i += len;
    }
    return -1;
}

// Good for one run: the result is moved out and the counters are not reset. It keeps references to
// the text and the limits, which must outlive it.
class Parser {
public:
    Parser(const QString& text, const CsvLimits& limits) : text_(text), limits_(limits) {}

    QList<QStringList> run() {
        const QChar* p = text_.constData();
        const qsizetype n = text_.size();
        qsizetype i = 0;
        // Each turn reads one row. A line break at the end of the text starts no further row, so
        // "a" with or without a final break gives one row.
        while (i < n) {
            row_line_ = line_;
            QStringList row;
            bool row_done = false;
            // Tells a blank line, which becomes a row without fields, from a line holding just a
            // pair of quotes, which becomes a row with one empty field.
            bool line_empty = true;
            while (!row_done) {
                // One field.
                QString field;
                if (i < n && p[i] == QLatin1Char('"')) {
                    line_empty = false;
                    // Line breaks inside the quotes advance line_, so the opening line is kept for
                    // the error message.
                    const int quote_line = line_;
                    ++i;
                    for (;;) {
                        if (i >= n)
                            throw CsvError(QStringLiteral("%1 行目で始まる引用符が閉じられて"
                                                          "いません。")
                                               .arg(quote_line));
                        const QChar c = p[i];
                        if (c == QLatin1Char('"')) {
                            // A doubled quote stands for one quote and does not end the field.
                            if (i + 1 < n && p[i + 1] == QLatin1Char('"')) {
                                field.append(c);
                                i += 2;
                                continue;
                            }
                            ++i;
                            break;
                        }
                        check_char(c);
                        // CR LF counts as one line, at its LF; a lone CR counts by itself.
                        if (c == QLatin1Char('\n') ||
                            (c == QLatin1Char('\r') && !(i + 1 < n && p[i + 1] == u'\n')))
                            ++line_;
                        field.append(c);
                        ++i;
                    }
                }
                // Unquoted text, or what follows a closing quote, up to the separator.
                const qsizetype start = i;
                // Quotes have no special meaning here: text after a closing quote is simply joined
                // on, so a quoted ab followed by cd gives abcd.
                while (i < n && p[i] != QLatin1Char(',') && p[i] != QLatin1Char('\r') &&
                       p[i] != QLatin1Char('\n')) {
                    check_char(p[i]);
                    ++i;
                }
                if (i > start) {
                    line_empty = false;
                    field.append(QStringView(p + start, i - start));
                }
                if (i < n && p[i] == QLatin1Char(',')) {
                    // A comma promises another field, even at the end of the line: "a," gives "a"
                    // and an empty field, because line_empty is now false.
                    line_empty = false;
                    ++i;
                    add_field(row, std::move(field));
                    continue;
                }
                // End of line or of text.
                if (!line_empty)
                    add_field(row, std::move(field));
                if (i < n) {
                    // Steps over the CR here and the LF below, so the pair ends one row instead of
                    // two.
                    if (p[i] == QLatin1Char('\r') && i + 1 < n && p[i + 1] == QLatin1Char('\n'))
                        ++i;
                    ++i;
                    ++line_;
                }
                row_done = true;
            }
            rows_.append(std::move(row));
        }
        return std::move(rows_);
    }

private:
    // Called for quoted and unquoted characters alike, before they are taken into a field.
    void check_char(QChar c) const {
        if (c.unicode() == 0)
            throw CsvError(QStringLiteral("%1 行目に NUL 文字があります。テキストの CSV "
                                          "ファイルではありません。")
                               .arg(line_));
    }

    void add_field(QStringList& row, QString&& field) {
        // Tested before the append, so a row may hold exactly the limit. Blank lines add no fields
        // and count toward neither limit.
        if (row.size() >= limits_.max_fields_per_row)
            throw CsvError(QStringLiteral("%1 行目の列が多すぎます（上限 %2 列）。")
                               .arg(row_line_)
                               .arg(limits_.max_fields_per_row));
        // Counts over all rows, whereas the limit above applies to one row.
        if (++cells_ > limits_.max_cells)
            throw CsvError(
                QStringLiteral("セルが多すぎます（上限 %1 個）。").arg(limits_.max_cells));
        row.append(std::move(field));
    }

    const QString& text_;
    const CsvLimits& limits_;
    QList<QStringList> rows_;
    int line_ = 1;
    int row_line_ = 1;
    qsizetype cells_ = 0;
};

} // namespace

QString format_csv(const QList<QStringList>& rows) {
    QString out;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                out.append(QLatin1Char(','));
            const QString& field = row[i];
            if (needs_quotes(field)) {
                out.append(QLatin1Char('"'));
                QString doubled = field;
                // The reverse of the parser's rule: a"b is written as "a""b".
                doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
                out.append(doubled);
                out.append(QLatin1Char('"'));
            } else {
                out.append(field);
            }
        }
        // Every row is ended this way, the last one included.
        out.append(QLatin1String("\r\n"));
    }
    return out;
}

QByteArray format_csv_utf8_bom(const QList<QStringList>& rows) {
    return QByteArray("\xEF\xBB\xBF") + utf8_of(format_csv(rows));
}

QList<QStringList> parse_csv(const QString& text, const CsvLimits& limits) {
    return Parser(text, limits).run();
}

QString decode_utf8_strict(const QByteArray& bytes) {
    // The scan starts after a leading byte order mark, but offsets still count from the start of
    // the file; the message adds 1 to number bytes from 1.
    const qsizetype from = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype bad = first_invalid_utf8(bytes, from);
    if (bad >= 0)
        throw CsvError(QStringLiteral("ファイルの %1 バイト目が UTF-8 として読めません。"
                                      "文字コードの選択を確かめてください。")
                           .arg(bad + 1));
    // fromUtf8 would drop a second mark as well; it is text.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    // The bytes are known to be well formed by now, so the decoder has nothing to replace.
    return decoder(QByteArrayView(bytes.constData() + from, bytes.size() - from));
}

QString decode_csv_bytes(const QByteArray& bytes, CsvEncoding encoding) {
    if (encoding == CsvEncoding::Utf8)
        return decode_utf8_strict(bytes);
    ShiftJisResult decoded = decode_shift_jis(bytes);
    if (decoded.error_offset)
        throw CsvError(QStringLiteral("ファイルの %1 バイト目が Shift-JIS として読めません。"
                                      "文字コードの選択を確かめてください。")
                           .arg(*decoded.error_offset + 1));
    return std::move(decoded.text);
}

QList<QStringList> read_csv_file(const QString& path, CsvEncoding encoding,
                                 const CsvLimits& limits) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CsvError(
            QStringLiteral("ファイルを開けません: %1\n%2").arg(path, file_error_reason(file)));
    // Checked before reading, and again on what was read (a file may grow meanwhile).
    const auto too_large = [&] {
        return CsvError(QStringLiteral("ファイルが大きすぎます（上限 %1 MB）。")
                            .arg(limits.max_file_bytes / (1024 * 1024)));
    };
    if (file.size() > limits.max_file_bytes)
        throw too_large();
    // Asks for one byte beyond the limit: getting it shows that the file is too large, without
    // reading the rest.
    const QByteArray bytes = file.read(limits.max_file_bytes + 1);
    if (bytes.size() > limits.max_file_bytes)
        throw too_large();
    // A failed read can return fewer bytes or none, which would otherwise parse as a short or
    // empty table.
    if (file.error() != QFileDevice::NoError)
        throw CsvError(
            QStringLiteral("ファイルを読めません: %1\n%2").arg(path, file_error_reason(file)));
    return parse_csv(decode_csv_bytes(bytes, encoding), limits);
}

} // namespace tramola
