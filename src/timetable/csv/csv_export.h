#pragma once

// Export of the timetable grid shown to a CSV file: one column per saved train of the grid
// (in column order), one row per enabled train attribute, per station row and per footer
// row; UTF-8 with a byte-order mark. The export reads the grid and the project and changes
// nothing.

#include "core/project.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace tramola {

class TimetableModel;

// What the options dialog chose (every export starts from these defaults).
struct CsvExportOptions {
    bool all_trains = true; // off: only trains whose type is in service
    bool split_station = false;
    bool train_number = true;
    bool operation_day = true;
    bool operation_number = true;
    bool car_count = true;
    bool train_type = true;
    bool named_number = true;
    bool destination = true;
    bool resolve_destination = true;
    bool subsequent = true;
    bool note = true;
    bool include_pass = true;
    bool show_seconds = false;
    bool over24 = true;
};

// The rows of the file for the grid the model shows. Throws std::runtime_error when the
// grid's route is missing from the project.
QList<QStringList> build_export_rows(const TimetableModel& model, const CsvExportOptions& options);

// The cell text of a stored time: HH:MM (or HH:MM:SS), reduced to one day unless `over24`;
// a text that is not three colon-separated numbers is returned unchanged.
QString format_export_time(const QString& text, bool show_seconds, bool over24);

// The destination a train leads to through its subsequent trains: its own destination, else
// the destinations of the trains it continues as (branches joined by "/", at most five links
// followed), else its terminal station.
QString resolve_destination_for_export(const DiagramTrain* train, const MasterTrain* master,
                                       const TramolaProject& project, const QString& diagram_id,
                                       int depth = 0, bool force_single = false);

// Writes the rows to `path` through a save file: the old file stays whole unless the new one
// was written completely. Throws std::runtime_error with the reason.
void write_export_file(const QString& path, const QList<QStringList>& rows);

// The menu command: refuses without a grid (`shown_grid` null or without route or diagram),
// asks for the file and the options, writes and reports through message boxes.
void export_timetable_to_csv(QWidget* window, const TimetableModel* shown_grid);

} // namespace tramola
