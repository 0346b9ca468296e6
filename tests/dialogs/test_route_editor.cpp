/*
 * Drives the route editor and its add, split and select dialogs against a small in-memory network
 * and checks the project data, what the widgets show, and how often the window was told of a
 * change. A test usually alters the fixture's project first and then builds the dialog, which
 * edits that same object in place. Modal dialogs and questions are answered by handlers and queued
 * replies, so these have to be set before the step that opens them.
 */
#include "../core/network_fixture.h"
#include "dialogs/adding_support.h"
#include "dialogs/routes/add_route_dialog.h"
#include "dialogs/routes/route_editor.h"
#include "dialogs/routes/segment_dialogs.h"
#include "editor_test_support.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocumentFragment>

using namespace tramola;
using namespace tramola::testing;

namespace {

// Line L: A B C D E (C has the number "L03"); line M: C X F; line T: P Q; line K: Z only.
// Route R1 "本線" runs A–C and C–E on L; route R2 "支線" has no segments.
TramolaProject make_project() {
    // Lines are added in the order L, M, T, K, and the test that picks a line by combo index
    // relies on it. Names derive from ids: station A shows as "A駅" and line L as "線L".
    TramolaProject p;
    add_network_line(p, "L", {"A", "B", "C", "D", "E"});
    add_network_line(p, "M", {"C", "X", "F"});
    add_network_line(p, "T", {"P", "Q"});
    add_network_line(p, "K", {"Z"});
    for (const char* id : {"L", "M", "T", "K"})
        p.lines[QString::fromLatin1(id)].line_color = QStringLiteral("#3366cc");
    // Index 2 is C, counting from A at 0. The number is stored in L's own station entry rather
    // than in the station record.
    p.lines["L"].station_list[2].station_number = QStringLiteral("L03");
    // Markup in a name lets the preview test tell escaped text from interpreted text: unescaped,
    // the label would read as a bare X.
    p.stations["X"].station_name = QStringLiteral("<i>X</i>");
    p.stations["B"].is_signal_station = true;
    p.stations["D"].is_major_station = true;

    Route r1;
    r1.route_id = QStringLiteral("R1");
    r1.route_name = QStringLiteral("本線");
    // The two segments meet at C, which ends one and starts the other; the junction, split and
    // edit tests depend on this. The ids are fixed so that stops can refer to them.
    r1.line_segments = {line_segment("ac", "L", "A", "C"), line_segment("ce", "L", "C", "E")};
    Route r2;
    r2.route_id = QStringLiteral("R2");
    r2.route_name = QStringLiteral("支線");
    p.routes[r1.route_id] = r1;
    p.routes[r2.route_id] = r2;
    // The order is kept apart from the route map. R1 comes first, which makes it the fallback when
    // an unknown route id is asked for.
    p.routes_order = {QStringLiteral("R1"), QStringLiteral("R2")};
    return p;
}

// A null time leaves the optional unset: the first stop of a run has no arrival, the last no
// departure.
Stop stop(const char* segment, const char* station, const char* arr, const char* dep) {
    Stop s;
    s.segment_id = QString::fromLatin1(segment);
    s.station_id = QString::fromLatin1(station);
    if (arr)
        s.arrival_time = QString::fromLatin1(arr);
    if (dep)
        s.departure_time = QString::fromLatin1(dep);
    return s;
}

// The row must exist. Callers fetch the widget anew for each use, so they do not depend on a row
// widget surviving an edit.
QWidget* row_widget(RouteEditorDialog& dialog, int row) {
    return dialog.segment_list()->itemWidget(dialog.segment_list()->item(row));
}

// Matches the exact caption and gives nullptr when none fits. Callers click the result at once, so
// row and caption have to exist.
QPushButton* row_button(RouteEditorDialog& dialog, int row, const char* text) {
    for (QPushButton* b : row_widget(dialog, row)->findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(text))
            return b;
    return nullptr;
}

QStringList row_labels(RouteEditorDialog& dialog, int row) {
    QStringList out;
    for (QLabel* l : row_widget(dialog, row)->findChildren<QLabel*>())
        out << l->text();
    return out;
}

// Converting from rich text drops formatting tags and decodes escaped characters, so the result is
// what a user would read, and an unescaped tag in a name would vanish from it.
QStringList preview_texts(const RouteEditorDialog& dialog) {
    QStringList out;
    for (QLabel* l : dialog.preview_labels())
        out << QTextDocumentFragment::fromHtml(l->text()).toPlainText();
    return out;
}

QStringList segment_ids(const Route& route) {
    QStringList out;
    for (const LineSegment& s : route.line_segments)
        out << s.segment_id;
    return out;
}

// GoogleTest builds a new fixture for each test, so project_ starts from make_project() again and
// edits or recorded prompts do not carry over. Saved settings outlive the fixture and are cleared
// in SetUp.
class RouteEditorTest : public ::testing::Test {
protected:
    void SetUp() override { clear_settings(); }
    FakePrompts prompts_;
    TramolaProject project_ = make_project();
    FakeProjectWindow window_;
};

} // namespace

// R2 has no segments and so brings up the empty-preview note, while the unknown id falls back to
// R1. Page 1 is the form and page 0 is what an empty project shows. Opening an editor must not
// count as a modification.
TEST_F(RouteEditorTest, OpensOnTheInitialRouteOrTheFirst) {
    RouteEditorDialog on_second(&window_, window_, project_, QStringLiteral("R2"));
    EXPECT_EQ(on_second.windowTitle(), "運行系統情報");
    EXPECT_EQ(on_second.id_edit()->text(), "R2");
    EXPECT_EQ(on_second.direction_note()->text(),
              "表示する駅がありません\n路線の区間を追加してください");
    RouteEditorDialog unknown(&window_, window_, project_, QStringLiteral("nope"));
    EXPECT_EQ(unknown.id_edit()->text(), "R1");
    EXPECT_EQ(unknown.name_edit()->text(), "本線");
    EXPECT_EQ(unknown.pages()->currentIndex(), 1);

    TramolaProject empty;
    RouteEditorDialog none(nullptr, no_project_window(), empty);
    EXPECT_EQ(none.pages()->currentIndex(), 0);
    EXPECT_EQ(window_.modified_calls, 0);
}

// C appears twice in the first preview, as arrival of A–C and as departure of C–E, so the indexes
// run A 0, B 1, C 2 and 3, D 4, E 5.
TEST_F(RouteEditorTest, SegmentRowsAndPreviewOfAJunctionAndABranch) {
    RouteEditorDialog dialog(&window_, window_, project_);
    ASSERT_EQ(dialog.segment_list()->count(), 2);
    EXPECT_TRUE(row_labels(dialog, 0).contains("A駅 - C駅"));
    EXPECT_TRUE(row_labels(dialog, 1).contains("C駅 - E駅"));
    EXPECT_EQ(dialog.direction_note()->text(), "下り列車の経由順で表示中");
    EXPECT_EQ(preview_texts(dialog), QStringList({"A駅 (発)", "B駅", "[L03] C駅 (着)",
                                                  "[L03] C駅 (発)", "D駅", "E駅 (着)"}));
    const QList<QLabel*> labels = dialog.preview_labels();
    EXPECT_TRUE(labels[1]->styleSheet().contains("#888888")); // signal station
    EXPECT_TRUE(labels[4]->styleSheet().contains("bold"));    // major station

    // A–E on L with C–F on M: C ends another segment inside A–E
    Route& r1 = project_.routes["R1"];
    // The edits go straight into the project, so a second editor is built to read them. The
    // segment ids stay "ac" and "ce" although the ends no longer match them.
    r1.line_segments[0].end_station = QStringLiteral("E");
    r1.line_segments[1].line_id = QStringLiteral("M");
    r1.line_segments[1].end_station = QStringLiteral("F");
    RouteEditorDialog branched(&window_, window_, project_);
    EXPECT_TRUE(row_labels(branched, 0).contains("【!】分岐駅を途中に含む"));
    // The warning label is picked out by having a tooltip. The loop keeps the last match, so a
    // tooltip on a later label of the row would be taken instead.
    QLabel* warning = nullptr;
    for (QLabel* l : row_widget(branched, 0)->findChildren<QLabel*>())
        if (!l->toolTip().isEmpty())
            warning = l;
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(QTextDocumentFragment::fromHtml(warning->toolTip()).toPlainText(),
              "途中に含まれる他区間の末端駅:\nC駅");
    // C–F has no warning because its one interior station, X, ends no other segment.
    EXPECT_FALSE(row_labels(branched, 1).contains("【!】分岐駅を途中に含む"));
    const QList<QLabel*> rows = branched.preview_labels();
    // The branched preview lists A, B, C, D, E and then C, X, F, so index 2 is C inside A–E and
    // index 6 is X.
    EXPECT_TRUE(rows[2]->styleSheet().contains("orange"));
    // names are escaped: the markup of X's name shows as typed
    EXPECT_EQ(preview_texts(branched)[6], "<i>X</i>");
}

// What a screen reader finds under `root`, depth first.
static void collect_accessible(QAccessibleInterface* root, QList<QAccessibleInterface*>& found) {
    // The root is part of the result and null children are skipped. Since pointers are stored,
    // contains() tests whether the very same interface object was reached.
    found << root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface* child = root->child(i))
            collect_accessible(child, found);
}

// Each segment row is a named list item holding its labels and buttons, reached from the
// editor's window down, and its buttons press as a click does.
TEST_F(RouteEditorTest, SegmentRowsAreReachableByAssistiveTechnology) {
    RouteEditorDialog dialog(&window_, window_, project_);
    dialog.show();
    QList<QAccessibleInterface*> reachable;
    // This is a snapshot taken before any edit, and it is compared while the rows are still the
    // original two.
    collect_accessible(QAccessible::queryAccessibleInterface(&dialog), reachable);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(dialog.segment_list());
    ASSERT_TRUE(reachable.contains(list));
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), "含まれる路線とその区間");
    ASSERT_EQ(list->childCount(), 2);

    const QString names[] = {"線L A駅 - C駅", "線L C駅 - E駅"};
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* row = list->child(i);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(reachable.contains(row)) << i;
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        EXPECT_EQ(row->text(QAccessible::Name), names[i]);
        // The links must agree both ways: child() leads to the row, and parent() and
        // indexOfChild() lead back to the list and the same index.
        EXPECT_EQ(row->parent(), list);
        EXPECT_EQ(list->indexOfChild(row), i);
        QStringList texts, buttons;
        for (int c = 0; c < row->childCount(); ++c) {
            QAccessibleInterface* child = row->child(c);
            EXPECT_EQ(child->parent(), row);
            EXPECT_TRUE(reachable.contains(child));
            if (child->role() == QAccessible::StaticText)
                texts << child->text(QAccessible::Name);
            if (child->role() == QAccessible::Button)
                buttons << child->text(QAccessible::Name);
        }
        // mid(3) cuts the line name and the blank: "線L A駅 - C駅" becomes "A駅 - C駅", the text of the
        // second label.
        EXPECT_EQ(texts, QStringList({"線L", names[i].mid(3)}));
        EXPECT_EQ(buttons, QStringList({"編集", "分割", "削除"}));
        EXPECT_EQ(dialog.segment_list()->item(i)->data(Qt::AccessibleTextRole), names[i]);
    }

    // The delete button is the last child, as the caption order above shows, and row 1 is C–E, so
    // "ac" must remain.
    QAccessibleInterface* del = list->child(1)->child(list->child(1)->childCount() - 1);
    ASSERT_EQ(del->text(QAccessible::Name), "削除");
    del->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The row may leave the list after the press has returned, so the test waits while events run
    // instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->childCount() == 1; }));
    EXPECT_EQ(segment_ids(project_.routes["R1"]), QStringList({"ac"}));
    QApplication::processEvents();

    // A row with the branch warning names the warning and describes the stations.
    Route& r1 = project_.routes["R1"];
    r1.line_segments = {line_segment("ae", "L", "A", "E"), line_segment("cf", "M", "C", "F")};
    RouteEditorDialog branched(&window_, window_, project_);
    QAccessibleInterface* warned =
        QAccessible::queryAccessibleInterface(branched.segment_list())->child(0);
    // The warning takes the place of the station range in the name, and the tooltip's station list
    // becomes the description.
    EXPECT_EQ(warned->text(QAccessible::Name), "線L 【!】分岐駅を途中に含む");
    EXPECT_EQ(warned->text(QAccessible::Description), "途中に含まれる他区間の末端駅:\nC駅");
}

// Blanks around the name are kept as typed. Moving row 1 before row 0 turns R1, R2 into R2, R1.
// The rename and the move report one change each.
TEST_F(RouteEditorTest, RenameAndReorderRoutes) {
    RouteEditorDialog dialog(&window_, window_, project_);
    dialog.name_edit()->setText(QStringLiteral(" 新本線 "));
    EXPECT_EQ(project_.routes["R1"].route_name, " 新本線 ");
    EXPECT_EQ(dialog.route_list()->item(0)->text(), " 新本線 ");
    dialog.route_list()->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0);
    EXPECT_EQ(project_.routes_order, QStringList({"R2", "R1"}));
    EXPECT_EQ(window_.modified_calls, 2);
}

TEST_F(RouteEditorTest, AddRouteDialogChecksTheIdentifier) {
    AddRouteDialog dialog(nullptr, project_);
    // Shown first because isVisible() below proves that a refusal leaves the dialog open, and a
    // dialog that was never shown would fail that check.
    dialog.show();
    // Input is trimmed before it is checked: two blanks count as no id, and " R1 " collides with
    // R1. The blank inside "a b" stays and is refused, as is the full-width letter.
    const struct {
        const char* typed;
        const char* error;
    } refused[] = {{"  ", "IDを指定してください"},
                   {"a-b", "IDには半角英数字とアンダーバーのみが使用可能です"},
                   {"a b", "IDには半角英数字とアンダーバーのみが使用可能です"},
                   {"駅", "IDには半角英数字とアンダーバーのみが使用可能です"},
                   {"ａ", "IDには半角英数字とアンダーバーのみが使用可能です"},
                   {" R1 ", "既に使用されているIDです"}};
    for (const auto& c : refused) {
        dialog.id_edit()->setText(QString::fromUtf8(c.typed));
        dialog.add_button()->click();
        EXPECT_EQ(dialog.error_label()->text(), QString::fromUtf8(c.error)) << c.typed;
        EXPECT_TRUE(is_field_marked(dialog.id_edit()));
        EXPECT_TRUE(dialog.isVisible());
    }
    // Changing the text clears the message and the mark of the last refusal before the button is
    // pressed again. The trimmed id r1 is accepted beside R1, so ids are compared with case.
    dialog.id_edit()->setText(QStringLiteral(" r1 "));
    EXPECT_TRUE(dialog.error_label()->text().isEmpty());
    EXPECT_FALSE(is_field_marked(dialog.id_edit()));
    dialog.add_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(RouteEditorTest, AddedRouteIsSelectedByIdentifierAndDeleteAsks) {
    // One diagram in the project means the new route must come with one trains_by_diagram entry.
    project_.diagrams_order = {QStringLiteral("weekday")};
    RouteEditorDialog dialog(&window_, window_, project_, QStringLiteral("R2"));
    // The handler is installed first because _on_add_route() returns after the modal dialog has
    // closed. R3 shares its name with R1, so a selection made by name could land on row 0 instead
    // of row 2.
    when_modal<AddRouteDialog>([](AddRouteDialog* add) {
        add->id_edit()->setText(QStringLiteral(" R3 "));
        add->name_edit()->setText(QStringLiteral("本線")); // the same name as R1
        add->add_button()->click();
    });
    dialog._on_add_route();
    ASSERT_NE(project_.route("R3"), nullptr);
    EXPECT_EQ(project_.route("R3")->trains_by_diagram.size(), 1u);
    EXPECT_EQ(dialog.id_edit()->text(), "R3");
    EXPECT_EQ(dialog.route_list()->currentRow(), 2);

    // The reply must be queued before the deletion asks. R3 is the current route, so the 本線 in the
    // question is R3's name, not R1's.
    prompts_.question_answers.push_back(QMessageBox::Yes);
    dialog._on_delete_route();
    const PromptCall ask = prompts_.of_kind("question").at(0);
    EXPECT_EQ(ask.title, "運行系統の削除");
    EXPECT_TRUE(ask.text.startsWith("「本線」を削除しますか？\n"));
    EXPECT_EQ(project_.route("R3"), nullptr);
    EXPECT_EQ(project_.routes_order, QStringList({"R1", "R2"}));
    // the route the editor was opened with is selected again
    EXPECT_EQ(dialog.id_edit()->text(), "R2");
    EXPECT_EQ(window_.modified_calls, 2);
}

TEST_F(RouteEditorTest, SplitFromTheRowRewritesTheTrains) {
    Route& r1 = project_.routes["R1"];
    MasterTrain t;
    // Splitting at B divides B's stop: arrival 10:05:00 stays with A–B and departure 10:06:00
    // moves to B–C, so four stops become five. The stop on "ce" keeps its segment.
    t.stops = {stop("ac", "A", nullptr, "10:00:00"), stop("ac", "B", "10:05:00", "10:06:00"),
               stop("ac", "C", "10:10:00", nullptr), stop("ce", "C", nullptr, "10:11:00")};
    r1.outbound_trains[QStringLiteral("t")] = t;
    RouteEditorDialog dialog(&window_, window_, project_);
    when_modal<SplitSegmentDialog>([](SplitSegmentDialog* split) {
        // B is the one station strictly inside A–C, so it is the sole choice and already selected.
        EXPECT_EQ(split->station_combo()->count(), 1);
        EXPECT_EQ(split->get_selected_station_id(), "B");
        split->accept();
    });
    row_button(dialog, 0, "分割")->click();
    ASSERT_EQ(r1.line_segments.size(), 3);
    const QString p1 = r1.line_segments[0].segment_id;
    const QString p2 = r1.line_segments[1].segment_id;
    // The first half gets a new 12-character id in place of "ac". The halves must not share an id,
    // since a stop names its segment by id.
    EXPECT_EQ(p1.size(), 12);
    EXPECT_NE(p1, p2);
    const QList<Stop>& stops = r1.outbound_trains[QStringLiteral("t")].stops;
    ASSERT_EQ(stops.size(), 5);
    EXPECT_EQ(stops[1].segment_id, p1);
    EXPECT_EQ(stops[1].departure_time, std::nullopt);
    EXPECT_EQ(stops[2].segment_id, p2);
    EXPECT_EQ(stops[2].departure_time, "10:06:00");
    EXPECT_EQ(stops[4].segment_id, "ce");
    EXPECT_EQ(dialog.segment_list()->count(), 3);
    EXPECT_EQ(window_.modified_calls, 1);

    // A–B cannot be split further
    row_button(dialog, 0, "分割")->click();
    // Row 0 is now A–B, which has no interior station. The refusal is a message box and leaves the
    // three segments as they were.
    ASSERT_EQ(prompts_.of_kind("information").size(), 1);
    EXPECT_EQ(prompts_.calls.last().title, "情報");
    EXPECT_EQ(prompts_.calls.last().text, "この区間はこれ以上分割できません");
    EXPECT_EQ(r1.line_segments.size(), 3);
}

TEST_F(RouteEditorTest, UnchangedEditKeepsTheNeighboursDepartureAndDeleteRemoves) {
    Route& r1 = project_.routes["R1"];
    MasterTrain t;
    // The train runs on "ce" while the edit below is on "ac". Both segments touch C, so confirming
    // "ac" unchanged must not clear the departure at C stored for "ce".
    t.stops = {stop("ce", "C", nullptr, "10:00:00"), stop("ce", "E", "10:10:00", nullptr)};
    r1.outbound_trains[QStringLiteral("t")] = t;
    RouteEditorDialog dialog(&window_, window_, project_);
    when_modal<SelectSegmentDialog>([](SelectSegmentDialog* select) {
        EXPECT_EQ(select->ok_button()->text(), "決定");
        select->ok_button()->click();
    });
    row_button(dialog, 0, "編集")->click();
    EXPECT_EQ(segment_ids(r1), QStringList({"ac", "ce"}));
    EXPECT_EQ(r1.outbound_trains[QStringLiteral("t")].stops[0].departure_time, "10:00:00");
    // Confirming the dialog counts as a change even when no value differs.
    EXPECT_EQ(window_.modified_calls, 1);

    row_button(dialog, 1, "削除")->click();
    EXPECT_EQ(segment_ids(r1), QStringList({"ac"}));
    // Deleting a segment takes its stops out of the train, and it does so without a question,
    // unlike deleting a route.
    EXPECT_TRUE(r1.outbound_trains[QStringLiteral("t")].stops.isEmpty());
    EXPECT_TRUE(prompts_.of_kind("question").isEmpty());
    EXPECT_EQ(dialog.segment_list()->count(), 1);
}

TEST_F(RouteEditorTest, DraggingSegmentsPermutesWholeRecords) {
    Route& r1 = project_.routes["R1"];
    // This marker shows that the whole record moves: segments rebuilt from ids and stations alone
    // would lose it.
    r1.line_segments[1].extra = Json::object({{"future", 1}});
    RouteEditorDialog dialog(&window_, window_, project_);
    dialog.segment_list()->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0);
    // Events run before the checks so that work posted by the move is finished when the rows are
    // read.
    QApplication::processEvents();
    EXPECT_EQ(segment_ids(r1), QStringList({"ce", "ac"}));
    EXPECT_EQ(r1.line_segments[0].extra, Json::object({{"future", 1}}));
    EXPECT_EQ(r1.line_segments[0].start_station, "C");
    EXPECT_TRUE(row_labels(dialog, 0).contains("C駅 - E駅"));
    EXPECT_EQ(window_.modified_calls, 1);
}

TEST_F(RouteEditorTest, AddingASegmentNeedsALineWithTwoStations) {
    TramolaProject bare = project_;
    // The order list decides what is offered: bare still holds L, M and T in its line map, but the
    // one line listed, K, has a single station and cannot form a segment.
    bare.lines_order = {QStringLiteral("K")};
    RouteEditorDialog refused(nullptr, no_project_window(), bare);
    refused._on_add_segment();
    ASSERT_EQ(prompts_.calls.size(), 1);
    EXPECT_EQ(prompts_.calls[0].title, "情報");
    EXPECT_EQ(prompts_.calls[0].text, "追加可能な路線がありません");

    RouteEditorDialog dialog(&window_, window_, project_, QStringLiteral("R2"));
    when_modal<SelectSegmentDialog>([](SelectSegmentDialog* select) {
        EXPECT_EQ(select->ok_button()->text(), "追加");
        // The combo leaves out K, so index 2 of L, M, T is T. Its ends default to the first and
        // last station, P and Q.
        select->line_combo()->setCurrentIndex(2); // 短絡線
        select->ok_button()->click();
    });
    dialog._on_add_segment();
    const Route* r2 = project_.route("R2");
    ASSERT_EQ(r2->line_segments.size(), 1);
    EXPECT_EQ(r2->line_segments[0].line_id, "T");
    EXPECT_EQ(r2->line_segments[0].start_station, "P");
    EXPECT_EQ(r2->line_segments[0].end_station, "Q");
    EXPECT_EQ(r2->line_segments[0].segment_id.size(), 12);
    EXPECT_EQ(window_.modified_calls, 1);
}

TEST_F(RouteEditorTest, SelectSegmentDialogWarnsRefusesAndSwaps) {
    const QList<LineSegment> existing = project_.routes["R1"].line_segments;
    // Empty start and end ids make the dialog choose the line's first and last station, here A and
    // E. C lies between them and is an end of both existing segments, hence the warning.
    SelectSegmentDialog dialog(nullptr, project_, true, QStringLiteral("L"), QString(), QString(),
                               existing);
    dialog.show();
    EXPECT_EQ(dialog.line_combo()->count(), 3); // the one-station line is not offered
    EXPECT_EQ(dialog.start_combo()->currentData().toString(), "A");
    EXPECT_EQ(dialog.end_combo()->currentData().toString(), "E");
    EXPECT_EQ(dialog.warning_label()->text(),
              "選択中の区間の途中に他の区間の末端駅が含まれます。\n"
              "分岐駅が存在する場合はその駅で区間を分割してください。");

    dialog.ok_button()->click(); // A–E overlaps A–C in the same direction
    dialog.swap_button()->click();
    EXPECT_EQ(dialog.start_combo()->currentData().toString(), "E");
    EXPECT_EQ(dialog.end_combo()->currentData().toString(), "A");
    // Sets the start to the station already chosen as end, giving A–A. No station lies between, so
    // the warning must go.
    dialog.start_combo()->setCurrentIndex(dialog.end_combo()->currentIndex());
    EXPECT_TRUE(dialog.warning_label()->text().isEmpty());
    dialog.ok_button()->click(); // A–A
    ASSERT_EQ(prompts_.of_kind("warning").size(), 2);
    EXPECT_EQ(prompts_.calls[0].text, "この区間は、既に登録されている他の区間と重複しています。"
                                      "方向が同じ区間は重複できません。");
    EXPECT_EQ(prompts_.calls[1].text, "区間の起点と終点に同じ駅を設定することはできません。");
    EXPECT_TRUE(dialog.isVisible());

    dialog.start_combo()->setCurrentIndex(4); // E–A runs against A–C and C–E: allowed
    dialog.ok_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // For a new segment get_data() makes a fresh id on each call, so a caller that needs a stable
    // id has to fetch the data once and keep it.
    EXPECT_NE(dialog.get_data().segment_id, dialog.get_data().segment_id);

    // Index 1 points at the segment being edited, existing[1], whose id "ce" is kept. D, the
    // station between C and E, ends no segment, so there is no warning.
    SelectSegmentDialog editing(nullptr, project_, false, QStringLiteral("L"), QStringLiteral("C"),
                                QStringLiteral("E"), existing, 1);
    EXPECT_TRUE(editing.warning_label()->text().isEmpty());
    EXPECT_EQ(editing.get_data().segment_id, "ce");
}
