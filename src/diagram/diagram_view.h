#pragma once

#include "diagram/diagram_scene.h"

#include <QGraphicsView>

namespace tramola {

// The scrolling view of the train graph.
class DiagramView : public QGraphicsView {
    Q_OBJECT
public:
    explicit DiagramView(QWidget* parent = nullptr);

    // Hides QGraphicsView::scene(): the same object, with its own type.
    DiagramScene* scene() const { return scene_; }
    ChartResult update_diagram(const TramolaProject* project, const DiagramTarget& target,
                               const OptString& route_id, const OptString& diagram_id) {
        return scene_->update_diagram(project, target, route_id, diagram_id);
    }

private:
    DiagramScene* scene_;
};

} // namespace tramola
