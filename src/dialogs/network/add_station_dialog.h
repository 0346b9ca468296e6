#pragma once

#include "core/network_edits.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QWidget;

namespace tramola {

class TramolaProject;

// Asks for a station to add to a line: either a new station (identifier, names and tracks
// made in a batch) or one that another line already lists. Writes nothing.
class AddStationDialog : public QDialog {
    Q_OBJECT

public:
    // `line_id` is the line being edited; it is left out of the list of other lines.
    AddStationDialog(QWidget* parent, const TramolaProject& project, const QString& line_id);

    bool is_new_station() const;
    // New station: the trimmed texts and the batch of tracks.
    QString station_id() const;
    QString station_name() const;
    QString station_name_kana() const;
    TrackBatch track_batch() const;
    // Existing station: the chosen station, or an empty text when there is none.
    QString chosen_station_id() const;

    QRadioButton* new_radio() const { return new_radio_; }
    QRadioButton* existing_radio() const { return existing_radio_; }
    QLineEdit* id_edit() const { return id_edit_; }
    QLineEdit* name_edit() const { return name_edit_; }
    QLineEdit* kana_edit() const { return kana_edit_; }
    QLabel* error_label() const { return error_label_; }
    QCheckBox* auto_tracks_check() const { return auto_tracks_check_; }
    QSpinBox* first_spin() const { return first_spin_; }
    QSpinBox* last_spin() const { return last_spin_; }
    QLineEdit* suffix_edit() const { return suffix_edit_; }
    QComboBox* line_combo() const { return line_combo_; }
    QComboBox* station_combo() const { return station_combo_; }
    QPushButton* add_button() const { return add_button_; }

private:
    QWidget* _build_new_page();
    QWidget* _build_existing_page();
    void _fill_station_combo();
    void _on_add();

    const TramolaProject& project_;
    QString line_id_;
    QRadioButton* new_radio_ = nullptr;
    QRadioButton* existing_radio_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* id_edit_ = nullptr;
    QLineEdit* name_edit_ = nullptr;
    QLineEdit* kana_edit_ = nullptr;
    QLabel* error_label_ = nullptr;
    QCheckBox* auto_tracks_check_ = nullptr;
    QWidget* track_row_ = nullptr;
    QSpinBox* first_spin_ = nullptr;
    QSpinBox* last_spin_ = nullptr;
    QLineEdit* suffix_edit_ = nullptr;
    QComboBox* line_combo_ = nullptr;
    QComboBox* station_combo_ = nullptr;
    QPushButton* add_button_ = nullptr;
};

} // namespace tramola
