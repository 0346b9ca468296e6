/*
 * Crosses from QWidget to the separate ProjectWindow interface by dynamic_cast, giving null when a
 * window lacks it.
 */
#include "project_window.h"

#include <QWidget>

namespace tramola {

ProjectWindow* project_window_of(QWidget* widget) {
    return widget ? dynamic_cast<ProjectWindow*>(widget->window()) : nullptr;
}

ProjectWindow* as_project_window(QWidget* widget) {
    return dynamic_cast<ProjectWindow*>(widget);
}

} // namespace tramola
