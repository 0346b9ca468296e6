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

// Floor division and modulo that stay correct for negative numerators.
constexpr int floor_div(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
constexpr int floor_mod(int a, int b) { return a - floor_div(a, b) * b; }

} // namespace tramola
