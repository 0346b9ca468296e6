/*
 * Checks how a date is turned into a diagram id and how calendar periods are sorted, compared and
 * continued. A lookup tries the project's date exceptions first, then the first period that
 * contains the date; there a holiday takes the Sunday entry and another day the entry of its own
 * weekday. Holidays come as one set per year, which the caller's cache keeps between lookups.
 * Small helpers build periods and projects from literals, so that the tests can be tables of dates
 * and expected results.
 */
#include "core/calendar.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tramola;

namespace {

// Puts the set into the order the expected lists use; zero-padded month-day text sorts by date.
QStringList sorted(const HolidaySet& set) {
    QStringList list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}

// A null argument leaves the bound unset, while "" sets it to an empty string. The tests use both
// forms, and both mean an open bound.
CalendarPeriod period(const char* start, const char* end) {
    CalendarPeriod p;
    if (start)
        p.start_date = QString::fromLatin1(start);
    if (end)
        p.end_date = QString::fromLatin1(end);
    return p;
}

// One period that holds every date, with a diagram of its own for each weekday.
TramolaProject weekday_project() {
    TramolaProject project;
    CalendarPeriod all = period(nullptr, nullptr);
    // Each entry holds its own weekday's key, so a result such as "sunday" tells directly which
    // entry was taken.
    for (int day = 0; day < 7; ++day)
        all.weekday(day) = QString::fromLatin1(DAYS_OF_WEEK[day].key);
    project.calendar_periods.append(all);
    return project;
}

// Looks one date up with a fresh cache, so no case depends on the holidays an earlier one loaded.
// With ignore set, the date exceptions are skipped.
OptString decide(const TramolaProject& project, const char* date, bool ignore = false) {
    HolidayCache cache;
    return get_diagram_for_date(project, QString::fromLatin1(date), ignore, cache);
}

} // namespace

TEST(HolidaySetTest, MatchesTheOfficialCalendar) {
    // Days are written month-day. A holiday on a Sunday adds the next day that is not a holiday
    // itself: 2025 gains 02-24, 05-06 and 11-24 this way. One on a Saturday adds nothing, as 02-11
    // in 2023 shows.
    const struct {
        int year;
        QStringList days;
    } cases[] = {
        {2021, {}},
        {2022,
         {"01-01", "01-10", "02-11", "02-23", "03-21", "04-29", "05-03", "05-04", "05-05", "07-18",
          "08-11", "09-19", "09-23", "10-10", "11-03", "11-23"}},
        // January 1 on a Sunday
        {2023,
         {"01-01", "01-02", "01-09", "02-11", "02-23", "03-21", "04-29", "05-03", "05-04", "05-05",
          "07-17", "08-11", "09-18", "09-23", "10-09", "11-03", "11-23"}},
        // the autumnal equinox on a Sunday, four more substitutes
        {2024, {"01-01", "01-08", "02-11", "02-12", "02-23", "03-20", "04-29",
                "05-03", "05-04", "05-05", "05-06", "07-15", "08-11", "08-12",
                "09-16", "09-22", "09-23", "10-14", "11-03", "11-04", "11-23"}},
        // May 4 on a Sunday moves past May 5 to May 6
        {2025,
         {"01-01", "01-13", "02-11", "02-23", "02-24", "03-20", "04-29", "05-03", "05-04", "05-05",
          "05-06", "07-21", "08-11", "09-15", "09-23", "10-13", "11-03", "11-23", "11-24"}},
        // September 22 between Respect for the Aged Day and the equinox
        {2026,
         {"01-01", "01-12", "02-11", "02-23", "03-20", "04-29", "05-03", "05-04", "05-05", "05-06",
          "07-20", "08-11", "09-21", "09-22", "09-23", "10-12", "11-03", "11-23"}},
        // the vernal equinox on a Sunday
        {2027,
         {"01-01", "01-11", "02-11", "02-23", "03-21", "03-22", "04-29", "05-03", "05-04", "05-05",
          "07-19", "08-11", "09-20", "09-23", "10-11", "11-03", "11-23"}},
    };
    // Whole sets are compared, so a surplus day fails as well as a missing one.
    for (const auto& c : cases)
        EXPECT_EQ(sorted(get_holiday_set(c.year)), c.days) << c.year;
}

TEST(HolidaySetTest, FarYearsComputeWithoutFailing) {
    // Only a loose floor is checked here, not the days themselves: the non-empty years in the
    // table above have 16 to 21 days.
    for (int year : {2200, 3372, 4524, 4832, 9999})
        EXPECT_GE(get_holiday_set(year).size(), 10) << year;
}

TEST(DiagramForDateTest, WeekdaysHolidaysAndExceptions) {
    TramolaProject project = weekday_project();
    project.date_exceptions[QStringLiteral("2025-06-05")] = QStringLiteral("gone");
    // The last two rows differ in kind: February 30 does not exist, while 2025-6-4 names a real
    // day but lacks the zero padding. Both give no diagram instead of an error.
    const struct {
        const char* date;
        bool ignore;
        const char* expected; // null for none
    } cases[] = {
        {"2025-06-04", false, "wednesday"}, {"2025-06-07", false, "saturday"},
        {"2025-01-01", false, "sunday"},  // a holiday on a Wednesday
        {"2025-05-06", false, "sunday"},  // substitute on a Tuesday
        {"2024-09-23", false, "sunday"},  // substitute on a Monday
        {"2025-03-20", false, "sunday"},  // vernal equinox
        {"2027-09-23", false, "sunday"},  // autumnal equinox
        {"2026-09-22", false, "sunday"},  // day between two holidays
        {"2021-01-01", false, "friday"},  // no holidays before 2022
        {"2025-06-05", false, "gone"},    // an exception wins, even for a missing diagram
        {"2025-06-05", true, "thursday"}, // ignored, the period decides
        {"2025-02-30", false, nullptr},   // not a date
        {"2025-6-4", false, nullptr},
    };
    for (const auto& c : cases) {
        // A null in the table becomes an empty optional, which is not equal to an optional holding
        // an empty string.
        const OptString expected =
            c.expected ? OptString(QString::fromLatin1(c.expected)) : std::nullopt;
        EXPECT_EQ(decide(project, c.date, c.ignore), expected) << c.date;
    }
}

TEST(DiagramForDateTest, FirstContainingPeriodDecides) {
    TramolaProject project;
    project.date_exceptions[QStringLiteral("2025-01-01")] = QStringLiteral("x");
    EXPECT_EQ(decide(project, "2025-01-01"), "x"); // exceptions without periods
    EXPECT_EQ(decide(project, "2025-01-02"), std::nullopt);

    CalendarPeriod first = period("2025-04-01", "2025-04-30"); // its Tuesday entry is null
    // Index 1 is Monday. The other six entries stay null, which the Tuesday lookup below relies
    // on.
    first.weekday(1) = QStringLiteral("april");
    CalendarPeriod second = period(nullptr, ""); // an empty end is open
    for (int day = 0; day < 7; ++day)
        second.weekday(day) = QStringLiteral("rest");
    // With its end before its start this period holds no date. It is listed first and 2025-05-15
    // lies between its two bounds, so getting "rest" for that day shows that the bounds are not
    // swapped.
    CalendarPeriod reversed = period("2025-06-01", "2025-05-01");
    for (int day = 0; day < 7; ++day)
        reversed.weekday(day) = QStringLiteral("never");
    project.calendar_periods = {reversed, first, second};

    EXPECT_EQ(decide(project, "2025-04-07"), "april");      // Monday
    EXPECT_EQ(decide(project, "2025-04-08"), std::nullopt); // Tuesday: null, no fall-through
    EXPECT_EQ(decide(project, "2025-05-15"), "rest");
    EXPECT_EQ(decide(project, "2300-01-01"), "rest");
    // The exception "x" for this date is skipped, and the period that is open on both sides
    // decides.
    EXPECT_EQ(decide(project, "2025-01-01", true), "rest");
}

TEST(DiagramForDateTest, APeriodHoldsBothOfItsBounds) {
    TramolaProject project;
    CalendarPeriod april = period("2025-04-01", "2025-04-30");
    CalendarPeriod rest = period(nullptr, nullptr);
    // All seven entries are alike, so neither the weekday nor a holiday can influence the result;
    // only the choice of period can.
    for (int day = 0; day < 7; ++day) {
        april.weekday(day) = QStringLiteral("april");
        rest.weekday(day) = QStringLiteral("rest");
    }
    // The order matters: rest contains April too, and would decide every date if it came first.
    project.calendar_periods = {april, rest};
    const std::pair<const char*, const char*> cases[] = {
        {"2025-03-31", "rest"},
        {"2025-04-01", "april"},
        {"2025-04-30", "april"},
        {"2025-05-01", "rest"},
    };
    for (const auto& [date, expected] : cases)
        EXPECT_EQ(decide(project, date), QString::fromLatin1(expected)) << date;
}

TEST(DiagramForDateTest, HolidaysComeFromTheCallersCacheOncePerYear) {
    const TramolaProject project = weekday_project();
    HolidayCache cache;
    // All days of the year share one cache, which must end up with a single key, the year as text.
    for (QDate d(2025, 1, 1); d.year() == 2025; d = d.addDays(1))
        get_diagram_for_date(project, date_text(d), false, cache);
    EXPECT_EQ(cache.keys(), QStringList{"2025"});

    // Replacing the cached set shows that lookups read it and do not compute the year again: June
    // 4, a Wednesday, now counts as a holiday, and January 1 no longer does.
    cache[QStringLiteral("2025")] = {QStringLiteral("06-04")};
    EXPECT_EQ(get_diagram_for_date(project, QStringLiteral("2025-06-04"), false, cache), "sunday");
    EXPECT_EQ(get_diagram_for_date(project, QStringLiteral("2025-01-01"), false, cache),
              "wednesday");
}

TEST(CalendarPeriodsTest, OrderSortAndOverlaps) {
    // The last period is open on both sides and so overlaps each of the others, which is why all
    // four flags are true below. The sort result holds positions in this list, not the periods
    // themselves.
    const QList<CalendarPeriod> periods = {period("2025-04-01", "2025-04-30"),
                                           period(nullptr, "2024-12-31"),
                                           period("2025-04-01", nullptr), period("", "")};
    EXPECT_FALSE(periods_in_order(periods));
    // open starts sort first; equal starts keep their order
    EXPECT_EQ(sorted_period_order(periods), (QList<qsizetype>{1, 3, 0, 2}));
    EXPECT_EQ(overlapping_periods(periods), (QList<bool>{true, true, true, true}));
    EXPECT_TRUE(periods_in_order({period(nullptr, nullptr), period("2025-01-01", nullptr)}));

    // The first and last periods are equal though not neighbours in the list, and both are
    // flagged. The middle one starts the day after they end, which is no overlap.
    const QList<CalendarPeriod> apart = {period("2025-01-01", "2025-03-31"),
                                         period("2025-04-01", "2025-04-01"),
                                         period("2025-01-01", "2025-03-31")};
    EXPECT_EQ(overlapping_periods(apart), (QList<bool>{true, false, true}));

    // Both ends are days of the period: sharing one day is an overlap.
    const QList<CalendarPeriod> touching = {period("2025-01-01", "2025-03-31"),
                                            period("2025-03-31", "2025-06-30"),
                                            period("2025-07-01", nullptr)};
    EXPECT_EQ(overlapping_periods(touching), (QList<bool>{true, true, false}));
    EXPECT_EQ(overlapping_periods({period("2025-07-01", nullptr), period(nullptr, "2025-07-01")}),
              (QList<bool>{true, true}));
}

TEST(CalendarPeriodsTest, NextPeriodStart) {
    // Today is passed in, so the results do not depend on the clock.
    const QDate today(2026, 12, 22);
    // A closed period is continued on the day after its end: 03-31 gives 04-01. No periods, an
    // open end or an end that is not a date give today. The end 2200-12-31 comes back unchanged,
    // not as the first day of 2201.
    const struct {
        QList<CalendarPeriod> periods;
        QDate expected;
    } cases[] = {
        {{}, today},
        {{period("2025-01-01", "2025-03-31")}, QDate(2025, 4, 1)},
        {{period("2025-01-01", "2025-03-31"), period("2025-04-01", nullptr)}, today},
        {{period("2025-01-01", "2025-02-31")}, today},
        {{period(nullptr, "2200-12-31")}, QDate(2200, 12, 31)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(next_period_start(c.periods, today), c.expected)
            << c.expected.toString().toStdString();
}
