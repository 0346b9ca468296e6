/*
 * Turns time texts into seconds and shifts them by minutes, raises or lowers the number inside a
 * train number, and draws train ids that are not taken yet. Both time functions go through
 * fields_to_seconds, which reads each field with read_integer. The number formatter shares that
 * reader's digit handling, so digits of any script are understood in times and train numbers
 * alike. Nothing here keeps state; text that cannot be read gives an empty optional, the unchanged
 * text or a copy suffix, never an exception.
 */
#include "train_values.h"

#include "core/project.h"
#include "core/time_text.h"

#include <QStringList>

#include <limits>

namespace tramola::train_commands {

namespace {

// Reads one code point at `i` (a surrogate pair counts as one) and advances `i`.
char32_t next_code_point(const QString& text, qsizetype& i) {
    const QChar c = text.at(i++);
    if (c.isHighSurrogate() && i < text.size() && text.at(i).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i++));
    return c.unicode();
}

int decimal_digit(char32_t cp) {
    if (QChar::category(cp) != QChar::Number_DecimalDigit)
        return -1;
    return QChar::digitValue(cp);
}

// A whole number with optional surrounding blanks and sign; digits of any script count.
std::optional<qint64> read_integer(const QString& field) {
    const QString t = field.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) {
        negative = t.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= t.size())
        return std::nullopt;
    // The cap keeps later sums within qint64: a field of 1,000,000,000 times 3600 is 3.6e12. It is
    // tested after every digit, so value cannot overflow on a long run either.
    qint64 value = 0;
    while (i < t.size()) {
        const int d = decimal_digit(next_code_point(t, i));
        if (d < 0)
            return std::nullopt;
        value = value * 10 + d;
        if (value > 1'000'000'000)
            return std::nullopt;
    }
    return negative ? -value : value;
}

// Scales are matched from the left, so two fields mean hours and minutes: "9:30" gives 9 * 3600 +
// 30 * 60 = 34200. Fields are not limited to 59; "1:90" gives 9000.
std::optional<qint64> fields_to_seconds(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(':'));
    if (fields.size() != 2 && fields.size() != 3)
        return std::nullopt;
    qint64 total = 0;
    static constexpr qint64 scale[] = {3600, 60, 1};
    for (qsizetype k = 0; k < fields.size(); ++k) {
        const auto v = read_integer(fields.at(k));
        if (!v)
            return std::nullopt;
        total += *v * scale[k];
    }
    return total;
}

// Adds a non-negative amount to a run of ASCII digits, keeping its leading zeros.
QString add_to_digits(QString digits, long long amount) {
    qsizetype pos = digits.size() - 1;
    long long carry = amount;
    // carry holds the whole amount still to be added, not just one digit: "05" plus 27 makes 32,
    // writes 2 and carries 3, giving "32". When the digits run out the rest goes in front, so "99"
    // plus 1 becomes "100". Working on text allows runs too long for an integer.
    while (carry > 0) {
        if (pos < 0) {
            digits.prepend(QString::number(carry));
            break;
        }
        const long long sum = (digits.at(pos).unicode() - '0') + carry;
        digits[pos] = QChar(char16_t(u'0' + sum % 10));
        carry = sum / 10;
        --pos;
    }
    return digits;
}

} // namespace

std::optional<int> _time_to_seconds(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    const auto secs = fields_to_seconds(*text);
    if (!secs || *secs > std::numeric_limits<int>::max() || *secs < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(*secs);
}

std::optional<QString> _shift_time_str(const std::optional<QString>& text, int minutes) {
    if (!text || text->isEmpty())
        return std::nullopt;
    const auto secs = fields_to_seconds(*text);
    // Unreadable text comes back as it was, so shifting does not lose what the user typed.
    if (!secs)
        return text;
    // Times stop at zero: "0:10" shifted by -30 minutes is 600 - 1800 = -1200 and becomes 0.
    const qint64 shifted = std::max<qint64>(0, *secs + qint64(minutes) * 60);
    if (shifted > std::numeric_limits<int>::max())
        return text;
    return seconds_to_time(int(shifted));
}

QString _format_shifted_train_number(const QString& number, long long increment) {
    const QString copy_suffix = QStringLiteral("のコピー");
    if (increment == 0 || number.isEmpty())
        return number + copy_suffix;
    // Only the first run of digits changes: "1234M5" raised by 2 becomes "1236M5". run_start and
    // run_end are positions in the original text, where a digit may take two code units, while
    // digits collects the same run in ASCII.
    qsizetype i = 0;
    qsizetype run_start = -1;
    qsizetype run_end = -1;
    QString digits;
    while (i < number.size()) {
        const qsizetype at = i;
        const int d = decimal_digit(next_code_point(number, i));
        if (d >= 0) {
            if (run_start < 0)
                run_start = at;
            digits.append(QChar(char16_t(u'0' + d)));
            run_end = i;
        } else if (run_start >= 0) {
            break;
        }
    }
    if (run_start < 0)
        return number + copy_suffix;
    QString shifted;
    if (increment > 0) {
        shifted = add_to_digits(digits, increment);
    } else {
        // Lowering keeps the sign in front of the zero fill, as a plain integer would.
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok);
        if (!ok)
            return number + copy_suffix;
        const qint64 result = value + increment;
        const QString magnitude = QString::number(result < 0 ? -result : result);
        // The sign takes one place of the old width: "005" lowered by 7 is -2, padded to "02" and
        // written "-02".
        const qsizetype width = digits.size() - (result < 0 ? 1 : 0);
        shifted = (result < 0 ? QStringLiteral("-") : QString()) +
                  magnitude.rightJustified(width, QLatin1Char('0'));
    }
    return number.left(run_start) + shifted + number.mid(run_end);
}

// The id is not reserved here, so the caller must record it before asking for another. The loop
// ends only once in_use answers false.
QString _generate_unique_train_id(const std::function<bool(const QString&)>& in_use) {
    QString id;
    do {
        id = generate_random_id(16);
    } while (in_use(id));
    return id;
}

QString _generate_unique_train_id(const QSet<QString>& used) {
    return _generate_unique_train_id([&used](const QString& id) { return used.contains(id); });
}

} // namespace tramola::train_commands
