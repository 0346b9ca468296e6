#include "core/history_manager.h"
#include "timeline/timeline_dialogs.h"
#include "timeline/timeline_items.h"
#include "timeline/timeline_view.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsSceneMouseEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace tramola;
using tramola::testing::FakePrompts;

namespace {

const QString DIA = QStringLiteral("D");
const QString OUT = QStringLiteral("outbound");

// Operations A and B in group G; route R over stations X Y Z on line L.
TramolaProject make_plan() {
    TramolaProject p;
    Line line;
    line.line_id = "L";
    line.line_name = "本線";
    for (const char* id : {"X", "Y", "Z"}) {
        Station st;
        st.station_id = QString::fromLatin1(id);
        st.station_name = QString::fromLatin1(id) + "駅";
        p.stations.insert({st.station_id, st});
        LineStation ls;
        ls.station_id = st.station_id;
        line.station_list.append(ls);
    }
    p.lines.insert({"L", line});
    p.lines_order = {"L"};
    Route route;
    route.route_id = "R";
    route.route_name = "本線系統";
    LineSegment seg;
    seg.segment_id = "s1";
    seg.line_id = "L";
    seg.start_station = "X";
    seg.end_station = "Z";
    route.line_segments = {seg};
    route.container_made(DIA);
    p.routes.insert({"R", route});
    p.routes_order = {"R"};
    TrainType type;
    type.train_type_id = "t";
    type.train_type_name = "回送";
    type.train_type_short_name = "回";
    type.main_color = "#0000ff";
    p.train_types.insert({"t", type});
    p.train_types_order = {"t"};
    Diagram d;
    d.diagram_id = DIA;
    for (const char* id : {"A", "B"}) {
        VehicleOperation op;
        op.operation_number = QString::fromLatin1(id) + "<1>";
        d.operations.insert({QString::fromLatin1(id), op});
    }
    OperationGroup g;
    g.operation_group_id = "G";
    g.operations = {"A", "B"};
    d.operation_groups.insert({"G", g});
    d.operation_groups_order = {"G"};
    p.diagrams.insert({DIA, d});
    p.diagrams_order = {DIA};
    return p;
}

void add_train(TramolaProject& p, const QString& id, const QString& from, const QString& dep,
               const QString& to, const QString& arr, const QStringList& ops) {
    Route& route = p.routes.find("R").value();
    MasterTrain m;
    m.train_number = id;
    m.train_type_id = "t";
    Stop a;
    a.segment_id = "s1";
    a.station_id = from;
    a.departure_time = dep;
    Stop b = a;
    b.station_id = to;
    b.departure_time.reset();
    b.arrival_time = arr;
    m.stops = {a, b};
    route.outbound_trains.insert({id, m});
    DiagramTrain t;
    t.train_id = id;
    for (const QString& op : ops) {
        OperationAssignment e;
        e.operation_id = op;
        t.operations.append(e);
    }
    RouteDiagramTrains& c = route.container_made(DIA);
    c.outbound_trains.insert({id, t});
    c.outbound_trains_order.append(id);
}

template <class T> QList<T*> row_of(TimelineScene* scene, const QString& op) {
    QList<T*> found;
    for (QGraphicsItem* item : scene->row_items.value(op))
        if (auto* t = dynamic_cast<T*>(item))
            found.append(t);
    return found;
}

struct Fixture {
    TramolaProject project = make_plan();
    HistoryManager history;
    TimelineView view;
    TimelineScene* scene = view.scene();
    FakePrompts prompts;

    Fixture() {
        add_train(project, "101", "X", "07:00:00", "Y", "08:00:00", {"A", "B"});
        add_train(project, "102", "Z", "09:00:00", "X", "10:00:00", {"A"});
        add_train(project, "201", "X", "07:30:00", "Z", "08:30:00", {"B"});
        scene->set_history_manager(&history);
        view.resize(900, 300);
        view.update_timeline(&project, DIA, QStringLiteral("G"));
    }

    void press(TimelineRectItem* item, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        event.setButton(Qt::LeftButton);
        event.setModifiers(mods);
        event.setScenePos(item->rect().center());
        scene->handle_item_mouse_press(item, &event);
    }
    void drag(double dy, QPointF from) {
        QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
        move.setScenePos(from + QPointF(0, dy));
        scene->drag_controller.handle_mouse_move(&move);
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setButton(Qt::LeftButton);
        scene->drag_controller.handle_mouse_release(&release);
    }
    QStringList ops_of(const QString& train) {
        QStringList ids;
        for (const auto& a :
             project.routes.find("R")->second.diagram_train(DIA, OUT, train)->operations)
            ids.append(*a.operation_id);
        return ids;
    }
};

TEST(TimelineScene, DrawsBarsLabelsTooltipsAndGaps) {
    Fixture f;
    const auto bars = row_of<TrainTimelineItem>(f.scene, "A");
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0]->rect(), QRectF(420 * 2.0, 16, 120, 24));
    EXPECT_EQ(bars[0]->brush().color(), QColor("#0000ff"));
    // Numbers are escaped; the bar's own operation is bold.
    EXPECT_EQ(bars[0]->tool_tip_text(),
              "回 101<br><b>A&lt;1&gt;</b>+B&lt;1&gt;<br>X 07:00 → 08:00 Y");
    ASSERT_TRUE(bars[0]->station_label && bars[1]->station_label);
    EXPECT_EQ(bars[0]->station_label->color, QColor(Qt::black));
    EXPECT_EQ(bars[1]->station_label->color, QColor(0xff, 0, 0)); // Y then Z
    const auto gaps = row_of<BlankSpaceItem>(f.scene, "A");
    ASSERT_EQ(gaps.size(), 3);
    EXPECT_EQ(gaps[1]->start_m, 480);
    EXPECT_EQ(gaps[1]->end_m, 540);
    EXPECT_EQ(f.scene->sceneRect(), QRectF(0, 0, 4320, 140));

    QImage image(f.view.size(), QImage::Format_ARGB32);
    QPainter painter(&image);
    f.view.render(&painter); // painting the selection pattern and hatches must not fail
}

TEST(TimelineScene, SelectionStaysInOneOperation) {
    Fixture f;
    const auto a = row_of<TrainTimelineItem>(f.scene, "A");
    const auto b = row_of<TrainTimelineItem>(f.scene, "B");
    f.press(a[0]);
    f.press(b[1], Qt::ControlModifier);
    EXPECT_TRUE(f.scene->selected_items.isEmpty());
    ASSERT_EQ(f.prompts.of_kind("information").size(), 1);
    EXPECT_EQ(f.prompts.calls[0].text, "複数の車両運用に跨って選択することはできません");

    f.press(a[0]);
    f.press(a[1], Qt::ShiftModifier);
    EXPECT_EQ(f.scene->selected_items.size(), 2);
    f.press(a[1]); // pressing a selected bar keeps the selection for a drag
    EXPECT_EQ(f.scene->selected_items.size(), 2);

    f.scene->handle_rubber_band_selection({a[0], b[0]});
    EXPECT_TRUE(f.scene->selected_items.isEmpty());
}

TEST(TimelineScene, DragSwapsInOneStepAndUndoRedrawsOnlyTouchedRows) {
    Fixture f;
    // 102 (A, 09:00-10:00) dragged half a row changes nothing.
    auto a = row_of<TrainTimelineItem>(f.scene, "A");
    f.press(a[1]);
    f.drag(35, a[1]->rect().center());
    EXPECT_EQ(f.ops_of("102"), QStringList{"A"});
    EXPECT_EQ(f.history.undo_stack().size(), 0u);

    // 201 (B, 07:30) dragged up onto A overlaps 101, so the swap question comes; 101 already
    // sits in B as well (coupled) and is left as it is rather than assigned twice.
    auto b = row_of<TrainTimelineItem>(f.scene, "B");
    TrainTimelineItem* t201 = b[0]->train.train_id == "201" ? b[0] : b[1];
    f.press(t201);
    f.prompts.question_answers = {QMessageBox::Yes};
    f.drag(-70, t201->rect().center());
    EXPECT_EQ(f.ops_of("201"), QStringList{"A"});
    EXPECT_EQ(f.ops_of("101"), (QStringList{"A", "B"}));
    EXPECT_EQ(f.prompts.of_kind("question").size(), 1);
    ASSERT_EQ(f.history.undo_stack().size(), 1u);

    // Undo redraws rows A and B; a third row stays. Here both are touched: the items change.
    QCoreApplication::processEvents();
    const auto before = row_of<TrainTimelineItem>(f.scene, "A");
    ASSERT_TRUE(f.history.undo(f.project));
    EXPECT_EQ(f.ops_of("201"), QStringList{"B"});
    EXPECT_EQ(row_of<TrainTimelineItem>(f.scene, "A").size(), 2);
    EXPECT_NE(row_of<TrainTimelineItem>(f.scene, "A").first(), before.first());
    ASSERT_TRUE(f.history.redo(f.project));
    EXPECT_EQ(row_of<TrainTimelineItem>(f.scene, "A").size(), 3);
    QCoreApplication::processEvents(); // deferred deletion of the old items
}

TEST(TimelineScene, StablingUndoRedrawsOnlyItsRow) {
    Fixture f;
    EventList events = add_stabling(f.project, DIA, "B", [] {
        TemporaryStabling s;
        s.stabled_location = "車庫";
        s.start_time = "12:00:00";
        s.end_time = "13:00:00";
        return s;
    }());
    f.history.push_events(events);
    f.scene->refresh();
    const auto row_a = f.scene->row_items.value("A");
    ASSERT_EQ(row_of<TemporaryStablingItem>(f.scene, "B").size(), 1);
    ASSERT_TRUE(f.history.undo(f.project));
    EXPECT_EQ(f.scene->row_items.value("A"), row_a); // untouched row kept its items
    EXPECT_TRUE(row_of<TemporaryStablingItem>(f.scene, "B").isEmpty());
    QCoreApplication::processEvents();
}

TEST(TimelineScene, DeleteKeyExcludesAfterTheQuestion) {
    Fixture f;
    auto a = row_of<TrainTimelineItem>(f.scene, "A");
    f.press(a[0]);
    f.prompts.question_answers = {QMessageBox::No};
    QTest::keyClick(&f.view, Qt::Key_Delete);
    EXPECT_EQ(f.ops_of("101"), (QStringList{"A", "B"}));
    EXPECT_EQ(f.scene->selected_items.size(), 1);
    f.prompts.question_answers = {QMessageBox::Yes};
    QTest::keyClick(&f.view, Qt::Key_Delete);
    EXPECT_EQ(f.prompts.calls.last().text,
              "選択されている 1 件の列車・一時入庫を運用表から除外しますか？");
    EXPECT_EQ(f.ops_of("101"), QStringList{"B"});
    EXPECT_TRUE(f.scene->selected_items.isEmpty());
    QCoreApplication::processEvents();
}

TEST(TimelineDialogs, MinuteBoxesCarryIntoTheHour) {
    struct Case {
        int h, m, step, want_h, want_m;
    };
    for (const Case& c : QList<Case>{
             {10, 0, -1, 9, 59}, {10, 59, 1, 11, 0}, {0, 0, -1, 0, 59}, {99, 59, 1, 99, 0}}) {
        TemporaryStablingDialog dialog;
        dialog.start.set(c.h, c.m);
        dialog.start.minute->stepBy(c.step);
        EXPECT_EQ(dialog.start.hour->value(), c.want_h);
        EXPECT_EQ(dialog.start.minute->value(), c.want_m);
    }
    TemporaryStablingDialog gap(nullptr, std::nullopt, QString("08:20:00"), QString("09:05:00"));
    EXPECT_EQ(gap.get_data().start_time, "08:20:00");
    EXPECT_EQ(gap.get_data().end_time, "09:05:00");
}

TEST(TimelineDialogs, DeadheadPreselectsAndRefuses) {
    TramolaProject p = make_plan();
    FakePrompts prompts;
    HistoryManager history;
    AddDeadheadDialog dialog(nullptr, &p, DIA, "A", 605.5, 720, &history);
    EXPECT_EQ(dialog.start.text(), "10:05:00");
    EXPECT_EQ(dialog.end.text(), "12:00:00");
    EXPECT_EQ(dialog.type_combo->currentText(), "回送");
    EXPECT_EQ(dialog.start_station_combo->currentText(), "X駅(本線)");
    EXPECT_EQ(dialog.end_station_combo->currentText(), "Z駅(本線)");
    dialog.inbound_radio->setChecked(true);
    dialog.end_station_combo->setCurrentIndex(0);
    dialog.try_accept();
    ASSERT_EQ(prompts.of_kind("warning").size(), 1);
    EXPECT_EQ(prompts.calls[0].text, "始発駅と終着駅の位置関係が上りの並び順に一致しません");
    dialog.end_station_combo->setCurrentIndex(2);
    dialog.try_accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(history.undo_stack().size(), 1u);
}

TEST(TimelineDialogs, TrainRegistrationAsksForTheCouplingPosition) {
    TramolaProject p = make_plan();
    add_train(p, "301", "X", "10:00:00", "Y", "11:00:00", {"B"});
    add_train(p, "302", "X", "09:59:00", "Y", "11:00:00", {});
    HistoryManager history;
    AddTrainToOperationDialog dialog(nullptr, &p, DIA, "A", 600, std::nullopt, &history);
    EXPECT_EQ(dialog.candidate_list->count(), 0);
    dialog.show_assigned_check->setChecked(true);
    ASSERT_EQ(dialog.candidate_list->count(), 1);
    EXPECT_TRUE(dialog.candidate_list->item(0)->text().contains("301"));
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* ask = qobject_cast<SelectCouplingPositionDialog*>(w))
                ask->findChildren<QPushButton*>().first()->click();
    });
    dialog.try_accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto& ops = p.routes.find("R")->second.diagram_train(DIA, OUT, "301")->operations;
    ASSERT_EQ(ops.size(), 2);
    EXPECT_EQ(ops[0].operation_id, OptString("A")); // position 0: the front of the formation
}

} // namespace
