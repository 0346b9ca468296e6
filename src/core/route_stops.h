#pragma once

// The stop positions of a route: its segments walked over their lines' station lists, in
// travel order for one direction. The grid's stop sequence, the graph's rows, the editors and
// the CSV exchange all stand on this one walk.

#include "project.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tramola {

// One stop position of a route (a junction station holds two: the end of one segment and the
// start of the next). A position's index in the list is the `stop_idx` of the stops on it.
struct StopConfig {
    QString segment_id;
    QString station_id;
    QString line_id;
    // "outbound" when the segment, as travelled, runs in its line's station order.
    QString direction;
    OptString track_id; // the position's main track (the station's first entry on the line)
    bool is_segment_start = false;
    bool is_segment_end = false;
    // The entry of the line's station_list that the walk passed (transient, for readers of
    // that entry's own members such as the standard running time).
    qsizetype line_index = -1;
};

// The station identifiers of a segment in travel order: the slice of the line's station_list
// from the first entry of the start station to the first entry of the end station, both
// included, reversed when the start comes after the end; empty when either is missing.
QStringList segment_station_ids(const Line& line, const QString& start_station,
                                const QString& end_station);

// The route's stop positions for `direction`: "inbound" walks the segments in reverse order
// with their ends exchanged, any other direction as stored. A segment whose line is missing
// or lacks either end station contributes nothing.
QList<StopConfig> route_stop_positions(const TramolaProject& project, const Route& route,
                                       const QString& direction);

} // namespace tramola
