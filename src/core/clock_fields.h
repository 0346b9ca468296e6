#pragma once

// Lenient readings of stored time texts for the vehicle operations and the timeline, which
// look only at the leading ":"-separated fields of a time and drop what does not read: the
// time module's TimeFields::Leading shape (read_time_fields, time_text.h).

#include <QString>

#include <optional>

namespace tramola {

// Hour and minute from the first two fields; -1 for a field that is missing. Both are -1
// for null, empty or unreadable text.
struct ClockFields {
    int hour = -1;
    int minute = -1;
};
ClockFields parse_clock_fields(const std::optional<QString>& text);

// The boxes after a minute box that runs from -1 to 60 was set to `boxes.minute`: 60 is minute
// 0 of the next hour (the hour at most `max_hour`), -1 minute 59 of the hour before. At hour 0
// there is no hour before; `at_hour_zero` says what -1 gives there. Other minutes stay.
enum class BeforeHourZero {
    Stays, // 0:59
    Unset, // both boxes -1
};
ClockFields carry_minute(ClockFields boxes, int max_hour, BeforeHourZero at_hour_zero);

// Hours * 3600 + minutes * 60 + seconds from the first three fields, a missing field counting
// 0; nullopt for null, empty or unreadable text.
std::optional<int> clock_text_seconds(const std::optional<QString>& text);

// Hours * 60 + minutes from the first two fields, the seconds dropped; nullopt for null,
// empty or unreadable text and for text with fewer than two fields.
std::optional<int> clock_text_minutes(const std::optional<QString>& text);

// "HH:MM" (two digits at least) from the first two fields, or "--:--" when the text is
// absent, unreadable or has fewer than two fields.
QString clock_text_display(const std::optional<QString>& text);

} // namespace tramola
