/*
 * Finds both ends of a segment in one pass over the line's stations; start may come after end, and
 * equal identifiers give equal positions.
 */
#include "line_walk.h"

namespace tramola {

std::pair<qsizetype, qsizetype>
segment_end_positions(const Line& line, const QString& start_station, const QString& end_station) {
    qsizetype start = -1, end = -1;
    for (qsizetype i = 0; i < line.station_list.size() && (start < 0 || end < 0); ++i) {
        const QString& id = line.station_list[i].station_id;
        if (start < 0 && id == start_station)
            start = i;
        if (end < 0 && id == end_station)
            end = i;
    }
    return {start, end};
}

} // namespace tramola
