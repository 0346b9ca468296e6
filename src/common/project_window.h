#pragma once

// What editors, dialogs and pages may ask of the window whose project they edit, without
// depending on the application layer. MainWindow implements it. Each of them is given the
// window it works for when it is made and never looks for it among its parents or views;
// where there is no window (a test, a dialog opened on its own) it is given
// no_project_window(), which does nothing.

class QWidget;

namespace tramola {

class ProjectWindow {
public:
    virtual ~ProjectWindow() = default;

    // The project changed: the window shows it as modified.
    virtual void mark_modified() = 0;
    // Rebuilds the timetable grid from the project for the current route, diagram and
    // direction (after trains or their assignments changed outside the grid).
    virtual void refresh_timetable_grid() = 0;
    // The parent of the message boxes and dialogs opened for the window; null for no window.
    virtual QWidget* dialog_parent() = 0;
};

// The window that is none: it marks nothing, refreshes nothing and parents nothing.
ProjectWindow& no_project_window();

} // namespace tramola
