/*
 * Each reader guards against null and empty text before passing it to the shared time reader; the
 * hour and minute readers share leading_fields for this, while the seconds reader converts
 * directly.
 */
#include "clock_fields.h"

#include "time_text.h"

namespace tramola {

namespace {

std::optional<TimeFieldValues> leading_fields(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    return read_time_fields(QStringView(*text), TimeFields::Leading);
}

// The width only pads and never cuts: 5 gives "05" and 125 gives "125".
QString two_digits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

ClockFields parse_clock_fields(const std::optional<QString>& text) {
    const auto fields = leading_fields(text);
    if (!fields)
        return {};
    return {int(fields->hours), fields->count > 1 ? int(fields->minutes) : -1};
}

std::optional<int> clock_text_seconds(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    return time_fields_to_seconds(QStringView(*text), TimeFields::Leading);
}

std::optional<int> clock_text_minutes(const std::optional<QString>& text) {
    const auto fields = leading_fields(text);
    if (!fields || fields->count < 2)
        return std::nullopt;
    // Hours are not wrapped at a day, so 25 hours and 10 minutes give 25 * 60 + 10 = 1510.
    return int(fields->hours * 60 + fields->minutes);
}

QString clock_text_display(const std::optional<QString>& text) {
    const auto fields = leading_fields(text);
    if (!fields || fields->count < 2)
        return QStringLiteral("--:--");
    return two_digits(fields->hours) + QLatin1Char(':') + two_digits(fields->minutes);
}

} // namespace tramola
