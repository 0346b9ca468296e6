/*
 * Decides which diagram applies to a date, computes the holidays this needs, and orders and checks
 * calendar periods. get_diagram_for_date tries the exception for the exact date, then the first
 * period containing it, where a holiday counts as a Sunday. Dates are compared as "yyyy-MM-dd"
 * texts, whose fixed width makes text order equal date order.
 */
#include "calendar.h"

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace tramola {

namespace {

QString month_day(int month, int day) {
    return QStringLiteral("%1-%2")
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// Sunday = 0 to Saturday = 6.
int sunday_based_weekday(const QDate& date) {
    // Qt numbers Monday 1 to Sunday 7, so the remainder changes only Sunday, to 0.
    return date.dayOfWeek() % 7;
}

// The n-th Monday of a month as its day number.
int nth_monday(int year, int month, int n) {
    // January 2024 starts on a Monday: w goes from 1 to 8, and n = 2 gives 2 - 8 + 14 = 8. Without
    // the added 7, months starting on Sunday or Monday would come out a week late.
    int w = sunday_based_weekday(QDate(year, month, 1));
    if (w == 0 || w == 1)
        w += 7;
    return 2 - w + 7 * n;
}

// Keeps each holiday twice: as "MM-dd" text for lookup and as numbers in the order added, for the
// walk in add_substitutes.
class HolidayList {
public:
    explicit HolidayList(int year) : year_(year) {}

    void add(int month, int day) {
        texts_.insert(month_day(month, day));
        days_.emplace_back(month, day);
    }
    bool contains(int month, int day) const { return texts_.contains(month_day(month, day)); }

    // A holiday on a Sunday moves to the first following day of its month that is no
    // holiday yet; holidays added here are walked too.
    void add_substitutes() {
        // Indexed, since add appends to days_ and may move its storage, which would invalidate
        // iterators.
        for (size_t i = 0; i < days_.size(); ++i) {
            const auto [month, day] = days_[i];
            const QDate date(year_, month, day);
            if (!date.isValid() || sunday_based_weekday(date) != 0)
                continue;
            // In 2026 the 3rd of May is a Sunday and the 4th and 5th are holidays, so the 6th is
            // added.
            for (int next = day + 1; QDate(year_, month, next).isValid(); ++next) {
                if (!contains(month, next)) {
                    add(month, next);
                    break;
                }
            }
        }
    }

    HolidaySet take() { return std::move(texts_); }

private:
    int year_;
    std::vector<std::pair<int, int>> days_;
    HolidaySet texts_;
};

bool is_digit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int digits_value(const QString& text, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    return value;
}

} // namespace

HolidaySet get_holiday_set(int year) {
    // Earlier years get no holidays, so their dates go by the plain weekday.
    if (year < 2022)
        return {};
    HolidayList list(year);
    static constexpr int fixed[][2] = {{1, 1}, {2, 11}, {2, 23}, {4, 29}, {5, 3},
                                       {5, 4}, {5, 5},  {8, 11}, {11, 3}, {11, 23}};
    for (const auto& md : fixed)
        list.add(md[0], md[1]);

    // The equinox formulas take the integer part of these exact double expressions.
    const int y = year - 2000;
    const int q = y / 4;
    // For 2024, y is 24 and q is 6: 20.69 + 5.81 - 6 = 20.50 gives the 20th, and below 23.09 +
    // 5.81 - 6 = 22.90 gives the 22nd.
    const int vernal = static_cast<int>(20.69115 + 0.2421904 * y - q);
    const int autumnal = static_cast<int>(23.09 + 0.2421904 * y - q);
    list.add(3, vernal);
    list.add(9, autumnal);

    list.add(1, nth_monday(year, 1, 2));
    list.add(7, nth_monday(year, 7, 3));
    list.add(9, nth_monday(year, 9, 3));
    list.add(10, nth_monday(year, 10, 2));

    // Runs after the dates above, since a substitute skips days that are already holidays. The
    // September check follows: in 2026 the third Monday is the 21st and the equinox the 23rd, so
    // the 22nd is added.
    list.add_substitutes();
    // A day between two holidays is a holiday.
    if (list.contains(9, autumnal - 2))
        list.add(9, autumnal - 1);
    return list.take();
}

QString date_text(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// A well-formed but impossible day such as 2024-02-30 gives an invalid date, just as malformed
// text does, so isValid covers both.
QDate date_of_text(const QString& text) {
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return {};
    for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!is_digit(text[i]))
            return {};
    return QDate(digits_value(text, 0, 4), digits_value(text, 5, 2), digits_value(text, 8, 2));
}

OptString get_diagram_for_date(const TramolaProject& project, const QString& date_str,
                               bool ignore_date_exceptions, HolidayCache& holiday_sets) {
    if (!ignore_date_exceptions && !project.date_exceptions.empty()) {
        const auto found = project.date_exceptions.find(date_str);
        if (found != project.date_exceptions.end())
            return found->second;
    }
    if (project.calendar_periods.isEmpty())
        return std::nullopt;
    const QDate date = date_of_text(date_str);
    if (!date.isValid())
        return std::nullopt;

    const QString year_text = date_str.left(4);
    auto holidays = holiday_sets.constFind(year_text);
    if (holidays == holiday_sets.constEnd())
        holidays = holiday_sets.insert(year_text, get_holiday_set(date.year()));
    // Index into the period's weekdays (Sunday = 0), the same keys as WEEKDAY_TO_KEY.
    const int day = holidays->contains(date_str.mid(5)) ? 0 : sunday_based_weekday(date);

    // Both bounds are inclusive and the first match decides, so with overlapping periods the list
    // order matters.
    for (const CalendarPeriod& period : project.calendar_periods) {
        if (period.start_date && !period.start_date->isEmpty() && *period.start_date > date_str)
            continue;
        // An empty end is open, as an empty start is.
        if (period.end_date && !period.end_date->isEmpty() && *period.end_date < date_str)
            continue;
        return period.weekday(day);
    }
    return std::nullopt;
}

QString period_start_text(const CalendarPeriod& period) {
    return period.start_date && !period.start_date->isEmpty()
               ? *period.start_date
               : QString::fromLatin1(PERIOD_OPEN_START);
}

QString period_end_text(const CalendarPeriod& period) {
    return period.end_date && !period.end_date->isEmpty() ? *period.end_date
                                                          : QString::fromLatin1(PERIOD_OPEN_END);
}

bool periods_in_order(const QList<CalendarPeriod>& periods) {
    for (qsizetype i = 0; i + 1 < periods.size(); ++i)
        if (period_start_text(periods[i]) > period_start_text(periods[i + 1]))
            return false;
    return true;
}

// Returns indices into the unchanged list, with equal starts kept in their order: starts
// 2025-04-01, 2024-04-01, 2025-04-01 give 1, 0, 2.
QList<qsizetype> sorted_period_order(const QList<CalendarPeriod>& periods) {
    QStringList starts;
    QList<qsizetype> order;
    for (qsizetype i = 0; i < periods.size(); ++i) {
        starts.append(period_start_text(periods[i]));
        order.append(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return starts[a] < starts[b]; });
    return order;
}

// Marks both periods of an overlapping pair. The bounds are inclusive: an end on 2024-03-31 is
// clear of a start on 2024-04-01, but not of one on 2024-03-31.
QList<bool> overlapping_periods(const QList<CalendarPeriod>& periods) {
    QStringList starts, ends;
    for (const CalendarPeriod& period : periods) {
        starts.append(period_start_text(period));
        ends.append(period_end_text(period));
    }
    QList<bool> overlaps(periods.size(), false);
    for (qsizetype i = 0; i < periods.size(); ++i)
        for (qsizetype j = 0; j < periods.size() && !overlaps[i]; ++j)
            overlaps[i] = j != i && !(ends[j] < starts[i] || starts[j] > ends[i]);
    return overlaps;
}

QDate next_period_start(const QList<CalendarPeriod>& periods, const QDate& today) {
    QDate start = today;
    // Follows the last period in the list, which need not be the latest: an end of 2024-03-31
    // gives 2024-04-01. Without a readable end the start stays today.
    if (!periods.isEmpty() && periods.last().end_date) {
        const QDate end = date_of_text(*periods.last().end_date);
        if (end.isValid())
            start = end.addDays(1);
    }
    // A period field cannot show a date past its range; the period stores what it shows.
    return std::clamp(start, date_of_text(QString::fromLatin1(PERIOD_OPEN_START)),
                      date_of_text(QString::fromLatin1(PERIOD_OPEN_END)));
}

} // namespace tramola
