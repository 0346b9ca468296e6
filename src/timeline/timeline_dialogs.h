#pragma once

// The dialogs opened from the timeline's items: a temporary stabling, a deadhead train that no
// timetable has yet, a train registered into a gap, and the coupling position of a further
// operation. The two train dialogs change the project and push their own undo step.

#include "core/history_manager.h"
#include "core/project.h"
#include "core/timeline_trains.h"

#include <QDialog>
#include <QSpinBox>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;

namespace tramola {

// Minutes from -1 to 60; the owning dialog turns -1 and 60 into a carry into the hour
// (carry_minute, core/clock_fields.h).
class RolloverMinuteSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit RolloverMinuteSpinBox(QWidget* parent = nullptr);

protected:
    QString textFromValue(int value) const override;
};

// An hour box (0 to 99) with a rollover minute box; 60 raises the hour, -1 lowers it.
struct ClockBoxes {
    QSpinBox* hour;
    RolloverMinuteSpinBox* minute;
    void set(int h, int m) const;
    // "HH:MM:00"; a minute below 0 reads as 59, above 59 as 0.
    QString text() const;
};

class TemporaryStablingDialog : public QDialog {
    Q_OBJECT
public:
    TemporaryStablingDialog(QWidget* parent = nullptr,
                            const std::optional<TemporaryStabling>& event_data = std::nullopt,
                            const OptString& default_start_time = std::nullopt,
                            const OptString& default_end_time = std::nullopt);
    TemporaryStabling get_data() const;

    QLineEdit* location_edit() const { return location_edit_; }
    const ClockBoxes& start() const { return start_; }
    const ClockBoxes& end() const { return end_; }
    QCheckBox* can_change_check() const { return can_change_check_; }
    QPlainTextEdit* note_edit() const { return note_edit_; }

private:
    QLineEdit* location_edit_ = nullptr;
    ClockBoxes start_;
    ClockBoxes end_;
    QCheckBox* can_change_check_ = nullptr;
    QPlainTextEdit* note_edit_ = nullptr;
};

class AddDeadheadDialog : public QDialog {
    Q_OBJECT
public:
    AddDeadheadDialog(QWidget* parent, TramolaProject* project, QString diagram_id,
                      QString operation_id, double default_start_m = 0, double default_end_m = 0,
                      HistoryManager* history_manager = nullptr);

    QLineEdit* number_edit() const { return number_edit_; }
    QComboBox* type_combo() const { return type_combo_; }
    QComboBox* route_combo() const { return route_combo_; }
    QRadioButton* outbound_radio() const { return outbound_radio_; }
    QRadioButton* inbound_radio() const { return inbound_radio_; }
    QComboBox* start_station_combo() const { return start_station_combo_; }
    QComboBox* end_station_combo() const { return end_station_combo_; }
    const ClockBoxes& start() const { return start_; }
    const ClockBoxes& end() const { return end_; }
    QCheckBox* reversed_check() const { return reversed_check_; }

    // OK: checks, changes the project, records the step and accepts; stays open on refusal.
    void try_accept();

private:
    QLineEdit* number_edit_ = nullptr;
    QComboBox* type_combo_ = nullptr;
    QComboBox* route_combo_ = nullptr;
    QRadioButton* outbound_radio_ = nullptr;
    QRadioButton* inbound_radio_ = nullptr;
    QComboBox* start_station_combo_ = nullptr;
    QComboBox* end_station_combo_ = nullptr;
    ClockBoxes start_;
    ClockBoxes end_;
    QCheckBox* reversed_check_ = nullptr;

    void fill_stations();
    QString direction() const;

    TramolaProject* project_;
    QString diagram_id_;
    QString operation_id_;
    HistoryManager* history_manager_;
    QList<RouteStationEntry> entries_;
};

class SelectCouplingPositionDialog : public QDialog {
    Q_OBJECT
public:
    SelectCouplingPositionDialog(QWidget* parent, const TramolaProject* project,
                                 const QString& diagram_id,
                                 const QList<OperationAssignment>& operations_list);
    std::optional<int> get_selected_index() const { return selected_; }

private:
    std::optional<int> selected_;
};

class AddTrainToOperationDialog : public QDialog {
    Q_OBJECT
public:
    AddTrainToOperationDialog(QWidget* parent, TramolaProject* project, QString diagram_id,
                              QString target_op_id, double start_m = 0.0,
                              OptString prev_last_station_id = std::nullopt,
                              HistoryManager* history_manager = nullptr);

    QLineEdit* search_edit() const { return search_edit_; }
    QListWidget* candidate_list() const { return candidate_list_; }
    QCheckBox* show_assigned_check() const { return show_assigned_check_; }
    QCheckBox* reversed_check() const { return reversed_check_; }

    // OK: checks, changes the project, records the step and accepts; stays open on refusal.
    void try_accept();

private:
    QLineEdit* search_edit_ = nullptr;
    QListWidget* candidate_list_ = nullptr;
    QCheckBox* show_assigned_check_ = nullptr;
    QCheckBox* reversed_check_ = nullptr;

    void fill_candidates();

    TramolaProject* project_;
    QString diagram_id_;
    QString target_op_id_;
    double start_m_;
    OptString prev_last_station_id_;
    HistoryManager* history_manager_;
    QList<TrainCandidate> candidates_;
};

} // namespace tramola
