#pragma once

// The menu command that imports a timetable CSV into the grid shown.

#include <QString>

#include <functional>

class QWidget;

namespace tramola {

class TimetableModel;

// Refuses without a grid (`shown_grid` null or without route or diagram); asks for the file
// and the options, then imports behind a busy dialog. The import runs on a copy of the
// project, which replaces the project only when the import succeeded: a failure leaves the
// project exactly as it was. After a successful import the grid is rebuilt and `on_imported`
// runs (the window marks the project modified and refreshes its pages) before the final
// message. The undo history is not touched. Returns whether trains were imported.
bool import_timetable_from_csv(QWidget* window, TimetableModel* shown_grid,
                               const QString& route_name, const QString& diagram_name,
                               const std::function<void()>& on_imported = {});

} // namespace tramola
