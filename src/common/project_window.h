#pragma once

// What the editors, the timeline and the CSV exchange need of the window that owns the
// project, without depending on the application layer. MainWindow implements it; a widget
// finds it as its top-level window (project_window_of).

#include <QString>

class QWidget;

namespace tramola {

class HistoryManager;
class TramolaProject;

// The content pages under the tab bar.
enum class ContentPage { Grid = 0, Graph = 1, Operations = 2 };

class ProjectWindow {
public:
    virtual ~ProjectWindow() = default;

    virtual TramolaProject& window_project() = 0;
    virtual HistoryManager* window_history() = 0;
    virtual void set_modified(bool modified) = 0;
    // Rebuilds the timetable grid from the project for the current route, diagram and
    // direction (after trains or their assignments changed outside the grid).
    virtual void refresh_timetable_grid() = 0;
    // The central refresh: every page re-reads the project.
    virtual void refresh_pages() = 0;
    virtual ContentPage current_page() const = 0;
    // The diagram selected in the sidebar, or an empty text.
    virtual QString current_diagram_id() const = 0;
};

// The project window that `widget` belongs to (its top-level window), or null.
ProjectWindow* project_window_of(QWidget* widget);
// The project window that is `widget` itself, or null ("the parent offers it").
ProjectWindow* as_project_window(QWidget* widget);

} // namespace tramola
