#pragma once

#include <QString>

#include <optional>

namespace tramola {

// Times are stored as text "HH:MM:SS" (hours zero-padded to two digits, more when past 99)
// and computed as seconds after 0:00 of the service day.

// Seconds of a stored time text, or nullopt when the text is not of the form H+:MM:SS.
std::optional<int> time_to_seconds(const QString& text);
// "HH:MM:SS" for a second count; negative counts are clamped to 00:00:00.
QString seconds_to_time(int seconds);
// "HH:MM" of a stored time text; an unreadable text is returned unchanged.
QString time_to_hhmm(const QString& text);

// Seconds of any text of exactly three colon-separated integers (hours, minutes, seconds;
// each may carry surrounding blanks and a sign): hours * 3600 + minutes * 60 + seconds.
// Anything else, and a result outside the int range, gives nullopt.
std::optional<int> time_fields_to_seconds(const QString& text);
inline std::optional<int> time_fields_to_seconds(const std::optional<QString>& text) {
    return text ? time_fields_to_seconds(*text) : std::nullopt;
}

// What the user typed into a time cell, as "HH:MM:SS"; nullopt for empty or invalid text.
// Full-width digits and colon count. Without colons, one or two digits are minutes after
// 0:00, three or four H:MM / HH:MM, five or six H:MM:SS / HH:MM:SS; "H:M" and "H:M:S" give
// the fields directly. Hours run 0..99, minutes and seconds 0..59.
std::optional<QString> parse_time_entry(const QString& text);

// A stored time moved by `delta` seconds: nullopt for null or unreadable text (the caller
// leaves such a time alone); results below 0:00 become 00:00:00.
std::optional<QString> shift_time_text(const std::optional<QString>& text, long long delta);

// Floor division and modulo that stay correct for negative numerators.
constexpr int floor_div(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
constexpr int floor_mod(int a, int b) {
    return a - floor_div(a, b) * b;
}

} // namespace tramola
