#pragma once

#include "common/gui_utils.h"

#include "core/project.h"

#include <QColor>
#include <QList>
#include <QPen>
#include <QString>

#include <optional>

namespace tramola {

// What the graph shows: the route selected in the sidebar, or one line. The kind is kept
// apart from the identifier so that a line whose identifier is "route" can still be shown.
struct DiagramTarget {
    enum class Kind { Route, Line };

    Kind kind = Kind::Route;
    QString line_id; // only for Kind::Line

    static DiagramTarget route() { return {}; }
    static DiagramTarget line(const QString& id) { return {Kind::Line, id}; }
    bool is_route() const { return kind == Kind::Route; }
    bool operator==(const DiagramTarget&) const = default;
};

// One station line of the chart. Route mode fills segment_id and rel_time (seconds of
// standard running time from the route's first station); line mode fills abs_time.
struct ChartRow {
    QString station_id;
    QString station_name;
    double y = 0.0;
    OptString segment_id;
    std::optional<qint64> rel_time;
    std::optional<qint64> abs_time;
};

using ChartRows = QList<ChartRow>;
// nullopt: nothing could be placed (no project, or a shown station lacks its standard
// running time); an empty list: there is no station to show.
using ChartResult = std::optional<ChartRows>;

// Top margin of the chart above the first station line.
inline constexpr double CHART_TOP = 40.0;

// Collects the rows of the target; scale_y is pixels per second of standard running time.
ChartResult collect_chart_rows(const TramolaProject& project, const DiagramTarget& target,
                               const OptString& route_id, double scale_y);

// The pen and text colour of a train's type; a missing type, or a colour that is not
// "#rrggbb", falls back to #333333. Unknown weights draw 2 px, unknown styles solid.
QColor train_color(const TramolaProject& project, const OptString& train_type_id);
QPen train_pen(const TramolaProject& project, const OptString& train_type_id);

} // namespace tramola
