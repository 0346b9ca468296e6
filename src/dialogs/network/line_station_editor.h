/*
 * Declares the dialog in which a selected line determines the station list, and a selected station
 * determines the form beside it. Data moves in two directions: the fill methods bring records into
 * the widgets, and the write methods run on the widgets' change signals to take edits back. Both
 * sides share the current line, the selections in the lists and one flag for filling. The records
 * are looked up by identifier when needed, and the dialog keeps no pointers to them as members.
 */
#pragma once

#include "core/project.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QWidget;

namespace tramola {

class ColorPickerWidget;
class ProjectWindow;

// Edits lines, the ordered stations of each line, the stations shared by the lines and their
// tracks. Every change of a field is written into the project at once and marks the project
// modified on `window`; there is nothing to confirm or cancel, and no undo step.
class LineStationEditorDialog : public QDialog {
    Q_OBJECT

public:
    // Both references are kept for the life of the dialog, and the project must be writable
    // because edits go straight into it.
    LineStationEditorDialog(QWidget* parent, ProjectWindow& window, TramolaProject& project);

    // The commands of the dialog's buttons and links.
    void _on_add_line();
    void _on_add_station();
    void _on_add_track();
    // Runs from the edit button and from a double click on a track.
    void _on_edit_track();
    void _on_delete_track();
    void _on_delete_station();
    void _on_delete_line();
    void _on_calc_running_time();

    // The line whose stations are shown, if any.
    std::optional<QString> current_line_id() const { return current_line_id_; }

    // The accessors hand out widgets that the dialog owns, so callers must not delete them.
    // Changing a value through them sends the same signals as typing does, and so also runs the
    // write handlers.
    QListWidget* line_list() const { return line_list_; }
    // Page 0 is the hint to add a line, page 1 the tabs.
    QStackedWidget* right_stack() const { return right_stack_; }
    QTabWidget* tabs() const { return tabs_; }
    QLabel* station_heading() const { return station_heading_; }
    QListWidget* station_list() const { return station_list_; }
    // Page 0 is the station form, page 1 the hint for a line without stations.
    QStackedWidget* station_stack() const { return station_stack_; }
    QLineEdit* station_id_edit() const { return station_id_edit_; }
    QLineEdit* station_name_edit() const { return station_name_edit_; }
    QLineEdit* station_kana_edit() const { return station_kana_edit_; }
    QLineEdit* station_initial_edit() const { return station_initial_edit_; }
    QCheckBox* major_check() const { return major_check_; }
    QCheckBox* signal_check() const { return signal_check_; }
    QCheckBox* arrival_check() const { return arrival_check_; }
    QCheckBox* track_name_check() const { return track_name_check_; }
    QListWidget* track_list() const { return track_list_; }
    QGroupBox* line_station_group() const { return line_station_group_; }
    QLineEdit* station_number_edit() const { return station_number_edit_; }
    QSpinBox* running_time_spin() const { return running_time_spin_; }
    QComboBox* inbound_track_combo() const { return inbound_track_combo_; }
    QComboBox* outbound_track_combo() const { return outbound_track_combo_; }
    QWidget* station_form() const { return station_form_; }
    QLineEdit* line_id_edit() const { return line_id_edit_; }
    QLineEdit* line_name_edit() const { return line_name_edit_; }
    ColorPickerWidget* line_color_picker() const { return line_color_picker_; }
    QLineEdit* line_symbol_edit() const { return line_symbol_edit_; }
    QCheckBox* direction_check() const { return direction_check_; }
    QPushButton* calc_button() const { return calc_button_; }

private:
    // Layout.
    QWidget* _build_line_panel();
    QWidget* _build_station_tab();
    // Creates station_form_ and then calls the next two builders, which use it as a parent and so
    // can't be called before it.
    QWidget* _build_station_form();
    QWidget* _build_station_basics();
    QWidget* _build_line_station_group();
    QWidget* _build_line_tab();
    // Must run exactly once: a second call would connect each handler again, and one edit would
    // then be handled twice.
    void _connect_writes();

    // Lists and forms.
    void _fill_line_list(const std::optional<QString>& select_id);
    void _on_line_selected();
    void _clear_current_line();
    void _fill_line_form(const Line& line);
    void _fill_station_list(const std::optional<QString>& select_id);
    void _on_station_selected();
    void _fill_station_form();
    // The constructor calls this before it fills the line list, so it has to work without a
    // current line or station.
    void _empty_station_form();
    void _fill_track_widgets(const Station& station, const LineStation& entry);
    void _set_line_form_enabled(bool enabled);
    void _set_station_form_enabled(bool enabled);
    void _update_line_texts();
    void _refresh_selected_station_item();
    void _select_track(const QString& track_id);

    // Writes.
    void _write_line_name();
    // Gets the new colour from the picker's signal; the other write handlers take no value and
    // must read their widgets.
    void _write_line_color(const QString& color);
    void _write_line_symbol();
    void _write_direction();
    void _write_station();
    void _cut_station_initial();
    void _write_station_number();
    void _write_running_time();
    // `inbound` is true for the "上り本線" combo and false for "下り本線".
    void _write_main_track(bool inbound);
    void _on_lines_reordered();
    void _on_stations_reordered();
    void _on_tracks_reordered();

    // Lookups by the shown identifiers; null when the field is empty or the record missing.
    Line* _current_line();
    Line* _shown_line();
    Station* _shown_station();
    LineStation* _shown_entry();
    QString _selected_id(const QListWidget* list) const;
    QString _line_name_or_id(const Line& line) const;

    // References can't be reseated, so one dialog serves one window and one project for its whole
    // life.
    ProjectWindow& window_;
    TramolaProject& project_;
    // Has no value until a line is chosen, which keeps "no line" apart from an identifier that is
    // an empty text.
    std::optional<QString> current_line_id_;
    // Change signals such as textChanged are also sent when code fills a field, so a fill needs to
    // be told apart from an edit by the user.
    bool filling_ = false;

    // The widget pointers are null until the builders run in the constructor. Qt's parent-child
    // tree owns the widgets and deletes them with the dialog, so no destructor has to do it.
    QListWidget* line_list_ = nullptr;
    QStackedWidget* right_stack_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLabel* station_heading_ = nullptr;
    QListWidget* station_list_ = nullptr;
    QPushButton* add_station_button_ = nullptr;
    QStackedWidget* station_stack_ = nullptr;
    QWidget* station_form_ = nullptr;
    QLineEdit* station_id_edit_ = nullptr;
    QLineEdit* station_name_edit_ = nullptr;
    QLineEdit* station_kana_edit_ = nullptr;
    QLineEdit* station_initial_edit_ = nullptr;
    QCheckBox* major_check_ = nullptr;
    QCheckBox* signal_check_ = nullptr;
    QCheckBox* arrival_check_ = nullptr;
    QCheckBox* track_name_check_ = nullptr;
    QListWidget* track_list_ = nullptr;
    QGroupBox* line_station_group_ = nullptr;
    QLineEdit* station_number_edit_ = nullptr;
    // Its value is in seconds, with -1 for "not set"; code that reads it must not take -1 for a
    // time.
    QSpinBox* running_time_spin_ = nullptr;
    QComboBox* inbound_track_combo_ = nullptr;
    QComboBox* outbound_track_combo_ = nullptr;
    QPushButton* delete_station_button_ = nullptr;
    QWidget* line_form_ = nullptr;
    QLineEdit* line_id_edit_ = nullptr;
    QLineEdit* line_name_edit_ = nullptr;
    ColorPickerWidget* line_color_picker_ = nullptr;
    QLineEdit* line_symbol_edit_ = nullptr;
    QCheckBox* direction_check_ = nullptr;
    QPushButton* calc_button_ = nullptr;
    QPushButton* delete_line_button_ = nullptr;
};

} // namespace tramola
