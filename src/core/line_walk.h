#pragma once

// Where a segment's ends lie on its line: the first entries of its start and end station in
// the line's station_list (-1 where missing). The walks of route_stops.h start from these.

#include "project.h"

#include <utility>

namespace tramola {

std::pair<qsizetype, qsizetype>
segment_end_positions(const Line& line, const QString& start_station, const QString& end_station);

} // namespace tramola
