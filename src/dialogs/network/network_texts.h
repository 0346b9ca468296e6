#pragma once

// The texts of the network editor's lists and headings. Project text that goes into rich
// text is escaped, and a line colour that is not "#rrggbb" draws as the default colour.

#include <QString>

namespace tramola {

struct Line;
struct LineStation;
struct Station;
struct Track;

// Rich text of a line's list entry: the symbol in brackets, bold and in the line's colour,
// then the name; the name alone without a symbol.
QString line_item_html(const Line& line);

// Plain text of a station's list entry: "[number] name", or the name alone.
QString station_item_text(const Station& station, const LineStation& entry);

// A track's list text: its name, or its identifier when the name is empty.
QString track_item_text(const Track& track);

// Rich text of the station list's heading for a shown line's name; a name of nine or more
// characters is cut to eight and "..". Without a name: "駅".
QString station_heading_html(const QString& line_name);

} // namespace tramola
