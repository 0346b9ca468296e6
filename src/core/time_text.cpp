/*
 * Converts between time texts and seconds and normalizes typed times to HH:MM:SS. There are three
 * readers of differing strictness: time_to_seconds takes one fixed form, read_time_fields splits
 * at colons as its shape argument allows, and parse_time_entry also takes bare digits and
 * full-width characters. A refused text gives an empty optional, except in time_to_hhmm, which
 * hands it back. Shifting a time reads it through the field reader, moves the seconds and writes
 * them with seconds_to_time; hours do not wrap at 24 on that path.
 */
#include "time_text.h"

#include "integer_text.h"

#include <QStringList>

#include <algorithm>
#include <climits>

namespace tramola {

std::optional<int> time_to_seconds(const QString& text) {
    const int first = text.indexOf(QLatin1Char(':'));
    // The length test leaves exactly two characters each for minutes and seconds, and it must come
    // before at(first + 3), which could otherwise lie past the end. For "8:05:30", first is 1 and
    // the size is 7.
    if (first <= 0 || text.size() != first + 6 || text.at(first + 3) != QLatin1Char(':'))
        return std::nullopt;
    auto digits = [&](int from, int to, qint64& out) {
        out = 0;
        for (int i = from; i < to; ++i) {
            const QChar c = text.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            out = out * 10 + (c.unicode() - '0');
            // Stops a long run of digits from overflowing. No valid time is lost: a million hours
            // is 3.6 billion seconds, already more than the INT_MAX that the total may reach.
            if (out > 1'000'000)
                return false;
        }
        return true;
    };
    qint64 h = 0, m = 0, s = 0;
    if (!digits(0, first, h) || !digits(first + 1, first + 3, m) ||
        !digits(first + 4, first + 6, s) || m > 59 || s > 59)
        return std::nullopt;
    const qint64 total = h * 3600 + m * 60 + s;
    if (total > INT_MAX)
        return std::nullopt;
    return int(total);
}

// Negative input becomes 00:00:00. Two is only the minimum width of the hours, which run on past a
// day: 90600 gives "25:10:00" and 360000 gives "100:00:00".
QString seconds_to_time(int seconds) {
    if (seconds < 0)
        seconds = 0;
    const int h = seconds / 3600;
    const int m = (seconds % 3600) / 60;
    const int s = seconds % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

QString hour_minute_time(int hour, int minute) {
    return QStringLiteral("%1:%2:00")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

QString time_to_hhmm(const QString& text) {
    const auto secs = time_to_seconds(text);
    if (!secs)
        return text;
    // Drops the seconds without rounding, so "8:05:59" becomes "08:05".
    return seconds_to_time(*secs).chopped(3);
}

namespace {

// Fields beyond a billion are refused, which keeps every sum below within 64 bits.
constexpr qint64 FIELD_LIMIT = 1'000'000'000;

// ASCII digits only, at most a few of them (longer runs are out of range anyway).
std::optional<int> read_entry_field(QStringView field) {
    if (field.isEmpty())
        return std::nullopt;
    int value = 0;
    for (const QChar c : field) {
        value = value * 10 + (c.unicode() - '0');
        // The cap prevents overflow and still lies above the 99 and 59 that parse_time_entry
        // allows, so an overlong field is refused there. The characters are not checked here; the
        // caller passes only ASCII digits.
        if (value > 1000)
            return 1000;
    }
    return value;
}

} // namespace

namespace {

// What one field of a stored operation time may hold.
constexpr qint64 LEADING_FIELD_LIMIT = 500'000;

std::optional<qint64> read_time_field(QStringView field, TimeFields shape) {
    if (shape != TimeFields::Leading)
        return read_integer(field, FIELD_LIMIT);
    // The Leading shape allows spaces around a number but no sign, not even a plus.
    const QStringView bare = field.trimmed();
    if (!bare.isEmpty() && (bare.front() == u'+' || bare.front() == u'-'))
        return std::nullopt;
    return read_integer(bare, LEADING_FIELD_LIMIT);
}

} // namespace

std::optional<TimeFieldValues> read_time_fields(QStringView text, TimeFields shape) {
    // Read on every repaint of a time cell and every redraw of the graph: no allocation.
    qsizetype colons[2] = {-1, -1};
    int count = 0;
    for (qsizetype i = text.indexOf(u':'); i >= 0 && count < 2; i = text.indexOf(u':', i + 1))
        colons[count++] = i;
    // Only Leading accepts a text without a colon; the whole text is then the hours field.
    if (count == 0 && shape != TimeFields::Leading)
        return std::nullopt;
    // A third colon matters only to the shapes that refuse it. The others stop reading there: with
    // AtLeastTwo, "1:2:3:4" gives 1, 2 and 3, and the last field is not even checked.
    const bool more = count == 2 && text.indexOf(u':', colons[1] + 1) >= 0;
    if (shape == TimeFields::Exactly3 && (count < 2 || more))
        return std::nullopt;
    if (shape == TimeFields::TwoOrThree && more)
        return std::nullopt;
    // Field i runs from after colon i-1 to colon i (or the end, or the unread fourth field).
    const qsizetype ends[3] = {count > 0 ? colons[0] : text.size(),
                               count > 1 ? colons[1] : text.size(),
                               more ? text.indexOf(u':', colons[1] + 1) : text.size()};
    TimeFieldValues values;
    values.count = count + 1;
    qint64* out[3] = {&values.hours, &values.minutes, &values.seconds};
    qsizetype start = 0;
    // Only the fields found are read, so for "08:30" the seconds keep the default of
    // TimeFieldValues. One bad field refuses the whole text.
    for (int f = 0; f < values.count; ++f) {
        const auto v = read_time_field(text.sliced(start, ends[f] - start), shape);
        if (!v)
            return std::nullopt;
        *out[f] = *v;
        start = ends[f] + 1;
    }
    return values;
}

std::optional<int> time_fields_to_seconds(QStringView text, TimeFields shape) {
    const auto f = read_time_fields(text, shape);
    if (!f)
        return std::nullopt;
    const qint64 total = f->hours * 3600 + f->minutes * 60 + f->seconds;
    // Fields of up to a billion fit the 64-bit sum but not always an int, so the range is checked
    // before the cast.
    if (total < INT_MIN || total > INT_MAX)
        return std::nullopt;
    return int(total);
}

std::optional<QString> parse_time_entry(const QString& text, EntryFields fields) {
    if (text.isEmpty())
        return std::nullopt;
    QString t;
    t.reserve(text.size());
    bool digits_only = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Full-width digits and colons are folded to ASCII first, so the code below handles one
        // form only.
        if (u >= u'０' && u <= u'９')
            t.append(QChar(char16_t(u - u'０' + u'0')));
        else if (u == u'：')
            t.append(QLatin1Char(':'));
        else if ((u >= u'0' && u <= u'9') || u == u':')
            t.append(c);
        else if (fields != EntryFields::Lenient)
            return std::nullopt;
        else { // left to the field reader
            t.append(c);
            digits_only = false;
        }
    }
    std::optional<qint64> h, m, s;
    const auto parts = QStringView(t).split(QLatin1Char(':'));
    if (parts.size() == 1) {
        if (!digits_only)
            return std::nullopt;
        // Up to four digits are hours and minutes, so zero seconds are appended; five or six
        // already include the seconds. Padding on the left then fills the hours: "830" becomes
        // "83000" and "083000", thus 08:30:00, "5" becomes 00:05:00, and "12345" becomes 01:23:45.
        if (t.size() <= 4)
            t.append(QLatin1String("00"));
        if (t.size() > 6)
            return std::nullopt;
        t = t.rightJustified(6, QLatin1Char('0'));
        h = read_entry_field(QStringView(t).mid(0, 2));
        m = read_entry_field(QStringView(t).mid(2, 2));
        s = read_entry_field(QStringView(t).mid(4, 2));
    } else if (fields == EntryFields::Lenient) {
        // Unlike the strict branches below, which refuse a fourth field, this one ignores whatever
        // follows a third colon.
        const auto f = read_time_fields(t, TimeFields::AtLeastTwo);
        if (!f)
            return std::nullopt;
        h = f->hours;
        m = f->minutes;
        s = f->seconds;
    } else if (parts.size() == 2) {
        h = read_entry_field(parts[0]);
        m = read_entry_field(parts[1]);
        s = 0;
    } else if (parts.size() == 3) {
        h = read_entry_field(parts[0]);
        m = read_entry_field(parts[1]);
        s = read_entry_field(parts[2]);
    } else {
        return std::nullopt;
    }
    // An empty field, as in "8:", arrives here as an empty optional and refuses the entry. Hours
    // may go up to 99, so times after midnight can be entered as 24 or more.
    if (!h || !m || !s || *h < 0 || *h > 99 || *m < 0 || *m > 59 || *s < 0 || *s > 59)
        return std::nullopt;
    return QStringLiteral("%1:%2:%3")
        .arg(*h, 2, 10, QLatin1Char('0'))
        .arg(*m, 2, 10, QLatin1Char('0'))
        .arg(*s, 2, 10, QLatin1Char('0'));
}

// The result stays between 0 and INT_MAX seconds instead of wrapping: "23:50:00" moved by 1200
// gives "24:10:00", and moving a time back beyond zero gives "00:00:00". The clamp on delta does
// not alter this, since four times INT_MAX already carries any int past either limit.
std::optional<QString> shift_time_text(const std::optional<QString>& text, long long delta,
                                       TimeFields shape) {
    const auto secs = time_fields_to_seconds(text, shape);
    if (!secs)
        return std::nullopt;
    // Clamped first, so that no delta overflows the sum.
    long long moved = *secs + std::clamp<long long>(delta, -4LL * INT_MAX, 4LL * INT_MAX);
    if (moved < 0)
        moved = 0;
    if (moved > INT_MAX)
        moved = INT_MAX;
    return seconds_to_time(int(moved));
}

} // namespace tramola
