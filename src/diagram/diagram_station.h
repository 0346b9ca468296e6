#pragma once

#include "diagram/chart_rows.h"

#include <QGraphicsScene>
#include <QGraphicsView>

namespace tramola {

// The column of station names left of the chart, drawn from the chart's rows.
class DiagramStationScene : public QGraphicsScene {
    Q_OBJECT
public:
    static constexpr int STATION_WIDTH = 120;

    explicit DiagramStationScene(QObject* parent = nullptr);

    void update_stations(const TramolaProject* project, const ChartResult& stations_data);
};

class DiagramStationView : public QGraphicsView {
    Q_OBJECT
public:
    explicit DiagramStationView(QWidget* parent = nullptr);

    // Hides QGraphicsView::scene(): the same object, with its own type.
    DiagramStationScene* scene() const { return scene_; }
    void update_stations(const TramolaProject* project, const ChartResult& stations_data) {
        scene_->update_stations(project, stations_data);
    }

private:
    DiagramStationScene* scene_;
};

} // namespace tramola
