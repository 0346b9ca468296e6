/*
 * Turns the shown grid into rows of text and writes them as one CSV file. The entry point asks for
 * a path and then for the options, builds all rows in memory and only then opens the file, so a
 * failure while building leaves an existing file untouched. Rows take their texts partly from the
 * grid model and partly from the project, with the model's column number as the common key. Errors
 * travel as exceptions with UTF-8 text up to the entry point, which shows them.
 */
#include "csv_export.h"

#include "csv_dialogs.h"

#include "common/prompts.h"
#include "core/csv/csv.h"
#include "core/time_text.h"
#include "timetable/grid/model.h"

#include <QSaveFile>

#include <stdexcept>

namespace tramola {

namespace {

// Bounds the recursion through continuing trains, so links that form a circle still come to an
// end.
constexpr int MAX_LINK_DEPTH = 5;

struct TrainPair {
    const DiagramTrain* train = nullptr;
    const MasterTrain* master = nullptr;
};

// Resolves a link to its train in the given diagram and its master record. An incomplete link or
// an unknown route gives two null pointers; callers test `train` before they follow the link.
TrainPair train_pair(const SubsequentTrainLink& link, const TramolaProject& project,
                     const QString& diagram_id) {
    if (link.route_id.isEmpty() || link.direction.isEmpty() || !link.train_id ||
        link.train_id->isEmpty())
        return {};
    const Route* route = project.route(link.route_id);
    if (!route)
        return {};
    return {route->diagram_train(diagram_id, link.direction, *link.train_id),
            route->master_train(link.direction, *link.train_id)};
}

// Searches backwards for the last stop with an arrival or departure time, so untimed stations at
// the end of the route are passed over. A station that is unknown or has no name is given by its
// identifier.
QString terminal_station_name(const MasterTrain* master, const TramolaProject& project) {
    if (!master)
        return QString();
    for (qsizetype i = master->stops.size() - 1; i >= 0; --i) {
        const Stop& s = master->stops[i];
        if (!s.arrival_time && !s.departure_time)
            continue;
        const Station* st = project.station(s.station_id);
        return st && !st->station_name.isEmpty() ? st->station_name : s.station_id;
    }
    return QString();
}

// A train without a type, or with a type the project does not know, counts as not in service and
// is therefore left out unless all trains are exported.
bool in_service(const TramolaProject& project, const MasterTrain* master) {
    if (!master || !master->train_type_id)
        return false;
    const TrainType* type = project.train_type(*master->train_type_id);
    return type && type->is_in_service;
}

// These grid marks stand in cells without a time. They have to be caught before formatting,
// because format_export_time returns unreadable text unchanged and the mark would end up in the
// file.
bool is_empty_mark(const QString& text) {
    return text == QStringLiteral("ﾚ") || text == QStringLiteral("| |") ||
           text == QStringLiteral("・・");
}

QString subsequent_numbers(const DiagramTrain* train, const TramolaProject& project) {
    QStringList numbers;
    if (!train)
        return QString();
    for (const SubsequentTrainLink& link : train->subsequent_trains) {
        if (!link.train_id || link.train_id->isEmpty())
            continue;
        const Route* route = project.route(link.route_id);
        const MasterTrain* m =
            route ? route->master_train(link.direction, *link.train_id) : nullptr;
        // Links to trains that cannot be found are dropped, while a found train without a number
        // still gets a placeholder, so the list shows that it exists.
        if (!m)
            continue;
        numbers << (m->train_number.isEmpty() ? QStringLiteral("(番号なし)") : m->train_number);
    }
    return numbers.join(QLatin1Char(' '));
}

// A row: its label, with the split option a mark cell, then the trains' cells.
QStringList begin_row(const QString& label, const QString& mark, bool split) {
    QStringList row{label};
    if (split)
        row << mark;
    return row;
}

} // namespace

QString format_export_time(const QString& text, bool show_seconds, bool over24) {
    if (text.isEmpty())
        return QString();
    const auto secs = time_fields_to_seconds(text);
    // Text that cannot be read as a time is exported as it stands instead of being lost.
    if (!secs)
        return text;
    // Without over24 the time wraps at midnight: 90600 seconds becomes 4200 and prints as 01:10,
    // otherwise as 25:10. Seconds that are not shown are cut off, not rounded.
    const int total = over24 ? *secs : floor_mod(*secs, 86400);
    const int h = floor_div(total, 3600);
    const int m = floor_div(floor_mod(total, 3600), 60);
    const int s = floor_mod(total, 60);
    QString out =
        QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
    if (show_seconds)
        out += QStringLiteral(":%1").arg(s, 2, 10, QLatin1Char('0'));
    return out;
}

QString resolve_destination_for_export(const DiagramTrain* train, const MasterTrain* master,
                                       const TramolaProject& project, const QString& diagram_id,
                                       int depth, bool force_single) {
    // A destination entered on the train wins over its links and is looked at before the depth
    // limit, so it also counts on the last level reached.
    if (train && train->destination && !train->destination->isEmpty())
        return *train->destination;
    if (depth >= MAX_LINK_DEPTH || !train || train->subsequent_trains.isEmpty())
        return terminal_station_name(master, project);
    const QList<SubsequentTrainLink>& links = train->subsequent_trains;
    // With A dividing into B and C, B into D and E, and C into F and G, B may divide again but C
    // follows only its first link. If the last trains have no links, the result is the terminals
    // of D, E and F joined as "D/E/F".
    if (links.size() >= 2 && !force_single) {
        QStringList results;
        bool found = false;
        for (qsizetype i = 0; i < links.size(); ++i) {
            const TrainPair next = train_pair(links[i], project, diagram_id);
            // A branch whose train is missing from this diagram is ignored; the train's own
            // terminal is used only when every branch is missing.
            if (!next.train)
                continue;
            found = true;
            // Only the first branch of a division may divide again.
            const QString r = resolve_destination_for_export(next.train, next.master, project,
                                                             diagram_id, depth + 1, i != 0);
            if (!r.isEmpty())
                results << r;
        }
        return found ? results.join(QLatin1Char('/')) : terminal_station_name(master, project);
    }
    const TrainPair next = train_pair(links.front(), project, diagram_id);
    if (!next.train)
        return terminal_station_name(master, project);
    // Passing true means that a division further along a plain continuation is not spread out:
    // only its first link is followed.
    return resolve_destination_for_export(next.train, next.master, project, diagram_id, depth + 1,
                                          true);
}

QList<QStringList> build_export_rows(const TimetableModel& model, const CsvExportOptions& o) {
    const TramolaProject& project = *model.project;
    const Route* route = project.route(model.route_id);
    if (!route)
        throw std::runtime_error("運行系統が見つかりません。");
    const RouteDiagramTrains* container = route->container(model.diagram_id);
    const QStringList& ids = model.train_ids();

    // Holds grid column numbers, not positions in the output, so the same number serves for ids[c]
    // and for model.index. Trains not marked for saving are left out; without a container the list
    // stays empty and the rows consist of labels only.
    QList<int> columns;
    for (int c = 0; c < ids.size(); ++c) {
        const DiagramTrain* t =
            container ? route->diagram_train(model.diagram_id, model.direction, ids[c]) : nullptr;
        if (!t || !t->to_be_saved)
            continue;
        if (!o.all_trains && !in_service(project, route->master_train(model.direction, ids[c])))
            continue;
        columns << c;
    }
    const auto display = [&](int row, int column) {
        return model.data(model.index(row, column), Qt::DisplayRole).toString();
    };

    QList<QStringList> rows;
    // Indexed by header row, so the order must match the model's row_headers and
    // header_row_count() must not exceed the number of entries. DESTINATION_ROW is the position of
    // o.destination in this list and has to move with it.
    const bool attribute_on[] = {o.train_number, o.operation_day, o.operation_number, o.car_count,
                                 o.train_type,   o.named_number,  o.destination};
    constexpr int DESTINATION_ROW = 6;
    for (int r = 0; r < model.header_row_count(); ++r) {
        if (!attribute_on[r])
            continue;
        QStringList row = begin_row(model.row_headers[r], QString(), o.split_station);
        for (int c : std::as_const(columns)) {
            // Resolving replaces the grid's text only in this row, and has no effect when the
            // destination row itself is switched off.
            if (r == DESTINATION_ROW && o.resolve_destination) {
                const QString& id = ids[c];
                row << resolve_destination_for_export(
                    route->diagram_train(model.diagram_id, model.direction, id),
                    route->master_train(model.direction, id), project, model.diagram_id);
            } else {
                row << display(r, c);
            }
        }
        rows << row;
    }

    for (int i = 0; i < model.station_rows.size(); ++i) {
        const StationRow& sr = model.station_rows[i];
        const int grid_row = model.first_station_row() + i;
        QString label = sr.name;
        QString mark;
        // Moves the arrival or departure suffix into the mark cell: "東京 [着]" becomes "東京" and "着".
        // The suffix is three characters long, hence chopped(3), and trimmed() removes the space
        // before it. Other labels keep an empty mark.
        if (o.split_station) {
            for (const auto& [suffix, m] :
                 {std::pair{QStringLiteral("[着]"), QStringLiteral("着")},
                  std::pair{QStringLiteral("[発]"), QStringLiteral("発")}})
                if (label.endsWith(suffix)) {
                    label = label.chopped(3).trimmed();
                    mark = m;
                    break;
                }
        }
        QStringList row = begin_row(label, mark, o.split_station);
        for (int c : std::as_const(columns)) {
            QString time = model.data(model.index(grid_row, c), Qt::EditRole).toString();
            if (is_empty_mark(time))
                time.clear();
            // An empty cell is still added, otherwise the later trains of the row would slip one
            // column to the left.
            if (time.isEmpty()) {
                row << QString();
                continue;
            }
            const MasterTrain* m = route->master_train(model.direction, ids[c]);
            const Stop* stop = m ? TimetableModel::stop_at(*m, sr.stop_idx) : nullptr;
            // A train without a stop record here is treated as type 1, so its time is written
            // plainly.
            const int type = stop ? stop->stop_type_or_default() : 1;
            const QString text = format_export_time(time, o.show_seconds, o.over24);
            // Types 0 and -1 are the ones include_pass governs: their time gets a leading "|" to
            // tell it from an ordinary stop, or the cell stays blank when the option is off.
            if (type == 0 || type == -1)
                row << (o.include_pass ? QStringLiteral("|") + text : QString());
            else
                row << text;
        }
        rows << row;
    }

    if (o.subsequent) {
        QStringList row = begin_row(QStringLiteral("連続する列車"), QString(), o.split_station);
        for (int c : std::as_const(columns))
            row << subsequent_numbers(
                route->diagram_train(model.diagram_id, model.direction, ids[c]), project);
        rows << row;
    }
    if (o.note) {
        QStringList row = begin_row(QStringLiteral("備考"), QString(), o.split_station);
        // Line breaks become spaces so that each note stays on one line of the file.
        for (int c : std::as_const(columns))
            row << display(model.note_row(), c).replace(QLatin1Char('\n'), QLatin1Char(' '));
        rows << row;
    }
    return rows;
}

void write_export_file(const QString& path, const QList<QStringList>& rows) {
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // export keeps the previous file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    const QByteArray bytes = format_csv_utf8_bom(rows);
    // A short write counts as a failure too. The reason is fetched before cancelWriting() so that
    // the cancelling cannot affect it.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw std::runtime_error(reason.toStdString());
    }
    if (!file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

void export_timetable_to_csv(QWidget* window, const TimetableModel* shown_grid) {
    if (!shown_grid || shown_grid->route_id.isEmpty() || shown_grid->diagram_id.isEmpty()) {
        prompts().warning(window, QStringLiteral("警告"),
                          QStringLiteral("エクスポート対象の時刻表が表示されていません"));
        return;
    }
    const QString path =
        prompts().save_file_name(window, QStringLiteral("時刻表をCSVにエクスポート"), QString(),
                                 QStringLiteral("CSVファイル (*.csv)"));
    // An empty path means that the user cancelled; this and a rejected option dialog end the
    // export without a message.
    if (path.isEmpty())
        return;
    ExportCsvSettingsDialog dialog(window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // The rows are complete before write_export_file is entered, so its open() is not reached
        // when building throws.
        write_export_file(path, build_export_rows(*shown_grid, dialog.options()));
    } catch (const std::exception& error) {
        // The text is decoded as UTF-8, which is what toStdString() produced, so other exceptions
        // thrown below must carry UTF-8 as well.
        prompts().critical(window, QStringLiteral("エラー"),
                           QStringLiteral("CSVエクスポート中にエラーが発生しました:\n") +
                               QString::fromUtf8(error.what()));
        return;
    }
    prompts().information(window, QStringLiteral("情報"),
                          QStringLiteral("CSVエクスポートが完了しました。"));
}

} // namespace tramola
