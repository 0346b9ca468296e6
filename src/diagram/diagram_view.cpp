/*
 * Creates the scene as the view's own child and shows it with scroll bars as needed.
 */
#include "diagram/diagram_view.h"

#include "diagram/diagram_header.h"

namespace tramola {

DiagramView::DiagramView(QWidget* parent) : QGraphicsView(parent), scene_(new DiagramScene(this)) {
    setup_diagram_view(this, scene_, Qt::ScrollBarAsNeeded);
}

} // namespace tramola
