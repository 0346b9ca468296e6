// Filling the lists and forms of the network editor from the project, and writing every
// change of a field back at once.

#include "line_station_editor.h"

#include "core/records.h"
#include "network_texts.h"

#include "common/project_window.h"
#include "common/widgets.h"
#include "core/network_edits.h"
#include "core/text_cut.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

namespace tramola {

namespace {

// Compares the id kept under Qt::UserRole, not the visible text, which may be a name. The first
// match wins; an unknown id gives null.
QListWidgetItem* item_with_id(QListWidget* list, const QString& id) {
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toString() == id)
            return list->item(row);
    return nullptr;
}

// Returns the ids in row order, top to bottom. The reorder handlers use this to turn the rows as
// dragged into the project's order.
QStringList item_ids(const QListWidget* list) {
    QStringList ids;
    for (int row = 0; row < list->count(); ++row)
        ids.append(list->item(row)->data(Qt::UserRole).toString());
    return ids;
}

void style_station_item(QListWidgetItem* item, const Station& station) {
    QFont font = item->font();
    // Being a signal station outranks being a major one: with both flags set the item is grey and
    // not bold. Font and colour are set on every call, so an item loses its old style when a flag
    // is switched off.
    font.setBold(!station.is_signal_station && station.is_major_station);
    item->setFont(font);
    item->setForeground(station.is_signal_station ? QColor(0x88, 0x88, 0x88) : QColor(Qt::black));
}

// "未設定" (no value) and the station's tracks; the entry's track is chosen when listed.
void fill_track_combo(QComboBox* combo, const Station& station, const OptString& chosen) {
    // Clearing and adding rows moves the current index and so can emit change signals. The box is
    // not blocked here, so the caller must have filling_ set.
    combo->clear();
    combo->addItem(QStringLiteral("未設定"), QVariant());
    for (const QString& id : station.tracks_order)
        if (const auto it = station.tracks.find(id); it != station.tracks.end())
            combo->addItem(track_item_text(it->second), id);
    // findData gives -1 for an unknown id, and row 0 is the row without a value, so both cases end
    // at row 0. With tracks "1" and "2" listed, a chosen "2" gives row 2, while a chosen "9" falls
    // back to row 0.
    const int index = chosen ? combo->findData(*chosen) : -1;
    combo->setCurrentIndex(index > 0 ? index : 0);
}

// The field's text as typed; never a null text, which would read as a missing member.
QString present_text(const QLineEdit* field) {
    const QString text = field->text();
    return text.isNull() ? QStringLiteral("") : text;
}

// Text of blanks alone counts as no value: "  " gives an empty optional and " A " gives "A".
OptString trimmed_or_null(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? OptString() : OptString(t);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Lookups

Line* LineStationEditorDialog::_current_line() {
    // Goes by the id remembered from the last selection, while _shown_line goes by the id field of
    // the form. Null when no line is current or the project no longer has it.
    return current_line_id_ ? project_.line(*current_line_id_) : nullptr;
}

// The id field decides which record the form's edits go to. Once the field is cleared this returns
// null and the write methods do nothing.
Line* LineStationEditorDialog::_shown_line() {
    const QString id = line_id_edit_->text();
    return id.isEmpty() ? nullptr : project_.line(id);
}

Station* LineStationEditorDialog::_shown_station() {
    const QString id = station_id_edit_->text();
    return id.isEmpty() ? nullptr : project_.station(id);
}

// The entry holds what belongs to the station on this one line: number, running time and main
// tracks. The pointer leads into station_list itself, so writes through it change the project, and
// it must not be kept across a change of that list.
LineStation* LineStationEditorDialog::_shown_entry() {
    Line* line = _current_line();
    const QString id = station_id_edit_->text();
    if (!line || id.isEmpty())
        return nullptr;
    for (LineStation& entry : line->station_list)
        if (entry.station_id == id)
            return &entry;
    return nullptr;
}

// An empty string means that nothing is selected; callers test for that before they look anything
// up.
QString LineStationEditorDialog::_selected_id(const QListWidget* list) const {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(Qt::UserRole).toString();
}

QString LineStationEditorDialog::_line_name_or_id(const Line& line) const {
    return held_name_or_id(line.line_name, line.line_id);
}

// ---------------------------------------------------------------------------------------
// Lines

void LineStationEditorDialog::_fill_line_list(const std::optional<QString>& select_id) {
    {
        // The list's signals are blocked while it is rebuilt, so the selection handler does not
        // run on a half-filled list. The block ends with this scope, because the setCurrentItem
        // call below has to emit its signal to fill the forms.
        const QSignalBlocker blocker(line_list_);
        line_list_->clear();
        for (const QString& id : project_.lines_order) {
            // An id in the order without a line behind it gets no row.
            const Line* line = project_.line(id);
            if (!line)
                continue;
            auto* item = new QListWidgetItem(line_item_html(*line), line_list_);
            item->setData(Qt::UserRole, id);
        }
    }
    // Page 1 is shown as soon as there is a line, page 0 when the list is empty.
    right_stack_->setCurrentIndex(line_list_->count() > 0 ? 1 : 0);
    QListWidgetItem* item = select_id ? item_with_id(line_list_, *select_id) : nullptr;
    if (item)
        line_list_->setCurrentItem(item); // selects it and fills the forms
    else
        _clear_current_line();
}

void LineStationEditorDialog::_on_line_selected() {
    const QString id = _selected_id(line_list_);
    const Line* line = id.isEmpty() ? nullptr : project_.line(id);
    // An emptied selection or an unknown id clears the forms, so they never go on showing a line
    // that is no longer selected.
    if (!line) {
        _clear_current_line();
        return;
    }
    // The id must be set before the station list is filled, because _fill_station_list finds its
    // line through _current_line().
    current_line_id_ = id;
    _set_line_form_enabled(true);
    _fill_line_form(*line);
    _fill_station_list(std::nullopt);
}

void LineStationEditorDialog::_clear_current_line() {
    current_line_id_.reset();
    {
        // While filling_ is true the write methods return at once, so emptying the fields does not
        // write empty values into a line. The guard restores the former value when the scope is
        // left.
        const QScopedValueRollback guard(filling_, true);
        line_id_edit_->clear();
        line_name_edit_->clear();
        line_color_picker_->set_color(QStringLiteral("#000000"));
        line_symbol_edit_->clear();
        direction_check_->setChecked(false);
        line_station_group_->setTitle(QStringLiteral("路線に関連する駅情報"));
        station_heading_->setText(station_heading_html(QString()));
        // Clearing the station list would otherwise report a changed selection while the forms are
        // still being emptied.
        const QSignalBlocker blocker(station_list_);
        station_list_->clear();
    }
    _set_line_form_enabled(false);
    station_stack_->setCurrentIndex(0);
    _empty_station_form();
}

void LineStationEditorDialog::_fill_line_form(const Line& line) {
    const QScopedValueRollback guard(filling_, true);
    line_id_edit_->setText(line.line_id);
    line_name_edit_->setText(line.line_name);
    // The colour may be the default standing in for the stored one. Since filling_ is set, showing
    // it does not write it to the line.
    line_color_picker_->set_color(stored_color_or(line.line_color, DEFAULT_LINE_COLOR));
    line_symbol_edit_->setText(line.line_symbol.value_or(QString()));
    direction_check_->setChecked(line.inbound_direction_is_forward_direction);
    // Has to come after the id field is set, because the titles are built from _shown_line(),
    // which reads that field.
    _update_line_texts();
}

void LineStationEditorDialog::_update_line_texts() {
    const Line* line = _shown_line();
    const QString name = line ? line->line_name : QString();
    line_station_group_->setTitle(name + QStringLiteral("に関連する駅情報"));
    station_heading_->setText(station_heading_html(name));
    // The row is redrawn only when the selected line is the one in the form, so another line's row
    // never gets this line's text.
    if (line && _selected_id(line_list_) == line->line_id)
        line_list_->selectedItems().first()->setText(line_item_html(*line));
}

void LineStationEditorDialog::_set_line_form_enabled(bool enabled) {
    line_form_->setEnabled(enabled);
    line_color_picker_->setEnabled(enabled);
    station_list_->setEnabled(enabled);
    add_station_button_->setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------
// Stations

void LineStationEditorDialog::_fill_station_list(const std::optional<QString>& select_id) {
    const Line* line = _current_line();
    {
        // Blocked for the same reason as the line list: the selection set at the end should be the
        // only one that fills the form.
        const QSignalBlocker blocker(station_list_);
        station_list_->clear();
        if (line) {
            for (const LineStation& entry : line->station_list) {
                auto* item = new QListWidgetItem(station_list_);
                item->setData(Qt::UserRole, entry.station_id);
                // An entry whose station has no record still gets a row carrying its id, so that
                // the ids read back after a drag cover the whole station_list.
                if (const Station* station = project_.station(entry.station_id)) {
                    item->setText(station_item_text(*station, entry));
                    style_station_item(item, *station);
                }
            }
        }
    }
    // Without a row no selection can fill the form, so it has to be emptied here directly.
    if (station_list_->count() == 0) {
        station_stack_->setCurrentIndex(1);
        _empty_station_form();
        return;
    }
    station_stack_->setCurrentIndex(0);
    QListWidgetItem* item = select_id ? item_with_id(station_list_, *select_id) : nullptr;
    // With no id given, or one that is not listed, the first station is taken, so a filled list
    // always ends up with a selected row.
    station_list_->setCurrentItem(item ? item : station_list_->item(0));
}

void LineStationEditorDialog::_on_station_selected() {
    _fill_station_form();
}

// Reads everything anew from the project for the selected row. Besides a change of selection,
// track edits, track drags and the running-time calculation call it to bring the form up to date.
void LineStationEditorDialog::_fill_station_form() {
    const QString id = _selected_id(station_list_);
    const Station* station = id.isEmpty() ? nullptr : project_.station(id);
    const LineStation* entry = nullptr;
    // Should a station be listed twice, the first entry is taken, the same one _shown_entry()
    // finds when a change is written back.
    if (const Line* line = _current_line())
        for (const LineStation& e : line->station_list)
            if (e.station_id == id && !entry)
                entry = &e;
    if (!station || !entry) {
        _empty_station_form();
        return;
    }
    const QScopedValueRollback guard(filling_, true);
    // From here on _shown_station() and _shown_entry() lead to this station, so later edits are
    // written to it.
    station_id_edit_->setText(id);
    station_name_edit_->setText(station->station_name);
    station_kana_edit_->setText(station->station_name_kana);
    station_initial_edit_->setText(station->station_initial.value_or(QString()));
    major_check_->setChecked(station->is_major_station);
    signal_check_->setChecked(station->is_signal_station);
    arrival_check_->setChecked(station->show_arrival_time);
    track_name_check_->setChecked(station->show_track_name);
    station_number_edit_->setText(entry->station_number.value_or(QString()));
    // A stored value outside the field's range shows clamped; it is written back only when
    // the user changes this field.
    running_time_spin_->setValue(entry->absolute_standard_running_time.value_or(-1));
    // Must run while the guard above is alive, as the refilled main-track boxes would otherwise
    // write their passing values into the entry.
    _fill_track_widgets(*station, *entry);
    _set_station_form_enabled(true);
}

void LineStationEditorDialog::_fill_track_widgets(const Station& station,
                                                  const LineStation& entry) {
    // Only the track list is blocked here; the two boxes below rely on filling_ being set by the
    // caller.
    const QSignalBlocker blocker(track_list_);
    track_list_->clear();
    for (const QString& id : station.tracks_order) {
        const auto it = station.tracks.find(id);
        // An id in tracks_order without a track gets no row, so a later drag writes the order back
        // without it.
        if (it == station.tracks.end())
            continue;
        auto* item = new QListWidgetItem(track_item_text(it->second), track_list_);
        item->setData(Qt::UserRole, id);
    }
    fill_track_combo(inbound_track_combo_, station, entry.inbound_main_track);
    fill_track_combo(outbound_track_combo_, station, entry.outbound_main_track);
}

void LineStationEditorDialog::_empty_station_form() {
    const QScopedValueRollback guard(filling_, true);
    // The identifier goes first: a change signal that still arrives finds no station.
    station_id_edit_->clear();
    for (QLineEdit* field :
         {station_name_edit_, station_kana_edit_, station_initial_edit_, station_number_edit_})
        field->clear();
    for (QCheckBox* box : {major_check_, signal_check_, arrival_check_, track_name_check_})
        box->setChecked(false);
    running_time_spin_->setValue(-1);
    track_list_->clear();
    inbound_track_combo_->clear();
    outbound_track_combo_->clear();
    _set_station_form_enabled(false);
}

void LineStationEditorDialog::_set_station_form_enabled(bool enabled) {
    station_form_->setEnabled(enabled);
}

void LineStationEditorDialog::_refresh_selected_station_item() {
    const QList<QListWidgetItem*> selected = station_list_->selectedItems();
    const Station* station = _shown_station();
    const LineStation* entry = _shown_entry();
    // The selected row is changed only if it belongs to the station in the form; while the two
    // differ, the row would get the wrong station's text.
    if (selected.isEmpty() || !station || !entry ||
        selected.first()->data(Qt::UserRole).toString() != station->station_id)
        return;
    selected.first()->setText(station_item_text(*station, *entry));
    style_station_item(selected.first(), *station);
}

void LineStationEditorDialog::_select_track(const QString& track_id) {
    // Does nothing when the track is not listed, which leaves the selection as it was.
    if (QListWidgetItem* item = item_with_id(track_list_, track_id))
        track_list_->setCurrentItem(item);
}

// ---------------------------------------------------------------------------------------
// Writes

void LineStationEditorDialog::_write_line_name() {
    Line* line = _shown_line();
    if (filling_ || !line)
        return;
    line->line_name = present_text(line_name_edit_);
    // The name also appears in the group title, the station heading and the line's row, and all
    // three follow each change of the field.
    _update_line_texts();
    window_.mark_modified();
}

void LineStationEditorDialog::_write_line_color(const QString& color) {
    // Uses the current line rather than the id field; _clear_current_line resets that id before it
    // sets the picker to black.
    Line* line = _current_line();
    if (filling_ || !line)
        return;
    line->line_color = color;
    _update_line_texts();
    window_.mark_modified();
}

void LineStationEditorDialog::_write_line_symbol() {
    Line* line = _shown_line();
    if (filling_ || !line)
        return;
    const QString symbol = line_symbol_edit_->text();
    // The symbol is not trimmed, unlike the station's initial: only a truly empty field removes
    // it, and a single blank is stored.
    line->line_symbol = symbol.isEmpty() ? OptString() : OptString(symbol);
    _update_line_texts();
    window_.mark_modified();
}

void LineStationEditorDialog::_write_direction() {
    Line* line = _shown_line();
    if (filling_ || !line)
        return;
    line->inbound_direction_is_forward_direction = direction_check_->isChecked();
    window_.mark_modified();
}

// One changed field writes all of the station's own fields. The record belongs to the project and
// not to a line, so the change also applies on every other line that lists the station.
void LineStationEditorDialog::_write_station() {
    Station* station = _shown_station();
    if (filling_ || !station)
        return;
    station->station_name = present_text(station_name_edit_);
    station->station_name_kana = present_text(station_kana_edit_);
    station->station_initial = trimmed_or_null(station_initial_edit_->text());
    station->is_major_station = major_check_->isChecked();
    station->is_signal_station = signal_check_->isChecked();
    station->show_arrival_time = arrival_check_->isChecked();
    station->show_track_name = track_name_check_->isChecked();
    _refresh_selected_station_item();
    window_.mark_modified();
}

void LineStationEditorDialog::_cut_station_initial() {
    const QString text = station_initial_edit_->text();
    // Counts code points, so a character made of two UTF-16 units is kept whole: "AB" becomes "A".
    // Text that already fits is not set again.
    if (code_point_count(text) > 1)
        station_initial_edit_->setText(left_code_points(text, 1)); // written like any change
}

// The fields of the line's entry are written one by one: the running-time field cannot
// show every stored value, and a main track that names no listed track shows "未設定", so
// writing the whole group on each change would rewrite values nobody touched.

void LineStationEditorDialog::_write_station_number() {
    LineStation* entry = _shown_entry();
    if (filling_ || !entry)
        return;
    // Blank text removes the number, and the refreshed row then shows the name without brackets.
    entry->station_number = trimmed_or_null(station_number_edit_->text());
    _refresh_selected_station_item();
    window_.mark_modified();
}

void LineStationEditorDialog::_write_running_time() {
    LineStation* entry = _shown_entry();
    if (filling_ || !entry)
        return;
    const int value = running_time_spin_->value();
    // Only -1 means no value; 0 is stored as a real running time.
    entry->absolute_standard_running_time = value == -1 ? OptInt() : OptInt(value);
    window_.mark_modified();
}

void LineStationEditorDialog::_write_main_track(bool inbound) {
    LineStation* entry = _shown_entry();
    if (filling_ || !entry)
        return;
    const QComboBox* combo = inbound ? inbound_track_combo_ : outbound_track_combo_;
    // The first row was added with an invalid QVariant, so it clears the main track, while the
    // other rows carry a track id.
    const QVariant value = combo->currentData();
    const OptString track = value.isValid() ? OptString(value.toString()) : OptString();
    (inbound ? entry->inbound_main_track : entry->outbound_main_track) = track;
    window_.mark_modified();
}

// ---------------------------------------------------------------------------------------
// Reordering by drag

void LineStationEditorDialog::_on_lines_reordered() {
    // The rows on screen become the whole order, so an id that had no row drops out of it.
    project_.lines_order = item_ids(line_list_);
    window_.mark_modified();
}

void LineStationEditorDialog::_on_stations_reordered() {
    Line* line = _current_line();
    if (!line)
        return;
    // The rows carry nothing but ids, while the entries also hold numbers, running times and main
    // tracks. So the line's entries are put in order by id rather than rebuilt from the rows.
    reorder_line_stations(*line, item_ids(station_list_));
    window_.mark_modified();
}

void LineStationEditorDialog::_on_tracks_reordered() {
    Station* station = _shown_station();
    if (!station)
        return;
    station->tracks_order = item_ids(track_list_);
    // The main-track boxes list the tracks in tracks_order, so they are filled again to follow the
    // new order.
    _fill_station_form();
    window_.mark_modified();
}

} // namespace tramola
