#pragma once

// Changes of the network (lines, their stations, stations and tracks) made by the line,
// station and track editor, with the cascades into routes and trains. They work in place,
// record no undo events and tolerate identifiers whose record is missing.

#include "project.h"

namespace tramola {

// A typed identifier: not empty, ASCII letters, digits and underscore only.
bool is_valid_identifier(const QString& text);

// A new line (default colour, no symbol, no station), appended to lines_order.
void add_line(TramolaProject& project, const QString& line_id, const QString& line_name);

// Tracks numbered first..last (0 to 99) made together with a new station: each is named by
// its number and the suffix (taken as it is) and has its number as identifier and short name.
struct TrackBatch {
    bool enabled = true;
    int first = 1;
    int last = 2;
    QString suffix = QStringLiteral("番");
};

// A new station record with its batch tracks; the caller puts it into `stations`.
Station make_station(const QString& station_id, const QString& station_name,
                     const QString& station_name_kana, const TrackBatch& batch);

// The entry a line gets for a station: outbound main track the station's first track,
// inbound main track its last, both null without tracks.
LineStation make_line_station(const Station& station);
LineStation make_line_station(const QString& station_id);

// Appends the station at the end of the line; false, with nothing changed, when the line
// is missing or already lists the station.
bool append_line_station(TramolaProject& project, const QString& line_id,
                         const QString& station_id);

// Adds a track at the end of the station's tracks.
void add_track(Station& station, const QString& track_id, const QString& track_name,
               const QString& track_short_name);

// Removes the line, every segment on it, every stop of a route's trains whose segment is
// no longer in that route, and the line's stations that no other line lists.
void delete_line(TramolaProject& project, const QString& line_id);

// True when a segment of some route lies on the line and starts or ends at the station.
bool station_bounds_segment_on_line(const TramolaProject& project, const QString& line_id,
                                    const QString& station_id);

// True when a line other than `line_id` lists the station.
bool station_listed_by_other_line(const TramolaProject& project, const QString& line_id,
                                  const QString& station_id);

// Takes the station off the line: its entries, the trains' stops at it on the line's
// segments, and the station record when no other line lists it.
void delete_station_from_line(TramolaProject& project, const QString& line_id,
                              const QString& station_id);

// Removes the track; stops and main tracks that name it get null.
void delete_track(TramolaProject& project, const QString& station_id, const QString& track_id);

// Rebuilds the line's station list in the given order of station identifiers from its own
// entries (each keeps all its members); entries not named keep their place at the end.
void reorder_line_stations(Line& line, const QStringList& station_ids);

} // namespace tramola
