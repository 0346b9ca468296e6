#include "project_window.h"

#include <QWidget>

namespace tramola {

namespace {

class NoProjectWindow final : public ProjectWindow {
public:
    void set_modified(bool) override {}
    void refresh_timetable_grid() override {}
    QWidget* dialog_parent() override { return nullptr; }
};

} // namespace

ProjectWindow& no_project_window() {
    static NoProjectWindow none;
    return none;
}

ProjectWindow* project_window_of(QWidget* widget) {
    return widget ? dynamic_cast<ProjectWindow*>(widget->window()) : nullptr;
}

ProjectWindow* as_project_window(QWidget* widget) {
    return dynamic_cast<ProjectWindow*>(widget);
}

} // namespace tramola
