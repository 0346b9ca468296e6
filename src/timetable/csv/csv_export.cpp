/*
 * Exports the shown timetable grid as CSV, from the menu command down to the file.
 * export_timetable_to_csv asks for a path and options, build_export_rows has an ExportRows object
 * collect the cells, and write_export_file stores them. Most cells are the grid's own texts, while
 * destinations and subsequent trains are looked up in the project by following train links.
 * Failures below the command travel as std::runtime_error and end in its message box.
 */
#include "csv_export.h"

#include "core/records.h"
#include "csv_dialogs.h"

#include "common/prompts.h"
#include "core/csv/csv.h"
#include "core/file_errors.h"
#include "core/time_text.h"
#include "timetable/grid/model.h"

#include <QSaveFile>

#include <stdexcept>

namespace tramola {

namespace {

// Bounds the recursion of resolve_destination_for_export, which also ends chains of trains that
// link back to themselves.
constexpr int MAX_LINK_DEPTH = 5;

struct TrainPair {
    const DiagramTrain* train = nullptr;
    const MasterTrain* master = nullptr;
};

// Looks up both halves of the linked train: its entry in the given diagram and its master data.
// Either pointer can be null on its own, and an incomplete link or unknown route gives two nulls.
// Callers test train before following the link.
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

QString terminal_station_name(const MasterTrain* master, const TramolaProject& project) {
    if (!master)
        return QString();
    // Searches backwards, because trailing stops may have no times; the last stop with an arrival
    // or departure counts as the terminal. A train without any time gives an empty name.
    for (qsizetype i = master->stops.size() - 1; i >= 0; --i) {
        const Stop& s = master->stops[i];
        if (!s.arrival_time && !s.departure_time)
            continue;
        return station_display_name(project, s.station_id);
    }
    return QString();
}

// A train without a type, or whose type is not in the project, counts as not in service and is
// dropped when only service trains are exported.
bool in_service(const TramolaProject& project, const MasterTrain* master) {
    if (!master || !master->train_type_id)
        return false;
    const TrainType* type = project.train_type(*master->train_type_id);
    return type && type->is_in_service;
}

// The grid can hold these marks in place of a time; time_cell writes an empty cell for them
// instead of passing them on as text.
bool is_empty_mark(const QString& text) {
    return text == QStringLiteral("ﾚ") || text == QStringLiteral("| |") ||
           text == QStringLiteral("・・");
}

QString subsequent_numbers(const DiagramTrain* train, const TramolaProject& project) {
    QStringList numbers;
    if (!train)
        return QString();
    for (const SubsequentTrainLink& link : train->subsequent_trains) {
        // Links that lead to no master train are skipped without leaving a gap. A train found but
        // lacking a number still gets a placeholder, so links to "101M" and to an unnumbered train
        // give "101M (番号なし)".
        if (!link.train_id || link.train_id->isEmpty())
            continue;
        const Route* route = project.route(link.route_id);
        const MasterTrain* m =
            route ? route->master_train(link.direction, *link.train_id) : nullptr;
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
    if (!secs)
        return text;
    // For "25:30:00" the total is 91800: with over24 it prints 25:30, otherwise 91800 - 86400 =
    // 5400 prints 01:30. Seconds that are not shown are cut off, not rounded.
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
    if (train && train->destination && !train->destination->isEmpty())
        return *train->destination;
    // At the depth limit the chain stops and the train reached there supplies its own terminal
    // station.
    if (depth >= MAX_LINK_DEPTH || !train || train->subsequent_trains.isEmpty())
        return terminal_station_name(master, project);
    const QList<SubsequentTrainLink>& links = train->subsequent_trains;
    if (links.size() >= 2 && !force_single) {
        QStringList results;
        // found separates two cases: if no branch exists in this diagram, the train's own terminal
        // is used, but branches that exist and resolve to nothing leave the result empty.
        bool found = false;
        for (qsizetype i = 0; i < links.size(); ++i) {
            const TrainPair next = train_pair(links[i], project, diagram_id);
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
    // Passing true means that a division met after a plain continuation follows only its first
    // link. If A continues as B and B divides into C and D, none of A and B having a destination
    // of its own, A shows C's destination while B shows those of C and D.
    return resolve_destination_for_export(next.train, next.master, project, diagram_id, depth + 1,
                                          true);
}

namespace {

// The rows of one export: the grid's trains that are written, in column order, and the
// grid's texts for them.
class ExportRows {
public:
    // route_ must be set before exported_columns() runs, since train() and master() use it
    // unchecked. The model and options are held by reference, so the object must not outlive them;
    // build_export_rows uses it within a single expression.
    ExportRows(const TimetableModel& model, const CsvExportOptions& o)
        : model_(model), project_(*model.project), o_(o), ids_(model.train_ids()) {
        route_ = project_.route(model.route_id);
        if (!route_)
            throw std::runtime_error("運行系統が見つかりません。");
        columns_ = exported_columns();
    }

    // The order of the three calls is the order of the rows in the file. The rows are moved out at
    // the end, so build() is meant for one call per object.
    QList<QStringList> build() {
        add_header_rows();
        add_station_rows();
        add_footer_rows();
        return std::move(rows_);
    }

private:
    const DiagramTrain* train(int column) const {
        return route_->diagram_train(model_.diagram_id, model_.direction, ids_[column]);
    }
    const MasterTrain* master(int column) const {
        return route_->master_train(model_.direction, ids_[column]);
    }
    QString display(int row, int column) const {
        return model_.data(model_.index(row, column), Qt::DisplayRole).toString();
    }

    // Saved trains only; without "all trains", only those of a type in service.
    QList<int> exported_columns() const {
        QList<int> columns;
        // Without a container for this diagram no train is exported, and the rows consist of their
        // labels alone.
        if (!route_->container(model_.diagram_id))
            return columns;
        for (int c = 0; c < ids_.size(); ++c) {
            const DiagramTrain* t = train(c);
            if (!t || !t->to_be_saved)
                continue;
            if (!o_.all_trains && !in_service(project_, master(c)))
                continue;
            columns << c;
        }
        return columns;
    }

    void add_header_rows() {
        // Indexed by the grid's header row, so the entries must stay in the order of those rows
        // and there must be one for each of header_row_count().
        const bool attribute_on[] = {o_.train_number, o_.operation_day, o_.operation_number,
                                     o_.car_count,    o_.train_type,    o_.named_number,
                                     o_.destination};
        for (int r = 0; r < model_.header_row_count(); ++r) {
            if (!attribute_on[r])
                continue;
            QStringList row = begin_row(model_.row_headers[r], QString(), o_.split_station);
            for (int c : std::as_const(columns_)) {
                // A resolved destination is worked out from the project and replaces the grid's
                // text; without that option the cell shows what the grid displays.
                if (r == TimetableModel::DestinationRow && o_.resolve_destination)
                    row << resolve_destination_for_export(train(c), master(c), project_,
                                                          model_.diagram_id);
                else
                    row << display(r, c);
            }
            rows_ << row;
        }
    }

    void add_station_rows() {
        for (int i = 0; i < model_.station_rows.size(); ++i) {
            const StationRow& sr = model_.station_rows[i];
            const auto [label, mark] = station_label(sr.name);
            QStringList row = begin_row(label, mark, o_.split_station);
            for (int c : std::as_const(columns_))
                row << time_cell(sr, model_.first_station_row() + i, c);
            rows_ << row;
        }
    }

    // With the split option, "[着]" and "[発]" leave the station's name for the mark column.
    std::pair<QString, QString> station_label(const QString& name) const {
        if (o_.split_station) {
            for (const auto& [suffix, mark] :
                 {std::pair{QStringLiteral("[着]"), QStringLiteral("着")},
                  std::pair{QStringLiteral("[発]"), QStringLiteral("発")}})
                if (name.endsWith(suffix))
                    return {name.chopped(3).trimmed(), mark};
        }
        return {name, QString()};
    }

    // A time as the export writes it; a passing stop's time is marked, or left out.
    QString time_cell(const StationRow& sr, int grid_row, int column) const {
        // The edit text is read rather than the display text, because it is parsed again by
        // format_export_time.
        QString time = model_.data(model_.index(grid_row, column), Qt::EditRole).toString();
        if (is_empty_mark(time) || time.isEmpty())
            return QString();
        const MasterTrain* m = master(column);
        const Stop* stop = m ? TimetableModel::stop_at(*m, sr.stop_idx) : nullptr;
        // Without a stop record the time is treated as type 1 and written unmarked. Types 0 and -1
        // get the bar: "09:15:00" is written as "|09:15" when passes are included and seconds are
        // off.
        const int type = stop ? stop->stop_type_or_default() : 1;
        const QString text = format_export_time(time, o_.show_seconds, o_.over24);
        if (type == 0 || type == -1)
            return o_.include_pass ? QStringLiteral("|") + text : QString();
        return text;
    }

    void add_footer_rows() {
        if (o_.subsequent) {
            QStringList row =
                begin_row(QStringLiteral("連続する列車"), QString(), o_.split_station);
            for (int c : std::as_const(columns_))
                row << subsequent_numbers(train(c), project_);
            rows_ << row;
        }
        if (o_.note) {
            QStringList row = begin_row(QStringLiteral("備考"), QString(), o_.split_station);
            // Line breaks in a note become spaces, so that each note stays on one line of the
            // file.
            for (int c : std::as_const(columns_))
                row << display(model_.note_row(), c).replace(QLatin1Char('\n'), QLatin1Char(' '));
            rows_ << row;
        }
    }

    const TimetableModel& model_;
    const TramolaProject& project_;
    const CsvExportOptions& o_;
    const QStringList& ids_;
    const Route* route_ = nullptr;
    QList<int> columns_;
    QList<QStringList> rows_;
};

} // namespace

QList<QStringList> build_export_rows(const TimetableModel& model, const CsvExportOptions& o) {
    return ExportRows(model, o).build();
}

void write_export_file(const QString& path, const QList<QStringList>& rows) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file_error_reason(file).toStdString());
    const QByteArray bytes = format_csv_utf8_bom(rows);
    if (file.write(bytes) != bytes.size()) {
        // The reason is fetched before cancelWriting(), which sets an error of its own on the
        // file.
        const QString reason = file_error_reason(file);
        file.cancelWriting();
        throw std::runtime_error(reason.toStdString());
    }
    if (!file.commit())
        throw std::runtime_error(file_error_reason(file).toStdString());
}

void export_timetable_to_csv(QWidget* window, const TimetableModel* shown_grid) {
    if (!shown_grid || shown_grid->route_id.isEmpty() || shown_grid->diagram_id.isEmpty()) {
        prompts().warning(window, QStringLiteral("警告"),
                          QStringLiteral("エクスポート対象の時刻表が表示されていません"));
        return;
    }
    const QString typed =
        prompts().save_file_name(window, QStringLiteral("時刻表をCSVにエクスポート"), QString(),
                                 QStringLiteral("CSVファイル (*.csv)"));
    if (typed.isEmpty())
        return;
    const QString csv = QStringLiteral(".csv");
    // An empty path ends the command silently, just as cancelling the file dialog does.
    const QString path = with_extension(window, typed, {csv}, csv);
    if (path.isEmpty())
        return;
    ExportCsvSettingsDialog dialog(window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // The rows are complete before write_export_file opens the file, so a missing route is
        // reported without touching the target.
        write_export_file(path, build_export_rows(*shown_grid, dialog.options()));
    } catch (const std::exception& error) {
        prompts().critical(window, QStringLiteral("エラー"),
                           QStringLiteral("CSVエクスポート中にエラーが発生しました:\n") +
                               QString::fromUtf8(error.what()));
        return;
    }
    prompts().information(window, QStringLiteral("情報"),
                          QStringLiteral("CSVエクスポートが完了しました。"));
}

} // namespace tramola
