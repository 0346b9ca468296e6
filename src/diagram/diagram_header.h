#pragma once

#include <QGraphicsScene>
#include <QGraphicsView>

namespace tramola {

// The hour ruler above the chart.
class DiagramHeaderScene : public QGraphicsScene {
    Q_OBJECT
public:
    static constexpr int HEADER_HEIGHT = 20;

    // Draws the ruler at once.
    explicit DiagramHeaderScene(QObject* parent = nullptr, double scale_x = 6.0);

    // Redraws only when the scale changes.
    void set_scale_x(double scale_x);
    double scale_x() const { return scale_x_; }
    void update_header();

private:
    double scale_x_;
};

class DiagramHeaderView : public QGraphicsView {
    Q_OBJECT
public:
    explicit DiagramHeaderView(QWidget* parent = nullptr);

    DiagramHeaderScene* header_scene() const { return scene_; }
    void update_header() { scene_->update_header(); }

private:
    DiagramHeaderScene* scene_;
};

// The look shared by the graph's three views.
void setup_diagram_view(QGraphicsView* view);

} // namespace tramola
