#include "core/time_text.h"

#include <gtest/gtest.h>

#include <climits>

using namespace tramola;

namespace {

struct EntryCase {
    const char16_t* text;
    const char* expected; // nullptr: refused
};

} // namespace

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

TEST(TimeText, ShiftStopsAtMidnightAndGrowsHours) {
    EXPECT_EQ(shift_time_text(QStringLiteral("00:10:00"), -3600), QStringLiteral("00:00:00"));
    EXPECT_EQ(shift_time_text(QStringLiteral("99:30:00"), 3600), QStringLiteral("100:30:00"));
    EXPECT_EQ(shift_time_text(QStringLiteral("10:00:00"), 90), QStringLiteral("10:01:30"));
    EXPECT_FALSE(shift_time_text(std::nullopt, 60));
    EXPECT_FALSE(shift_time_text(QStringLiteral("garbage"), 60));
    EXPECT_EQ(shift_time_text(QStringLiteral("10:00:00"), LLONG_MAX / 4).value().left(6),
              seconds_to_time(INT_MAX).left(6));
}

TEST(TimeText, StoredTextHelpers) {
    EXPECT_EQ(time_to_seconds(QStringLiteral("25:10:00")), 25 * 3600 + 600);
    EXPECT_FALSE(time_to_seconds(QStringLiteral("9:5")));
    EXPECT_FALSE(time_to_seconds(QStringLiteral("999999:00:00"))); // beyond int
    EXPECT_EQ(seconds_to_time(-5), QStringLiteral("00:00:00"));
    EXPECT_EQ(seconds_to_time(3600 * 123 + 61), QStringLiteral("123:01:01"));
    EXPECT_EQ(time_to_hhmm(QStringLiteral("09:30:15")), QStringLiteral("09:30"));
}
