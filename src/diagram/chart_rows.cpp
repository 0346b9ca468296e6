#include "diagram/chart_rows.h"

#include "common/gui_utils.h"

#include <QStringView>

#include <cstdlib>

namespace tramola {

namespace {

// First position of a station in a line's station list, or -1.
qsizetype station_position(const QList<LineStation>& list, const QString& station_id) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].station_id == station_id)
            return i;
    }
    return -1;
}

ChartResult route_rows(const TramolaProject& project, const OptString& route_id, double scale_y) {
    ChartRows rows;
    if (!route_id)
        return rows;
    const auto route_it = project.routes.find(*route_id);
    if (route_it == project.routes.end())
        return rows;
    qint64 accumulated = 0;
    for (const LineSegment& segment : route_it->second.line_segments) {
        const auto line_it = project.lines.find(segment.line_id);
        if (line_it == project.lines.end())
            continue;
        const QList<LineStation>& list = line_it->second.station_list;
        const qsizetype start = station_position(list, segment.start_station);
        const qsizetype end = station_position(list, segment.end_station);
        if (start < 0 || end < 0)
            continue;
        const OptInt start_abs = list[start].absolute_standard_running_time;
        const OptInt end_abs = list[end].absolute_standard_running_time;
        if (!start_abs || !end_abs)
            return std::nullopt;
        const qsizetype step = start <= end ? 1 : -1;
        for (qsizetype i = start;; i += step) {
            const LineStation& entry = list[i];
            if (!entry.absolute_standard_running_time)
                return std::nullopt;
            const qint64 rel =
                accumulated +
                std::llabs(qint64(*entry.absolute_standard_running_time) - *start_abs);
            ChartRow row;
            row.station_id = entry.station_id;
            row.station_name = chart_station_name(project, entry.station_id);
            row.y = CHART_TOP + double(rel) * scale_y;
            row.segment_id = segment.segment_id;
            row.rel_time = rel;
            rows.append(std::move(row));
            if (i == end)
                break;
        }
        accumulated += std::llabs(qint64(*end_abs) - *start_abs);
    }
    return rows;
}

ChartResult line_rows(const TramolaProject& project, const QString& line_id, double scale_y) {
    ChartRows rows;
    const auto line_it = project.lines.find(line_id);
    if (line_it == project.lines.end())
        return rows;
    for (const LineStation& entry : line_it->second.station_list) {
        if (!entry.absolute_standard_running_time)
            return std::nullopt;
        ChartRow row;
        row.station_id = entry.station_id;
        row.station_name = chart_station_name(project, entry.station_id);
        row.y = CHART_TOP + double(*entry.absolute_standard_running_time) * scale_y;
        row.abs_time = *entry.absolute_standard_running_time;
        rows.append(std::move(row));
    }
    return rows;
}

// A whole decimal number with optional surrounding blanks and one leading sign.
std::optional<qint64> read_time_part(QStringView part) {
    part = part.trimmed();
    bool negative = false;
    if (!part.isEmpty() && (part.front() == u'+' || part.front() == u'-')) {
        negative = part.front() == u'-';
        part = part.mid(1);
    }
    if (part.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : part) {
        if (c.category() != QChar::Number_DecimalDigit)
            return std::nullopt;
        value = value * 10 + c.digitValue();
        // Refuse what would overflow once turned into seconds.
        if (value > 1'000'000'000'000LL)
            return std::nullopt;
    }
    return negative ? -value : value;
}

const TrainType* find_train_type(const TramolaProject& project, const OptString& train_type_id) {
    if (!train_type_id || train_type_id->isEmpty())
        return nullptr;
    const auto it = project.train_types.find(*train_type_id);
    return it == project.train_types.end() ? nullptr : &it->second;
}

const QColor& default_train_color() {
    static const QColor color(0x33, 0x33, 0x33);
    return color;
}

} // namespace

ChartResult collect_chart_rows(const TramolaProject& project, const DiagramTarget& target,
                               const OptString& route_id, double scale_y) {
    if (target.is_route())
        return route_rows(project, route_id, scale_y);
    return line_rows(project, target.line_id, scale_y);
}

std::optional<qint64> chart_time_seconds(const OptString& text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    const QStringView view(*text);
    // Every stop time passes here on each redraw: plain "H:MM:SS" in ASCII digits is read in
    // one pass; anything else (blanks, signs, other digits, errors) takes the general way.
    qint64 parts[3] = {0, 0, 0};
    int count = 0;
    qint64 value = 0;
    int digits = 0;
    bool plain = true;
    for (const QChar c : view) {
        if (c == u':') {
            if (digits == 0) {
                plain = false;
                break;
            }
            parts[count++] = value;
            value = 0;
            digits = 0;
            if (count == 3)
                break;
            continue;
        }
        const unsigned digit = unsigned(c.unicode()) - u'0';
        if (digit > 9 || ++digits > 12) {
            plain = false;
            break;
        }
        value = value * 10 + digit;
    }
    if (plain && count < 3) {
        if (digits == 0)
            plain = false;
        else
            parts[count++] = value;
    }
    if (plain)
        return count < 2 ? std::nullopt
                         : std::optional<qint64>(parts[0] * 3600 + parts[1] * 60 + parts[2]);

    const qsizetype first = view.indexOf(u':');
    if (first < 0)
        return std::nullopt;
    const qsizetype second = view.indexOf(u':', first + 1);
    const auto hours = read_time_part(view.first(first));
    const auto minutes =
        read_time_part(view.sliced(first + 1, (second < 0 ? view.size() : second) - first - 1));
    std::optional<qint64> seconds = 0;
    if (second >= 0) {
        const qsizetype third = view.indexOf(u':', second + 1);
        seconds =
            read_time_part(view.sliced(second + 1, (third < 0 ? view.size() : third) - second - 1));
    }
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    return *hours * 3600 + *minutes * 60 + *seconds;
}

QColor train_color(const TramolaProject& project, const OptString& train_type_id) {
    const TrainType* type = find_train_type(project, train_type_id);
    if (!type || !is_hex_color(type->main_color))
        return default_train_color();
    return QColor(type->main_color);
}

QPen train_pen(const TramolaProject& project, const OptString& train_type_id) {
    const TrainType* type = find_train_type(project, train_type_id);
    if (!type)
        return line_pen(QString(), QString(), QString());
    return line_pen(type->main_color, type->line_weight, type->line_style);
}

QString chart_station_name(const TramolaProject& project, const QString& station_id) {
    const auto it = project.stations.find(station_id);
    if (it == project.stations.end() || it->second.station_name.isEmpty())
        return station_id;
    return it->second.station_name;
}

} // namespace tramola
