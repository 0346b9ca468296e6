#pragma once

// The editor of one diagram's operation groups and vehicle operations. Every change of a
// field is written into the project at once and marks it modified on the window the editor
// works for; nothing is recorded for undo, and closing the dialog keeps everything.

#include "core/operation_edits.h"
#include "core/project.h"

#include <QDialog>

#include <functional>

#include <utility>

class QLineEdit;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace tramola {

class ColorPickerWidget;
class OperationGroupListWidget;
class OperationHourSpinBox;
class OperationListWidget;
class OperationMinuteSpinBox;
class ProjectWindow;

class VehicleOperationEditorDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on the initial group (or the first group that lists the initial operation, or the
    // first group) and selects the initial operation when it is in that group. Every change
    // marks the project modified on `window`.
    VehicleOperationEditorDialog(QWidget* parent, ProjectWindow& window, TramolaProject& project,
                                 QString diagram_id,
                                 const OptString& initial_group_id = std::nullopt,
                                 const OptString& initial_operation_id = std::nullopt);

    const QString& diagram_id() const { return diagram_id_; }

    OperationGroupListWidget* group_list() const { return group_list_; }
    OperationListWidget* op_list() const { return op_list_; }
    QStackedWidget* right_stack() const { return right_stack_; }
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* btn_add_group() const { return btn_add_group_; }
    QPushButton* btn_add_operation() const { return btn_add_operation_; }

    // Tab "運用情報"
    QWidget* detail_panel() const { return detail_panel_; }
    QLineEdit* op_number_edit() const { return op_number_edit_; }
    QSpinBox* car_count_spin() const { return car_count_spin_; }
    QSpinBox* min_car_count_spin() const { return min_car_count_spin_; }
    QSpinBox* max_car_count_spin() const { return max_car_count_spin_; }
    ColorPickerWidget* op_color_picker() const { return op_color_picker_; }
    QLineEdit* start_location_edit() const { return start_location_edit_; }
    QLineEdit* start_track_edit() const { return start_track_edit_; }
    OperationHourSpinBox* start_hour_spin() const { return start_hour_spin_; }
    OperationMinuteSpinBox* start_min_spin() const { return start_min_spin_; }
    QPushButton* btn_use_first_train() const { return btn_use_first_train_; }
    QLineEdit* end_location_edit() const { return end_location_edit_; }
    QLineEdit* end_track_edit() const { return end_track_edit_; }
    OperationHourSpinBox* end_hour_spin() const { return end_hour_spin_; }
    OperationMinuteSpinBox* end_min_spin() const { return end_min_spin_; }
    QPushButton* btn_use_last_train() const { return btn_use_last_train_; }
    QPlainTextEdit* op_note_edit() const { return op_note_edit_; }

    // Tab "運用グループ情報"
    QLineEdit* group_name_edit() const { return group_name_edit_; }
    ColorPickerWidget* group_color_picker() const { return group_color_picker_; }

    // Moves the operation from the selected group to the target group (nothing when that is
    // the selected group) and shows the selected group again.
    void _move_operation_to_group(const QString& op_id, const QString& target_group_id);

    // The selected operation's identifier and record, or (nullopt, null).
    std::pair<OptString, VehicleOperation*> _get_current_op();
    // The selected group's identifier and record, or (nullopt, null).
    std::pair<OptString, OperationGroup*> _get_current_group();

private:
    void _on_add_operation_group();
    void _on_group_selected();
    void _on_operation_selected();
    void _on_add_operation();
    void _on_ops_reordered();
    void _on_groups_reordered();

    void _on_group_name_changed(const QString& text);
    void _on_group_color_changed(const QString& new_color_hex);
    void _on_op_number_changed(const QString& text);
    void _on_op_car_count_changed(int val);
    void _on_op_min_car_count_changed(int val);
    void _on_op_max_car_count_changed(int val);
    void _on_op_color_changed(const QString& new_color_hex);
    void _on_start_location_changed(const QString& text);
    void _on_start_track_changed(const QString& text);
    void _on_end_location_changed(const QString& text);
    void _on_end_track_changed(const QString& text);
    void _on_op_note_changed();

    void _on_start_hour_changed(int val);
    void _on_start_min_changed(int val);
    void _on_end_hour_changed(int val);
    void _on_end_min_changed(int val);
    void _on_start_time_changed();
    void _on_end_time_changed();

    void _on_use_first_train_info();
    void _on_use_last_train_info();

    Diagram* _diagram();
    QWidget* _build_group_panel();
    QWidget* _build_operation_tab();
    QWidget* _build_detail_panel();
    QWidget* _build_depot_box(bool start);
    QWidget* _build_group_tab();
    void _connect_fields();
    void _select_initial(const OptString& initial_group_id, const OptString& initial_operation_id);
    void _add_group_row(const QString& group_id, const OperationGroup& group);
    void _show_op_details(const VehicleOperation& op);
    // Turns the partner box of a changed depot-time box as the rollover rules say.
    void _adjust_depot_time(bool start, bool hour_changed);
    void _put_depot_time(bool start, ClockFields time);
    void _block_op_signals(bool block);
    void _clear_op_details();
    // Writes into the selected operation, when there is one, and marks the project modified.
    void _write_current_op(const std::function<void(VehicleOperation&)>& write);
    // Writes into the selected group and its row, when there is one, and marks the project
    // modified.
    void _write_current_group(const std::function<void(OperationGroup&, QListWidgetItem&)>& write);

    ProjectWindow& window_;
    TramolaProject& project_;
    QString diagram_id_;

    // The minimum and maximum car counts that follow the car count (_min_car_count_auto,
    // _max_car_count_auto).
    CarCountFollowing car_count_following_;
    bool _is_syncing_car_counts = false;
    bool _is_updating_time = false;

    OperationGroupListWidget* group_list_ = nullptr;
    OperationListWidget* op_list_ = nullptr;
    QStackedWidget* right_stack_ = nullptr; // 0 = the tabs, 1 = "運用グループを追加してください"
    QTabWidget* tabs_ = nullptr;
    QPushButton* btn_add_group_ = nullptr;
    QPushButton* btn_add_operation_ = nullptr;

    // Tab "運用情報"
    QWidget* detail_panel_ = nullptr;
    QLineEdit* op_number_edit_ = nullptr;
    QSpinBox* car_count_spin_ = nullptr;
    QSpinBox* min_car_count_spin_ = nullptr;
    QSpinBox* max_car_count_spin_ = nullptr;
    ColorPickerWidget* op_color_picker_ = nullptr;
    QLineEdit* start_location_edit_ = nullptr;
    QLineEdit* start_track_edit_ = nullptr;
    OperationHourSpinBox* start_hour_spin_ = nullptr;
    OperationMinuteSpinBox* start_min_spin_ = nullptr;
    QPushButton* btn_use_first_train_ = nullptr;
    QLineEdit* end_location_edit_ = nullptr;
    QLineEdit* end_track_edit_ = nullptr;
    OperationHourSpinBox* end_hour_spin_ = nullptr;
    OperationMinuteSpinBox* end_min_spin_ = nullptr;
    QPushButton* btn_use_last_train_ = nullptr;
    QPlainTextEdit* op_note_edit_ = nullptr;

    // Tab "運用グループ情報"
    QLineEdit* group_name_edit_ = nullptr;
    ColorPickerWidget* group_color_picker_ = nullptr;
};

} // namespace tramola
