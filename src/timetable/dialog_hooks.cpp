// Fills the grid's hooks with the pickers, popups, dialogs and train commands.
#include "hooks.h"

#include "timetable/commands/duplicate_dialog.h"
#include "timetable/commands/train_commands.h"
#include "timetable/grid/model.h"
#include "timetable/grid/view.h"
#include "timetable/pickers/operation_picker.h"
#include "timetable/pickers/picker_support.h"
#include "timetable/pickers/pickers.h"
#include "timetable/pickers/subsequent_train_dialog.h"

namespace tramola {

namespace {

// Builds the default set of hooks. Most pickers share one pattern: construct the dialog on the
// stack, move it to the given position, run it modally and turn its result into the hook's return
// value.
TimetableHooks dialog_hooks() {
    TimetableHooks hooks;
    hooks.pick_train_type = [](QWidget* parent, const TramolaProject& project,
                               const OptString& current,
                               const QPoint& pos) -> std::optional<OptString> {
        TrainTypePicker picker(parent, project, current);
        picker.move(pos);
        // Two levels of optional keep two answers apart: std::nullopt means the picker was
        // cancelled, while an accepted picker returns an OptString that may itself be empty,
        // meaning no train type is chosen.
        if (picker.exec() != QDialog::Accepted)
            return std::nullopt;
        return picker.selected_id;
    };
    hooks.pick_track = [](QWidget* parent, const Station& station, const OptString& current,
                          const QPoint& pos) -> std::optional<OptString> {
        TrackPicker picker(parent, station, current);
        picker.move(pos);
        // As with the train type, a cancelled picker gives std::nullopt, which differs from an
        // accepted but empty track id.
        if (picker.exec() != QDialog::Accepted)
            return std::nullopt;
        return picker.selected_id;
    };
    hooks.edit_note = [](QWidget* parent, const QString& note,
                         const QPoint& pos) -> std::optional<QString> {
        NotePopup popup(parent, note);
        popup.move(pos);
        if (popup.exec() != QDialog::Accepted)
            return std::nullopt;
        return popup.get_text();
    };
    hooks.pick_diagrams = [](QWidget* parent, TramolaProject& project, const QString& train_id,
                             const QString& diagram_id, const QString& route_id,
                             const QString& direction, const QPoint& pos) {
        DiagramPicker picker(parent, project, train_id, diagram_id, route_id, direction);
        picker.move(pos);
        // The picker receives the project by mutable reference, so the hook hands back no
        // selection, only whether the dialog was accepted. The caller can use that to decide
        // whether to rebuild its grid.
        return picker.exec() == QDialog::Accepted;
    };
    hooks.pick_operations = [](QWidget* parent, TramolaProject& project, const QString& diagram_id,
                               const QString& route_id, const QString& direction,
                               const QString& train_id, const QPoint& pos) {
        OperationPickerDialog popup(parent, project, diagram_id, route_id, direction, train_id);
        popup.move(pos);
        // The result of exec() is dropped: this hook returns nothing, so a caller cannot tell from
        // it whether the dialog was accepted.
        popup.exec();
    };
    hooks.edit_subsequent_trains = [](QWidget* parent, TramolaProject& project,
                                      const QString& train_id, const QString& diagram_id,
                                      const QString& route_id, const QString& direction) {
        const Route* route = project.route(route_id);
        // The ids are looked up afresh in the project. If the route, the diagram train or the
        // master train is not found, the hook returns quietly and no dialog opens; the two null
        // checks must precede the dereferences in the dialog's constructor call.
        if (!route)
            return;
        const DiagramTrain* d = route->diagram_train(diagram_id, direction, train_id);
        const MasterTrain* m = route->master_train(direction, train_id);
        if (!d || !m)
            return;
        SubsequentTrainDialog dialog(parent, project, *d, *m, diagram_id, route_id, direction);
        dialog.exec();
    };
    hooks.add_empty_trains = [](TimetableModel& model, const QList<int>& columns,
                                const QString& side) { add_empty_trains(model, columns, side); };
    hooks.duplicate_trains = [](TimetableModel& model, const QList<int>& columns) {
        // The plain command passes an offset of 0 minutes and false for duplicating subsequent
        // trains; the variant with conditions below takes both from its dialog.
        duplicate_trains(model, columns, 0, false);
    };
    hooks.duplicate_trains_with_conditions = [](TimetableView& view, TimetableModel& model,
                                                const QList<int>& columns) {
        DuplicateTrainWithConditionsDialog dialog(&view);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Stays empty unless the repeat option is switched on, so duplicate_trains can tell "no
        // end time" from an end time of 0 seconds.
        std::optional<int> until;
        if (dialog.is_repeat_until_enabled())
            until = dialog.get_repeat_until_time_seconds();
        duplicate_trains(model, columns, dialog.get_offset_minutes(),
                         dialog.should_duplicate_subsequent(), dialog.get_train_num_increment(),
                         dialog.get_named_num_increment(), until);
    };
    hooks.delete_trains = [](TimetableView& view, TimetableModel& model,
                             const QList<int>& columns) { delete_trains(&view, model, columns); };
    hooks.split_train_at_cell = [](TimetableView& view, TimetableModel& model,
                                   const QModelIndex& index) {
        split_train_at_cell(&view, model, index);
    };
    return hooks;
}

} // namespace

TimetableHooks& timetable_hooks() {
    // Built on the first call and kept until the program ends. The reference is mutable and
    // shared, so a hook replaced through it is replaced for each later caller as well.
    static TimetableHooks hooks = dialog_hooks();
    return hooks;
}

} // namespace tramola
