#include "timeline/timeline_view.h"

#include <QPainter>

namespace tramola {

namespace {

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

TimelineView::TimelineView(QWidget* parent)
    : QGraphicsView(parent), scene_(new TimelineScene(this)) {
    setup_view(this, scene_, Qt::white);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setDragMode(QGraphicsView::RubberBandDrag);
}

TimelineHeaderView::TimelineHeaderView(QWidget* parent)
    : QGraphicsView(parent), scene_(new TimelineHeaderScene(this)) {
    setup_view(this, scene_, QColor(0xf7, 0xf7, 0xf7));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace tramola
