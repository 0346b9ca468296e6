/*
 * Checks the operations page at three levels: the HTML and colour of a tile as plain functions,
 * the page with its selector, tiles, chart and ruler, and the ruler scene by itself. The page
 * tests build a small project in memory, hand the page a pointer to it and call
 * _update_op_group_combo(), which fills the selector and with it the tiles and the chart. A test
 * that edits the project later has to repeat that call before it looks at the widgets. Requests
 * for the editor are emitted late, so the tests run the event loop before counting them.
 */
#include "common/project_window.h"
#include "common/widgets.h"
#include "core/settings.h"
#include "timeline/operation_tiles.h"
#include "timeline/operations_page.h"
#include "timeline/timeline_view.h"
#include "widget_test_support.h"

#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace tramola;

namespace {

// Identifier of the one diagram. It is the key in the project and the value that editor requests
// carry, while the name 平日 is only stored in the record.
const QString D = QStringLiteral("d");

VehicleOperation op(const QString& number, int cars, const QString& color = "#ffffff") {
    VehicleOperation o;
    o.operation_number = number;
    o.car_count = cars;
    o.main_color = color;
    return o;
}

// The identifiers in `ops` are not checked against the diagram, so a group can name an operation
// that has no record.
OperationGroup group(const QString& id, const QString& name, const QStringList& ops) {
    OperationGroup g;
    g.operation_group_id = id;
    g.operation_group_name = name;
    g.operations = ops;
    return g;
}

// Diagram d: group g1 with `g1_ops` operations ("A1", "A2", ...), group g2 with B1; group g3
// without operations.
TramolaProject project_with_groups(int g1_ops = 2) {
    TramolaProject p;
    Diagram d;
    d.diagram_id = D;
    d.diagram_name = QStringLiteral("平日");
    QStringList g1;
    // Identifiers and numbers differ in case (a1 and A1), so a test can tell which of the two it
    // got. The list g1 fixes the row order; sorted as strings, a10 would come before a2.
    for (int i = 1; i <= g1_ops; ++i) {
        const QString id = QStringLiteral("a%1").arg(i);
        d.operations.insert_or_assign(id, op(QStringLiteral("A%1").arg(i), 4));
        g1 << id;
    }
    d.operations.insert_or_assign(QStringLiteral("b1"), op(QStringLiteral("B1"), 6));
    d.operation_groups.insert_or_assign("g1", group("g1", QStringLiteral("普通"), g1));
    d.operation_groups.insert_or_assign("g2", group("g2", QStringLiteral("快速"), {"b1"}));
    d.operation_groups.insert_or_assign("g3", group("g3", QStringLiteral("空"), {}));
    d.operation_groups_order = {"g1", "g2", "g3"};
    // The diagram is moved into the project, so it has to be complete by now; later changes go
    // through p.diagrams.
    p.diagrams.insert_or_assign(D, std::move(d));
    p.diagrams_order = {D};
    return p;
}

// Returns the label texts in row order. They are HTML, not bare numbers, so callers search them
// with contains().
QStringList tile_numbers(const OperationsPage& page) {
    QStringList out;
    for (int row = 0; row < page.op_list_widget()->count(); ++row)
        out << page.op_list_widget()->tile(row)->number_label()->text();
    return out;
}

class OperationsPageTest : public ::testing::Test {
protected:
    // Runs before each page test, so that a width key stored by one test cannot set the scale in
    // the next. The tests of plain functions and of the ruler open no page and do without the
    // fixture.
    void SetUp() override { tramola::testing::clear_settings(); }
};

} // namespace

TEST(OperationTiles, DepotTexts) {
    const QString grey3 = QStringLiteral("<span style='font-size: 10px; color: gray;'>(3)</span>");
    struct Case {
        const char* start_location;
        OptString start_track;
        OptString start_time;
        OptString end_time;
        QString expected;
    };
    // The end location is never set, so each text has △？. Times lose their seconds and are padded
    // to two digits (5:7:00 gives 05:07), hours may pass 24 or take three digits (25:40, 100:05),
    // and a time that is missing, has no minutes or is not a number becomes --:--. A location of
    // blanks is trimmed to nothing and does not turn into ？.
    const Case cases[] = {
        {"大宮", QStringLiteral("3"), QStringLiteral("05:02:00"), std::nullopt,
         QStringLiteral("○大宮") + grey3 + QStringLiteral("<br/>△？<br/>05:02 - --:--")},
        {"", std::nullopt, QStringLiteral("5:7:00"), QStringLiteral("25:40:00"),
         QStringLiteral("○？<br/>△？<br/>05:07 - 25:40")},
        {"", QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("x:10"),
         QStringLiteral("○？") + grey3 + QStringLiteral("<br/>△？<br/>--:-- - --:--")},
        {"  ", QString(), QStringLiteral("100:05:00"), QStringLiteral("7:30"),
         QStringLiteral("○<br/>△？<br/>100:05 - 07:30")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start_location);
        VehicleOperation o;
        o.start_location = QString::fromUtf8(c.start_location);
        o.start_track = c.start_track;
        o.start_time = c.start_time;
        o.end_time = c.end_time;
        EXPECT_EQ(tile_depot_html(&o), c.expected);
    }
}

TEST(OperationTiles, ProjectTextsAreEscapedAndColoursChecked) {
    // The number, the location and the track each contain markup characters, because each goes
    // into the HTML by a path of its own and has to be escaped there.
    VehicleOperation o = op(QStringLiteral("<i>1</i>&"), 8, QStringLiteral("red"));
    o.start_location = QStringLiteral("<img src=x>");
    o.end_track = QStringLiteral("</span><b>");
    EXPECT_EQ(tile_number_html(&o),
              QStringLiteral("<b style='font-size: 14px; text-decoration: underline;'>"
                             "&lt;i&gt;1&lt;/i&gt;&amp;</b><br/>"
                             "<span style='font-size: 12px; color: gray;'>(8両)</span>"));
    EXPECT_TRUE(tile_depot_html(&o).startsWith(QStringLiteral("○&lt;img src=x&gt;<br/>△？")));
    EXPECT_TRUE(tile_depot_html(&o).contains(QStringLiteral("(&lt;/span&gt;&lt;b&gt;)")));
    // A colour is shown only if the whole string is # and six hexadecimal digits; the letter case
    // is kept. A colour name, a wrong digit or text after the colour gives white.
    const struct {
        const char* stored;
        const char* shown;
    } colours[] = {{"red", "#ffffff"},
                   {"#12345g", "#ffffff"},
                   {"#A0b1C2", "#A0b1C2"},
                   {"#fff; background-image: url(x)", "#ffffff"}};
    for (const auto& c : colours) {
        o.main_color = QString::fromLatin1(c.stored);
        EXPECT_EQ(tile_color(&o), QString::fromLatin1(c.shown)) << c.stored;
    }
    // An identifier without a record gives a tile of empty values.
    EXPECT_EQ(tile_number_html(nullptr),
              QStringLiteral("<b style='font-size: 14px; text-decoration: underline;'></b><br/>"
                             "<span style='font-size: 12px; color: gray;'>(0両)</span>"));
    EXPECT_EQ(tile_depot_html(nullptr), QStringLiteral("○？<br/>△？<br/>--:-- - --:--"));
    EXPECT_EQ(tile_color(nullptr), QStringLiteral("#ffffff"));
}

TEST_F(OperationsPageTest, GroupSelectorKeepsTheGroupWhileTheDiagramHasIt) {
    TramolaProject p = project_with_groups();
    // Must be added before the page is filled: g1 then names a1, a2 and an operation without a
    // record.
    p.diagrams.find(D).value().operation_groups.find("g1").value().operations << "gone";
    OperationsPage page(no_project_window(), &p, nullptr);
    page._update_op_group_combo(D);
    QComboBox* combo = page.op_group_combo();
    EXPECT_TRUE(combo->isEnabled());
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("快速"));
    EXPECT_EQ(combo->currentData().toString(), "g1");
    EXPECT_EQ(page.op_list_widget()->count(), 3); // "gone" gets a tile of empty values
    // Three rows of 70 give 210. The width is 36 hours, 2160 minutes, at the standard scale of 2,
    // which applies here without settings.
    EXPECT_EQ(page.timeline_view()->scene()->sceneRect(), QRectF(0, 0, 4320, 210));

    // Changing the index is enough to refill the tiles and the chart; no further call to the page
    // is needed.
    combo->setCurrentIndex(1);
    EXPECT_EQ(tile_numbers(page).size(), 1);
    EXPECT_TRUE(tile_numbers(page).first().contains(QStringLiteral("B1")));
    EXPECT_EQ(page.timeline_view()->scene()->operation_group_id(), OptString("g2"));

    // A refill keeps g2; once g2 is gone the first group is shown.
    page._update_op_group_combo(D);
    EXPECT_EQ(page.current_group_id(), OptString("g2"));
    // The page keeps a pointer to p, so this edit reaches it without a new page, but shows only
    // after the next refill.
    Diagram& d = p.diagrams.find(D).value();
    d.operation_groups.erase("g2");
    // g3 now stands before g1, so falling back to g3 shows that the first group is taken from this
    // order and not from the identifiers.
    d.operation_groups_order = {"g3", "g1"};
    page._update_op_group_combo(D);
    EXPECT_EQ(page.current_group_id(), OptString("g3"));
    EXPECT_EQ(page.op_list_widget()->count(), 0);
    // Without operations the chart keeps its full width and loses only its height.
    EXPECT_EQ(page.timeline_view()->scene()->sceneRect(), QRectF(0, 0, 4320, 0));
    EXPECT_TRUE(page.timeline_view()->scene()->items().isEmpty());
}

TEST_F(OperationsPageTest, ADiagramWithoutGroupsStillOpensTheEditor) {
    TramolaProject p = project_with_groups();
    Diagram& d = p.diagrams.find(D).value();
    d.operation_groups.clear();
    d.operation_groups_order.clear();
    OperationsPage page(no_project_window(), &p, nullptr);
    QSignalSpy requests(&page, &OperationsPage::operationEditorRequested);

    // Without a diagram "編集" does nothing.
    page._update_op_group_combo(std::nullopt);
    QTest::mouseClick(page.btn_edit_operations(), Qt::LeftButton);
    // Lets a delayed request arrive first; without this the count of 0 would prove nothing.
    QApplication::processEvents();
    EXPECT_EQ(requests.count(), 0);

    page._update_op_group_combo(D);
    EXPECT_FALSE(page.op_group_combo()->isEnabled());
    EXPECT_EQ(page.op_group_combo()->count(), 0);
    EXPECT_EQ(page.op_list_widget()->count(), 0);
    EXPECT_EQ(page.timeline_view()->scene()->sceneRect().height(), 0);
    QTest::mouseClick(page.btn_edit_operations(), Qt::LeftButton);
    EXPECT_EQ(requests.count(), 0); // asked for once the click is over
    QApplication::processEvents();
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests[0][0].toString(), D);
    // Neither a group nor an operation exists, so both arguments are empty optionals and only the
    // diagram is named.
    EXPECT_FALSE(requests[0][1].value<OptString>());
    EXPECT_FALSE(requests[0][2].value<OptString>());
}

TEST_F(OperationsPageTest, ALeftPressOnATileNumberOpensItsOperation) {
    TramolaProject p = project_with_groups();
    OperationsPage page(no_project_window(), &p, nullptr);
    page.resize(800, 400);
    page.show();
    page._update_op_group_combo(D);
    QSignalSpy requests(&page, &OperationsPage::operationEditorRequested);
    OperationTile* second = page.op_list_widget()->tile(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->size(), QSize(240, 70));

    // Two presses that must not count: the wrong button on the number, and the left button on the
    // depot text of the same tile.
    QTest::mousePress(second->number_label(), Qt::RightButton);
    QTest::mousePress(second->depot_label(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(requests.count(), 0);

    QTest::mousePress(second->number_label(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests[0][0].toString(), D);
    EXPECT_EQ(requests[0][1].value<OptString>(), OptString("g1"));
    // The request carries the identifier a2 of the second row, not the number A2 that the tile
    // shows.
    EXPECT_EQ(requests[0][2].value<OptString>(), OptString("a2"));
}

TEST_F(OperationsPageTest, WidthKeyIsRestoredAndStored) {
    const struct {
        const char* stored;
        const char* text;
        double scale;
    } cases[] = {{"wide", "広め", 4}, {"huge", "標準", 2}, {"narrow", "狭め", 1}, {"", "標準", 2}};
    TramolaProject p = project_with_groups();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Declared before the page and so destroyed after it; the page keeps a valid settings
        // pointer for its whole life.
        AppSettings settings;
        settings.save_timeline_width_scale(QString::fromLatin1(c.stored));
        OperationsPage page(no_project_window(), &p, &settings);
        EXPECT_EQ(page.timeline_width_combo()->currentText(), QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(page._get_timeline_scale_x(), c.scale);
        // The chart and the ruler each hold a scale of their own. Both must follow the restored
        // key, or the hours would not stand above the bars.
        EXPECT_DOUBLE_EQ(page.timeline_view()->scene()->scale_x(), c.scale);
        EXPECT_DOUBLE_EQ(page.timeline_header_view()->scene()->scale_x(), c.scale);
        // Restoring stores nothing: an unknown key stays as it was.
        EXPECT_EQ(AppSettings().load_timeline_width_scale(), QString::fromLatin1(c.stored));
    }
    AppSettings settings;
    OperationsPage page(no_project_window(), &p, &settings);
    page._update_op_group_combo(D);
    // Choosing an entry, unlike restoring one, does store its key. Index 2 has scale 3, so the
    // chart becomes 2160 * 3 = 6480 wide. The key is read back through a new AppSettings object,
    // not the one the page uses.
    page.timeline_width_combo()->setCurrentIndex(2);
    EXPECT_EQ(AppSettings().load_timeline_width_scale(), QStringLiteral("slightly_wide"));
    EXPECT_DOUBLE_EQ(page.timeline_view()->scene()->sceneRect().width(), 2160 * 3);
}

TEST_F(OperationsPageTest, TilesRulerAndRowsStayAligned) {
    // Twelve rows of 70 make 840 pixels, more than the page's height of 400, so the chart needs
    // its vertical bar. The wide scale of 4 makes 8640 pixels and forces the horizontal one.
    TramolaProject p = project_with_groups(12);
    AppSettings settings;
    settings.save_timeline_width_scale(QStringLiteral("wide"));
    OperationsPage page(no_project_window(), &p, &settings);
    page.resize(900, 400);
    page.show();
    page._update_op_group_combo(D);
    QApplication::processEvents();

    TimelineView* chart = page.timeline_view();
    QScrollBar* chart_v = chart->verticalScrollBar();
    QScrollBar* chart_h = chart->horizontalScrollBar();
    QScrollBar* tiles_v = page.op_list_widget()->verticalScrollBar();
    EXPECT_EQ(chart->scene()->sceneRect(), QRectF(0, 0, 8640, 12 * 70));
    ASSERT_TRUE(chart_v->isVisible());
    // The chart's horizontal bar takes height from its viewport. A margin of the same height under
    // the tiles keeps both viewports equal, and with them the scroll ranges.
    EXPECT_EQ(page.op_list_widget()->bottom_margin(), chart_h->height());
    // The ruler is wider by the chart's vertical bar, so that both can scroll to the same
    // horizontal maximum.
    EXPECT_DOUBLE_EQ(page.timeline_header_view()->scene()->sceneRect().width(),
                     8640 + chart_v->width());
    EXPECT_EQ(page.op_list_widget()->viewport()->height(), chart->viewport()->height());

    // Scrolling is linked both ways, so each side is moved once and the other one checked.
    chart_v->setValue(35);
    EXPECT_EQ(tiles_v->value(), 35);
    tiles_v->setValue(chart_v->maximum());
    EXPECT_EQ(chart_v->value(), chart_v->maximum());
    EXPECT_EQ(tiles_v->maximum(), chart_v->maximum());
    // At the bottom the last tile ends where the last row ends.
    const QListWidgetItem* last = page.op_list_widget()->item(11);
    // QRect::bottom() is the last pixel inside the rectangle, hence the 1 to get the edge that the
    // row's end at scene y 840 is compared with.
    const int tile_bottom = page.op_list_widget()->visualItemRect(last).bottom() + 1;
    const int row_bottom = chart->mapFromScene(QPointF(0, 12 * 70)).y();
    EXPECT_EQ(tile_bottom, row_bottom);

    chart_h->setValue(1234);
    EXPECT_EQ(page.timeline_header_view()->horizontalScrollBar()->value(), 1234);
    // With few rows there is no vertical bar, and the ruler is as wide as the chart.
    page.op_group_combo()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(page.timeline_header_view()->scene()->sceneRect().width(), 8640);
}

TEST(TimelineRuler, HoursAndMargin) {
    // At scale 1 a pixel is a minute, so the expected positions can be read as times.
    TimelineHeaderScene ruler(nullptr, 1.0);
    ruler.update_header(17);
    EXPECT_EQ(ruler.sceneRect(), QRectF(0, 0, 2160 + 17, 40));
    QStringList labels;
    // Ascending order goes from the bottom of the stack to the top, which for items of equal
    // height is the order of insertion; first() and last() below depend on it.
    for (QGraphicsItem* item : ruler.items(Qt::AscendingOrder)) {
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) {
            labels << text->text();
            // Each hour's text stands 4 pixels right of its line: 5 is at 5 * 60 + 4 = 304.
            EXPECT_DOUBLE_EQ(text->pos().x(), text->text().toInt() * 60 + 4);
        }
    }
    // Labels run from 0 to 35; the end of the scale at hour 36 has none.
    EXPECT_EQ(labels.size(), 36);
    EXPECT_EQ(labels.first(), "0");
    EXPECT_EQ(labels.last(), "35");
    ruler.set_scale_x(4.0); // keeps the margin
    EXPECT_EQ(ruler.sceneRect().width(), 8640 + 17);
}
