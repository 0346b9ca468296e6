/*
 * Places stations vertically in proportion to standard running time and turns a train's type into
 * a colour or pen. A route adds up the times of its segments, while a line uses its stored times
 * directly. In both, one station without a time gives up the whole chart with nullopt, whereas an
 * unknown route or line gives an empty list.
 */
#include "diagram/chart_rows.h"

#include "common/gui_utils.h"
#include "core/records.h"
#include "core/route_stops.h"

#include <QStringView>

#include <cstdlib>

namespace tramola {

namespace {

ChartResult route_rows(const TramolaProject& project, const OptString& route_id, double scale_y) {
    ChartRows rows;
    const Route* route = route_id ? project.route(*route_id) : nullptr;
    if (!route)
        return rows;
    // The graph runs down the route as stored: the outbound walk.
    const QList<StopConfig> positions =
        route_stop_positions(project, *route, QString::fromLatin1(DIRECTION_OUTBOUND));
    // accumulated is the route time at the end of the last finished segment; start_abs is the
    // line's own time where the current segment begins. The first position has to be a segment
    // start, since rel reads start_abs.
    qint64 accumulated = 0;
    OptInt start_abs;
    for (const StopConfig& cfg : positions) {
        const QList<LineStation>& list = project.line(cfg.line_id)->station_list;
        const OptInt abs = list[cfg.line_index].absolute_standard_running_time;
        if (!abs)
            return std::nullopt;
        if (cfg.is_segment_start)
            start_abs = abs;
        // The absolute difference lets a segment run against its line's stored order. With
        // accumulated 600 and a segment from 900 down to 300, its last station gets 600 + 600 =
        // 1200, which at a scale of 1/3 is drawn at y = 440.
        const qint64 rel = accumulated + std::llabs(qint64(*abs) - *start_abs);
        ChartRow row;
        row.station_id = cfg.station_id;
        row.station_name = station_display_name(project, cfg.station_id);
        row.y = CHART_TOP + double(rel) * scale_y;
        row.segment_id = cfg.segment_id;
        row.rel_time = rel;
        rows.append(std::move(row));
        // Moved on only at the segment's end, because its earlier rows are all measured from the
        // same start.
        if (cfg.is_segment_end)
            accumulated = rel;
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
        row.station_name = station_display_name(project, entry.station_id);
        // Times are not rebased here, so the first station sits at CHART_TOP only if its stored
        // time is 0.
        row.y = CHART_TOP + double(*entry.absolute_standard_running_time) * scale_y;
        row.abs_time = *entry.absolute_standard_running_time;
        rows.append(std::move(row));
    }
    return rows;
}

// Gives null for a null, empty or unknown identifier, which callers turn into the default look.
// The pointer leads into the project's map and must not be kept across edits of the types.
const TrainType* find_train_type(const TramolaProject& project, const OptString& train_type_id) {
    if (!train_type_id || train_type_id->isEmpty())
        return nullptr;
    const auto it = project.train_types.find(*train_type_id);
    return it == project.train_types.end() ? nullptr : &it->second;
}

} // namespace

ChartResult collect_chart_rows(const TramolaProject& project, const DiagramTarget& target,
                               const OptString& route_id, double scale_y) {
    if (target.is_route())
        return route_rows(project, route_id, scale_y);
    return line_rows(project, target.line_id, scale_y);
}

QColor train_color(const TramolaProject& project, const OptString& train_type_id) {
    return QColor(main_color_of(find_train_type(project, train_type_id)));
}

QPen train_pen(const TramolaProject& project, const OptString& train_type_id) {
    const TrainType* type = find_train_type(project, train_type_id);
    // Without a type, empty texts make line_pen choose its fallbacks.
    if (!type)
        return line_pen(QString(), QString(), QString());
    return line_pen(type->main_color, type->line_weight, type->line_style);
}

} // namespace tramola
