/*
 * Fills the set of callbacks that the timetable grid runs for its clicks and context menu. One
 * helper installs the pickers and popups, the other the train commands. The lambdas capture
 * nothing: model, parent, identifiers and position arrive with each call. A dialog lives on the
 * stack of its lambda and runs modally, so its result must be read before the lambda returns.
 */
#include "actions.h"

#include "timetable/commands/duplicate_dialog.h"
#include "timetable/commands/train_commands.h"
#include "timetable/grid/model.h"
#include "timetable/grid/view.h"
#include "timetable/pickers/operation_picker.h"
#include "timetable/pickers/pickers.h"
#include "timetable/pickers/subsequent_train_dialog.h"

#include <QMenu>

namespace tramola {

namespace {

// Shows a popup at `pos` until it closes; true when it was accepted.
bool exec_at(QDialog& popup, const QPoint& pos) {
    // The move has to come first, because exec() blocks until the popup is closed.
    popup.move(pos);
    return popup.exec() == QDialog::Accepted;
}

void set_pickers(TimetableActions& actions) {
    // Two levels of optional keep two answers apart. An empty outer value means the picker was
    // cancelled and nothing may change; an outer value that holds an empty OptString is an
    // accepted choice of no train type. Callers must test the outer level first.
    actions.pick_train_type = [](QWidget* parent, const TramolaProject& project,
                                 const OptString& current,
                                 const QPoint& pos) -> std::optional<OptString> {
        TrainTypePicker picker(parent, project, current);
        if (!exec_at(picker, pos))
            return std::nullopt;
        return picker.selected_id;
    };
    actions.pick_track = [](QWidget* parent, const Station& station, const OptString& current,
                            const QPoint& pos) -> std::optional<OptString> {
        TrackPicker picker(parent, station, current);
        if (!exec_at(picker, pos))
            return std::nullopt;
        return picker.selected_id;
    };
    actions.edit_note = [](QWidget* parent, const QString& note,
                           const QPoint& pos) -> std::optional<QString> {
        NotePopup popup(parent, note);
        if (!exec_at(popup, pos))
            return std::nullopt;
        return popup.get_text();
    };
    actions.pick_diagrams = [](QWidget* parent, TimetableModel& model, const QString& train_id,
                               const QString& diagram_id, const QString& route_id,
                               const QString& direction, const QPoint& pos) {
        DiagramPicker picker(parent, model, train_id, diagram_id, route_id, direction);
        return exec_at(picker, pos);
    };
    actions.pick_operations = [](QWidget* parent, TimetableModel& model, const QString& diagram_id,
                                 const QString& route_id, const QString& direction,
                                 const QString& train_id, const QPoint& pos,
                                 const std::function<void(QWidget*, const QString&)>& open_editor) {
        // The editor callback comes in as an argument instead of being read from `actions`. A
        // captured reference to `actions` would point at the local set of
        // default_timetable_actions(), which ends when that function returns.
        OperationPickerDialog popup(parent, model, diagram_id, route_id, direction, train_id,
                                    open_editor);
        exec_at(popup, pos);
    };
    actions.edit_subsequent_trains = [](QWidget* parent, TimetableModel& model,
                                        const QString& train_id, const QString& diagram_id,
                                        const QString& route_id, const QString& direction) {
        const Route* route = model.project->route(route_id);
        if (!route)
            return;
        const DiagramTrain* d = route->diagram_train(diagram_id, direction, train_id);
        const MasterTrain* m = route->master_train(direction, train_id);
        // The dialog needs both records of the train, its entry in the diagram and its master
        // record on the route. If either lookup fails, for example for a train that does not run
        // in this diagram, no dialog opens.
        if (!d || !m)
            return;
        SubsequentTrainDialog dialog(parent, model, *d, *m, diagram_id, route_id, direction);
        dialog.exec();
    };
}

void set_commands(TimetableActions& actions) {
    actions.add_empty_trains = [](TimetableModel& model, const QList<int>& columns,
                                  const QString& side) { add_empty_trains(model, columns, side); };
    actions.duplicate_trains = [](TimetableModel& model, const QList<int>& columns) {
        duplicate_trains(model, columns, 0, false);
    };
    actions.duplicate_trains_with_conditions = [](TimetableView& view, TimetableModel& model,
                                                  const QList<int>& columns) {
        DuplicateTrainWithConditionsDialog dialog(&view);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Stays empty while the repetition is unticked, so "no repetition" differs from a
        // repetition until 0 seconds. When it is set, the dialog's accept() has already made sure
        // that the offset is above 0.
        std::optional<int> until;
        if (dialog.is_repeat_until_enabled())
            until = dialog.get_repeat_until_time_seconds();
        duplicate_trains(model, columns, dialog.get_offset_minutes(),
                         dialog.should_duplicate_subsequent(), dialog.get_train_num_increment(),
                         dialog.get_named_num_increment(), until);
    };
    actions.delete_trains = [](TimetableView& view, TimetableModel& model,
                               const QList<int>& columns) { delete_trains(&view, model, columns); };
    actions.split_train_at_cell = [](TimetableView& view, TimetableModel& model,
                                     const QModelIndex& index) {
        split_train_at_cell(&view, model, index);
    };
    // QMenu::exec returns null when the menu is dismissed without a choice, so the caller has to
    // expect that.
    actions.run_menu = [](QMenu& menu, const QPoint& pos) { return menu.exec(pos); };
}

} // namespace

// Each call builds a separate set, so replacing an entry in one leaves the others as they were.
TimetableActions default_timetable_actions() {
    TimetableActions actions;
    set_pickers(actions);
    set_commands(actions);
    return actions;
}

} // namespace tramola
