#include "diagram/diagram_header.h"

#include "diagram/diagram_scene.h"

#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QPainter>

namespace tramola {

void setup_diagram_view(QGraphicsView* view) {
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::white);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The views are never transformed; without an anchor, showing or resizing a view keeps
    // the scroll position a redraw set (4:00) instead of re-centring the old view centre.
    view->setTransformationAnchor(QGraphicsView::NoAnchor);
    view->setResizeAnchor(QGraphicsView::NoAnchor);
}

DiagramHeaderScene::DiagramHeaderScene(QObject* parent, double scale_x)
    : QGraphicsScene(parent), scale_x_(scale_x) {
    setBackgroundBrush(Qt::white);
    update_header();
}

void DiagramHeaderScene::set_scale_x(double scale_x) {
    if (scale_x == scale_x_)
        return;
    scale_x_ = scale_x;
    update_header();
}

void DiagramHeaderScene::update_header() {
    clear();
    // 20 px wider than the chart, so the ruler still reaches 36:00 beside the chart's
    // vertical scroll bar.
    setSceneRect(0, 0, DiagramScene::HOURS * 60 * scale_x_ + 20, HEADER_HEIGHT);
    QFont font;
    font.setPixelSize(14);
    const QColor color(0x66, 0x66, 0x66);
    for (int hour = 0; hour < DiagramScene::HOURS; ++hour) {
        auto* text = new QGraphicsSimpleTextItem(QString::number(hour));
        text->setFont(font);
        text->setBrush(color);
        text->setPos(hour * 60 * scale_x_, (HEADER_HEIGHT - text->boundingRect().height()) / 2);
        addItem(text);
    }
}

DiagramHeaderView::DiagramHeaderView(QWidget* parent)
    : QGraphicsView(parent), scene_(new DiagramHeaderScene(this)) {
    setScene(scene_);
    setup_diagram_view(this);
    setFixedHeight(DiagramHeaderScene::HEADER_HEIGHT);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace tramola
