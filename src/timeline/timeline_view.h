#pragma once

#include "timeline/timeline_scene.h"

#include <QGraphicsView>

namespace tramola {

// The chart of the operations page. Its horizontal scroll bar is always shown, so the tile
// list beside it can keep a bottom margin of the bar's height.
class TimelineView : public QGraphicsView {
    Q_OBJECT
public:
    // The scene marks its edits on `window`.
    explicit TimelineView(ProjectWindow& window, QWidget* parent = nullptr);

    // Hides QGraphicsView::scene(): the same object, with its own type.
    TimelineScene* scene() const { return scene_; }
    void update_timeline(TramolaProject* project, const OptString& diagram_id,
                         const OptString& operation_group_id) {
        scene_->update_timeline(project, diagram_id, operation_group_id);
    }

protected:
    // A press on a bar (or its text) goes to the bar; elsewhere it starts a rubber band that
    // replaces the selection. Delete excludes the selection.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TimelineScene* scene_;
    bool _is_rubber_banding = false;
    std::optional<QPoint> _rubber_band_origin;
};

// The hour ruler above the chart; it has no scroll bars and follows the chart's.
class TimelineHeaderView : public QGraphicsView {
    Q_OBJECT
public:
    explicit TimelineHeaderView(QWidget* parent = nullptr);

    TimelineHeaderScene* scene() const { return scene_; }
    void update_header(int right_margin = 0) { scene_->update_header(right_margin); }

private:
    TimelineHeaderScene* scene_;
};

} // namespace tramola
