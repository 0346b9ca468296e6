/*
 * Runs the line and station editor against a small network with lines L1 and L2 that share
 * stations. Tests select rows, type into fields, move model rows or call the editor's handlers
 * directly, then compare the widgets with the project and with the fake window's count of
 * modifications. Answers and handlers for modal boxes are set before the call that opens them.
 * Since the fields show the selected line and station, a row has to be selected before its fields
 * or handlers are used.
 */
#include "../core/network_fixture.h"
#include "editor_test_support.h"
#include "widget_test_support.h"

#include "common/project_window.h"
#include "common/widgets.h"
#include "dialogs/network/add_line_dialog.h"
#include "dialogs/network/add_station_dialog.h"
#include "dialogs/network/line_station_editor.h"
#include "dialogs/network/track_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

using namespace tramola;
using tramola::testing::combo_texts;
using tramola::testing::FakeProjectWindow;
using tramola::testing::FakePrompts;
using tramola::testing::list_texts;
using tramola::testing::make_network_project;
using tramola::testing::stop_keys;
using tramola::testing::type_text;
using tramola::testing::when_modal;

namespace {

// The order of the members is needed: the dialog refers to the project and the window, so it is
// built after them and destroyed before them.
struct Editor {
    // The project is taken over by value, so the dialog changes this struct's copy. Tests must
    // look at its project member and not at the object they passed in.
    explicit Editor(TramolaProject p = make_network_project())
        : project(std::move(p)), dialog(&window, window, project) {}
    TramolaProject project;
    FakeProjectWindow window;
    LineStationEditorDialog dialog;
};

void select_row(QListWidget* list, int row) {
    list->setCurrentRow(row);
}

// Uses key events, so the field reports edits as it would for a user and the editor writes after
// each of them.
void replace_text(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    type_text(field, text);
}

// Looks an entry up by its position in the line, so after a move or a deletion the same row may
// name another station. The reference points into the project's list and should not be kept across
// such a change. An unknown line throws.
const LineStation& entry(const TramolaProject& p, const char* line, int row) {
    return p.lines.at(QString::fromLatin1(line)).station_list.at(row);
}

} // namespace

TEST(LineStationEditorTest, StartsOnTheFirstLineAndItsFirstStation) {
    Editor e;
    EXPECT_EQ(e.dialog.windowTitle(), "路線・駅情報");
    EXPECT_EQ(e.dialog.size(), QSize(960, 640));
    EXPECT_EQ(e.dialog.right_stack()->currentIndex(), 1);
    EXPECT_EQ(e.dialog.tabs()->currentIndex(), 0);
    EXPECT_EQ(e.dialog.current_line_id(), "L1");
    EXPECT_EQ(e.dialog.line_name_edit()->text(), "線L1");
    EXPECT_EQ(e.dialog.station_heading()->text(), "<b>線L1の駅</b>");
    EXPECT_EQ(e.dialog.line_station_group()->title(), "線L1に関連する駅情報");
    EXPECT_EQ(list_texts(e.dialog.station_list()), QStringList({"A駅", "B駅", "C駅", "D駅"}));
    EXPECT_EQ(e.dialog.station_id_edit()->text(), "A");
    // The tracks are listed in the station's order after one entry for "not set", so a track's
    // place in the combo is one higher than in the track list.
    EXPECT_EQ(combo_texts(e.dialog.inbound_track_combo()), QStringList({"未設定", "1番", "2番"}));
    EXPECT_EQ(e.dialog.inbound_track_combo()->currentText(), "2番");
    EXPECT_EQ(e.dialog.outbound_track_combo()->currentText(), "1番");
    // An unset running time shows as text instead of a number; the spin box keeps -1 for it.
    EXPECT_EQ(e.dialog.running_time_spin()->text(), "未設定");
    EXPECT_EQ(e.window.modified_calls, 0); // filling writes nothing

    // The braces matter: with round ones this line would declare a function instead of an object.
    Editor empty{TramolaProject()};
    EXPECT_EQ(empty.dialog.right_stack()->currentIndex(), 0);
    EXPECT_FALSE(empty.dialog.line_name_edit()->isEnabled());
}

TEST(LineStationEditorTest, LineFieldsAreWrittenOnEveryChange) {
    FakePrompts prompts;
    Editor e;
    // The same item is checked after each edit, so the editor must update it in place and not
    // rebuild the list.
    QListWidgetItem* item = e.dialog.line_list()->item(0);
    // The project keeps the name as typed, while the list and the heading display rich text and
    // need it escaped.
    replace_text(e.dialog.line_name_edit(), QStringLiteral("本線<i>"));
    EXPECT_EQ(e.project.lines.at("L1").line_name, "本線<i>");
    EXPECT_EQ(item->text(), "本線&lt;i&gt;");
    EXPECT_EQ(e.dialog.station_heading()->text(), "<b>本線&lt;i&gt;の駅</b>");
    EXPECT_GE(e.window.modified_calls, 4); // once per keystroke

    // A single blank is a symbol like any other: it is stored and shown in brackets. Removing it
    // further down gives null.
    type_text(e.dialog.line_symbol_edit(), QStringLiteral(" "));
    EXPECT_EQ(e.project.lines.at("L1").line_symbol, " ");
    EXPECT_EQ(item->text(), "<font color='#333333'><b>[ ]</b></font> 本線&lt;i&gt;");

    // The picked colour is stored in lower case, "#AA0000" as "#aa0000", whatever form it was
    // given in.
    prompts.color_answers.push_back(QColor("#AA0000"));
    e.dialog.line_color_picker()->findChild<QPushButton*>()->click();
    EXPECT_EQ(e.project.lines.at("L1").line_color, "#aa0000");
    EXPECT_EQ(item->text(), "<font color='#aa0000'><b>[ ]</b></font> 本線&lt;i&gt;");

    // An emptied name is stored as an empty string, but an emptied symbol as null. With both gone,
    // the item has no brackets and the heading drops the line's part.
    replace_text(e.dialog.line_name_edit(), QString());
    QTest::keyClick(e.dialog.line_symbol_edit(), Qt::Key_Backspace);
    EXPECT_EQ(e.project.lines.at("L1").line_name, "");
    EXPECT_EQ(e.project.lines.at("L1").line_symbol, std::nullopt);
    EXPECT_EQ(item->text(), "");
    EXPECT_EQ(e.dialog.station_heading()->text(), "<b>駅</b>");

    e.dialog.direction_check()->setChecked(false);
    EXPECT_FALSE(e.project.lines.at("L1").inbound_direction_is_forward_direction);
}

TEST(LineStationEditorTest, StationFieldsAreSharedAndLineEntriesAreNot) {
    Editor e;
    // Name, initial and the major mark belong to the station record, which the lines share. The
    // station number belongs to this line's entry.
    select_row(e.dialog.station_list(), 2); // C
    type_text(e.dialog.station_name_edit(), QStringLiteral("中央"));
    type_text(e.dialog.station_initial_edit(), QStringLiteral("ab"));
    e.dialog.major_check()->setChecked(true);
    type_text(e.dialog.station_number_edit(), QStringLiteral(" K03 "));
    const Station& c = e.project.stations.at("C");
    EXPECT_EQ(c.station_name, "C駅中央");
    EXPECT_EQ(c.station_initial, "ab");
    EXPECT_TRUE(c.is_major_station);
    // The number is stored without its outer blanks.
    EXPECT_EQ(entry(e.project, "L1", 2).station_number, "K03");
    EXPECT_EQ(e.dialog.station_list()->item(2)->text(), "[K03] C駅中央");
    EXPECT_TRUE(e.dialog.station_list()->item(2)->font().bold());

    // The signal is sent by hand in place of leaving the field. Until then both characters are
    // kept in the project, and afterwards field and record are cut to the first one.
    Q_EMIT e.dialog.station_initial_edit()->editingFinished();
    EXPECT_EQ(e.dialog.station_initial_edit()->text(), "a");
    EXPECT_EQ(c.station_initial, "a");
    // An initial made of blanks alone is stored as null, unlike a line symbol.
    replace_text(e.dialog.station_initial_edit(), QStringLiteral("  "));
    EXPECT_EQ(c.station_initial, std::nullopt);

    select_row(e.dialog.line_list(), 1); // L2 lists C first
    EXPECT_EQ(e.dialog.station_name_edit()->text(), "C駅中央");
    EXPECT_TRUE(e.dialog.major_check()->isChecked());
    // L2 has its own entry for the station, so the number typed under L1 must not turn up here.
    EXPECT_EQ(e.dialog.station_number_edit()->text(), "");
    EXPECT_EQ(e.dialog.outbound_track_combo()->currentText(), "3番");
    EXPECT_EQ(entry(e.project, "L2", 0).station_number, std::nullopt);
}

TEST(LineStationEditorTest, EntryFieldsAreWrittenOneByOne) {
    TramolaProject project = make_network_project();
    LineStation& a = project.lines.at("L1").station_list[0];
    a.absolute_standard_running_time = 90000;         // beyond the field's range
    a.inbound_main_track = QStringLiteral("missing"); // names no track
    Editor e(std::move(project));
    // The field limits 90000 to its maximum of 86400. That is a matter of display and must not be
    // written back.
    EXPECT_EQ(e.dialog.running_time_spin()->value(), 86400);
    EXPECT_EQ(e.dialog.inbound_track_combo()->currentText(), "未設定");

    // Editing two other fields of the same entry must leave 90000 and "missing" as they are, so a
    // change may write just its own field and not the whole form.
    type_text(e.dialog.station_number_edit(), QStringLiteral("1"));
    e.dialog.outbound_track_combo()->setCurrentIndex(0);
    const LineStation& stored = entry(e.project, "L1", 0);
    EXPECT_EQ(stored.station_number, "1");
    EXPECT_EQ(stored.outbound_main_track, std::nullopt);
    EXPECT_EQ(stored.absolute_standard_running_time, 90000);
    EXPECT_EQ(stored.inbound_main_track, "missing");

    // The value -1 stands for "not set" and is stored as null, which keeps it apart from a real
    // time of 0.
    e.dialog.running_time_spin()->setValue(-1);
    EXPECT_EQ(e.dialog.running_time_spin()->text(), "未設定");
    EXPECT_EQ(stored.absolute_standard_running_time, std::nullopt);
    // A value in range goes straight to the record in place of the null.
    e.dialog.running_time_spin()->setValue(75);
    EXPECT_EQ(stored.absolute_standard_running_time, 75);
}

TEST(LineStationEditorTest, DraggingReordersLinesStationsAndTracks) {
    Editor e;
    // The time is written straight into the project to mark B's entry and does not count as a
    // modification.
    e.project.lines.at("L1").station_list[1].absolute_standard_running_time = 120;
    QAbstractItemModel* stations = e.dialog.station_list()->model();
    // Moves row 1 in front of row 0, as a drag would. The entry must move as a whole: B arrives in
    // row 0 with its 120, and the station pushed down stays without a time.
    ASSERT_TRUE(stations->moveRows(QModelIndex(), 1, 1, QModelIndex(), 0));
    EXPECT_EQ(entry(e.project, "L1", 0).station_id, "B");
    EXPECT_EQ(entry(e.project, "L1", 0).absolute_standard_running_time, 120);
    EXPECT_EQ(entry(e.project, "L1", 1).absolute_standard_running_time, std::nullopt);

    QAbstractItemModel* lines = e.dialog.line_list()->model();
    ASSERT_TRUE(lines->moveRows(QModelIndex(), 1, 1, QModelIndex(), 0));
    EXPECT_EQ(e.project.lines_order, QStringList({"L2", "L1"}));

    // The row selects the station whose tracks are shown, so B is chosen at its new place.
    select_row(e.dialog.station_list(), 0); // B, tracks 1 and 2
    QAbstractItemModel* tracks = e.dialog.track_list()->model();
    ASSERT_TRUE(tracks->moveRows(QModelIndex(), 1, 1, QModelIndex(), 0));
    EXPECT_EQ(e.project.stations.at("B").tracks_order, QStringList({"2", "1"}));
    EXPECT_EQ(combo_texts(e.dialog.inbound_track_combo()), QStringList({"未設定", "2番", "1番"}));
    // The choice follows the track and not the position: track 2 was at index 2 of the combo and
    // is now at index 1, still selected.
    EXPECT_EQ(e.dialog.inbound_track_combo()->currentText(), "2番");
    // One modification for each of the three moves; selecting rows adds nothing.
    EXPECT_EQ(e.window.modified_calls, 3);
}

TEST(LineStationEditorTest, DeletingATrackClearsMainTracksOnEveryLine) {
    FakePrompts prompts;
    Editor e;
    select_row(e.dialog.station_list(), 2); // C: outbound main track 1 on L1, inbound on L2
    select_row(e.dialog.track_list(), 0);
    // The first answer refuses, so the first call must leave the track in place and the second one
    // deletes it.
    prompts.question_answers = {QMessageBox::No, QMessageBox::Yes};
    e.dialog._on_delete_track();
    EXPECT_TRUE(e.project.stations.at("C").tracks.contains("1"));
    EXPECT_EQ(prompts.calls[0].title, "発着番線の削除");
    EXPECT_EQ(prompts.calls[0].default_button, QMessageBox::No);

    e.dialog._on_delete_track();
    EXPECT_FALSE(e.project.stations.at("C").tracks.contains("1"));
    EXPECT_EQ(list_texts(e.dialog.track_list()), QStringList({"2番", "3番"}));
    // The deleted track was the main track here, so the reference is cleared and does not go on
    // naming a missing track.
    EXPECT_EQ(e.dialog.outbound_track_combo()->currentText(), "未設定");
    // The other line refers to the same station, so its inbound main track has to be cleared too.
    select_row(e.dialog.line_list(), 1);
    EXPECT_EQ(e.dialog.inbound_track_combo()->currentText(), "未設定");
    // The refused attempt is not counted, and clearing references on two lines is part of the one
    // deletion.
    EXPECT_EQ(e.window.modified_calls, 1);
}

TEST(LineStationEditorTest, DeletingStationsAsksAndCascades) {
    FakePrompts prompts;
    Editor e;
    select_row(e.dialog.station_list(), 1); // B starts s3 on L1
    // Where a segment starts or ends at the station on this line, the editor warns and stops
    // without asking anything.
    e.dialog._on_delete_station();
    ASSERT_EQ(prompts.of_kind("warning").size(), 1);
    EXPECT_EQ(prompts.calls[0].text,
              "この駅は運行系統で部分区間の始点または終点として設定されているため削除できません");

    // C lies inside L1 and starts s2 on L2: it can go from L1, after one question.
    prompts.calls.clear();
    select_row(e.dialog.station_list(), 2);
    prompts.question_answers = {QMessageBox::Yes};
    e.dialog._on_delete_station();
    ASSERT_EQ(prompts.calls.size(), 1);
    EXPECT_EQ(prompts.calls[0].title, "駅の削除");
    EXPECT_TRUE(prompts.calls[0].text.startsWith("「線L1」からこの駅を削除しますか？\n"));
    EXPECT_EQ(list_texts(e.dialog.station_list()), QStringList({"A駅", "B駅", "D駅"}));
    // After a deletion the first station of the line is selected.
    EXPECT_EQ(e.dialog.station_id_edit()->text(), "A");
    // L2 still lists the station, so its record stays and no second question is needed.
    EXPECT_TRUE(e.project.stations.contains("C"));
    // The train has no stop at the removed station any more, while its stop under the segment
    // "gone" is kept.
    EXPECT_EQ(stop_keys(*e.project.routes.at("R2").master_train("outbound", "T3")),
              QStringList({"s3:B", "s3:D", "gone:D"}));

    // E is on L2 only: a second question, and No keeps everything.
    select_row(e.dialog.line_list(), 1);
    select_row(e.dialog.station_list(), 1);
    prompts.calls.clear();
    prompts.question_answers = {QMessageBox::Yes, QMessageBox::No};
    e.dialog._on_delete_station();
    ASSERT_EQ(prompts.calls.size(), 2);
    EXPECT_EQ(prompts.calls[1].title, "確認");
    EXPECT_EQ(prompts.calls[1].text,
              "この駅は「線L2」以外の路線には登録されていません。このまま削除を実行すると"
              "駅情報は全て失われます。\nよろしいですか？");
    // Nothing may be removed until both questions are answered: after Yes and No the line still
    // has its 3 entries and the train its 3 stops.
    EXPECT_EQ(e.project.lines.at("L2").station_list.size(), 3);
    EXPECT_EQ(e.project.routes.at("R1").master_train("inbound", "T2")->stops.size(), 3);

    prompts.question_answers = {QMessageBox::Yes, QMessageBox::Yes};
    // The same station is still selected, so the call can be repeated with both answers Yes. Its
    // record then goes too, because no line lists it.
    e.dialog._on_delete_station();
    EXPECT_FALSE(e.project.stations.contains("E"));
    EXPECT_EQ(list_texts(e.dialog.station_list()), QStringList({"C駅", "F駅"}));
    // Two stations were deleted; the warning and the refused attempt do not count.
    EXPECT_EQ(e.window.modified_calls, 2);
}

TEST(LineStationEditorTest, DeletingTheLastLineShowsThePlaceholder) {
    FakePrompts prompts;
    Editor e;
    prompts.question_answers = {QMessageBox::Yes, QMessageBox::Yes};
    e.dialog._on_delete_line();
    EXPECT_EQ(prompts.calls[0].title, "路線の削除");
    // Deleting a line leaves none selected, even though another one remains. The station side is
    // then disabled and its fields go back to neutral values.
    EXPECT_EQ(e.dialog.current_line_id(), std::nullopt);
    EXPECT_EQ(e.dialog.line_list()->count(), 1);
    EXPECT_TRUE(e.dialog.line_list()->selectedItems().isEmpty());
    EXPECT_FALSE(e.dialog.station_list()->isEnabled());
    EXPECT_EQ(e.dialog.station_heading()->text(), "<b>駅</b>");
    EXPECT_EQ(e.dialog.line_color_picker()->get_color(), "#000000");
    EXPECT_FALSE(e.dialog.station_form()->isEnabled());

    // The handler works on the current line, and after the first deletion there is none until a
    // row is selected.
    select_row(e.dialog.line_list(), 0);
    e.dialog._on_delete_line();
    EXPECT_TRUE(e.project.lines.empty());
    // With the last line gone the editor shows the same page as for an empty project.
    EXPECT_EQ(e.dialog.right_stack()->currentIndex(), 0);
    EXPECT_EQ(e.window.modified_calls, 2);
}

TEST(LineStationEditorTest, AddingDialogsMakeTheRecords) {
    FakePrompts prompts;
    Editor e;
    // The handler must be in place before the call below, which opens the dialog and returns after
    // it has closed.
    when_modal<AddLineDialog>([](AddLineDialog* d) {
        type_text(d->id_edit(), QStringLiteral(" L3 "));
        type_text(d->name_edit(), QStringLiteral("新線"));
        d->add_button()->click();
    });
    e.dialog._on_add_line();
    // The identifier was typed with blanks around it and is stored without them.
    EXPECT_EQ(e.project.lines_order, QStringList({"L1", "L2", "L3"}));
    EXPECT_EQ(e.dialog.current_line_id(), "L3");
    EXPECT_EQ(e.dialog.line_list()->currentRow(), 2);
    EXPECT_EQ(e.dialog.station_stack()->currentIndex(), 1); // the empty-line placeholder

    when_modal<AddStationDialog>([](AddStationDialog* d) {
        type_text(d->id_edit(), QStringLiteral("G"));
        type_text(d->name_edit(), QStringLiteral("G駅"));
        d->add_button()->click();
    });
    e.dialog._on_add_station();
    // A new station comes with tracks 1 and 2, and its entry takes 1 as outbound and 2 as inbound
    // main track.
    EXPECT_EQ(entry(e.project, "L3", 0).outbound_main_track, "1");
    EXPECT_EQ(entry(e.project, "L3", 0).inbound_main_track, "2");
    EXPECT_EQ(e.dialog.station_id_edit()->text(), "G");

    when_modal<AddTrackDialog>([](AddTrackDialog* d) {
        type_text(d->id_edit(), QStringLiteral("3"));
        d->add_button()->click();
    });
    e.dialog._on_add_track();
    // A track added without a name is listed by its identifier.
    EXPECT_EQ(list_texts(e.dialog.track_list()), QStringList({"1番", "2番", "3"}));
    // Adding a track leaves no row selected, so one is chosen below before the edit dialog is
    // opened.
    EXPECT_TRUE(e.dialog.track_list()->selectedItems().isEmpty());
    // The new track changes what the combos offer, and that must not disturb the stored choice.
    EXPECT_EQ(entry(e.project, "L3", 0).inbound_main_track, "2");

    select_row(e.dialog.track_list(), 2);
    when_modal<EditTrackDialog>([](EditTrackDialog* d) {
        replace_text(d->name_edit(), QStringLiteral(" 3番 "));
        d->ok_button()->click();
    });
    e.dialog._on_edit_track();
    // The track name loses its outer blanks on the way into the project.
    EXPECT_EQ(e.project.stations.at("G").tracks.at("3").track_name, "3番");
    EXPECT_EQ(e.dialog.track_list()->currentRow(), 2);

    // C is listed by L2; adding it to L2 (through L1) is refused after the dialog.
    select_row(e.dialog.line_list(), 1);
    when_modal<AddStationDialog>([](AddStationDialog* d) {
        d->existing_radio()->setChecked(true);
        // Picks an existing station by its place in the combo; the dialog accepts it, and the
        // check against the edited line comes afterwards.
        d->station_combo()->setCurrentIndex(2); // C
        d->add_button()->click();
    });
    e.dialog._on_add_station();
    ASSERT_EQ(prompts.of_kind("warning").size(), 1);
    EXPECT_EQ(prompts.of_kind("warning")[0].text, "選択された駅は編集中の路線に登録済みです。");
    EXPECT_EQ(e.project.lines.at("L2").station_list.size(), 3);
    // The line, the station, the track and the renamed track make four; the refused station adds
    // nothing.
    EXPECT_EQ(e.window.modified_calls, 4);
}

TEST(LineStationEditorTest, RunningTimesAreComputedAllOrNothing) {
    FakePrompts prompts;
    TramolaProject project = make_network_project();
    // L2 (C E F) gets times from T1 (outbound, C..F); T2 runs the other way.
    auto set_times = [](MasterTrain& train, QStringList times) {
        // Hands out the times in order to the train's stops on segment s2, so the list must hold
        // at least as many times as there are such stops.
        for (Stop& stop : train.stops)
            if (stop.segment_id == "s2")
                stop.departure_time = times.takeFirst();
    };
    Route& r1 = project.routes.at("R1");
    set_times(*r1.master_train("outbound", "T1"), {"10:00:00", "10:03:00", "10:07:00"});
    // The value 5 marks entries that have not been written, so both a cancelled and a completed
    // calculation can be recognised.
    for (LineStation& s : project.lines.at("L2").station_list)
        s.absolute_standard_running_time = 5;
    Editor e(std::move(project));
    select_row(e.dialog.line_list(), 1);

    prompts.question_answers = {QMessageBox::Cancel};
    e.dialog._on_calc_running_time();
    EXPECT_EQ(prompts.calls[0].title, "確認");
    EXPECT_EQ(prompts.calls[0].text, "線L2の各駅の起点からの基準運転時分を計算しますか？\n"
                                     "既に入力されている値は上書きされます。");
    EXPECT_EQ(prompts.calls[0].default_button, QMessageBox::Cancel);
    EXPECT_EQ(entry(e.project, "L2", 2).absolute_standard_running_time, 5);

    prompts.question_answers = {QMessageBox::Ok};
    // The times count from the line's first station: 10:00:00 gives 0, 10:03:00 gives 180 and
    // 10:07:00 gives 420 seconds.
    e.dialog._on_calc_running_time();
    EXPECT_EQ(prompts.of_kind("information").size(), 1);
    EXPECT_EQ(entry(e.project, "L2", 0).absolute_standard_running_time, 0);
    EXPECT_EQ(entry(e.project, "L2", 1).absolute_standard_running_time, 180);
    EXPECT_EQ(entry(e.project, "L2", 2).absolute_standard_running_time, 420);
    // The first station is selected, so its field has to be refreshed from the old 5 to the new 0.
    EXPECT_EQ(e.dialog.running_time_spin()->value(), 0);
    // The cancelled run is not counted, and three written entries make a single modification.
    EXPECT_EQ(e.window.modified_calls, 1);

    // L1 has no times at all: the error box, nothing written, nothing marked.
    select_row(e.dialog.line_list(), 0);
    prompts.question_answers = {QMessageBox::Ok};
    e.dialog._on_calc_running_time();
    ASSERT_EQ(prompts.of_kind("critical").size(), 1);
    EXPECT_EQ(prompts.of_kind("critical")[0].text,
              "基準運転時分の算出に必要な時刻が入力されていない区間が存在します");
    // One section without times is enough to refuse the whole line, so even the first station does
    // not get its 0.
    EXPECT_EQ(entry(e.project, "L1", 0).absolute_standard_running_time, std::nullopt);
    EXPECT_EQ(e.window.modified_calls, 1);

    // A line without stations: the completion note only.
    add_line(e.project, "L9", "空線");
    // The line was put into the project without the editor's help, so its list item is made by
    // hand. The identifier goes into UserRole, where the editor finds which line a row stands for.
    e.dialog.line_list()->addItem(QStringLiteral("空線"));
    e.dialog.line_list()->item(2)->setData(Qt::UserRole, QStringLiteral("L9"));
    select_row(e.dialog.line_list(), 2);
    prompts.question_answers = {QMessageBox::Ok};
    e.dialog._on_calc_running_time();
    // With nothing to compute the run still ends with the note, but the project is not marked as
    // modified.
    EXPECT_EQ(prompts.of_kind("information").size(), 2);
    EXPECT_EQ(e.window.modified_calls, 1);
}
