#pragma once

// Small parts of a plan that fixtures put together.

#include "core/project.h"

namespace tramola::testing {

inline LineSegment line_segment(const char* id, const char* line, const char* start,
                                const char* end) {
    LineSegment segment;
    segment.segment_id = QString::fromLatin1(id);
    segment.line_id = QString::fromLatin1(line);
    segment.start_station = QString::fromLatin1(start);
    segment.end_station = QString::fromLatin1(end);
    return segment;
}

} // namespace tramola::testing
