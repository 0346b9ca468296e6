/*
 * Turns project records into the strings the network editor shows, without changing the records.
 * Line rows and the heading are rich text, so names and symbols are escaped there; station and
 * track rows are returned unescaped.
 */
#include "network_texts.h"

#include "common/gui_utils.h"
#include "core/project.h"
#include "core/records.h"
#include "core/text_cut.h"

namespace tramola {

QString line_item_html(const Line& line) {
    const QString name = line.line_name.toHtmlEscaped();
    if (!line.line_symbol || line.line_symbol->isEmpty())
        return name;
    const QString color = line_color_of(&line);
    return QStringLiteral("<font color='%1'><b>[%2]</b></font> %3")
        .arg(color, line.line_symbol->toHtmlEscaped(), name);
}

QString station_item_text(const Station& station, const LineStation& entry) {
    const QString name = held_name_or_id(station.station_name, entry.station_id);
    if (entry.station_number && !entry.station_number->isEmpty())
        return QStringLiteral("[%1] %2").arg(*entry.station_number, name);
    return name;
}

QString track_item_text(const Track& track) {
    return name_or_id(track.track_name, track.track_id);
}

QString station_heading_html(const QString& line_name) {
    if (line_name.isEmpty())
        return QStringLiteral("<b>駅</b>");
    // The cut comes before the escaping, so no escape sequence is split. Eight code points stay
    // whole; nine become the first eight and "..".
    const QString shown = code_point_count(line_name) >= 9
                              ? left_code_points(line_name, 8) + QStringLiteral("..")
                              : line_name;
    return QStringLiteral("<b>%1の駅</b>").arg(shown.toHtmlEscaped());
}

} // namespace tramola
