/*
 * Works on text alone. A time is handed to shift_time_text in seconds; a train number is scanned
 * for its first run of digits, which is raised digit by digit or lowered as a 64-bit integer and
 * then put back between the unchanged text on either side.
 */
#include "train_values.h"

#include "integer_text.h"
#include "time_text.h"

namespace tramola::train_commands {

namespace {

// Adds a non-negative amount to a run of ASCII digits, keeping its leading zeros.
QString add_to_digits(QString digits, long long amount) {
    // Adds from the right with the whole amount as first carry: "098" plus 5 writes 3, then 0,
    // then 1, giving "103".
    qsizetype pos = digits.size() - 1;
    long long carry = amount;
    while (carry > 0) {
        // What is left may have several digits: "5" plus 120 writes 5 and puts 12 in front, giving
        // "125".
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

std::optional<QString> _shift_time_str(const std::optional<QString>& text, int minutes) {
    if (!text || text->isEmpty())
        return std::nullopt;
    return shift_time_text(text, qint64(minutes) * 60, TimeFields::TwoOrThree).value_or(*text);
}

QString _format_shifted_train_number(const QString& number, long long increment) {
    const QString copy_suffix = QStringLiteral("のコピー");
    if (increment == 0 || number.isEmpty())
        return number + copy_suffix;
    qsizetype i = 0;
    qsizetype run_start = -1;
    qsizetype run_end = -1;
    QString digits;
    while (i < number.size()) {
        // next_decimal_digit moves i past what it read, so run_end lies just behind the run. Both
        // bounds index number itself, because digits may be shorter than the run it came from.
        const qsizetype at = i;
        const int d = next_decimal_digit(number, i);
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
        // A run too long for 64 bits gets the copy suffix instead; raising has no such limit.
        const qint64 value = digits.toLongLong(&ok);
        if (!ok)
            return number + copy_suffix;
        const qint64 result = value + increment;
        const QString magnitude = QString::number(result < 0 ? -result : result);
        // The minus sign uses one place of the run's width: "003" lowered by 5 gives "-02", and
        // "100" lowered by 1 gives "099".
        const qsizetype width = digits.size() - (result < 0 ? 1 : 0);
        shifted = (result < 0 ? QStringLiteral("-") : QString()) +
                  magnitude.rightJustified(width, QLatin1Char('0'));
    }
    return number.left(run_start) + shifted + number.mid(run_end);
}

} // namespace tramola::train_commands
