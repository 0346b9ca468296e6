#pragma once

// The operating calendar: Japanese public holidays and which diagram runs on a date.
// Dates are texts "YYYY-MM-DD" and compare as texts; month-days are "MM-DD".

#include "project.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>

namespace tramola {

struct WeekdayEntry {
    const char16_t* label; // shown in the period panels
    const char* key;       // the CalendarPeriod member
};

// Sunday to Saturday; index i is CalendarPeriod::weekday(i).
inline constexpr std::array<WeekdayEntry, 7> DAYS_OF_WEEK = {{{u"日", "sunday"},
                                                              {u"月", "monday"},
                                                              {u"火", "tuesday"},
                                                              {u"水", "wednesday"},
                                                              {u"木", "thursday"},
                                                              {u"金", "friday"},
                                                              {u"土", "saturday"}}};

// Weekday number (Monday = 0 to Sunday = 6) to period key.
inline constexpr std::array<const char*, 7> WEEKDAY_TO_KEY = {
    "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};

using HolidaySet = QSet<QString>;
// Holiday sets by year text (the first four characters of a date); owned by the caller and
// filled on demand, so each year's rules run once.
using HolidayCache = QHash<QString, HolidaySet>;

// The public holidays of a year as month-day texts; empty before 2022. Never fails, also
// for years where the equinox formulas no longer hold.
HolidaySet get_holiday_set(int year);

// The diagram that runs on a date: its exception unless ignored, else the first period in
// list order that contains the date (its entry for the weekday, a holiday counting as
// Sunday, even when null), else null. The identifier need not name an existing diagram.
OptString get_diagram_for_date(const TramolaProject& project, const QString& date_str,
                               bool ignore_date_exceptions, HolidayCache& holiday_sets);

// "YYYY-MM-DD" of a date, and the date of such a text (invalid for anything else).
QString date_text(const QDate& date);
QDate date_of_text(const QString& text);

// Period bounds: null or empty is open; an open start reads as the first date a period
// field can hold, an open end as the last.
inline constexpr const char* PERIOD_OPEN_START = "1901-01-01";
inline constexpr const char* PERIOD_OPEN_END = "2200-12-31";
QString period_start_text(const CalendarPeriod& period);
QString period_end_text(const CalendarPeriod& period);

// True when no period starts later than the one after it.
bool periods_in_order(const QList<CalendarPeriod>& periods);
// The positions of the periods sorted stably by start (equal starts keep their order).
QList<qsizetype> sorted_period_order(const QList<CalendarPeriod>& periods);
// For each period, whether its interval shares a day with any other period's.
QList<bool> overlapping_periods(const QList<CalendarPeriod>& periods);
// Where a period added after the last one starts: the day after the last period's end when
// that is a valid date, otherwise today; kept within the dates a period field can show.
QDate next_period_start(const QList<CalendarPeriod>& periods, const QDate& today);

} // namespace tramola
