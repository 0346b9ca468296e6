/*
 * Checks the reading, shifting and formatting of time texts and the integer reader, mostly through
 * tables of input and expected result. The same texts are run through strict and lenient variants,
 * so a table row shows where they part. Refused input is an empty optional throughout, never a
 * special number or text. Full-width digits appear in several tables, since text may come from an
 * input method that produces them.
 */
#include "core/integer_text.h"
#include "core/time_text.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <climits>

using namespace tramola;

namespace {

// The input is UTF-16 so that full-width digits and colons can be written directly; the normalized
// result needs only Latin-1.
struct EntryCase {
    const char16_t* text;
    const char* expected; // nullptr: refused
};

} // namespace

// Without colons the number of digits decides: one or two are minutes (5 is 00:05:00, 93 is too
// many), three or four are hours and minutes (930 is 09:30:00), five or six add seconds, and seven
// are refused. With colons the hours may reach 99, minutes and seconds stay below 60, and an empty
// field refuses the text.
TEST(TimeText, EntryGrammar) {
    const EntryCase cases[] = {
        {u"5", "00:05:00"},        {u"30", "00:30:00"},
        {u"93", nullptr},          {u"930", "09:30:00"},
        {u"０９３０", "09:30:00"}, {u"９３０", "09:30:00"},
        {u"1230", "12:30:00"},     {u"12345", "01:23:45"},
        {u"123456", "12:34:56"},   {u"1234567", nullptr},
        {u"9:5", "09:05:00"},      {u"9：5", "09:05:00"},
        {u"9:05:30", "09:05:30"},  {u"25:10", "25:10:00"},
        {u"99:59:59", "99:59:59"}, {u"9:", nullptr},
        {u":5", nullptr},          {u"100:00", nullptr},
        {u"9:60", nullptr},        {u"9:00:60", nullptr},
        {u"1:2:3:4", nullptr},     {u"", nullptr},
        {u"abc", nullptr},         {u"9 30", nullptr},
        {u"9.30", nullptr},        {u"-930", nullptr},
        {u"0", "00:00:00"},        {u"99999999999999999:00", nullptr},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const auto got = parse_time_entry(text);
        if (c.expected)
            EXPECT_EQ(got.value_or(QStringLiteral("<none>")), QString::fromLatin1(c.expected))
                << text.toStdString();
        else
            EXPECT_FALSE(got.has_value())
                << text.toStdString() << " gave " << got.value_or(QString()).toStdString();
    }
}

// The lenient fields of an imported cell: what the typed grammar refuses in the forms with
// colons, and the forms without colons read alike.
TEST(TimeText, EntryGrammarWithLenientFields) {
    // Lenient reading allows spaces and signs within the fields and ignores what follows the
    // third, so "1:2:3:x" is 01:02:03. The ranges still hold: "9:60" and "-1:00" are refused.
    // Forms without colons gain nothing, as " 930" shows.
    const struct {
        const char16_t* text;
        const char* typed;
        const char* lenient;
    } cases[] = {
        {u"9:30", "09:30:00", "09:30:00"}, {u" 9 : 30 ", nullptr, "09:30:00"},
        {u"+9:-0", nullptr, "09:00:00"},   {u"1:2:3:4", nullptr, "01:02:03"},
        {u"1:2:3:x", nullptr, "01:02:03"}, {u"９：３０", "09:30:00", "09:30:00"},
        {u"930", "09:30:00", "09:30:00"},  {u" 930", nullptr, nullptr},
        {u"-1:00", nullptr, nullptr},      {u"9:60", nullptr, nullptr},
        {u"9:", nullptr, nullptr},         {u"9.30", nullptr, nullptr},
        {u"|09:30", nullptr, nullptr},     {u"1234567", nullptr, nullptr},
    };
    // Turns a refusal into visible text, so both sides compare as strings and a failure message is
    // readable.
    const auto shown = [](const std::optional<QString>& t) {
        return t.value_or(QStringLiteral("<none>"));
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(shown(parse_time_entry(text)),
                  c.typed ? QString::fromLatin1(c.typed) : QStringLiteral("<none>"))
            << text.toStdString();
        EXPECT_EQ(shown(parse_time_entry(text, EntryFields::Lenient)),
                  c.lenient ? QString::fromLatin1(c.lenient) : QStringLiteral("<none>"))
            << text.toStdString();
    }
}

// By default exactly three fields are required. They are summed with their signs and without range
// checks: " 1 : -1 : +5 " is 3600 - 60 + 5 = 3545. A total that does not fit an int is refused,
// not wrapped.
TEST(TimeText, FieldsToSeconds) {
    EXPECT_EQ(time_fields_to_seconds(QStringLiteral("09:30:00")), 9 * 3600 + 30 * 60);
    EXPECT_EQ(time_fields_to_seconds(QStringLiteral("101:00:00")), 101 * 3600);
    EXPECT_EQ(time_fields_to_seconds(QStringLiteral(" 1 : -1 : +5 ")), 3600 - 60 + 5);
    EXPECT_FALSE(time_fields_to_seconds(QStringLiteral("09:30")));
    EXPECT_FALSE(time_fields_to_seconds(QStringLiteral("a:b:c")));
    EXPECT_FALSE(time_fields_to_seconds(QString()));
    EXPECT_FALSE(time_fields_to_seconds(std::optional<QString>()));
    EXPECT_FALSE(time_fields_to_seconds(QStringLiteral("999999999:00:00"))); // beyond int
}

// One table over the three lenient shapes: the grid's and the timeline's three fields, the
// train commands' two or three, the graph's two or more.
TEST(TimeText, LenientShapes) {
    // An empty optional, standing for "refused" in the table.
    const std::optional<int> no;
    const struct {
        const char* text;
        std::optional<int> exactly3, two_or_three, at_least_two;
    } cases[] = {
        {"10:00:00", 36000, 36000, 36000},
        {"25:30:00", 91800, 91800, 91800},
        {"101:00:00", 363600, 363600, 363600},
        {"10:15", no, 36900, 36900},
        {"7:5", no, 7 * 3600 + 300, 7 * 3600 + 300},
        {" 7 : 05 : 30 ", 7 * 3600 + 330, 7 * 3600 + 330, 7 * 3600 + 330},
        {"+1:-1:00", 3540, 3540, 3540},
        {"１０:００:００", 36000, 36000, 36000}, // full-width digits
        {"10:00:00:junk", no, no, 36000},        // further parts are not read
        {"1:2:3:4", no, no, 3723},
        {"10", no, no, no},
        {"", no, no, no},
        {"10:x", no, no, no},
        {"10:xx:00", no, no, no},
        {"10::00", no, no, no},
        {"1.5:00:00", no, no, no},
        {"99999999999999:00:00", no, no, no},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        // Missing seconds count as zero, so "10:15" is 36900 in the two shapes that allow it.
        // "1:2:3:4" is 3723 only for AtLeastTwo, which stops after the third part.
        EXPECT_EQ(time_fields_to_seconds(text, TimeFields::Exactly3), c.exactly3);
        EXPECT_EQ(time_fields_to_seconds(text, TimeFields::TwoOrThree), c.two_or_three);
        EXPECT_EQ(time_fields_to_seconds(text, TimeFields::AtLeastTwo), c.at_least_two);
    }
    EXPECT_EQ(time_fields_to_seconds(std::nullopt, TimeFields::AtLeastTwo), std::nullopt);
}

TEST(TimeText, ShiftStopsAtMidnightAndGrowsHours) {
    // 600 - 3600 seconds would be negative, so the result stops at 00:00:00 instead of wrapping to
    // the day before. Upwards there is no wrap at 24 hours either, and the hours may take three
    // digits.
    EXPECT_EQ(shift_time_text(QStringLiteral("00:10:00"), -3600), QStringLiteral("00:00:00"));
    EXPECT_EQ(shift_time_text(QStringLiteral("99:30:00"), 3600), QStringLiteral("100:30:00"));
    EXPECT_EQ(shift_time_text(QStringLiteral("10:00:00"), 90), QStringLiteral("10:01:30"));
    EXPECT_FALSE(shift_time_text(std::nullopt, 60));
    EXPECT_FALSE(shift_time_text(QStringLiteral("garbage"), 60));
    // The sum is held at INT_MAX, which is 596523 hours and some minutes; the first six characters
    // compare just those hours.
    EXPECT_EQ(shift_time_text(QStringLiteral("10:00:00"), LLONG_MAX / 4).value().left(6),
              seconds_to_time(INT_MAX).left(6));
    EXPECT_EQ(shift_time_text(QStringLiteral("10:00:00"), LLONG_MIN), QStringLiteral("00:00:00"));
    EXPECT_EQ(shift_time_text(QStringLiteral("8:5"), 3600, TimeFields::TwoOrThree),
              QStringLiteral("09:05:00"));
    // The same text as above is refused without the third argument, as the default asks for three
    // fields.
    EXPECT_FALSE(shift_time_text(QStringLiteral("8:5"), 3600));
}

// The limit applies to the magnitude, so -2147483648 is refused under INT_MAX although an int
// could hold it. One sign and outer spaces are accepted, inner spaces are not. The surrogate pair
// requires reading whole code points instead of single UTF-16 units.
TEST(IntegerText, ReadsAnyDigitsAndRefusesOverflow) {
    const struct {
        const char16_t* text;
        qint64 limit;
        std::optional<qint64> value;
    } cases[] = {
        {u"42", INT_MAX, 42},
        {u" -7 ", INT_MAX, -7},
        {u"+0012", INT_MAX, 12},
        {u"１２３", INT_MAX, 123},   // full-width
        {u"\U0001D7D7", INT_MAX, 9}, // mathematical digit nine (a surrogate pair)
        {u"2147483647", INT_MAX, INT_MAX},
        {u"2147483648", INT_MAX, std::nullopt},
        {u"-2147483648", INT_MAX, std::nullopt}, // the magnitude counts
        {u"99999999999999999999999", LLONG_MAX, std::nullopt},
        {u"9223372036854775807", LLONG_MAX, LLONG_MAX},
        {u"1001", 1000, std::nullopt},
        {u"", INT_MAX, std::nullopt},
        {u"-", INT_MAX, std::nullopt},
        {u"1 2", INT_MAX, std::nullopt},
        {u"1.5", INT_MAX, std::nullopt},
        {u"--1", INT_MAX, std::nullopt},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(read_integer(text, c.limit), c.value) << text.toStdString();
    }
    EXPECT_EQ(read_int(u"-12"), -12);
}

// time_to_seconds() is stricter than the field reader above: "9:5" is refused. In the other
// direction negative seconds become 00:00:00, and 123 hours plus 61 seconds give 123:01:01.
TEST(TimeText, StoredTextHelpers) {
    EXPECT_EQ(time_to_seconds(QStringLiteral("25:10:00")), 25 * 3600 + 600);
    EXPECT_FALSE(time_to_seconds(QStringLiteral("9:5")));
    EXPECT_FALSE(time_to_seconds(QStringLiteral("999999:00:00"))); // beyond int
    EXPECT_EQ(seconds_to_time(-5), QStringLiteral("00:00:00"));
    EXPECT_EQ(seconds_to_time(3600 * 123 + 61), QStringLiteral("123:01:01"));
    EXPECT_EQ(time_to_hhmm(QStringLiteral("09:30:15")), QStringLiteral("09:30"));
}
