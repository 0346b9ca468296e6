#include "diagram/diagram_view.h"

#include "diagram/diagram_header.h"

namespace tramola {

DiagramView::DiagramView(QWidget* parent) : QGraphicsView(parent), scene_(new DiagramScene(this)) {
    setScene(scene_);
    setup_diagram_view(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

} // namespace tramola
