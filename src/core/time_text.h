#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tramola {

// Times are stored as text "HH:MM:SS" (hours zero-padded to two digits, more when past 99)
// and computed as seconds after 0:00 of the service day. The readers below differ only in
// how much they accept; each is named for it.

// Strict: the stored form H+:MM:SS (ASCII digits, minutes and seconds 00..59); nullopt for
// anything else.
std::optional<int> time_to_seconds(const QString& text);
// "HH:MM:SS" for a second count; negative counts are clamped to 00:00:00.
QString seconds_to_time(int seconds);
// "HH:MM:00" of an hour (0 or more) and a minute (0..59), as the hour and minute boxes write it.
QString hour_minute_time(int hour, int minute);
// "HH:MM" of a stored time text; an unreadable text is returned unchanged.
QString time_to_hhmm(const QString& text);

// Lenient: colon-separated whole numbers read as hours, minutes and seconds, each field as
// read_integer takes it (surrounding blanks, a sign, digits of any script; no range per
// field), giving hours * 3600 + minutes * 60 + seconds. The shapes accepted:
enum class TimeFields {
    Exactly3,   // "H:M:S"
    TwoOrThree, // "H:M" (seconds 0) or "H:M:S"
    AtLeastTwo, // "H:M", "H:M:S", or more fields of which those after the third are not read
    // "H", "H:M", "H:M:S" or more, as the vehicle operations store them: a missing field
    // counts 0, fields after the third are not read, and a field takes no sign and at most
    // 500,000.
    Leading,
};
// nullopt for null or empty text, another shape, a field that is no whole number, and a
// result outside the int range.
std::optional<int> time_fields_to_seconds(QStringView text,
                                          TimeFields shape = TimeFields::Exactly3);
inline std::optional<int> time_fields_to_seconds(const QString& text,
                                                 TimeFields shape = TimeFields::Exactly3) {
    return time_fields_to_seconds(QStringView(text), shape);
}
inline std::optional<int> time_fields_to_seconds(const std::optional<QString>& text,
                                                 TimeFields shape = TimeFields::Exactly3) {
    return text ? time_fields_to_seconds(QStringView(*text), shape) : std::nullopt;
}

// The fields behind time_fields_to_seconds, for readers that show them one by one; `count`
// is how many of the first three the text has (missing ones are 0).
struct TimeFieldValues {
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    int count = 0;
};
std::optional<TimeFieldValues> read_time_fields(QStringView text, TimeFields shape);

// Most lenient, for what the user types into a time cell: "HH:MM:SS", or nullopt for empty
// or invalid text. Full-width digits and colon count. Without colons, one or two digits are
// minutes after 0:00, three or four H:MM / HH:MM, five or six H:MM:SS / HH:MM:SS; "H:M" and
// "H:M:S" give the fields directly. Hours run 0..99, minutes and seconds 0..59.
// How the forms with colons are read:
enum class EntryFields {
    Typed, // two or three fields of digits only
    // Two fields or more, each as read_integer takes it (surrounding blanks, a sign, digits of
    // any script), fields after the third not read: an imported CSV cell.
    Lenient,
};
std::optional<QString> parse_time_entry(const QString& text,
                                        EntryFields fields = EntryFields::Typed);

// A time moved by `delta` seconds, read with `shape`: nullopt for null or unreadable text
// (the caller decides what such a time becomes); the result is kept within 00:00:00 and the
// largest int second count, and written "HH:MM:SS".
std::optional<QString> shift_time_text(const std::optional<QString>& text, long long delta,
                                       TimeFields shape = TimeFields::Exactly3);

// Floor division and modulo that stay correct for negative numerators.
constexpr int floor_div(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
constexpr int floor_mod(int a, int b) {
    return a - floor_div(a, b) * b;
}

} // namespace tramola
