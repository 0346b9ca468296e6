#include "clock_fields.h"

#include <QStringList>

#include <array>

namespace tramola {

namespace {

// Large enough for any time a plan holds, small enough that seconds stay within int.
constexpr int FIELD_LIMIT = 500000;

std::optional<int> read_field(QStringView field) {
    field = field.trimmed();
    if (field.isEmpty())
        return std::nullopt;
    int value = 0;
    for (const QChar c : field) {
        const int digit = c.digitValue();
        if (digit < 0)
            return std::nullopt;
        value = value * 10 + digit;
        if (value > FIELD_LIMIT)
            return std::nullopt;
    }
    return value;
}

// The first three fields, nullopt where missing; nullopt overall when the text is null or
// empty or one of those fields does not read.
std::optional<std::array<std::optional<int>, 3>>
leading_fields(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    std::array<std::optional<int>, 3> fields;
    int index = 0;
    for (const QStringView part : QStringView(*text).split(u':')) {
        if (index == 3)
            break;
        fields[index] = read_field(part);
        if (!fields[index])
            return std::nullopt;
        ++index;
    }
    return fields;
}

QString two_digits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

ClockFields parse_clock_fields(const std::optional<QString>& text) {
    const auto fields = leading_fields(text);
    if (!fields)
        return {};
    return {(*fields)[0].value_or(-1), (*fields)[1].value_or(-1)};
}

std::optional<int> clock_text_seconds(const std::optional<QString>& text) {
    const auto fields = leading_fields(text);
    if (!fields)
        return std::nullopt;
    return (*fields)[0].value_or(0) * 3600 + (*fields)[1].value_or(0) * 60 +
           (*fields)[2].value_or(0);
}

std::optional<int> clock_text_minutes(const std::optional<QString>& text) {
    const auto fields = leading_fields(text);
    if (!fields || !(*fields)[1])
        return std::nullopt;
    return *(*fields)[0] * 60 + *(*fields)[1];
}

QString clock_text_display(const std::optional<QString>& text) {
    const auto fields = leading_fields(text);
    if (!fields || !(*fields)[1])
        return QStringLiteral("--:--");
    return two_digits(*(*fields)[0]) + QLatin1Char(':') + two_digits(*(*fields)[1]);
}

} // namespace tramola
