// The CSV dialect (writing and reading) and the text decoders of timetable files.
#include "core/csv/csv.h"
#include "core/csv/sjis.h"
#include "qt_print.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tramola;

namespace {

// The text ends at the first NUL, so input that contains one has to go to parse_csv with an
// explicit length.
QList<QStringList> parse(const char* utf8) {
    return parse_csv(QString::fromUtf8(utf8));
}

// Returns the message of the CsvError that f throws, or an empty string if f returns normally.
// Other exceptions pass through and fail the test.
QString error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const CsvError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(CsvWriter, QuotesOnlyWhereNeededAndEndsEveryRowWithCrLf) {
    // A comma, a quote, a line feed or a carriage return forces quotes, and an inner quote is
    // doubled. Blanks at the ends and empty fields stay bare, so the empty last field shows only
    // as the comma before the line end.
    const QList<QStringList> rows = {
        {"plain", " blanks kept ", "a,b", "say \"hi\"", "two\nlines", "cr\rhere", ""},
        {"last"},
    };
    EXPECT_EQ(format_csv(rows), QStringLiteral("plain, blanks kept ,\"a,b\",\"say \"\"hi\"\"\","
                                               "\"two\nlines\",\"cr\rhere\",\r\nlast\r\n"));
    const QByteArray bytes = format_csv_utf8_bom({{QStringLiteral("駅")}});
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF\xE9\xA7\x85\r\n"));
    // A lone surrogate (half of a pair, cut or pasted) becomes U+FFFD, never "?"; a pair is
    // written as its character.
    const QString lone = QString(QChar(0xD83D)) + QStringLiteral("a");
    const QString pair = QString::fromUtf8("\xF0\x9F\x9A\x83");
    // The literal is split after \xBD because a hex escape takes in every hex digit that follows,
    // and the letter a is one.
    EXPECT_EQ(format_csv_utf8_bom({{lone, pair}}), QByteArray("\xEF\xBB\xBF\xEF\xBF\xBD"
                                                              "a,\xF0\x9F\x9A\x83\r\n"));
}

TEST(CsvReader, CommonDialect) {
    struct Case {
        const char* text;
        QList<QStringList> rows;
    };
    // All three line endings separate rows, and a last row without one still counts. A blank line
    // is a row with no fields, a lone comma gives two empty fields, and a pair of quotes gives
    // one.
    const Case cases[] = {
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a,b\nc", {{"a", "b"}, {"c"}}},
        {"a\rb\r", {{"a"}, {"b"}}},
        {"\n\n", {{}, {}}},
        {",\n", {{"", ""}}},
        {"\"a,b\",\"x\"\"y\"\r\n", {{"a,b", "x\"y"}}},
        {"\"two\r\nlines\",z\n", {{"two\r\nlines", "z"}}},
        {"\"\"\n", {{""}}},
        {"\"ab\"c,d\n", {{"abc", "d"}}}, // text after a closing quote is kept
        {"a\"b,c\n", {{"a\"b", "c"}}},   // a quote inside unquoted text is text
        {" a , b \n", {{" a ", " b "}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.text), c.rows) << c.text;
}

TEST(CsvReader, RefusesBrokenAndHostileInput) {
    // The message names row 2, where the quote opens, although the missing end is only noticed at
    // the end of the input.
    EXPECT_EQ(error_of([] { parse("a,b\n\"open,c\nd,e\n"); }),
              QStringLiteral("2 行目で始まる引用符が閉じられていません。"));
    // The length of 4 carries the NUL and the b into the string; without it fromUtf8 would stop at
    // the NUL.
    EXPECT_TRUE(error_of([] { parse_csv(QString::fromUtf8("a,\0b", 4)); }).contains("NUL"));
    CsvLimits narrow;
    // The limit is inclusive: the first row has exactly three fields and passes, the second has
    // four and is named in the message.
    narrow.max_fields_per_row = 3;
    EXPECT_EQ(error_of([&] { parse_csv(QStringLiteral("a,b,c\nd,e,f,g\n"), narrow); }),
              QStringLiteral("2 行目の列が多すぎます（上限 3 列）。"));
    CsvLimits few;
    // This limit counts over all rows: no row has more than two cells, but the fifth cell in total
    // is refused.
    few.max_cells = 4;
    EXPECT_FALSE(error_of([&] { parse_csv(QStringLiteral("a,b\nc,d\ne\n"), few); }).isEmpty());
}

TEST(CsvDecoding, Utf8WithOrWithoutMarkAndNothingReplaced) {
    EXPECT_EQ(decode_utf8_strict(QByteArray("\xEF\xBB\xBF\xE9\xA7\x85")), QStringLiteral("駅"));
    EXPECT_EQ(decode_utf8_strict(QByteArray("\xE9\xA7\x85")), QStringLiteral("駅"));
    // Only one leading mark is dropped.
    EXPECT_EQ(decode_utf8_strict(QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF")), QString(QChar(0xFEFF)));
    EXPECT_EQ(decode_utf8_strict(QByteArray("\xEF\xBB\xBF")), QString());
    // In turn: a continuation byte without a lead byte, an overlong form, an encoded surrogate, a
    // value above U+10FFFF and a sequence that is cut short.
    for (const QByteArray& bad :
         {QByteArray("ab\x82\xa0"), QByteArray("\xC0\xAF"), QByteArray("\xED\xA0\x80"),
          QByteArray("\xF4\x90\x80\x80"), QByteArray("\xE9\xA7")}) {
        const QString message = error_of([&] { decode_utf8_strict(bad); });
        EXPECT_TRUE(message.contains("UTF-8")) << bad.toHex().toStdString();
    }
    // The message counts bytes from 1, so the bad byte at offset 2 is reported as the third.
    EXPECT_EQ(error_of([] { decode_utf8_strict(QByteArray("ab\x82\xa0")); }),
              QStringLiteral("ファイルの 3 バイト目が UTF-8 として読めません。"
                             "文字コードの選択を確かめてください。"));
}

TEST(ShiftJis, PlainTablesDecode) {
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {QByteArray("\x93\x8c\x8b\x9e,10:00"), QStringLiteral("東京,10:00")},
        {QByteArray("\xb1\xb2\xb3"), QStringLiteral("ｱｲｳ")},                // JIS X 0201 kana
        {QByteArray("C:\x5cpath~x"), QStringLiteral("C:\\path~x")},         // backslash, tilde
        {QByteArray("\x81\x60\x81\x7c"), QStringLiteral("\u301C\u2212")},   // wave dash, minus
        {QByteArray("\x88\x9f\x98\x9f\xea\xa4"), QStringLiteral("亜弌熙")}, // level 1 and 2
        {QByteArray(), QString()},
    };
    for (const Case& c : cases) {
        // error_offset stays unset when all bytes were decoded, which includes empty input.
        const ShiftJisResult r = decode_shift_jis(c.bytes);
        EXPECT_FALSE(r.error_offset) << c.bytes.toHex().toStdString();
        EXPECT_EQ(r.text, c.text) << c.bytes.toHex().toStdString();
    }
}

TEST(ShiftJis, VendorExtensionsAndBrokenBytesAreRefused) {
    struct Case {
        QByteArray bytes;
        qsizetype offset;
    };
    // Offsets count from 0 and point at the lead byte, even where the trail byte is the invalid
    // one: 0x82 0x20 gives 0, not 1.
    const Case cases[] = {
        {QByteArray("ab\x87\x40"), 2}, // NEC row 13 (circled one in code page 932)
        {QByteArray("\xed\x40"), 0},   // NEC-selected IBM extension
        {QByteArray("\xfa\x40"), 0},   // IBM extension
        {QByteArray("\xf0\x40"), 0},   // user-defined area
        {QByteArray("x\x82"), 1},      // lead byte without trail byte at the end
        {QByteArray("\x82\x20"), 0},   // lead byte with an invalid trail byte
        {QByteArray("\x80"), 0},       {QByteArray("\xa0"), 0},
    };
    for (const Case& c : cases) {
        const ShiftJisResult r = decode_shift_jis(c.bytes);
        EXPECT_EQ(r.error_offset, std::optional<qsizetype>(c.offset))
            << c.bytes.toHex().toStdString();
    }
    EXPECT_EQ(error_of([] { decode_csv_bytes(QByteArray("ab\x87\x40"), CsvEncoding::ShiftJis); }),
              QStringLiteral("ファイルの 3 バイト目が Shift-JIS として読めません。"
                             "文字コードの選択を確かめてください。"));
}

TEST(CsvFile, ReadsInTheChosenEncodingAndRefusesWhatItCannotRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x97\xf1\x94\xd4,101M\r\n"); // 列番 in Shift_JIS
    // Closing flushes the bytes to disk before read_csv_file opens the same path.
    f.close();
    EXPECT_EQ(read_csv_file(path, CsvEncoding::ShiftJis),
              (QList<QStringList>{{QStringLiteral("列番"), QStringLiteral("101M")}}));
    // The same bytes are not valid UTF-8, so the wrong choice of encoding ends in an error and not
    // in garbled text.
    EXPECT_TRUE(error_of([&] { read_csv_file(path, CsvEncoding::Utf8); }).contains("UTF-8"));
    EXPECT_TRUE(error_of([&] {
                    read_csv_file(dir.filePath("missing.csv"), CsvEncoding::Utf8);
                }).startsWith(QStringLiteral("ファイルを開けません")));
    CsvLimits tiny;
    // The file has 11 bytes: four for the two characters, five for ",101M" and two for the line
    // end.
    tiny.max_file_bytes = 4;
    EXPECT_TRUE(error_of([&] {
                    read_csv_file(path, CsvEncoding::ShiftJis, tiny);
                }).startsWith(QStringLiteral("ファイルが大きすぎます")));
}
