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

// Minutes from -1 to 60; the owning dialog turns -1 and 60 into a carry into the hour.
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
    void set(int h, int m);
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

    QLineEdit* location_edit;
    ClockBoxes start;
    ClockBoxes end;
    QCheckBox* can_change_check;
    QPlainTextEdit* note_edit;
};

class AddDeadheadDialog : public QDialog {
    Q_OBJECT
public:
    AddDeadheadDialog(QWidget* parent, TramolaProject* project, QString diagram_id,
                      QString operation_id, double default_start_m = 0, double default_end_m = 0,
                      HistoryManager* history_manager = nullptr);

    QLineEdit* number_edit;
    QComboBox* type_combo;
    QComboBox* route_combo;
    QRadioButton* outbound_radio;
    QRadioButton* inbound_radio;
    QComboBox* start_station_combo;
    QComboBox* end_station_combo;
    ClockBoxes start;
    ClockBoxes end;
    QCheckBox* reversed_check;

    // OK: checks, changes the project, records the step and accepts; stays open on refusal.
    void try_accept();

private:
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

    QLineEdit* search_edit;
    QListWidget* candidate_list;
    QCheckBox* show_assigned_check;
    QCheckBox* reversed_check;

    // OK: checks, changes the project, records the step and accepts; stays open on refusal.
    void try_accept();

private:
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
