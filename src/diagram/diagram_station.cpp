#include "diagram/diagram_station.h"

#include "diagram/diagram_header.h"

#include <QFont>
#include <QGraphicsSimpleTextItem>

#include <algorithm>

namespace tramola {

DiagramStationScene::DiagramStationScene(QObject* parent) : QGraphicsScene(parent) {
    setBackgroundBrush(Qt::white);
}

void DiagramStationScene::update_stations(const TramolaProject* project,
                                          const ChartResult& stations_data) {
    clear();
    if (!stations_data || stations_data->isEmpty()) {
        setSceneRect(0, 0, STATION_WIDTH, 100);
        return;
    }
    const ChartRows& rows = *stations_data;
    // 20 px taller than the chart, for the chart's horizontal scroll bar.
    setSceneRect(0, 0, STATION_WIDTH, std::max(rows.back().y + 60.0, 200.0));

    QFont normal_font;
    normal_font.setPixelSize(12);
    QFont major_font = normal_font;
    major_font.setBold(true);

    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ChartRow& row = rows[i];
        double y = row.y;
        // Route mode: a station where two segments meet is named once; where consecutive
        // segments do not meet, the two names at the same y are moved apart.
        if (row.segment_id) {
            const ChartRow* previous = i > 0 ? &rows[i - 1] : nullptr;
            const ChartRow* next = i + 1 < rows.size() ? &rows[i + 1] : nullptr;
            if (previous && previous->station_id == row.station_id)
                continue;
            if (previous && previous->segment_id != row.segment_id)
                y += 10;
            if (next && next->segment_id != row.segment_id && next->station_id != row.station_id)
                y -= 10;
        }
        bool major = false;
        if (project) {
            const auto station = project->stations.find(row.station_id);
            major = station != project->stations.end() && station->second.is_major_station;
        }
        auto* text = add_side_label(this, row.station_name, major ? major_font : normal_font);
        const QRectF bounds = text->boundingRect();
        text->setPos(STATION_WIDTH - bounds.width() - 5, y - bounds.height() / 2);
    }
}

DiagramStationView::DiagramStationView(QWidget* parent)
    : QGraphicsView(parent), scene_(new DiagramStationScene(this)) {
    // The column scrolls with the chart's bar.
    setup_diagram_view(this, scene_, Qt::ScrollBarAlwaysOff);
    setFixedWidth(DiagramStationScene::STATION_WIDTH);
}

} // namespace tramola
