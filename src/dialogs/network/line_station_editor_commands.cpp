// The commands of the network editor: adding and deleting lines, stations and tracks, and
// deriving the standard running times.

#include "line_station_editor.h"

#include "add_line_dialog.h"
#include "add_station_dialog.h"
#include "network_texts.h"
#include "track_dialogs.h"

#include "common/project_window.h"
#include "common/prompts.h"
#include "core/network_edits.h"
#include "core/running_time.h"

#include <QLineEdit>
#include <QListWidget>

namespace tramola {

namespace {

// Anything but an explicit Yes counts as a refusal, including closing the box. No is the default
// button, so pressing Enter at once leaves the project as it is.
bool confirmed(QWidget* parent, const QString& title, const QString& text) {
    return prompts().question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

void LineStationEditorDialog::_on_add_line() {
    AddLineDialog dialog(this, project_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The project is changed only after the dialog was accepted. Passing the new id on to
    // _fill_line_list makes the new line the selected one, and that selection fills the forms.
    add_line(project_, dialog.line_id(), dialog.line_name());
    window_.mark_modified();
    _fill_line_list(dialog.line_id());
}

void LineStationEditorDialog::_on_add_station() {
    if (!_current_line())
        return;
    // A non-null _current_line() means that current_line_id_ holds a value, so it can be
    // dereferenced here. The id is copied because it is used again after the dialog has run.
    const QString line_id = *current_line_id_;
    AddStationDialog dialog(this, project_, line_id);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString station_id;
    if (dialog.is_new_station()) {
        station_id = dialog.station_id();
        // The station record is stored before the line refers to it, because the list and the form
        // both look the station up by its id. A record already held under the same id is replaced.
        project_.stations.insert_or_assign(
            station_id, make_station(station_id, dialog.station_name(), dialog.station_name_kana(),
                                     dialog.track_batch()));
    } else {
        station_id = dialog.chosen_station_id();
    }
    // A false result is reported as the station being on this line already. The station list is
    // then neither refilled nor given a new selection.
    if (!append_line_station(project_, line_id, station_id)) {
        prompts().warning(this, QStringLiteral("エラー"),
                          QStringLiteral("選択された駅は編集中の路線に登録済みです。"));
        return;
    }
    _fill_station_list(station_id);
    window_.mark_modified();
}

void LineStationEditorDialog::_on_add_track() {
    Station* station = _shown_station();
    if (!station)
        return;
    // Only the id is kept across the modal dialog; the station is looked up again afterwards, and
    // if it is gone nothing is written.
    const QString station_id = station->station_id;
    AddTrackDialog dialog(this, *station);
    if (dialog.exec() != QDialog::Accepted)
        return;
    station = project_.station(station_id);
    if (!station)
        return;
    add_track(*station, dialog.track_id(), dialog.track_name(), dialog.track_short_name());
    // Refilling the whole form rebuilds the track list and both main-track boxes, so the new track
    // can be chosen as a main track at once.
    _fill_station_form();
    window_.mark_modified();
}

void LineStationEditorDialog::_on_edit_track() {
    const Station* station = _shown_station();
    const QString track_id = _selected_id(track_list_);
    // The contains check is needed before the call of at() below, which throws for a missing key.
    // The same check is repeated on the fresh lookup after the dialog.
    if (!station || track_id.isEmpty() || !station->tracks.contains(track_id))
        return;
    const QString station_id = station->station_id;
    const Track& track = station->tracks.at(track_id);
    EditTrackDialog dialog(this, track_id, track.track_name, track.track_short_name);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Station* edited = project_.station(station_id);
    if (!edited || !edited->tracks.contains(track_id))
        return;
    Track& target = edited->tracks.at(track_id);
    target.track_name = dialog.track_name();
    target.track_short_name = dialog.track_short_name();
    _fill_station_form();
    // The refill cleared the track list and with it the selection, so the edited track is selected
    // again.
    _select_track(track_id);
    window_.mark_modified();
}

void LineStationEditorDialog::_on_delete_track() {
    const Station* station = _shown_station();
    const QString track_id = _selected_id(track_list_);
    if (!station || track_id.isEmpty())
        return;
    const QString station_id = station->station_id;
    if (!confirmed(this, QStringLiteral("発着番線の削除"),
                   QStringLiteral("この駅から選択中の発着番線を削除しますか？\n"
                                  "発着番線を削除すると、時刻表の列車に設定されているこの"
                                  "発着番線の情報も失われます。")))
        return;
    // The deletion gets the project and not just the station, since trains in the timetable can
    // refer to the track, as the question tells the user.
    delete_track(project_, station_id, track_id);
    _fill_station_form();
    window_.mark_modified();
}

void LineStationEditorDialog::_on_delete_station() {
    const Line* line = _current_line();
    const QString station_id = _selected_id(station_list_);
    if (!line || station_id.isEmpty() || !project_.station(station_id))
        return;
    const QString line_id = line->line_id;
    const QString line_name = _line_name_or_id(*line);
    // A station that starts or ends a partial segment is refused before any question is asked, so
    // the user never confirms a deletion that cannot happen.
    if (station_bounds_segment_on_line(project_, line_id, station_id)) {
        prompts().warning(this, QStringLiteral("エラー"),
                          QStringLiteral("この駅は運行系統で部分区間の始点または終点として"
                                         "設定されているため削除できません"));
        return;
    }
    if (!confirmed(this, QStringLiteral("駅の削除"),
                   QStringLiteral("「%1」からこの駅を削除しますか？\n"
                                  "駅を削除すると、時刻表の列車に設定されているこの駅の"
                                  "発着時刻も削除されます。")
                       .arg(line_name)))
        return;
    // The second question appears only when no other line lists the station, because its record is
    // then lost as well. A station on two lines is confirmed once, a station on this line alone
    // twice.
    if (!station_listed_by_other_line(project_, line_id, station_id) &&
        !confirmed(this, QStringLiteral("確認"),
                   QStringLiteral("この駅は「%1」以外の路線には登録されていません。"
                                  "このまま削除を実行すると駅情報は全て失われます。\n"
                                  "よろしいですか？")
                       .arg(line_name)))
        return;
    delete_station_from_line(project_, line_id, station_id);
    // Without an id to select, the first remaining station is selected, or the empty page is shown
    // when none is left.
    _fill_station_list(std::nullopt);
    window_.mark_modified();
}

void LineStationEditorDialog::_on_delete_line() {
    if (!_current_line())
        return;
    const QString line_id = *current_line_id_;
    if (!confirmed(this, QStringLiteral("路線の削除"),
                   QStringLiteral("この路線を削除しますか？\n"
                                  "この路線を削除すると、時刻表からはこの路線内の発着時刻が"
                                  "全て削除され、この路線のみに登録されている駅の情報も"
                                  "失われます。")))
        return;
    delete_line(project_, line_id);
    // The deleted line's id must not stay current. With no id to select, _fill_line_list also ends
    // in _clear_current_line, so no line is selected afterwards even when others remain.
    current_line_id_.reset();
    _fill_line_list(std::nullopt);
    window_.mark_modified();
}

void LineStationEditorDialog::_on_calc_running_time() {
    const Line* line = _current_line();
    if (!line)
        return;
    const QString line_id = line->line_id;
    const QString question =
        _line_name_or_id(*line) + QStringLiteral("の各駅の起点からの基準運転時分を計算しますか？\n"
                                                 "既に入力されている値は上書きされます。");
    if (prompts().question(this, QStringLiteral("確認"), question,
                           QMessageBox::Ok | QMessageBox::Cancel,
                           QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    const QString done = QStringLiteral("基準運転時分の計算が完了しました。");
    // A line without stations has nothing to calculate: it gets the completion message, but the
    // project is not marked as modified.
    if (line->station_list.isEmpty()) {
        prompts().information(this, QStringLiteral("情報"), done);
        return;
    }
    // On failure the user is told that a section lacks the times needed, and the form is not
    // reloaded.
    if (!apply_standard_running_times(project_, line_id)) {
        prompts().critical(this, QStringLiteral("エラー"),
                           QStringLiteral("基準運転時分の算出に必要な時刻が入力されていない"
                                          "区間が存在します"));
        return;
    }
    window_.mark_modified();
    // The calculation writes to the project behind the form, so the form is read again to show the
    // selected station's new running time.
    _fill_station_form();
    prompts().information(this, QStringLiteral("情報"), done);
}

} // namespace tramola
