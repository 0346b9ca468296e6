/*
 * Reads stored time texts leniently into hours, minutes or seconds, and steps an hour and minute
 * pair across the hour. The readers share leading_fields, which turns absent, empty and unreadable
 * text into nullopt; each then decides what a missing field means. Only clock_text_minutes first
 * tries a direct reading, for speed.
 */
#include "clock_fields.h"

#include "time_text.h"

#include <algorithm>

namespace tramola {

namespace {

std::optional<TimeFieldValues> leading_fields(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    return read_time_fields(QStringView(*text), TimeFields::Leading);
}

// Minutes of "HH:MM:SS" or "HH:MM" read directly, -1 for any other text. The timeline reads
// every stop time of every train it draws, and stored times are almost always of these forms;
// the rest are read the lenient way, which gives the same minutes for these.
int plain_minutes(const QString& text) {
    const QChar* c = text.constData();
    auto digit = [&](qsizetype i) { return c[i].unicode() >= u'0' && c[i].unicode() <= u'9'; };
    // In "08:45" the digits at 0 give 8 and those at 3 give 45, so the result is 8 * 60 + 45 =
    // 525.
    auto value = [&](qsizetype i) {
        return (c[i].unicode() - u'0') * 10 + c[i + 1].unicode() - u'0';
    };
    const qsizetype n = text.size();
    // The length is tested first, so no index runs past the text. Values have no upper bound:
    // "25:10" gives 1510.
    if ((n == 5 || (n == 8 && c[5] == u':' && digit(6) && digit(7))) && c[2] == u':' && digit(0) &&
        digit(1) && digit(3) && digit(4))
        return value(0) * 60 + value(3);
    return -1;
}

QString two_digits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

ClockFields carry_minute(ClockFields boxes, int max_hour, BeforeHourZero at_hour_zero) {
    if (boxes.minute >= 60) {
        boxes.minute = 0;
        // With a `max_hour` of 23, 22:60 becomes 23:00, and 23:60 also becomes 23:00.
        boxes.hour = std::min(boxes.hour + 1, max_hour);
    } else if (boxes.minute < 0) {
        if (boxes.hour > 0) {
            boxes.minute = 59;
            boxes.hour -= 1;
        } else if (at_hour_zero == BeforeHourZero::Stays) {
            boxes.minute = 59;
        } else {
            boxes = {-1, -1};
        }
    }
    return boxes;
}

ClockFields parse_clock_fields(const std::optional<QString>& text) {
    const auto fields = leading_fields(text);
    if (!fields)
        return {};
    // "7" alone gives hour 7 and minute -1.
    return {int(fields->hours), fields->count > 1 ? int(fields->minutes) : -1};
}

std::optional<int> clock_text_seconds(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    return time_fields_to_seconds(QStringView(*text), TimeFields::Leading);
}

std::optional<int> clock_text_minutes(const std::optional<QString>& text) {
    if (text)
        if (const int plain = plain_minutes(*text); plain >= 0)
            return plain;
    const auto fields = leading_fields(text);
    // An hour alone is not a time here, unlike in clock_text_seconds, where the missing minutes
    // count as 0.
    if (!fields || fields->count < 2)
        return std::nullopt;
    return int(fields->hours * 60 + fields->minutes);
}

QString clock_text_display(const std::optional<QString>& text) {
    const auto fields = leading_fields(text);
    if (!fields || fields->count < 2)
        return QStringLiteral("--:--");
    return two_digits(fields->hours) + QLatin1Char(':') + two_digits(fields->minutes);
}

} // namespace tramola
