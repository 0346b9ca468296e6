#pragma once

// Importing a timetable CSV into one route, direction and diagram.
//
// The file's rows are classified into train-attribute rows (by label prefix) and station
// rows (matched by name to the route's stop positions); every remaining column becomes one
// new train of the route and direction, added to the target diagram and to the diagrams its
// running-day cell names. Missing train types and vehicle operations are made on the way.
//
// The import works on the project it is given and may leave it half-changed when it
// throws: the caller passes a copy and keeps it only when the import returns.

#include "core/project.h"
#include "csv.h"

#include <QList>
#include <QString>
#include <QStringList>

#include "core/route_stops.h"

#include <functional>
#include <optional>

namespace tramola {

struct CsvImportRequest {
    QString route_id;
    QString diagram_id;
    QString direction = QString::fromLatin1(DIRECTION_OUTBOUND);
    QList<StopConfig> positions; // the grid's stop positions, in travel order
    bool delete_existing = false;
    // Without effect while delete_existing is on.
    bool skip_duplicate_numbers = false;
};

enum class CsvImportOutcome { Imported, EmptyFile, NoTrainData };

struct CsvImportResult {
    CsvImportOutcome outcome = CsvImportOutcome::Imported;
    int trains_made = 0;
};

// ---- Reading ---------------------------------------------------------------------------

// A time cell: HH:MM:SS (or nullopt) and whether it was marked passing by a trailing "?" (or
// "？"). The cell, trimmed and without that mark, is read by parse_time_entry with
// EntryFields::Lenient (time_text.h); a leading "|" makes it unreadable.
struct CsvTime {
    OptString time;
    bool passing = false;
};
CsvTime parse_csv_time(const QString& cell);

// The columns that run after midnight, from each column's first time (seconds): once a
// column starts at 18:00 or later, every later column starting before 06:00.
QList<bool> midnight_flags(const QList<std::optional<int>>& first_times);

enum class CsvRowKind { Arrival, Departure, Both };

enum class CsvAttribute {
    TrainNumber,
    RunningDays,
    Operations,
    CarCount,
    TrainType,
    NamedNumber,
    Destination,
    SubsequentTrains,
    Note,
};

// The attribute a row label begins with (keys tried in a fixed order), or nullopt.
std::optional<CsvAttribute> attribute_of_label(const QString& label);

struct CsvClassifiedRows {
    struct Attribute {
        CsvAttribute key;
        QStringList values; // the train cells, trimmed
    };
    struct StationRow {
        QString station_id;
        QString station_name; // the label as read, mark removed
        CsvRowKind kind = CsvRowKind::Both;
        QStringList values;
    };
    bool has_mark_column = false;
    QList<Attribute> attributes; // file order
    QList<StationRow> stations;  // file order
    int column_count = 0;
};

// Classifies the rows against the route's stop positions; unusable rows are skipped.
CsvClassifiedRows classify_csv_rows(const QList<QStringList>& rows, const TramolaProject& project,
                                    const QList<StopConfig>& positions);

// ---- Building --------------------------------------------------------------------------

// Imports rows already read. Throws CsvError (or another std::exception) on failure.
// `per_column` runs once before each train column (the busy dialog's chance to repaint).
CsvImportResult import_csv_rows(TramolaProject& project, const CsvImportRequest& request,
                                const QList<QStringList>& rows,
                                const std::function<void()>& per_column = {});

// Reads the file in the encoding and imports it (the route is checked first).
CsvImportResult import_csv_file(TramolaProject& project, const CsvImportRequest& request,
                                const QString& path, CsvEncoding encoding,
                                const std::function<void()>& per_column = {});

// All or nothing: imports the file into a copy of `project`, which replaces the project only
// when trains were imported. On a failure (an exception) the project is exactly as it was.
CsvImportResult import_csv_into(TramolaProject& project, const CsvImportRequest& request,
                                const QString& path, CsvEncoding encoding,
                                const std::function<void()>& per_column = {});

} // namespace tramola
