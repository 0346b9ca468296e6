// The operation's fields in the vehicle operation editor: each change writes one member.
#include "dialogs/operations/vehicle_operation_editor.h"

#include "common/project_window.h"
#include "common/widgets.h"
#include "dialogs/operations/operation_widgets.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <utility>

namespace tramola {

namespace {

// An emptied track edit is stored as null, not as an empty string, so a track cleared here has a
// single form in the record.
OptString null_when_empty(const QString& text) {
    return text.isEmpty() ? OptString() : OptString(text);
}

} // namespace

// Also retitles the selected row of op_list_, so the list follows the typing without being
// refilled. With no operation selected, nothing is written or marked.
void VehicleOperationEditorDialog::_on_op_number_changed(const QString& text) {
    const auto [op_id, op] = _get_current_op();
    if (!op)
        return;
    op->operation_number = text;
    const QList<QListWidgetItem*> rows = op_list_->selectedItems();
    if (!rows.isEmpty())
        rows.first()->setText(text);
    window_.mark_modified();
}

// Hands the new count and both limits as shown to car_count_following_, which answers with a new
// minimum, a new maximum, both or neither. A missing answer leaves that limit alone in the box and
// in the record.
void VehicleOperationEditorDialog::_on_op_car_count_changed(int val) {
    const auto [op_id, op] = _get_current_op();
    if (!op)
        return;
    op->car_count = val;
    // Raised before the boxes are set, because their handlers run inside setValue. Without it they
    // would take the change for the user's own and end the following after the first step.
    _is_syncing_car_counts = true;
    const CarCountFollowing::Result follow = car_count_following_.car_count_changed(
        val, min_car_count_spin_->value(), max_car_count_spin_->value());
    // Set the boxes (their handlers write too) and write directly, for a box that already
    // shows the value emits nothing.
    if (follow.min) {
        // For example, with 4 in follow.min and 3 in the box, _on_op_min_car_count_changed(4)
        // stores 4 and, seeing the flag, leaves min_follows as it was.
        min_car_count_spin_->setValue(*follow.min);
        op->min_car_count = *follow.min;
    }
    if (follow.max) {
        max_car_count_spin_->setValue(*follow.max);
        op->max_car_count = *follow.max;
    }
    _is_syncing_car_counts = false;
    window_.mark_modified();
}

// A minimum entered by the user stops following the car count; one set by _on_op_car_count_changed
// does not. The maximum has its own switch and is not affected.
void VehicleOperationEditorDialog::_on_op_min_car_count_changed(int val) {
    _write_current_op([&](VehicleOperation& op) {
        op.min_car_count = val;
        if (!_is_syncing_car_counts)
            car_count_following_.min_follows = false;
    });
}

void VehicleOperationEditorDialog::_on_op_max_car_count_changed(int val) {
    _write_current_op([&](VehicleOperation& op) {
        op.max_car_count = val;
        if (!_is_syncing_car_counts)
            car_count_following_.max_follows = false;
    });
}

void VehicleOperationEditorDialog::_on_op_color_changed(const QString& new_color_hex) {
    _write_current_op([&](VehicleOperation& op) { op.main_color = new_color_hex; });
}

// The location is stored as typed, even when empty, unlike the tracks, which become null.
void VehicleOperationEditorDialog::_on_start_location_changed(const QString& text) {
    _write_current_op([&](VehicleOperation& op) { op.start_location = text; });
}

void VehicleOperationEditorDialog::_on_start_track_changed(const QString& text) {
    _write_current_op([&](VehicleOperation& op) { op.start_track = null_when_empty(text); });
}

void VehicleOperationEditorDialog::_on_end_location_changed(const QString& text) {
    _write_current_op([&](VehicleOperation& op) { op.end_location = text; });
}

void VehicleOperationEditorDialog::_on_end_track_changed(const QString& text) {
    _write_current_op([&](VehicleOperation& op) { op.end_track = null_when_empty(text); });
}

void VehicleOperationEditorDialog::_on_op_note_changed() {
    // The change signal of QPlainTextEdit carries no text, so the note is read from the widget.
    _write_current_op([&](VehicleOperation& op) { op.note = op_note_edit_->toPlainText(); });
}

// ---------------------------------------------------------------------------------------
// Depot times

void VehicleOperationEditorDialog::_on_start_hour_changed(int) {
    // The new value is not needed, as _adjust_depot_time reads both boxes itself. The first flag
    // picks the start or end pair, the second tells whether the hour or the minute moved.
    _adjust_depot_time(true, true);
}
void VehicleOperationEditorDialog::_on_start_min_changed(int) {
    _adjust_depot_time(true, false);
}
void VehicleOperationEditorDialog::_on_end_hour_changed(int) {
    _adjust_depot_time(false, true);
}
void VehicleOperationEditorDialog::_on_end_min_changed(int) {
    _adjust_depot_time(false, false);
}

// Setting the partner box fires that box's own handler, which comes back here and must stop at the
// guard. Otherwise the rollover rule would run again on a half-updated pair.
void VehicleOperationEditorDialog::_adjust_depot_time(bool start, bool hour_changed) {
    if (_is_updating_time)
        return;
    const QSpinBox* hour = start ? start_hour_spin_ : end_hour_spin_;
    const QSpinBox* minute = start ? start_min_spin_ : end_min_spin_;
    const ClockFields shown{hour->value(), minute->value()};
    // The time is written after the boxes are settled, so one user step stores one finished hour
    // and minute pair.
    _put_depot_time(start, hour_changed ? depot_hour_changed(shown) : depot_minute_changed(shown));
    if (start)
        _on_start_time_changed();
    else
        _on_end_time_changed();
}

// The flag silences the hour and minute handlers, so this changes the display alone. Callers must
// follow it with _on_start_time_changed or _on_end_time_changed to store the time.
void VehicleOperationEditorDialog::_put_depot_time(bool start, ClockFields time) {
    _is_updating_time = true;
    // Only boxes whose value changes: setting a box re-renders its text, which would move the
    // cursor of a box the user is typing into.
    for (const auto& [box, value] :
         {std::pair<QSpinBox*, int>{start ? start_hour_spin_ : end_hour_spin_, time.hour},
          {start ? start_min_spin_ : end_min_spin_, time.minute}})
        if (box->value() != value)
            box->setValue(value);
    _is_updating_time = false;
}

void VehicleOperationEditorDialog::_on_start_time_changed() {
    _write_current_op([this](VehicleOperation& op) {
        op.start_time = depot_time_text({start_hour_spin_->value(), start_min_spin_->value()});
    });
}

void VehicleOperationEditorDialog::_on_end_time_changed() {
    _write_current_op([this](VehicleOperation& op) {
        op.end_time = depot_time_text({end_hour_spin_->value(), end_min_spin_->value()});
    });
}

// ---------------------------------------------------------------------------------------
// Depot data from the assigned trains

void VehicleOperationEditorDialog::_on_use_first_train_info() {
    // Fills the start time and location from the operation's first assigned train. The start track
    // is left as it is, and without a selected operation or an assigned train nothing happens.
    const auto [op_id, op] = _get_current_op();
    if (!op)
        return;
    const QList<AssignedTrain> trains = operation_trains_info(project_, diagram_id_, *op_id);
    const AssignedTrain* first = first_assigned_train(trains);
    if (!first)
        return;
    // A train without a first time keeps the shown time, but its station is still used below.
    if (first->first_time) {
        _put_depot_time(true, parse_clock_fields(first->first_time));
        _on_start_time_changed();
    }
    // An unknown or unnamed station must not wipe a location already entered. Setting the edit is
    // enough, since its change handler writes the record.
    const Station* station = project_.station(first->first_station);
    if (station && !station->station_name.isEmpty())
        start_location_edit_->setText(station->station_name);
}

void VehicleOperationEditorDialog::_on_use_last_train_info() {
    const auto [op_id, op] = _get_current_op();
    if (!op)
        return;
    const QList<AssignedTrain> trains = operation_trains_info(project_, diagram_id_, *op_id);
    const AssignedTrain* last = last_assigned_train(trains);
    if (!last)
        return;
    // A last train that has no last time lends its first time instead; the end time stays
    // untouched only when both are missing.
    const OptString time = last->last_time ? last->last_time : last->first_time;
    if (time) {
        _put_depot_time(false, parse_clock_fields(time));
        _on_end_time_changed();
    }
    const Station* station = project_.station(last->last_station);
    if (station && !station->station_name.isEmpty())
        end_location_edit_->setText(station->station_name);
}

// ---------------------------------------------------------------------------------------

void VehicleOperationEditorDialog::_block_op_signals(bool block) {
    // Covers the operation's fields only, not those of the group. blockSignals does not count
    // nested calls, so one call with false lifts the block however often it was set.
    const QList<QObject*> fields = {
        op_number_edit_,  car_count_spin_,      min_car_count_spin_, max_car_count_spin_,
        op_color_picker_, start_location_edit_, start_track_edit_,   start_hour_spin_,
        start_min_spin_,  end_location_edit_,   end_track_edit_,     end_hour_spin_,
        end_min_spin_,    op_note_edit_,
    };
    for (QObject* field : fields)
        field->blockSignals(block);
}

// Signals are blocked while the boxes are emptied, so the blanks are not written into an operation
// that is still selected. The following state is reset too, so it does not carry over from the
// operation shown before.
void VehicleOperationEditorDialog::_clear_op_details() {
    car_count_following_ = CarCountFollowing();
    _block_op_signals(true);
    op_number_edit_->clear();
    car_count_spin_->setValue(0);
    min_car_count_spin_->setValue(0);
    max_car_count_spin_->setValue(0);
    op_color_picker_->set_color(DEFAULT_BACKGROUND_COLOR);
    start_location_edit_->clear();
    start_track_edit_->clear();
    start_hour_spin_->setValue(-1);
    start_min_spin_->setValue(-1);
    end_location_edit_->clear();
    end_track_edit_->clear();
    end_hour_spin_->setValue(-1);
    end_min_spin_->setValue(-1);
    op_note_edit_->clear();
    _block_op_signals(false);
}

} // namespace tramola
