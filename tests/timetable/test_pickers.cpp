// The grid's pickers, popups and dialogs on the two-diagram fixture (two_diagram_grid.h).
#include "timetable/commands/duplicate_dialog.h"
#include "timetable/pickers/operation_picker.h"
#include "timetable/pickers/pickers.h"
#include "timetable/pickers/subsequent_train_dialog.h"
#include "two_diagram_grid.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace tramola;

namespace {

// Ids of the fixture's data: W is the diagram the helpers below fall back on, R1 the route they
// look in, and OUT the direction text the dialogs are opened with.
const QString W = QStringLiteral("W");
const QString R1 = QStringLiteral("R1");
const QString OUT = QStringLiteral("outbound");

// Ties the dialogs to the project they edit. The accessors look a train up again on each call and
// hand out references, so a check written after a dialog call, an undo or a redo sees the data as
// it is then, not a copy from before.
class Pickers : public tramola::testing::TwoDiagramGrid {
protected:
    RouteDiagramTrains& rdt(const QString& diagram = W) {
        return project.route(R1)->trains_by_diagram[diagram];
    }
    // A train is kept in two places: this record holds what belongs to one diagram (operations,
    // subsequent trains, to_be_saved), while master() holds what the route's train has in common,
    // such as its stops. at() adds no entry, so a mistyped id cannot pass as an empty train.
    DiagramTrain& record(const QString& id, const QString& diagram = W) {
        return rdt(diagram).outbound_trains.at(id);
    }
    MasterTrain& master(const QString& id) { return project.route(R1)->outbound_trains.at(id); }
    // Column 5 has to lie behind the fixture's real trains. A fixture with more trains would break
    // this, which the first test using it guards by asserting that to_be_saved is false.
    QString placeholder() const { return model->train_ids().at(5); }
    QStringList operation_ids(const QString& id) {
        QStringList out;
        // An entry without an operation still takes its place in the result, as <unset>, so one
        // comparison covers order, count and unset entries.
        for (const OperationAssignment& a : record(id).operations)
            out << a.operation_id.value_or(QStringLiteral("<unset>"));
        return out;
    }
};

TEST_F(Pickers, OperationPopupShowsTheEntriesWithTheirGroups) {
    OperationPickerDialog popup(&view, *model, W, R1, OUT, QStringLiteral("t1"));
    ASSERT_EQ(popup.list()->count(), 2);
    const OperationItemWidget* first = popup.item_widget(0);
    const OperationItemWidget* second = popup.item_widget(1);
    // The titles count positions from 1, not operations, which is why a move has to give the
    // entries new titles.
    EXPECT_EQ(first->group_box()->title(), QStringLiteral("1つ目の運用"));
    EXPECT_EQ(second->group_box()->title(), QStringLiteral("2つ目の運用"));
    EXPECT_EQ(first->group_combo()->currentText(), QStringLiteral("A組"));
    EXPECT_EQ(first->op_combo()->currentText(), QStringLiteral("A01"));
    EXPECT_EQ(second->op_combo()->currentText(), QStringLiteral("A02"));
    EXPECT_FALSE(first->reversed_cb()->isChecked());
    EXPECT_TRUE(second->reversed_cb()->isChecked());
    // Opening must not write: filling the combos sets their current entries too, and a popup
    // taking that for a user's choice would leave a step here.
    EXPECT_FALSE(history.can_undo());
}

// Follows an unset entry through its whole life: written to the project with a step of its own,
// taken out again on closing without a step, and brought back by redo.
TEST_F(Pickers, AddedEntryIsOneStepAndEscapeRemovesItUnrecorded) {
    OperationPickerDialog popup(&view, *model, W, R1, OUT, QStringLiteral("t1"));
    popup.show();
    QSignalSpy changes(model, &TimetableModel::dataChanged);
    popup.add_item();
    popup.sync_operations_to_project();
    EXPECT_EQ(operation_ids("t1"), (QStringList{QStringLiteral("op1"), QStringLiteral("op2"),
                                                QStringLiteral("<unset>")}));
    // Adding the entry and writing the list make one step together, which holds the list of three.
    EXPECT_EQ(history.undo_stack().size(), 1u);

    QTest::keyClick(&popup, Qt::Key_Escape);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(operation_ids("t1"), (QStringList{QStringLiteral("op1"), QStringLiteral("op2")}));
    // Escape is no undo. It changes the project from three entries to two but leaves the stack
    // alone, so the project now differs from what the step recorded.
    EXPECT_EQ(history.undo_stack().size(), 1u);
    // Both the write and the silent removal on closing have to reach the grid. The bound is a
    // minimum, so further notifications do no harm.
    EXPECT_GE(changes.count(), 2);

    // The step restores the list it recorded, unset entry included.
    ASSERT_TRUE(history.undo(project));
    ASSERT_TRUE(history.redo(project));
    // Just before the undo the project held two entries; redo writes the recorded list and makes
    // it three again.
    EXPECT_EQ(operation_ids("t1").size(), 3);
}

// Push buttons inside a QDialog are auto-default unless told otherwise, so Return would press one
// of them. In these dialogs, which save as they go, that could change the train by a stray key.
TEST_F(Pickers, DialogsWithoutOkHaveNoDefaultButton) {
    OperationPickerDialog popup(&view, *model, W, R1, OUT, QStringLiteral("t1"));
    popup.show();
    // QDialog settles its default button when it is shown, so the keys are sent after that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    QTest::keyClick(&popup, Qt::Key_Return);
    QTest::keyClick(&popup, Qt::Key_Enter);
    EXPECT_EQ(popup.list()->count(), 2);
    EXPECT_EQ(operation_ids("t1"), (QStringList{QStringLiteral("op1"), QStringLiteral("op2")}));
    EXPECT_FALSE(history.can_undo());

    SubsequentTrainDialog dialog(&view, *model, record(QStringLiteral("t1")),
                                 master(QStringLiteral("t1")), W, R1, OUT);
    // With a link added, whatever buttons its box brings are among the children searched below.
    dialog.add_link();
    // The casts give the braced list one element type; two different dialog pointers would leave
    // nothing to deduce.
    for (QDialog* d : {static_cast<QDialog*>(&popup), static_cast<QDialog*>(&dialog)})
        for (const QPushButton* b : d->findChildren<QPushButton*>())
            EXPECT_FALSE(b->autoDefault() || b->isDefault()) << b->text().toStdString();
}

TEST_F(Pickers, ClosingFromOutsideAlsoRemovesUnsetEntries) {
    OperationPickerDialog popup(&view, *model, W, R1, OUT, QStringLiteral("t2"));
    popup.show();
    popup.add_item();
    popup.sync_operations_to_project();
    // close() stands for a popup that goes away without a key press; the cleanup must not hang on
    // Escape alone.
    popup.close();
    EXPECT_TRUE(record(QStringLiteral("t2")).operations.isEmpty());
}

// An entry alone does not make a train of a placeholder, a chosen operation does. Otherwise
// opening the popup on a blank column and pressing add would leave a train behind.
TEST_F(Pickers, ChoosingAnOperationOnAPlaceholderMakesItARealTrain) {
    const QString id = placeholder();
    ASSERT_FALSE(record(id).to_be_saved);
    OperationPickerDialog popup(&view, *model, W, R1, OUT, id);
    popup.add_item();
    popup.sync_operations_to_project();
    EXPECT_FALSE(record(id).to_be_saved);

    OperationItemWidget* entry = popup.item_widget(0);
    EXPECT_EQ(entry->op_combo()->count(), 4); // no group: every operation of the diagram
    // findData() gives -1 for an unknown id, which would select nothing and fail the checks below,
    // so the test does not depend on the order of the entries.
    entry->op_combo()->setCurrentIndex(entry->op_combo()->findData(QStringLiteral("op3")));
    EXPECT_EQ(entry->group_combo()->currentText(), QStringLiteral("B組"));
    // The group combo follows the chosen operation, but the list of operations is not narrowed to
    // that group: still three operations and the entry for no choice.
    EXPECT_EQ(entry->op_combo()->count(), 4);
    // No sync call was needed here: changing the combo writes to the project by itself.
    EXPECT_TRUE(record(id).to_be_saved);
    EXPECT_EQ(operation_ids(id), QStringList{QStringLiteral("op3")});
    // One step for the unset entry written by sync, one for choosing op3.
    EXPECT_EQ(history.undo_stack().size(), 2u);
}

TEST_F(Pickers, MovedEntriesAreRetitledAndRecordedOnce) {
    OperationPickerDialog popup(&view, *model, W, R1, OUT, QStringLiteral("t1"));
    popup.sync_operations_to_project(); // what a drop does before the move: records nothing
    EXPECT_FALSE(history.can_undo());
    // The order is move, rebuild, write. Row 1 goes in front of row 0, the rebuilt entries are
    // numbered by their new places, and the list is then written as op2, op1.
    popup.list()->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0);
    popup.rebuild_item_widgets();
    popup.sync_operations_to_project();
    EXPECT_EQ(operation_ids("t1"), (QStringList{QStringLiteral("op2"), QStringLiteral("op1")}));
    EXPECT_EQ(popup.item_widget(0)->group_box()->title(), QStringLiteral("1つ目の運用"));
    EXPECT_EQ(popup.item_widget(0)->op_combo()->currentText(), QStringLiteral("A02"));
    // The reversed mark belongs to the entry, not to the position: it came with op2 from second to
    // first place.
    EXPECT_TRUE(record(QStringLiteral("t1")).operations.at(0).formation_is_reversed);
    EXPECT_EQ(history.undo_stack().size(), 1u);

    popup.delete_item_widget(popup.item_widget(0));
    // Index 0 once more, because the remaining entry has moved up.
    popup.delete_item_widget(popup.item_widget(0));
    EXPECT_TRUE(record(QStringLiteral("t1")).operations.isEmpty());
    // One step for the move and one for each deletion, which writes by itself.
    EXPECT_EQ(history.undo_stack().size(), 3u);
}

// The link counterpart of the popup's unset entry: closing takes a link without a train out of the
// record, while the step that added it stays in the history.
TEST_F(Pickers, SubsequentLinkAddedAndLeftUnsetIsDroppedOnClose) {
    const QString id = QStringLiteral("t1");
    {
        SubsequentTrainDialog dialog(&view, *model, record(id), master(id), W, R1, OUT);
        dialog.show();
        dialog.add_link();
        EXPECT_EQ(dialog.link_box_count(), 1);
        // Unlike the popup's add_item(), which these tests follow with a sync, add_link() reaches
        // the record at once.
        EXPECT_EQ(record(id).subsequent_trains.size(), 1);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(record(id).subsequent_trains.isEmpty());
    }
    EXPECT_EQ(history.undo_stack().size(), 1u);
    // Undo finds the list already empty and must cope with that; redo then puts the recorded link
    // back, still without a train.
    ASSERT_TRUE(history.undo(project));
    EXPECT_TRUE(record(id).subsequent_trains.isEmpty());
    ASSERT_TRUE(history.redo(project));
    ASSERT_EQ(record(id).subsequent_trains.size(), 1);
    EXPECT_FALSE(record(id).subsequent_trains.at(0).train_id.has_value());
}

TEST_F(Pickers, ALinkGivenATrainMakesAPlaceholderReal) {
    const QString id = placeholder();
    SubsequentTrainDialog dialog(&view, *model, record(id), master(id), W, R1, OUT);
    dialog.add_link();
    EXPECT_FALSE(record(id).to_be_saved);
    dialog.set_link_train(0, QStringLiteral("t2"));
    EXPECT_TRUE(record(id).to_be_saved);
    // Compared as raw markup, with number, type, first station and departure in turn. The type's
    // span stays in place when there is nothing to put in it, and the time is shown without its
    // seconds.
    EXPECT_EQ(dialog.link_display_text(record(id).subsequent_trains.at(0)),
              QStringLiteral("103M <span style=\"color:#333333\"></span> <span "
                             "style=\"color:#666666\">(甲駅 09:40発)</span>"));
    dialog.set_link_route(0, QStringLiteral("R9"));
    // A train is looked up within a route and direction, so another route makes the chosen train
    // meaningless and clears it.
    EXPECT_FALSE(record(id).subsequent_trains.at(0).train_id.has_value());
    // The link, its train and its route are recorded one by one.
    EXPECT_EQ(history.undo_stack().size(), 3u);
}

TEST_F(Pickers, LinksShowWhatTheyLeadToAndExcludeTrainsTakenElsewhere) {
    const QString id = QStringLiteral("t1");
    SubsequentTrainDialog dialog(&view, *model, record(id), master(id), W, R1, OUT);
    for (int i = 0; i < 3; ++i)
        dialog.add_link();
    dialog.set_link_train(0, QStringLiteral("t2"));
    dialog.set_link_route(1, QStringLiteral("R9"));
    dialog.set_link_direction(2, QStringLiteral("inbound"));
    // A copy on purpose: the setters clear the train along with the route, so links naming a train
    // that cannot be found are made here without touching the record.
    auto links = record(id).subsequent_trains;
    links[1].train_id = QStringLiteral("t2");
    links[2].train_id = QStringLiteral("t3");
    // The route is judged first: t2 exists, but R9 does not. In the next link the route is known,
    // and t3 is missing among its inbound trains.
    EXPECT_EQ(dialog.link_display_text(links[1]), QStringLiteral("不明な運行系統"));
    EXPECT_EQ(dialog.link_display_text(links[2]), QStringLiteral("不明な列車"));
    // The record's own link 1 also names R9 but has no train, and then the request to choose one
    // wins over the unknown route.
    EXPECT_TRUE(dialog.link_display_text(record(id).subsequent_trains[1])
                    .contains(QStringLiteral("列車を選択してください")));
    // A link's picker leaves out the train itself and whatever the other links have taken. Link 0
    // does not exclude its own t2, or the current choice would vanish from its picker.
    EXPECT_EQ(dialog.excluded_for(1), (QSet<QString>{id, QStringLiteral("t2")}));
    EXPECT_EQ(dialog.excluded_for(0), QSet<QString>{id});
    // The arrival at the last timed stop is the earliest departure the picker offers.
    EXPECT_EQ(dialog.minimum_time(), QStringLiteral("08:30:00"));
}

TEST_F(Pickers, TrainPickerFiltersByFirstDepartureInSeconds) {
    // The filter hides rows rather than removing them, so count() alone would not show its effect.
    auto shown = [](const TrainPicker& picker) {
        QStringList ids;
        for (int row = 0; row < picker.list()->count(); ++row)
            if (!picker.list()->item(row)->isHidden())
                ids << picker.list()->item(row)->data(TrainPicker::TrainIdRole).toString();
        return ids;
    };
    {
        TrainPicker picker(nullptr, project, W, R1, OUT, {}, {}, QStringLiteral("09:00:00"));
        EXPECT_EQ(shown(picker), (QStringList{QStringLiteral("t2"), QStringLiteral("t3")}));
        // 20 pixels higher than the picker without a minimum time below, which has no label
        // either.
        EXPECT_EQ(picker.size(), QSize(300, 240));
        EXPECT_NE(picker.findChild<QLabel*>(), nullptr);
    }
    {
        // A time without seconds is read too.
        TrainPicker picker(nullptr, project, W, R1, OUT, {}, {}, QStringLiteral("9:00"));
        EXPECT_EQ(shown(picker), (QStringList{QStringLiteral("t2"), QStringLiteral("t3")}));
    }
    // Hours of 100 and more sort wrong as text.
    master(QStringLiteral("t2")).stops[0].departure_time = QStringLiteral("100:30:00");
    {
        // In seconds 100:30:00 is 361800 and 99:00:00 is 356400, so t2 stays. As text "100" sorts
        // before "99" and t2 would be hidden. t3 is missing here because it is excluded.
        TrainPicker picker(nullptr, project, W, R1, OUT, {QStringLiteral("t3")},
                           QStringLiteral("t2"), QStringLiteral("99:00:00"));
        EXPECT_EQ(shown(picker), QStringList{QStringLiteral("t2")});
        // The train passed as the current one is selected on opening.
        EXPECT_EQ(picker.list()->currentItem()->data(TrainPicker::TrainIdRole).toString(),
                  QStringLiteral("t2"));
    }
    TrainPicker picker(nullptr, project, W, R1, OUT, {QStringLiteral("t3")});
    EXPECT_EQ(picker.size(), QSize(300, 220));
    EXPECT_EQ(picker.findChild<QLabel*>(), nullptr);
    // A small m finds the number 103M, so the search ignores case. The next two searches match the
    // type's name and a station's name.
    QTest::keyClicks(picker.search_field(), QStringLiteral("m"));
    EXPECT_EQ(shown(picker), (QStringList{QStringLiteral("t1"), QStringLiteral("t2")}));
    picker.search_field()->setText(QStringLiteral("普"));
    EXPECT_EQ(shown(picker), QStringList{QStringLiteral("t1")});
    picker.search_field()->setText(QStringLiteral("甲駅"));
    EXPECT_EQ(shown(picker).size(), 2);
}

TEST_F(Pickers, DuplicateDialogRefusesRepetitionWithoutAPositiveOffset) {
    DuplicateTrainWithConditionsDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.get_offset_minutes(), 0);
    // 24 hours of 3600 seconds: by default the repetition runs until 24:00.
    EXPECT_EQ(dialog.get_repeat_until_time_seconds(), 86400);
    EXPECT_FALSE(dialog.repeat_hour_spin()->isEnabled());

    dialog.repeat_check()->setChecked(true);
    EXPECT_TRUE(dialog.repeat_hour_spin()->isEnabled());
    dialog.accept();
    // With an offset of 0 the copies would never move towards the end time, so accept() refuses
    // and leaves the dialog open for a correction.
    EXPECT_EQ(
        prompts.texts({QStringLiteral("critical"), QStringLiteral("warning")}),
        QStringList{QStringLiteral("エラー|時刻の増加量が0以下に設定されているときに列車を反復して"
                                   "複製することはできません")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // Button 9 is the choice that enables the spin box for an offset of one's own.
    dialog.offset_group()->button(9)->setChecked(true);
    EXPECT_TRUE(dialog.custom_offset_spin()->isEnabled());
    dialog.custom_offset_spin()->setValue(-30);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    // A negative offset is refused only together with repetition; a single copy may lie 30 minutes
    // earlier.
    dialog.repeat_check()->setChecked(false);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.get_offset_minutes(), -30);
}

TEST_F(Pickers, RepeatMinutesRollOverIntoTheHour) {
    struct Case {
        int hour;
        int minute;
        int step;
        int hour_after;
        int minute_after;
    };
    // Past either end the minute wraps and takes the hour along: 24:00 less one is 23:59. At the
    // hour's limits 0 and 99 the hour stays while the minute still wraps, so 99:59 plus one gives
    // 99:00.
    const Case cases[] = {
        {24, 0, -1, 23, 59}, {0, 0, -1, 0, 59}, {99, 59, 1, 99, 0}, {9, 59, 1, 10, 0}};
    for (const Case& c : cases) {
        DuplicateTrainWithConditionsDialog dialog;
        dialog.repeat_hour_spin()->setValue(c.hour);
        dialog.repeat_minute_spin()->setValue(c.minute);
        // stepBy() is what the arrows and the wheel use; the carry is tested there, not in
        // setValue().
        dialog.repeat_minute_spin()->stepBy(c.step);
        EXPECT_EQ(dialog.repeat_hour_spin()->value(), c.hour_after);
        EXPECT_EQ(dialog.repeat_minute_spin()->value(), c.minute_after);
    }
    DuplicateTrainWithConditionsDialog dialog;
    dialog.train_num_spin()->setValue(200000);
    dialog.named_num_spin()->setValue(5000);
    // A spin box cuts a value above its maximum down to it, so 200000 becomes 99999 and 5000
    // becomes 999.
    EXPECT_EQ(dialog.get_train_num_increment(), 99999);
    EXPECT_EQ(dialog.get_named_num_increment(), 999);
}

TEST_F(Pickers, ListPickersSizeThemselvesAndEscapeNames) {
    project.train_types.at(QStringLiteral("T1")).train_type_name = QStringLiteral("<b>快速</b>");
    TrainTypePicker types(&view, project, QStringLiteral("T1"));
    // One row for no type and one for T1, 32 pixels each, and 2 pixels more. The tracks below take
    // 28 pixels a row.
    EXPECT_EQ(types.size(), QSize(200, 2 * 32 + 2));
    EXPECT_EQ(types.list()->count(), 2);
    // Entries are drawn as rich text, so a name holding tags must be escaped or it would change
    // the look of the list.
    EXPECT_TRUE(types.list()->item(1)->text().contains(QStringLiteral("&lt;b&gt;快速")));
    EXPECT_EQ(types.list()->currentRow(), 1);

    const Station& b = *project.station(QStringLiteral("B"));
    TrackPicker tracks(&view, b, QStringLiteral("2"));
    EXPECT_EQ(tracks.size(), QSize(150, 3 * 28 + 2));
    EXPECT_EQ(tracks.list()->item(2)->text(), QStringLiteral("2"));
    EXPECT_EQ(tracks.list()->currentRow(), 2);

    // A single click chooses and accepts.
    tracks.show();
    // visualItemRect() is in the viewport's coordinates, so the click has to go to the viewport,
    // not to the list.
    const QRect first = tracks.list()->visualItemRect(tracks.list()->item(0));
    QTest::mouseClick(tracks.list()->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(tracks.result(), QDialog::Accepted);
    // Row 0 stands for no track, and choosing it is a real choice: accepted, with nothing
    // selected.
    EXPECT_EQ(tracks.selected_id, std::nullopt);
}

TEST_F(Pickers, ListPickerHeightsFollowTheirEntriesUpToTheirLimit) {
    struct Case {
        int types;
        int tracks;
        QSize type_size;
        QSize track_size;
    };
    // Entries plus the row for no choice: 1 type gives 2 * 32 + 2 = 66. 13 types would need 14 *
    // 32 + 2 = 450 and are held at 400; 11 tracks would need 12 * 28 + 2 = 338 and are held at
    // 300.
    const Case cases[] = {
        {0, 0, {200, 34}, {150, 30}},
        {1, 1, {200, 66}, {150, 58}},
        {13, 11, {200, 400}, {150, 300}},
    };
    for (const Case& c : cases) {
        TramolaProject p;
        for (int i = 0; i < c.types; ++i) {
            const QString id = QStringLiteral("T%1").arg(i);
            TrainType t;
            t.train_type_id = id;
            p.train_types.insert_or_assign(id, t);
            p.train_types_order << id;
        }
        Station st;
        for (int i = 0; i < c.tracks; ++i) {
            const QString id = QStringLiteral("k%1").arg(i);
            st.tracks.insert_or_assign(id, Track{id, QString(), QString(), {}});
            st.tracks_order << id;
        }
        TrainTypePicker types(nullptr, p);
        EXPECT_EQ(types.size(), c.type_size) << c.types;
        EXPECT_EQ(types.list()->count(), c.types + 1);
        EXPECT_EQ(types.list()->currentRow(), 0);
        TrackPicker tracks(nullptr, st);
        EXPECT_EQ(tracks.size(), c.track_size) << c.tracks;
        EXPECT_EQ(tracks.list()->currentRow(), 0);
    }

    // The nickname follows the name after a blank, and only when it is not empty.
    const auto type_text = [this] {
        // A new picker for each call, so that the text is built from the nickname as it is at that
        // moment.
        TrainTypePicker picker(nullptr, project);
        return picker.list()->item(1)->text();
    };
    EXPECT_EQ(type_text(), QStringLiteral("<span style=\"color:#cc0000\">普通</span>"));
    project.train_types.at(QStringLiteral("T1")).train_name = QStringLiteral("ひかり");
    EXPECT_EQ(type_text(), QStringLiteral("<span style=\"color:#cc0000\">普通 ひかり</span>"));

    // A click on a train type chooses it and accepts.
    TrainTypePicker picker(&view, project);
    picker.show();
    const QRect row = picker.list()->visualItemRect(picker.list()->item(1));
    QTest::mouseClick(picker.list()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.selected_id, QStringLiteral("T1"));
}

// An entry wider than the list is cut with "…" (the full text as its tooltip); the list never
// scrolls sideways and, its entries fitting, shows them all from the top.
TEST(TrainTypePickerTest, LongEntriesAreCutAndNothingScrolls) {
    TramolaProject p;
    const auto add_type = [&p](const char* id, const char* name, const char* nickname) {
        TrainType t;
        t.train_type_id = QString::fromLatin1(id);
        t.train_type_name = QString::fromUtf8(name);
        t.train_name = QString::fromUtf8(nickname);
        p.train_types.insert_or_assign(t.train_type_id, t);
        p.train_types_order << t.train_type_id;
    };
    add_type("local", "普通", "");
    add_type("rapid", "快速", "みなとライナー");
    add_type("long", "特別快速", "みなとライナー号 直通 各駅停車 臨時 団体 貸切");
    // Opened on the last entry: a list that scrolled to its current row would show at the scroll
    // bar's value below.
    TrainTypePicker picker(nullptr, p, QStringLiteral("long"));
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    // With this variable set, a picture of the picker is saved in that directory; the checks do
    // not depend on it.
    const QString shots = qEnvironmentVariable("TRAMOLA_SHOTS");
    if (!shots.isEmpty())
        picker.grab().save(shots + QStringLiteral("/train_type_picker.png"));

    QListWidget* list = picker.list();
    EXPECT_EQ(picker.size(), QSize(200, 4 * 32 + 2));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(list->currentRow(), 3);
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        EXPECT_EQ(list->visualItemRect(item).top(), row * 32) << row;
        // Measures the entry as rich text in the list's own font; the plain length of the string
        // would count the markup too.
        QTextDocument shown;
        shown.setDefaultFont(list->font());
        shown.setHtml(item->text());
        EXPECT_LE(shown.idealWidth(), list->viewport()->width()) << row;
    }
    const QString full = QStringLiteral("特別快速 みなとライナー号 直通 各駅停車 臨時 団体 貸切");
    QTextDocument cut;
    cut.setHtml(list->item(3)->text());
    EXPECT_TRUE(cut.toPlainText().endsWith(QChar(0x2026))) << cut.toPlainText().toStdString();
    // Without its last character, the "…", the cut text must be an unchanged beginning of the full
    // one.
    EXPECT_TRUE(full.startsWith(cut.toPlainText().chopped(1)));
    EXPECT_EQ(list->item(3)->toolTip(), full);
    EXPECT_TRUE(list->item(1)->toolTip().isEmpty());
}

TEST_F(Pickers, AnEntryWithAMissingOperationKeepsItUntilChanged) {
    Diagram& w = project.diagrams.at(W);
    // gB now names an operation that the diagram does not have, and the entry below refers to it.
    w.operation_groups.at(QStringLiteral("gB")).operations << QStringLiteral("gone");
    record(QStringLiteral("t1")).operations[0].operation_id = QStringLiteral("gone");
    OperationPickerDialog popup(&view, *model, W, R1, OUT, QStringLiteral("t1"));
    OperationItemWidget* entry = popup.item_widget(0);
    EXPECT_EQ(entry->group_combo()->currentText(), QStringLiteral("B組"));
    EXPECT_EQ(entry->op_combo()->currentText(), QStringLiteral("運用を選択"));
    EXPECT_EQ(entry->op_combo()->count(), 2); // the group's operations that exist, and no choice

    popup.item_widget(1)->reversed_cb()->setChecked(false);
    // Changing the second entry writes the whole list. The first entry's combo shows no choice,
    // yet its missing id must survive, or an unrelated click would lose it.
    EXPECT_EQ(operation_ids("t1"), (QStringList{QStringLiteral("gone"), QStringLiteral("op2")}));
    EXPECT_EQ(history.undo_stack().size(), 1u);

    // Another group empties the entry; closing drops it.
    entry->group_combo()->setCurrentIndex(0);
    EXPECT_EQ(entry->op_combo()->count(), 4);
    EXPECT_EQ(operation_ids("t1"), (QStringList{QStringLiteral("<unset>"), QStringLiteral("op2")}));
    // done() is reached without any key or close event, and the unset entry goes here as well. The
    // two steps are the reversed mark and the change of group.
    popup.done(QDialog::Rejected);
    EXPECT_EQ(operation_ids("t1"), QStringList{QStringLiteral("op2")});
    EXPECT_EQ(history.undo_stack().size(), 2u);
}

TEST_F(Pickers, DiagramPickerSelectAllAppendsWhereNoPlaceholderIsAndCancelKeepsAll) {
    const QString h = QStringLiteral("H");
    const QString t2 = QStringLiteral("t2");
    // Finds a button by its label and gives nullptr when there is none; the first use asserts this
    // before anything is clicked.
    auto button = [](QDialog& dialog, const QString& text) -> QAbstractButton* {
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    };
    {
        DiagramPicker picker(&view, *model, t2, W, R1, OUT);
        ASSERT_NE(button(picker, QStringLiteral("すべて選択")), nullptr);
        button(picker, QStringLiteral("すべて選択"))->click();
        EXPECT_TRUE(picker.check_box(h)->isChecked());
        button(picker, QStringLiteral("キャンセル"))->click();
        EXPECT_EQ(picker.result(), QDialog::Rejected);
    }
    // Ticking is kept inside the dialog until it is accepted, so cancelling leaves neither data
    // nor a step.
    EXPECT_FALSE(rdt(h).outbound_trains.contains(t2));
    EXPECT_FALSE(history.can_undo());

    DiagramPicker picker(&view, *model, t2, W, R1, OUT);
    button(picker, QStringLiteral("すべて選択"))->click();
    button(picker, QStringLiteral("OK"))->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    // Diagram H has not been shown in the grid here and holds no placeholders, so t2 goes to the
    // end.
    EXPECT_EQ(rdt(h).outbound_trains_order, (QStringList{QStringLiteral("t1"), t2}));
    EXPECT_TRUE(rdt(h).outbound_trains.at(t2).to_be_saved);
    EXPECT_TRUE(rdt(h).outbound_trains.at(t2).operations.isEmpty());
    EXPECT_EQ(history.undo_stack().size(), 1u);
}

TEST_F(Pickers, DiagramPickerOnAPlaceholderOnlyMakesItReal) {
    const QString id = placeholder();
    QSignalSpy changes(model, &TimetableModel::dataChanged);
    DiagramPicker picker(&view, *model, id, W, R1, OUT);
    // The grid's own diagram cannot be unticked, so the train in front of the user does not
    // disappear from its column.
    EXPECT_FALSE(picker.check_box(W)->isEnabled());
    picker.accept();
    EXPECT_TRUE(record(id).to_be_saved);
    // Becoming a real train is not recorded, but the grid is told once so that it redraws the
    // column.
    EXPECT_FALSE(history.can_undo());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(rdt(QStringLiteral("H")).outbound_trains.contains(id));
}

TEST_F(Pickers, DiagramPickerAddsAndRemovesDiagramsInOneStep) {
    const QString h = QStringLiteral("H");
    DiagramPicker untick(&view, *model, QStringLiteral("t1"), W, R1, OUT);
    EXPECT_TRUE(untick.check_box(h)->isChecked());
    untick.check_box(h)->setChecked(false);
    untick.accept();
    EXPECT_FALSE(rdt(h).outbound_trains.contains(QStringLiteral("t1")));
    EXPECT_EQ(master(QStringLiteral("t1"))._diagram_ids, QStringList{W});

    // A diagram with a placeholder gets the train in front of it.
    model->update_data(R1, h, OUT);
    model->update_data(R1, W, OUT);
    DiagramPicker tick(&view, *model, QStringLiteral("t2"), W, R1, OUT);
    tick.check_box(h)->setChecked(true);
    tick.accept();
    // With t1 gone, H holds nothing but placeholders, so in front of the first one means first of
    // all.
    EXPECT_EQ(rdt(h).outbound_trains_order.first(), QStringLiteral("t2"));
    EXPECT_EQ(master(QStringLiteral("t2"))._diagram_ids, (QStringList{W, h}));
    EXPECT_EQ(history.undo_stack().size(), 2u);

    ASSERT_TRUE(history.undo(project));
    ASSERT_TRUE(history.undo(project));
    // The steps are undone in reverse: first t2 leaves H, then t1 returns to it.
    EXPECT_TRUE(rdt(h).outbound_trains.contains(QStringLiteral("t1")));
    EXPECT_FALSE(rdt(h).outbound_trains.contains(QStringLiteral("t2")));
}

} // namespace
