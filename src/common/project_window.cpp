/*
 * Supplies one shared window object that does nothing, so callers can hold a reference and notify
 * it without a null check.
 */
#include "project_window.h"

namespace tramola {

namespace {

class NoProjectWindow final : public ProjectWindow {
public:
    void mark_modified() override {}
    void refresh_timetable_grid() override {}
    QWidget* dialog_parent() override { return nullptr; }
};

} // namespace

ProjectWindow& no_project_window() {
    static NoProjectWindow none;
    return none;
}

} // namespace tramola
