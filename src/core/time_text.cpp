#include "time_text.h"

namespace tramola {

std::optional<int> time_to_seconds(const QString& text) {
    const int first = text.indexOf(QLatin1Char(':'));
    if (first <= 0 || text.size() != first + 6 || text.at(first + 3) != QLatin1Char(':'))
        return std::nullopt;
    auto digits = [&](int from, int to, qint64& out) {
        out = 0;
        for (int i = from; i < to; ++i) {
            const QChar c = text.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            out = out * 10 + (c.unicode() - '0');
            if (out > 1'000'000)
                return false;
        }
        return true;
    };
    qint64 h = 0, m = 0, s = 0;
    if (!digits(0, first, h) || !digits(first + 1, first + 3, m) ||
        !digits(first + 4, first + 6, s) || m > 59 || s > 59)
        return std::nullopt;
    return int(h * 3600 + m * 60 + s);
}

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

QString time_to_hhmm(const QString& text) {
    const auto secs = time_to_seconds(text);
    if (!secs)
        return text;
    return seconds_to_time(*secs).chopped(3);
}

} // namespace tramola
