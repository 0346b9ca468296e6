#include "timeline/timeline_view.h"

#include "timeline/timeline_items.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tramola {

namespace {

// Both views align their scene to the top left, so a scene smaller than the viewport sits at the
// same edge in each instead of being centred.
void setup_view(QGraphicsView* view, QGraphicsScene* scene, const QColor& background) {
    view->setScene(scene);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(background);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Never transformed: resizing keeps the scroll position instead of re-centring.
    view->setTransformationAnchor(QGraphicsView::NoAnchor);
    view->setResizeAnchor(QGraphicsView::NoAnchor);
}

} // namespace

TimelineView::TimelineView(ProjectWindow& window, QWidget* parent)
    : QGraphicsView(parent), scene_(new TimelineScene(window, this)) {
    setup_view(this, scene_, Qt::white);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setDragMode(QGraphicsView::RubberBandDrag);
    // Edits change a row or two, and a redraw removes thousands of items: one bounding
    // rectangle of the changes is cheaper to keep than a region of them all.
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
}

void TimelineView::mousePressEvent(QMouseEvent* event) {
    // Bars and boxes draw their own number or location, so a press on those texts finds the
    // bar itself; a station initial under a bar lies outside the bar's shape.
    if (dynamic_cast<TimelineRectItem*>(itemAt(event->pos()))) {
        _is_rubber_banding = false;
        QGraphicsView::mousePressEvent(event);
        return;
    }
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        scene_->clear_timeline_selection();
    _rubber_band_origin = event->pos();
    _is_rubber_banding = true;
    QGraphicsView::mousePressEvent(event);
}

void TimelineView::mouseReleaseEvent(QMouseEvent* event) {
    // The base class handles the release first, which ends the band it draws; the selection by
    // area follows.
    QGraphicsView::mouseReleaseEvent(event);
    if (!_is_rubber_banding || !_rubber_band_origin)
        return;
    _is_rubber_banding = false;
    const QRect band = QRect(*_rubber_band_origin, event->pos()).normalized();
    _rubber_band_origin.reset();
    // A band must exceed 3 pixels both ways, so a slightly shaky click selects nothing. QRect
    // counts both corner pixels: a press at x 10 released at x 12 is 3 wide and is ignored, at x
    // 13 it is 4 wide and counts.
    if (band.width() > 3 && band.height() > 3)
        scene_->handle_rubber_band_selection(scene_->items(mapToScene(band)));
}

void TimelineView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        scene_->delete_selected_items();
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

TimelineHeaderView::TimelineHeaderView(QWidget* parent)
    : QGraphicsView(parent), scene_(new TimelineHeaderScene(this)) {
    setup_view(this, scene_, QColor(0xf7, 0xf7, 0xf7));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace tramola
