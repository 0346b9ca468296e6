/*
 * Carries out the grid's commands that add, duplicate, split and delete trains. Each command
 * checks the model's route, diagram and columns, turns columns into train identifiers where it
 * needs them, and asks the user before a split or a deletion. The project edit then returns a list
 * of events, which finish() records as a step. Every early return comes before the edit, so an
 * abandoned command leaves no step behind.
 */
#include "train_commands.h"

#include "common/prompts.h"
#include "core/project.h"
#include "core/records.h"
#include "core/train_edits.h"
#include "timetable/grid/model.h"

#include <algorithm>

namespace tramola {

namespace {

// Only Yes counts as agreement; any other result is taken as a refusal.
bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    return prompts().question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
}

// Last step of every command, to be called once the project is already edited. The refresh
// precedes the report, so whoever reacts to the report finds the model up to date. The events are
// moved away and the caller must not use them afterwards.
void finish(TimetableModel& model, EventList events) {
    model.push_step(std::move(events));
    model.refresh();
    model.report_change();
}

// Columns inside the grid's trains, ascending and distinct.
QList<int> train_columns(const TimetableModel& model, const QList<int>& columns) {
    // With five trains, {7, 2, -1, 2, 0} becomes {0, 2}. The result can be empty even if the input
    // was not.
    const int count = int(model.train_ids().size());
    QList<int> kept;
    for (int c : columns)
        if (c >= 0 && c < count)
            kept.append(c);
    // std::unique drops only equal neighbours, so the sort has to come first.
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

// The grid's route while the grid shows a route in a diagram; null otherwise.
Route* shown_route(TimetableModel& model) {
    // The result can also be null with both identifiers set, when the project has no such route,
    // so callers must test it.
    if (model.route_id.isEmpty() || model.diagram_id.isEmpty())
        return nullptr;
    return model.project->route(model.route_id);
}

} // namespace

// ---------------------------------------------------------------------------------------

void add_empty_trains(TimetableModel& model, const QList<int>& columns, const QString& side) {
    if (!shown_route(model) || columns.isEmpty())
        return;
    // For columns {2, 4}, "left" gives position 2 and any other side gives 5, just after the last
    // one; two trains are added, one per column. The empty check above is what makes dereferencing
    // the min and max results valid.
    const int base = side == QLatin1String("left")
                         ? *std::min_element(columns.begin(), columns.end())
                         : *std::max_element(columns.begin(), columns.end()) + 1;
    finish(model, add_blank_trains(*model.project, model.route_id, model.direction,
                                   model.diagram_id, base, int(columns.size())));
}

void duplicate_trains(TimetableModel& model, const QList<int>& columns, int offset_minutes,
                      bool duplicate_subsequent, int train_num_inc, int named_num_inc,
                      std::optional<int> repeat_until_seconds) {
    if (!shown_route(model) || columns.isEmpty())
        return;
    const QList<int> cols = train_columns(model, columns);
    // Checked a second time because all given columns may lie outside the trains, and cols.last()
    // below needs an element.
    if (cols.isEmpty())
        return;
    QStringList trains;
    for (int c : cols)
        trains.append(model.train_ids().at(c));
    // Filled by position, so the order must match the fields of DuplicateOptions.
    const DuplicateOptions options{offset_minutes, duplicate_subsequent, train_num_inc,
                                   named_num_inc, repeat_until_seconds};
    // The project as first argument selects the overload that edits, not this function again. As
    // `cols` is ascending, its last entry is the rightmost source column.
    finish(model, tramola::duplicate_trains(*model.project, model.route_id, model.direction,
                                            model.diagram_id, trains, cols.last(), options));
}

namespace {

// The stop position where the train of `index` may be split, after the user agreed; none
// (with the refusal shown) otherwise.
std::optional<int> split_position(QWidget* parent, TimetableModel& model, const QModelIndex& index,
                                  const MasterTrain& source) {
    const StationRow* row = model.station_row(index.row());
    // The row's stop index is used on full_stop_configs below, so it is checked against that list
    // first.
    if (!row || row->stop_idx < 0 || row->stop_idx >= int(model.full_stop_configs.size()))
        return std::nullopt;
    const int split_pos = row->stop_idx;
    const QString split_station = model.full_stop_configs.at(split_pos).station_id;

    // Both refusals show their message and return from within the switch, so only
    // SplitRefusal::None gets to the question. The user is therefore never asked to confirm a
    // split that would then be refused.
    switch (split_refusal(source, TimetableModel::stop_at(source, split_pos), row->is_arrival(),
                          split_station)) {
    case SplitRefusal::NoTime:
        prompts().warning(parent, QStringLiteral("エラー"),
                          QStringLiteral("発着時刻が未入力の駅で列車を分割することはできません"));
        return std::nullopt;
    case SplitRefusal::NotMidRoute:
        prompts().warning(parent, QStringLiteral("エラー"),
                          QStringLiteral("列車は途中の停車駅でのみ分割可能です"));
        return std::nullopt;
    case SplitRefusal::None:
        break;
    }
    const QString station_name = station_display_name(*model.project, split_station);
    if (!ask_yes_no(parent, QStringLiteral("確認"),
                    QStringLiteral("%1でこの列車を分割しますか？").arg(station_name)))
        return std::nullopt;
    return split_pos;
}

} // namespace

void split_train_at_cell(QWidget* parent, TimetableModel& model, const QModelIndex& index) {
    if (!index.isValid() || !model.is_station_row(index.row()))
        return;
    const int column = index.column();
    if (column < 0 || column >= int(model.train_ids().size()))
        return;
    Route* route = shown_route(model);
    if (!route)
        return;
    const QString& direction = model.direction;
    // A copy, so the identifier does not depend on the model's own list while the train is split.
    const QString source_id = model.train_ids().at(column);
    const MasterTrain* source = route->master_train(direction, source_id);
    // The train needs a master record on the route and an entry in the shown diagram too.
    if (!source || !route->diagram_train(model.diagram_id, direction, source_id))
        return;
    const std::optional<int> split_pos = split_position(parent, model, index, *source);
    if (!split_pos)
        return;

    SplitResult split =
        split_train(*model.project, model.route_id, direction, source_id, *split_pos);
    // Both parts are looked up by identifier after the split instead of through `source`, which
    // was fetched before the route changed. The source must still be on the route under its old
    // identifier. Normalising comes before finish(), so the refresh already sees the final stops.
    model._normalize_train_stops(*route->master_train(direction, source_id));
    if (MasterTrain* part = route->master_train(direction, split.train_id))
        model._normalize_train_stops(*part);
    finish(model, std::move(split.events));
}

namespace {

// Names the train when there is just one and gives the count otherwise. `trains` must not be
// empty, since first() is called on it; a missing record and an empty number both show the
// placeholder.
QString delete_question(Route& route, const QString& direction, const QStringList& trains) {
    if (trains.size() > 1)
        return QStringLiteral("選択中の %1 件の列車を削除しますか？").arg(trains.size());
    const MasterTrain* m = route.master_train(direction, trains.first());
    const QString number =
        m && !m->train_number.isEmpty() ? m->train_number : QStringLiteral("(番号なし)");
    return QStringLiteral("列車 %1 を削除しますか？").arg(number);
}

} // namespace

void delete_trains(QWidget* parent, TimetableModel& model, const QList<int>& columns) {
    Route* route = shown_route(model);
    if (!route || columns.isEmpty())
        return;
    TramolaProject& project = *model.project;
    const QString& direction = model.direction;

    QStringList columns_trains;
    for (int c : train_columns(model, columns))
        columns_trains.append(model.train_ids().at(c));
    // The question and the deletion both use this filtered list, so the number shown can be
    // smaller than the number of selected columns.
    const QStringList trains =
        deletable_trains(project, model.route_id, direction, model.diagram_id, columns_trains);
    if (trains.isEmpty() || !ask_yes_no(parent, QStringLiteral("列車の削除"),
                                        delete_question(*route, direction, trains)))
        return;

    // The second question appears only if the trains run in several diagrams. Answering No does
    // not cancel: the trains are still deleted, but with `from_all` false.
    const bool from_all = runs_in_several_diagrams(project, model.route_id, direction, trains) &&
                          ask_yes_no(parent, QStringLiteral("他の運転ダイヤからの削除"),
                                     QStringLiteral("他の運転ダイヤからも列車を削除しますか？"));
    finish(model, tramola::delete_trains(project, model.route_id, direction, model.diagram_id,
                                         trains, from_all));
}

void add_empty_train(TimetableModel& model, int column, const QString& side) {
    // The column is used as given, whereas the duplicate and delete variants below drop one that
    // lies outside the trains.
    add_empty_trains(model, QList<int>{column}, side);
}

void duplicate_train(TimetableModel& model, int column, int offset_minutes,
                     bool duplicate_subsequent) {
    // Number increments and repetition keep their default arguments.
    duplicate_trains(model, QList<int>{column}, offset_minutes, duplicate_subsequent);
}

void delete_train(QWidget* parent, TimetableModel& model, int column) {
    delete_trains(parent, model, QList<int>{column});
}

} // namespace tramola
