/*
 * Drives the vehicle operation editor dialog through its own widgets and checks what arrives in
 * the project, in the lists on screen and in the window's count of modification marks. The dialog
 * edits the caller's project directly, so the tests read results back from that object without
 * accepting or closing anything. A sample project with two groups and two trains feeds the dialog
 * tests, and some change it before the dialog is built. Drags are played as hand-made events or as
 * model row moves, so no real mouse drag is needed. Mark counts matter as much as the data:
 * showing a record must add none, and one edit adds one.
 */
#include "common/project_window.h"
#include "common/widgets.h"
#include "dialogs/operations/operation_widgets.h"
#include "dialogs/operations/vehicle_operation_editor.h"
#include "editor_test_support.h"
#include "widget_test_support.h"

#include <QDataStream>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

using namespace tramola;
using tramola::testing::FakeProjectWindow;
using tramola::testing::list_texts;

namespace {

const QString D = QStringLiteral("d");

// The other fields keep their defaults. Tests rely on that, for instance when they expect a2 to
// have no start time and an empty end location.
VehicleOperation op(const QString& number) {
    VehicleOperation o;
    o.operation_number = number;
    return o;
}

// Diagram d ("平日"): g1 "普通" [a1, a2, a3], g2 "快速" [b1]; stations and one route whose
// trains run operation a1.
TramolaProject sample_project() {
    TramolaProject p;
    Diagram d;
    d.diagram_id = D;
    d.diagram_name = QStringLiteral("平日");
    // The number is the identifier in upper case, so a1 is shown as "A1" and an assertion can tell
    // an identifier from a displayed number.
    for (const char* id : {"a1", "a2", "a3", "b1"})
        d.operations.insert_or_assign(id, op(QString::fromLatin1(id).toUpper()));
    OperationGroup g1;
    g1.operation_group_id = "g1";
    g1.operation_group_name = QStringLiteral("普通");
    g1.operations = {"a1", "a2", "a3"};
    OperationGroup g2;
    g2.operation_group_id = "g2";
    g2.operation_group_name = QStringLiteral("快速");
    g2.main_color = "#ffcc00";
    g2.operations = {"b1"};
    d.operation_groups.insert_or_assign("g1", g1);
    d.operation_groups.insert_or_assign("g2", g2);
    d.operation_groups_order = {"g1", "g2"};
    p.diagrams.insert_or_assign(D, d);
    p.diagrams_order = {D};

    // The first element has to name std::pair: the element type is deduced from it, as a bare
    // nested brace list deduces nothing.
    for (const auto& [id, name] : {std::pair{"s1", "大宮"}, {"s2", "上野"}, {"s3", "赤羽"}}) {
        Station s;
        s.station_id = id;
        s.station_name = QString::fromUtf8(name);
        p.stations.insert_or_assign(id, s);
    }
    Route r;
    r.route_id = "r";
    // A train is entered twice under the same direction and id: the master train carries the
    // stops, the diagram's train carries the operation. The lambda writes into r, so it has to be
    // called before r is copied into the project.
    const auto add_train = [&](const char* dir, const char* id, QList<Stop> stops) {
        MasterTrain m;
        m.stops = std::move(stops);
        r.master_trains(QString::fromLatin1(dir)).insert_or_assign(id, m);
        DiagramTrain t;
        t.train_id = id;
        OperationAssignment a;
        a.operation_id = "a1";
        t.operations << a;
        r.container_made(D).trains(QString::fromLatin1(dir)).insert_or_assign(id, t);
    };
    const auto at = [](const char* station, OptString arr, OptString dep) {
        Stop s;
        s.station_id = station;
        s.arrival_time = std::move(arr);
        s.departure_time = std::move(dep);
        return s;
    };
    // The two trains of a1 run in opposite directions, so its first departure (06:12:30 at s1) and
    // last arrival (18:25:00 at s3) can only be found by looking at both. The 30 seconds are there
    // to show that they get dropped.
    add_train("outbound", "t1", {at("s1", {}, "06:12:30"), at("s2", "07:05:00", {})});
    add_train("inbound", "t2", {at("s2", {}, "17:40:00"), at("s3", "18:25:00", {})});
    p.routes.insert_or_assign("r", r);
    p.routes_order = {"r"};
    return p;
}

// The model allocates the data and the caller owns it, which is why callers put it in a
// unique_ptr.
QMimeData* drag_data_of_row(OperationListWidget* list, int row) {
    return list->model()->mimeData({list->model()->index(row, 0)});
}

// Drags `data` into the viewport of `list` and drops it at `pos`; returns the action the drop
// took (IgnoreAction when refused).
Qt::DropAction drop_at(QListWidget* list, const QMimeData* data, QPoint pos) {
    // With both actions on offer, a returned copy is not just the only action there was.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    // An item view handles drag events that arrive at its viewport, and it works out the drop
    // position during the move, so enter, move and drop are sent in the order of a real drag.
    // sendEvent returns after delivery, so events on the stack are enough.
    QApplication::sendEvent(list->viewport(), &enter);
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QDropEvent drop(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    // A drop event names an action even when nobody accepted it, so acceptance is checked first.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Each test gets a new fixture object, and with it an unedited project and a window whose marks
// start at zero. The dialog is a local of the test body, so it is destroyed before the project and
// window it refers to.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override { tramola::testing::clear_settings(); }
    TramolaProject project = sample_project();
    FakeProjectWindow window;
    // Both lookups return references into the project, so later dialog edits show through them.
    // Neither checks for a missing id: the caller must name one that exists.
    Diagram& diagram() { return project.diagrams.find(D).value(); }
    VehicleOperation& record(const char* id) { return diagram().operations.find(id).value(); }
};

} // namespace

TEST_F(EditorTest, ADiagramWithoutGroupsStartsOnThePlaceholder) {
    diagram().operation_groups.clear();
    diagram().operation_groups_order.clear();
    diagram().diagram_name.clear();
    VehicleOperationEditorDialog dialog(&window, window, project, D);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("車両運用情報"));
    EXPECT_EQ(dialog.right_stack()->currentIndex(), 1);
    QTest::mouseClick(dialog.btn_add_operation(), Qt::LeftButton);
    // The four are a1, a2, a3 and b1, which stay in the diagram although its groups were cleared.
    // Without a group to hold it, a new operation is not created and nothing is marked.
    EXPECT_TRUE(diagram().operations.size() == 4 && window.modified_calls == 0);

    QTest::mouseClick(dialog.btn_add_group(), Qt::LeftButton);
    EXPECT_EQ(dialog.right_stack()->currentIndex(), 0);
    ASSERT_EQ(diagram().operation_groups_order.size(), 1);
    const QString id = diagram().operation_groups_order.first();
    EXPECT_EQ(dialog.group_list()->currentItem()->data(Qt::UserRole).toString(), id);
    EXPECT_EQ(dialog.group_name_edit()->text(), QStringLiteral("新しい運用グループ"));
    // The new group is selected but has no operation yet, so there are no details to edit.
    EXPECT_FALSE(dialog.detail_panel()->isEnabled());
    EXPECT_EQ(window.modified_calls, 1);

    QTest::mouseClick(dialog.btn_add_group(), Qt::LeftButton);
    EXPECT_EQ(dialog.group_list()->currentRow(), 1);
    EXPECT_EQ(diagram().operation_groups_order.size(), 2);
}

TEST_F(EditorTest, AddingAnOperationShowsItsEmptyDetails) {
    VehicleOperationEditorDialog dialog(&window, window, project, D, QStringLiteral("g2"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("平日の車両運用情報"));
    EXPECT_EQ(list_texts(dialog.op_list()), QStringList{"B1"});
    QTest::mouseClick(dialog.btn_add_operation(), Qt::LeftButton);
    EXPECT_EQ(list_texts(dialog.op_list()), (QStringList{"B1", QStringLiteral("新しい運用")}));
    EXPECT_EQ(dialog.op_list()->currentRow(), 1);
    const QStringList& ops = diagram().operation_groups.at("g2").operations;
    ASSERT_EQ(ops.size(), 2);
    // The new identifier is generated, so it is compared with the last entry of the group instead
    // of a fixed text.
    EXPECT_EQ(dialog._get_current_op().first, ops.last());
    EXPECT_TRUE(dialog.detail_panel()->isEnabled());
    EXPECT_EQ(dialog.op_number_edit()->text(), QStringLiteral("新しい運用"));
    for (const QSpinBox* box :
         {dialog.car_count_spin(), dialog.min_car_count_spin(), dialog.max_car_count_spin()})
        EXPECT_EQ(box->value(), 0);
    EXPECT_EQ(dialog.op_color_picker()->get_color(), QStringLiteral("#ffffff"));
    // The hour and minute boxes are of different classes, and a brace list needs one element type,
    // hence the casts to their common base.
    for (const QSpinBox* box : {static_cast<QSpinBox*>(dialog.start_hour_spin()),
                                static_cast<QSpinBox*>(dialog.start_min_spin()),
                                static_cast<QSpinBox*>(dialog.end_hour_spin()),
                                static_cast<QSpinBox*>(dialog.end_min_spin())})
        EXPECT_TRUE(box->text().startsWith(QStringLiteral("--"))) << box->text().toStdString();
    EXPECT_EQ(window.modified_calls, 1);
}

TEST_F(EditorTest, InitialOperationPicksItsGroup) {
    // Listed in both groups: the first group in map order wins.
    diagram().operation_groups.find("g2").value().operations << "a2";
    // The display order now starts with g2 while the map still starts with g1, so the expected
    // group can only come from the map's order.
    diagram().operation_groups_order = {"g2", "g1"};
    VehicleOperationEditorDialog dialog(&window, window, project, D, std::nullopt,
                                        QStringLiteral("a2"));
    EXPECT_EQ(dialog.group_list()->currentItem()->text(), QStringLiteral("普通"));
    EXPECT_EQ(dialog.op_list()->currentItem()->text(), "A2");
    EXPECT_EQ(dialog.op_number_edit()->text(), "A2");
    // Row 0 is g2 after the reordering, the one sample group with a main colour.
    EXPECT_EQ(dialog.group_list()->item(0)->background().color(), QColor("#ffcc00"));
    EXPECT_EQ(window.modified_calls, 0); // showing writes nothing
}

TEST_F(EditorTest, CarCountsFollowUntilTheUserSetsThem) {
    VehicleOperationEditorDialog dialog(&window, window, project, D);
    VehicleOperation& a1 = record("a1");
    // Reads the record and the boxes together, so a value that reaches one but not the other fails
    // the comparison.
    const auto counts = [&] {
        return std::tuple{a1.min_car_count, a1.max_car_count, dialog.min_car_count_spin()->value(),
                          dialog.max_car_count_spin()->value()};
    };
    dialog.car_count_spin()->setValue(6);
    EXPECT_EQ(counts(), std::tuple(6, 6, 6, 6));
    dialog.car_count_spin()->setValue(8);
    EXPECT_EQ(counts(), std::tuple(8, 8, 8, 8));
    // Setting the minimum by hand ends the following for the minimum alone: with 10 cars it stays
    // 4 while the maximum still moves from 8 to 10.
    dialog.min_car_count_spin()->setValue(4);
    dialog.car_count_spin()->setValue(10);
    EXPECT_EQ(counts(), std::tuple(4, 10, 4, 10));
    EXPECT_EQ(a1.car_count, 10);
    // Selecting another operation and coming back ends all following.
    dialog.op_list()->setCurrentRow(1);
    dialog.op_list()->setCurrentRow(0);
    dialog.car_count_spin()->setValue(12);
    // The maximum stays 10 even though the car count is now 12; the count does not push the limits
    // along.
    EXPECT_EQ(counts(), std::tuple(4, 10, 4, 10));
}

TEST_F(EditorTest, DepotTimeBoxesRollOverAndClear) {
    VehicleOperationEditorDialog dialog(&window, window, project, D);
    VehicleOperation& a1 = record("a1");
    // stepUp and stepDown go through the virtual stepBy, so plain QSpinBox pointers still reach
    // the behaviour of the derived boxes.
    QSpinBox* hour = dialog.start_hour_spin();
    QSpinBox* minute = dialog.start_min_spin();

    minute->stepUp(); // -- to 00: the hour becomes 0
    EXPECT_EQ(hour->text(), QStringLiteral("0時"));
    EXPECT_EQ(a1.start_time, QStringLiteral("00:00:00"));
    hour->setValue(7);
    minute->setValue(59);
    minute->stepUp();
    EXPECT_EQ(std::pair(hour->value(), minute->value()), std::pair(8, 0));
    EXPECT_EQ(minute->text(), QStringLiteral("00分"));
    EXPECT_EQ(a1.start_time, QStringLiteral("08:00:00"));
    minute->stepDown();
    EXPECT_EQ(a1.start_time, QStringLiteral("07:59:00"));
    // One step below 00:00 does not wrap to the day before: both boxes go back to unset and the
    // stored time is removed.
    hour->setValue(0);
    minute->setValue(0);
    minute->stepDown();
    EXPECT_EQ(hour->text(), QStringLiteral("--時"));
    EXPECT_EQ(minute->text(), QStringLiteral("--分"));
    EXPECT_FALSE(a1.start_time);
    // At the top the hour has nowhere to go: stepping up from 99:59 leaves it at 99 and still
    // wraps the minute, giving 99:00.
    hour->setValue(99);
    minute->setValue(59);
    minute->stepUp();
    EXPECT_EQ(a1.start_time, QStringLiteral("99:00:00"));
    hour->stepDown(); // to 98
    // The value -1 stands for an unset box, and unsetting the hour unsets the minute too, so no
    // half-filled time remains.
    hour->setValue(-1);
    EXPECT_EQ(minute->value(), -1);
    EXPECT_FALSE(a1.start_time);

    // The end boxes behave alike, also when typed into.
    dialog.end_hour_spin()->setValue(23);
    // Setting an hour on an unset time fills the minute with 0.
    EXPECT_EQ(a1.end_time, QStringLiteral("23:00:00"));
    // Selects the shown text first, so that the digits replace it instead of being added to it.
    QTest::keyClick(dialog.end_min_spin(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.end_min_spin(), "45");
    QTest::keyClick(dialog.end_min_spin(), Qt::Key_Return);
    EXPECT_EQ(a1.end_time, QStringLiteral("23:45:00"));
    EXPECT_FALSE(a1.start_time);
}

TEST_F(EditorTest, TypedMinusOneStepsBackLikeTheDownArrow) {
    VehicleOperationEditorDialog dialog(&window, window, project, D);
    VehicleOperation& a1 = record("a1");
    const auto type = [](QSpinBox* box, const char* text) {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromUtf8(text));
        QTest::keyClick(box, Qt::Key_Return);
    };
    // The time was unset, so this gives 09:00, and the -1 typed next means one minute before it,
    // 08:59.
    type(dialog.start_hour_spin(), "9");
    type(dialog.start_min_spin(), "-1");
    EXPECT_EQ(dialog.start_hour_spin()->text(), QStringLiteral("8時"));
    EXPECT_EQ(dialog.start_min_spin()->text(), QStringLiteral("59分"));
    EXPECT_EQ(a1.start_time, QStringLiteral("08:59:00"));
    // The time is now 00:59. A typed -1 counts from the start of the hour, not from the 59, so it
    // falls before 00:00.
    type(dialog.start_hour_spin(), "0");
    type(dialog.start_min_spin(), "-1"); // before midnight: the time is cleared
    EXPECT_EQ(dialog.start_min_spin()->text(), QStringLiteral("--分"));
    EXPECT_FALSE(a1.start_time);

    // Out of the box's range, or not a whole number: refused as typed.
    type(dialog.end_hour_spin(), "7");
    type(dialog.end_min_spin(), "30");
    // Each refused text leaves 07:30 in place, so every round starts from the same time.
    for (const char* text : {"-2", "-9", "x"}) {
        type(dialog.end_min_spin(), text);
        EXPECT_EQ(a1.end_time, QStringLiteral("07:30:00")) << text;
    }
}

TEST(DepotTimeBoxTexts, ShownAndRead) {
    OperationHourSpinBox hour;
    OperationMinuteSpinBox minute;
    hour.setValue(-1);
    minute.setValue(5);
    EXPECT_EQ(hour.text(), QStringLiteral("--時"));
    EXPECT_EQ(minute.text(), QStringLiteral("05分"));
    // The unit, surrounding spaces and full-width digits are all coped with. Empty and unreadable
    // texts give -1, the same as a typed -1, so the result alone does not tell them apart; -3 is
    // returned as it is, not folded into -1.
    const struct {
        const char* text;
        int value;
    } cases[] = {{"--時", -1}, {"", -1},   {" 7 時", 7}, {"x", -1},
                 {"１２", 12}, {"-1", -1}, {"-3", -3},   {"1.5", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(depot_box_value(QString::fromUtf8(c.text), QStringLiteral("時")), c.value)
            << c.text;
}

TEST_F(EditorTest, TextFieldsAreStoredAsTyped) {
    VehicleOperationEditorDialog dialog(&window, window, project, D);
    VehicleOperation& a1 = record("a1");
    // Written behind the dialog's back, so the row has to be left and selected again to load it.
    // Otherwise the track box would still be empty, and clearing an empty line edit emits no
    // change that could remove the stored track.
    a1.start_track = QStringLiteral("3");
    dialog.op_list()->setCurrentRow(1);
    dialog.op_list()->setCurrentRow(0); // shows the track
    dialog.op_number_edit()->setText(QStringLiteral(" 1A "));
    dialog.start_location_edit()->setText(QStringLiteral(" 大宮 "));
    dialog.start_track_edit()->clear();
    dialog.end_track_edit()->setText(QStringLiteral("留置 2"));
    dialog.op_note_edit()->setPlainText(QStringLiteral("一行目\n二行目"));
    EXPECT_EQ(a1.operation_number, QStringLiteral(" 1A "));
    EXPECT_EQ(dialog.op_list()->item(0)->text(), QStringLiteral(" 1A "));
    EXPECT_EQ(a1.start_location, QStringLiteral(" 大宮 "));
    // An emptied track is stored as no value, whereas the spaces around the number and the
    // location are kept.
    EXPECT_FALSE(a1.start_track);
    EXPECT_EQ(a1.end_track, QStringLiteral("留置 2"));
    EXPECT_EQ(a1.note, QStringLiteral("一行目\n二行目"));

    dialog.tabs()->setCurrentIndex(1);
    dialog.group_name_edit()->setText(QStringLiteral("各停"));
    EXPECT_EQ(diagram().operation_groups.at("g1").operation_group_name, QStringLiteral("各停"));
    EXPECT_EQ(dialog.group_list()->item(0)->text(), QStringLiteral("各停"));
    // One mark for each of the six edits: number, start location, start track, end track, note and
    // group name. Changing rows added none.
    EXPECT_EQ(window.modified_calls, 6);
}

TEST_F(EditorTest, DepotDataFromTheFirstAndLastTrains) {
    VehicleOperationEditorDialog dialog(&window, window, project, D);
    VehicleOperation& a1 = record("a1");
    a1.start_track = QStringLiteral("5");
    QTest::mouseClick(dialog.btn_use_first_train(), Qt::LeftButton);
    EXPECT_EQ(a1.start_time, QStringLiteral("06:12:00")); // seconds dropped
    EXPECT_EQ(a1.start_location, QStringLiteral("大宮"));
    EXPECT_EQ(a1.start_track, QStringLiteral("5")); // left alone
    EXPECT_EQ(dialog.start_hour_spin()->value(), 6);
    EXPECT_EQ(dialog.start_location_edit()->text(), QStringLiteral("大宮"));
    QTest::mouseClick(dialog.btn_use_last_train(), Qt::LeftButton);
    // This arrival belongs to the inbound train, while the start data came from the outbound one.
    EXPECT_EQ(a1.end_time, QStringLiteral("18:25:00"));
    EXPECT_EQ(a1.end_location, QStringLiteral("赤羽"));
    EXPECT_EQ(dialog.end_min_spin()->value(), 25);

    // An operation without trains: nothing changes.
    dialog.op_list()->setCurrentRow(1);
    // Taken after the row change, so the final comparison covers the two clicks alone.
    const int marks = window.modified_calls;
    QTest::mouseClick(dialog.btn_use_first_train(), Qt::LeftButton);
    QTest::mouseClick(dialog.btn_use_last_train(), Qt::LeftButton);
    EXPECT_FALSE(record("a2").start_time);
    EXPECT_TRUE(record("a2").end_location.isEmpty());
    EXPECT_EQ(window.modified_calls, marks);
}

TEST_F(EditorTest, DroppingAnOperationOntoAGroup) {
    VehicleOperationEditorDialog dialog(&window, window, project, D);
    // The row rectangles used as drop points below need a list that has been shown and laid out.
    dialog.show();
    QApplication::processEvents();
    OperationGroupListWidget* groups = dialog.group_list();
    dialog.op_list()->setCurrentRow(1);
    std::unique_ptr<QMimeData> a2(drag_data_of_row(dialog.op_list(), 1));
    ASSERT_TRUE(a2->hasFormat(OPERATION_ID_MIME));
    // The identifier as a data-stream string: byte count, then UTF-16 big-endian.
    EXPECT_EQ(a2->data(OPERATION_ID_MIME), QByteArray("\0\0\0\4\0a\0"
                                                      "2",
                                                      8));

    const QPoint on_g1 = groups->visualItemRect(groups->item(0)).center();
    const QPoint on_g2 = groups->visualItemRect(groups->item(1)).center();
    const QPoint below_rows = groups->visualItemRect(groups->item(1)).bottomLeft() + QPoint(5, 20);
    const struct {
        const char* what;
        QPoint pos;
    } no_moves[] = {{"own group", on_g1}, {"below the rows", below_rows}};
    for (const auto& c : no_moves) {
        SCOPED_TRACE(c.what);
        // A drop that moves nothing is still accepted as a copy; what shows that it had no effect
        // is the unchanged lists and the missing mark.
        EXPECT_EQ(drop_at(groups, a2.get(), c.pos), Qt::CopyAction);
        EXPECT_EQ(diagram().operation_groups.at("g1").operations, (QStringList{"a1", "a2", "a3"}));
        EXPECT_EQ(list_texts(dialog.op_list()), (QStringList{"A1", "A2", "A3"}));
        EXPECT_EQ(list_texts(groups),
                  (QStringList{QStringLiteral("普通"), QStringLiteral("快速")}));
        EXPECT_EQ(window.modified_calls, 0);
    }

    // Accepted as a copy, so the operation list never removes the row itself.
    EXPECT_EQ(drop_at(groups, a2.get(), on_g2), Qt::CopyAction);
    // The operation leaves its old group and is added at the end of the new one. The selection
    // falls to the first remaining row and the details follow it.
    EXPECT_EQ(diagram().operation_groups.at("g1").operations, (QStringList{"a1", "a3"}));
    EXPECT_EQ(diagram().operation_groups.at("g2").operations, (QStringList{"b1", "a2"}));
    EXPECT_EQ(list_texts(dialog.op_list()), (QStringList{"A1", "A3"}));
    EXPECT_EQ(dialog.op_list()->currentRow(), 0);
    EXPECT_EQ(dialog.op_number_edit()->text(), "A1");
    EXPECT_EQ(groups->count(), 2);
    // Two groups changed, but the move counts as one modification.
    EXPECT_EQ(window.modified_calls, 1);

    // The operation list takes no rows dragged from elsewhere.
    std::unique_ptr<QMimeData> group_row(groups->model()->mimeData({groups->model()->index(1, 0)}));
    drop_at(dialog.op_list(), group_row.get(), QPoint(5, 5));
    EXPECT_EQ(list_texts(dialog.op_list()), (QStringList{"A1", "A3"}));
}

TEST_F(EditorTest, ReorderingRewritesTheLists) {
    VehicleOperationEditorDialog dialog(&window, window, project, D);
    // What a drag within a list does to its model.
    dialog.op_list()->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0);
    EXPECT_EQ(diagram().operation_groups.at("g1").operations, (QStringList{"a3", "a1", "a2"}));
    dialog.group_list()->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0);
    EXPECT_EQ(diagram().operation_groups_order, (QStringList{"g2", "g1"}));
    EXPECT_EQ(window.modified_calls, 2);
}

// The diagram id matches nothing in the project and there is no window to mark. The dialog must
// then behave as for a diagram without groups: plain title, placeholder page.
TEST(EditorWithoutWindow, MarksNothingAndKeepsWorking) {
    TramolaProject project = sample_project();
    VehicleOperationEditorDialog dialog(nullptr, no_project_window(), project,
                                        QStringLiteral("missing"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("車両運用情報"));
    EXPECT_EQ(dialog.right_stack()->currentIndex(), 1);
    QTest::mouseClick(dialog.btn_add_group(), Qt::LeftButton); // no diagram: nothing
    EXPECT_EQ(dialog.group_list()->count(), 0);
}
