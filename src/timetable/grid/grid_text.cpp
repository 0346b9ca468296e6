#include "grid_text.h"

#include <QSet>

#include <algorithm>
#include <climits>

namespace tramola::grid_text {

QColor hex_color(const QString& text, const char* fallback) {
    if (text.size() != 7 || text.front() != QLatin1Char('#'))
        return QColor(QLatin1String(fallback));
    for (qsizetype i = 1; i < 7; ++i) {
        const char16_t c = text.at(i).unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return QColor(QLatin1String(fallback));
    }
    return QColor::fromRgb(QStringView(text).mid(1).toUInt(nullptr, 16));
}

QString diagram_initials(const TramolaProject& project, const QStringList& diagram_ids) {
    const QStringList& all = project.diagrams_order;
    if (diagram_ids.size() == all.size()) {
        bool every = true;
        for (const QString& id : all)
            every = every && diagram_ids.contains(id);
        if (every)
            return QStringLiteral("(毎日)");
    }
    QStringList initials;
    for (const QString& id : diagram_ids)
        if (const Diagram* d = project.diagram(id))
            initials << d->diagram_initial;
    if (initials.size() > 4)
        return initials.mid(0, 3).join(QString()) + QStringLiteral("..");
    return initials.join(QString());
}

QString operation_numbers(const TramolaProject& project, const QString& diagram_id,
                          const DiagramTrain& train) {
    const Diagram* diagram = project.diagram(diagram_id);
    QStringList parts;
    for (const OperationAssignment& a : train.operations) {
        if (!a.operation_id || a.operation_id->isEmpty())
            continue;
        const QString& id = *a.operation_id;
        if (diagram) {
            auto it = diagram->operations.find(id);
            if (it != diagram->operations.end()) {
                parts << it->second.operation_number;
                continue;
            }
        }
        parts << id;
    }
    return parts.join(QLatin1Char('+'));
}

int operations_car_count(const TramolaProject& project, const QString& diagram_id,
                         const DiagramTrain& train) {
    const Diagram* diagram = project.diagram(diagram_id);
    if (!diagram)
        return 0;
    long long sum = 0;
    for (const OperationAssignment& a : train.operations) {
        if (!a.operation_id)
            continue;
        auto it = diagram->operations.find(*a.operation_id);
        if (it != diagram->operations.end())
            sum += it->second.car_count;
    }
    return int(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

QString train_type_text(const TrainType& type) {
    QString text =
        type.train_type_short_name.isEmpty() ? type.train_type_name : type.train_type_short_name;
    if (type.train_name && !type.train_name->isEmpty())
        text += QLatin1Char(' ') + *type.train_name;
    return text;
}

QString cut_with_dots(const QString& text, int max_chars) {
    qsizetype units = 0;
    int chars = 0;
    while (units < text.size() && chars < max_chars) {
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() &&
                         text.at(units + 1).isLowSurrogate()
                     ? 2
                     : 1;
        ++chars;
    }
    if (units >= text.size())
        return text;
    return text.left(units) + QStringLiteral("..");
}

std::optional<int> parse_whole_number(const QString& text) {
    QStringView t = QStringView(text).trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t.front() == QLatin1Char('+') || t.front() == QLatin1Char('-'))) {
        negative = t.front() == QLatin1Char('-');
        t = t.mid(1);
    }
    if (t.isEmpty())
        return std::nullopt;
    long long value = 0;
    for (const QChar c : t) {
        if (!c.isDigit())
            return std::nullopt;
        value = value * 10 + c.digitValue();
        if (value > INT_MAX)
            return std::nullopt;
    }
    return int(negative ? -value : value);
}

} // namespace tramola::grid_text
