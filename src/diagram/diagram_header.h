#pragma once

#include <QGraphicsScene>
#include <QGraphicsView>

class QGraphicsSimpleTextItem;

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

    // Hides QGraphicsView::scene(): the same object, with its own type.
    DiagramHeaderScene* scene() const { return scene_; }
    void update_header() { scene_->update_header(); }

private:
    DiagramHeaderScene* scene_;
};

// The look shared by the graph's three views: the view shows its own scene, antialiased,
// without border on white, aligned to the top-left corner, with the given scroll bar policy.
void setup_diagram_view(QGraphicsView* view, QGraphicsScene* scene,
                        Qt::ScrollBarPolicy scroll_bars);

// A #666666 label of the ruler or the station column, added to the scene at its origin;
// the caller places it once its size is known.
QGraphicsSimpleTextItem* add_side_label(QGraphicsScene* scene, const QString& text,
                                        const QFont& font);

} // namespace tramola
