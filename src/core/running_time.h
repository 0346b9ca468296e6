#pragma once

// Standard running times of a line derived from the trains already entered: for every pair
// of neighbouring stations the fastest stopping run in each direction (their mean, halves to
// even), with fallbacks over the stations next to the pair when no train stops at both.
// Every master train of every route counts, whatever diagram lists it; only its stops on the
// line's segments are read, and only stops whose stop_type is present and not 0.

#include "project.h"

#include <optional>

namespace tramola {

// The seconds from the line's origin for each entry of its station_list (the first is 0),
// or nullopt when a pair of neighbouring stations gets no positive time. An empty or
// missing line gives an empty list.
std::optional<QList<int>> compute_standard_running_times(const TramolaProject& project,
                                                         const QString& line_id);

// Writes the computed times into the line's entries; false, with nothing written, when they
// cannot be computed.
bool apply_standard_running_times(TramolaProject& project, const QString& line_id);

} // namespace tramola
