/*
 * Table-driven checks of two text helpers: one raises the first run of digits in a train number,
 * the other moves a time text by whole minutes. A single loop walks each table and streams the
 * input into the failure message, so a failing row can be told apart.
 */
#include "core/train_values.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace tramola::train_commands;

namespace {

struct NumberCase {
    const char16_t* number;
    long long increment;
    const char16_t* expected;
};

// Leading zeros keep the width, so 0099 + 1 gives 0100, while 99 + 1 grows to 100. The row with
// twenty nines is beyond 64 bits.
TEST(TrainValues, RenumbersTheFirstDigitRun) {
    const NumberCase cases[] = {
        {u"123M", 2, u"125M"},
        {u"0099", 1, u"0100"},
        {u"99", 1, u"100"},
        {u"M12A34", 1, u"M13A34"},
        {u"回送", 1, u"回送のコピー"},
        {u"１２３", 1, u"124"},
        {u"", 5, u"のコピー"},
        {u"", 0, u"のコピー"},
        {u"1234M", 0, u"1234Mのコピー"},
        {u"9", 12345, u"12354"},
        {u"A99999999999999999999B", 1, u"A100000000000000000000B"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(_format_shifted_train_number(QString::fromUtf16(c.number), c.increment),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.number).toStdString() << " + " << c.increment;
    }
}

struct ShiftCase {
    std::optional<QString> text;
    int minutes;
    std::optional<QString> expected;
};

// Hours run past 24 (23:55 + 10 gives 24:05:00). Text that is not a time comes back unchanged, and
// null stays null.
TEST(TrainValues, ShiftsTimesWithoutGoingBelowMidnight) {
    const ShiftCase cases[] = {
        {QStringLiteral("23:55:00"), 10, QStringLiteral("24:05:00")},
        {QStringLiteral("00:05:00"), -10, QStringLiteral("00:00:00")},
        {QStringLiteral("8:5"), 60, QStringLiteral("09:05:00")},
        {QStringLiteral("99:30:00"), 60, QStringLiteral("100:30:00")},
        {QStringLiteral("10:00:30"), 0, QStringLiteral("10:00:30")},
        {QStringLiteral("1:2:3:4"), 10, QStringLiteral("1:2:3:4")},
        {QStringLiteral("ab:cd"), 10, QStringLiteral("ab:cd")},
        {QStringLiteral(""), 10, std::nullopt},
        {std::nullopt, 10, std::nullopt},
    };
    for (const ShiftCase& c : cases)
        EXPECT_EQ(_shift_time_str(c.text, c.minutes), c.expected)
            << c.text.value_or(QStringLiteral("<null>")).toStdString();
}

} // namespace
