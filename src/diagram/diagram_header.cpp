#include "diagram/diagram_header.h"

#include "diagram/diagram_scene.h"

#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QPainter>

namespace tramola {

void setup_diagram_view(QGraphicsView* view, QGraphicsScene* scene,
                        Qt::ScrollBarPolicy scroll_bars) {
    view->setScene(scene);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::white);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The views are never transformed; without an anchor, showing or resizing a view keeps
    // the scroll position a redraw set (4:00) instead of re-centring the old view centre.
    view->setTransformationAnchor(QGraphicsView::NoAnchor);
    view->setResizeAnchor(QGraphicsView::NoAnchor);
    view->setHorizontalScrollBarPolicy(scroll_bars);
    view->setVerticalScrollBarPolicy(scroll_bars);
}

QGraphicsSimpleTextItem* add_side_label(QGraphicsScene* scene, const QString& text,
                                        const QFont& font) {
    auto* item = new QGraphicsSimpleTextItem(text);
    item->setFont(font);
    item->setBrush(QColor(0x66, 0x66, 0x66));
    scene->addItem(item);
    return item;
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
    for (int hour = 0; hour < DiagramScene::HOURS; ++hour) {
        auto* text = add_side_label(this, QString::number(hour), font);
        text->setPos(hour * 60 * scale_x_, (HEADER_HEIGHT - text->boundingRect().height()) / 2);
    }
}

DiagramHeaderView::DiagramHeaderView(QWidget* parent)
    : QGraphicsView(parent), scene_(new DiagramHeaderScene(this)) {
    // The ruler scrolls with the chart's bar.
    setup_diagram_view(this, scene_, Qt::ScrollBarAlwaysOff);
    setFixedHeight(DiagramHeaderScene::HEADER_HEIGHT);
}

} // namespace tramola
