#pragma once

// A route's segments and what changing them does to the stops of the route's master trains.
// Every stop names its segment; editing, splitting and deleting a segment rewrite only the
// stops whose segment_id is that segment's, so the neighbouring segment's stops at a junction
// (the same line and station) are never touched. Reordering segments rewrites nothing.

#include "project.h"

#include <QSet>

namespace tramola {

// The stations of a segment along its line's station list, from the start station to the end
// station, both included, walked backward when the end comes first. Empty when the project
// lacks the line or the line does not list either station; a station's first entry counts.
QStringList stations_in_segment(const TramolaProject& project, const QString& line_id,
                                const QString& start_station, const QString& end_station);
QStringList stations_in_segment(const TramolaProject& project, const LineSegment& segment);

// Forward when the start lies at or before the end in the line's station list.
enum class SegmentDirection { None, Forward, Reverse };
SegmentDirection segment_direction(const TramolaProject& project, const LineSegment& segment);

// The start and end stations of `segments`, leaving out the one at `skip_index`.
QSet<QString> segment_end_stations(const QList<LineSegment>& segments, qsizetype skip_index = -1);
// The inner stations of `segment` (all but its first and last) that are in `ends`, in order.
QStringList inner_stations_in(const TramolaProject& project, const LineSegment& segment,
                              const QSet<QString>& ends);

// Why a chosen segment cannot be taken: the same station at both ends (also two empty ends),
// or a shared directed edge with another segment of the same line and direction.
enum class SegmentRefusal { None, SameStation, Overlap };
SegmentRefusal check_segment_choice(const TramolaProject& project, const LineSegment& chosen,
                                    const QList<LineSegment>& existing,
                                    qsizetype editing_index = -1);

// Whether a segment can be split: both ends on its line and at least two places apart.
enum class SplitCheck { Splittable, NotOnLine, TooShort };
SplitCheck split_check(const TramolaProject& project, const LineSegment& segment);

// The three operations change `route` (which may be one of the project's routes): first every
// master train of both directions, then the segment list; editing and splitting read the lines
// from `project`.
// Each returns false and changes nothing when `index` is not a segment of the route.

// Replaces the segment at `index` by `replacement`. A stop of the old segment is removed when
// the replacement lies on another line or does not serve its station; otherwise it loses its
// arrival at the replacement's first station and its departure at its last (per direction).
bool edit_segment(const TramolaProject& project, Route& route, qsizetype index,
                  const LineSegment& replacement);

// Splits the segment at `index` at `station_id` (an inner station) into `first_part_id`
// (start to the station) and `second_part_id` (the station to the end). The stops of the
// segment move to the part they lie on; a stop at the split station becomes an arrival on
// the part travelled first and a departure on the part travelled second. False, and nothing
// changes, when the segment is not splittable or the station is not one of its inner stations.
bool split_segment(const TramolaProject& project, Route& route, qsizetype index,
                   const QString& station_id, const QString& first_part_id,
                   const QString& second_part_id);

// Removes the segment at `index` and every stop of the route's trains that names it.
bool delete_segment(Route& route, qsizetype index);

} // namespace tramola
