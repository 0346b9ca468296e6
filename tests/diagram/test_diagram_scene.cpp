/*
 * Checks how the chart scene turns a project into rows, a grid, train lines and train numbers, and
 * how the view repaints them. At the default scale x is 6 px per minute and y is 40 plus a third
 * of a px per second of running time. update_diagram returns null when nothing can be charted, an
 * empty list when the target has no rows, and otherwise the rows to which the stops of each train
 * are matched. The helpers read items back in stacking order, so comparisons by index rely on the
 * order of insertion within a layer. Each test draws into a scene of its own, apart from
 * deliberate redraws.
 */
#include "diagram/diagram_scene.h"

#include "diagram/diagram_view.h"

#include "graph_builders.h"
#include "qt_print.h"

#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace tramola;
using namespace tramola::graph_test;

namespace {

const QString R = QStringLiteral("r");
const QString D = QStringLiteral("d");
const QString OUT = QStringLiteral("outbound");
const QString IN = QStringLiteral("inbound");

// The cast filters by class, so one helper serves both Qt's own items and the scene's. A class
// derived from T would match as well.
template <class T> QList<T*> items_of(const QGraphicsScene& scene) {
    QList<T*> found;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        if (auto* typed = dynamic_cast<T*>(item))
            found.append(typed);
    }
    return found;
}

// Returns one polygon for each drawn stretch, so a train whose line is broken appears more than
// once.
QList<QPolygonF> train_lines(const QGraphicsScene& scene) {
    QList<QPolygonF> lines;
    for (TrainLineItem* item : items_of<TrainLineItem>(scene))
        lines.append(item->points());
    return lines;
}

QStringList texts(const QGraphicsScene& scene) {
    QStringList found;
    for (auto* item : items_of<TrainNumberItem>(scene))
        found.append(item->text());
    return found;
}

// Draws route "r" of diagram "d" unless told otherwise. The route identifier is also passed with a
// line target, where the rows come from the line instead. The project goes in by pointer because
// null is a valid input.
ChartResult draw(DiagramScene& scene, const TramolaProject& p,
                 const DiagramTarget& target = DiagramTarget::route(),
                 const OptString& diagram = D) {
    return scene.update_diagram(&p, target, R, diagram);
}

// x of a minute count at the standard 6 px per minute.
double mx(double minutes) {
    return minutes * 6.0;
}

} // namespace

// Running time adds up over the segments whichever way a line is listed. LB gives B3 0, B2 240 and
// J 540, so going from J to B2 adds 540 - 240 = 300 to the 600 reached on LA, making 900; B3
// follows at 1140 and C1 at 1260. J and B3 have two rows each, one per segment, at the same
// height.
TEST(DiagramRows, RouteWithJunctionAndReversedSegments) {
    const TramolaProject p = junction_project();
    DiagramScene scene;
    const ChartResult rows = draw(scene, p);
    ASSERT_TRUE(rows);
    struct Expected {
        const char* station;
        const char* segment;
        qint64 rel;
        double y;
    };
    const Expected expected[] = {
        {"A1", "s1", 0, 40},     {"A2", "s1", 300, 140},  {"J", "s1", 600, 240},
        {"J", "s2", 600, 240},   {"B2", "s2", 900, 340},  {"B3", "s2", 1140, 420},
        {"B3", "s3", 1140, 420}, {"C1", "s3", 1260, 460},
    };
    ASSERT_EQ(rows->size(), std::size(expected));
    for (qsizetype i = 0; i < rows->size(); ++i) {
        const ChartRow& row = rows->at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(row.station_id, QString::fromUtf8(expected[i].station));
        EXPECT_EQ(row.segment_id, QString::fromUtf8(expected[i].segment));
        EXPECT_EQ(row.rel_time, expected[i].rel);
        // Absolute times are filled in line mode only; in route mode a row carries the running
        // total.
        EXPECT_FALSE(row.abs_time);
        EXPECT_DOUBLE_EQ(row.y, expected[i].y);
    }
    EXPECT_EQ(rows->at(1).station_name, QStringLiteral("青葉"));
    // 36 hours wide, 40 px below the last station line.
    EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 2160 * 6.0, 500));
}

TEST(DiagramRows, SkippedSegmentsMissingStationsAndScale) {
    TramolaProject p = junction_project();
    Route& route = p.routes.find(R).value();
    // A segment of a missing line and one whose end is not on its line add nothing.
    route.line_segments.insert(1, segment(QStringLiteral("x1"), QStringLiteral("nope"),
                                          QStringLiteral("J"), QStringLiteral("B3")));
    route.line_segments.insert(2, segment(QStringLiteral("x2"), QStringLiteral("LB"),
                                          QStringLiteral("J"), QStringLiteral("C1")));
    p.stations.erase(QStringLiteral("A2")); // the name falls back to the identifier
    // The second number is pixels per minute, the third pixels per second of running time.
    DiagramScene scene(nullptr, 6.0, 1.0 / 6.0);
    const ChartResult rows = draw(scene, p);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 8);
    EXPECT_EQ(rows->at(1).station_name, QStringLiteral("A2"));
    EXPECT_DOUBLE_EQ(rows->at(1).y, 40 + 300.0 / 6.0);
    EXPECT_EQ(rows->at(3).segment_id, QStringLiteral("s2"));
    EXPECT_EQ(rows->back().rel_time, 1260);
}

// A line is drawn in its own list order, so LB starts at B3. J has 540 s, which gives 40 + 540 / 3
// = 220.
TEST(DiagramRows, LineModeAndEmptyTargets) {
    TramolaProject p = junction_project();
    DiagramScene scene;
    const ChartResult rows = draw(scene, p, DiagramTarget::line(QStringLiteral("LB")));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ(rows->at(0).station_id, QStringLiteral("B3"));
    EXPECT_FALSE(rows->at(0).segment_id);
    EXPECT_EQ(rows->at(2).abs_time, 540);
    EXPECT_DOUBLE_EQ(rows->at(2).y, 40 + 180);

    // No rows: empty list and a 100 x 100 scene; no project: null.
    for (const DiagramTarget& target :
         {DiagramTarget::line(QStringLiteral("missing")), DiagramTarget::route()}) {
        // The route identifier is unknown in both rounds, so the second target, the selected
        // route, finds nothing either.
        const ChartResult none = scene.update_diagram(&p, target, QStringLiteral("missing"), D);
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->isEmpty());
        EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 100, 100));
        EXPECT_TRUE(scene.items().isEmpty());
    }
    // Null is a different answer from an empty list, though both leave the scene at 100 x 100.
    EXPECT_FALSE(scene.update_diagram(nullptr, DiagramTarget::route(), R, D));
    EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 100, 100));
}

// B2 lies inside segment s2 and in the middle of LB, so the same gap stops both kinds of target. A
// partial chart is not drawn: the message is the only item in the scene.
TEST(DiagramRows, MissingStandardRunningTimeShowsTheErrorText) {
    for (const DiagramTarget& target :
         {DiagramTarget::route(), DiagramTarget::line(QStringLiteral("LB"))}) {
        TramolaProject p = junction_project();
        p.lines.find(QStringLiteral("LB")).value().station_list[1].absolute_standard_running_time =
            std::nullopt;
        DiagramScene scene;
        EXPECT_FALSE(draw(scene, p, target));
        EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 600, 300));
        ASSERT_EQ(scene.items().size(), 1);
        auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(scene.items().front());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(
            text->text(),
            QStringLiteral("表示対象の路線に基準運転時分の設定されていない駅が含まれます。\n"
                           "ダイヤグラムを表示するには基準運転時分の設定を完了してください。"));
        EXPECT_EQ(text->pos(), QPointF(50, 100));
        EXPECT_EQ(text->brush().color(), QColor(0xcc, 0x33, 0x33));
        EXPECT_EQ(text->font().pixelSize(), 14);
    }
}

TEST(DiagramGrid, GridAndStationLinesWithoutDiagram) {
    TramolaProject p = junction_project();
    // The project does have a train in diagram "d", so the empty result below comes from passing
    // no diagram and not from lack of data.
    add_train(p, R, D, OUT, QStringLiteral("t"), QStringLiteral("1"),
              {stop("s1", "A1", "", "10:00:00"), stop("s1", "A2", "10:05:00", "")});
    DiagramScene scene;
    const ChartResult rows = draw(scene, p, DiagramTarget::route(), std::nullopt);
    ASSERT_TRUE(rows);
    EXPECT_TRUE(train_lines(scene).isEmpty());
    const auto lines = items_of<QGraphicsLineItem>(scene);
    // 37 hour lines, 11 minute lines in each of 36 hours, one line per row.
    ASSERT_EQ(lines.size(), 37 + 36 * 11 + rows->size());
    EXPECT_EQ(lines[0]->line(), QLineF(0, 0, 0, 500));
    EXPECT_EQ(lines[0]->pen().color(), QColor(0xaa, 0xaa, 0xaa));
    // Minute lines run from the first to the last station row only, 40 to 460, while hour lines
    // cover the full height of 500.
    EXPECT_EQ(lines[1]->line(), QLineF(mx(5), 40, mx(5), 460));
    EXPECT_EQ(lines[1]->pen().style(), Qt::DotLine);
    // Minute 10 is solid and minute 5 is dotted, so the style tells the two kinds of line apart
    // within an hour.
    EXPECT_EQ(lines[2]->pen().style(), Qt::SolidLine);
    EXPECT_EQ(lines[2]->pen().color(), QColor(0xdd, 0xdd, 0xdd));
    const QGraphicsLineItem* last_hour = lines[37 + 36 * 11 - 1];
    EXPECT_EQ(last_hour->line(), QLineF(mx(2160), 0, mx(2160), 500));
    // Station lines come last: A1 is a major station, A2 is not.
    const QGraphicsLineItem* a1 = lines[37 + 36 * 11];
    EXPECT_EQ(a1->line(), QLineF(0, 40, mx(2160), 40));
    EXPECT_DOUBLE_EQ(a1->pen().widthF(), 2.0);
    EXPECT_DOUBLE_EQ(lines[37 + 36 * 11 + 1]->pen().widthF(), 1.0);
}

// Hours above 23 continue on the same axis instead of wrapping: 25:30 is minute 1530 and 35:59 is
// 2159, one minute before the right edge. A stop with two different times gives two points at one
// height, as A2 does here.
TEST(DiagramTrains, TimesPastMidnight) {
    TramolaProject p = junction_project();
    add_train(p, R, D, OUT, QStringLiteral("t"), QStringLiteral("1"),
              {stop("s1", "A1", "", "23:50:00"), stop("s1", "A2", "25:30:00", "25:31:00"),
               stop("s1", "J", "35:59:00", "")});
    // The width scale must stretch x alone; the heights expected are the same in both rounds.
    for (const double sx : {6.0, 15.0}) {
        DiagramScene scene(nullptr, sx);
        draw(scene, p);
        const QList<QPolygonF> lines = train_lines(scene);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0], QPolygonF({QPointF(1430 * sx, 40), QPointF(1530 * sx, 140),
                                       QPointF(1531 * sx, 140), QPointF(2159 * sx, 240)}));
        EXPECT_DOUBLE_EQ(scene.sceneRect().width(), 2160 * sx);
    }
}

// A stretch goes on while each stop has a readable time and a row for its segment and station, and
// while the segment stays the same or changes to a neighbour in either direction. Equal arrival
// and departure times count as one point. In the fifth case A1 and A2 form one stretch, the stop
// at A2 under s2 has no row, J at 10:10 is then left alone and dropped, and a second stretch
// starts at 10:12.
TEST(DiagramTrains, StretchesBreakWhereStopsDoNotFit) {
    const struct {
        const char* name;
        QList<Stop> stops;
        // Expected polygons in drawing order. An empty list means that neither a line nor a number
        // may appear.
        QList<QPolygonF> lines;
    } cases[] = {
        {"one line across the junction of two segments",
         {stop("s1", "A1", "", "10:00:00"), stop("s1", "J", "10:10:00", ""),
          stop("s2", "J", "", "10:11:00"), stop("s2", "B3", "10:20:00", "")},
         {QPolygonF({QPointF(mx(600), 40), QPointF(mx(610), 240), QPointF(mx(611), 240),
                     QPointF(mx(620), 420)})}},
        {"against the route's order, adjacent segments still join",
         {stop("s3", "C1", "", "10:00:00"), stop("s3", "B3", "10:05:00", ""),
          stop("s2", "B3", "", "10:06:00"), stop("s2", "J", "10:15:00", ""),
          stop("s1", "J", "", "10:16:00"), stop("s1", "A1", "10:26:00", "")},
         {QPolygonF({QPointF(mx(600), 460), QPointF(mx(605), 420), QPointF(mx(606), 420),
                     QPointF(mx(615), 240), QPointF(mx(616), 240), QPointF(mx(626), 40)})}},
        {"a jump from the first segment to the third draws two lines",
         {stop("s1", "A1", "", "10:00:00"), stop("s1", "J", "10:10:00", ""),
          stop("s3", "B3", "", "10:30:00"), stop("s3", "C1", "10:35:00", "")},
         {QPolygonF({QPointF(mx(600), 40), QPointF(mx(610), 240)}),
          QPolygonF({QPointF(mx(630), 420), QPointF(mx(635), 460)})}},
        {"a stop without times splits; a single point is not drawn",
         {stop("s1", "A1", "", "10:00:00"), stop("s1", "A2", "", ""),
          stop("s1", "J", "10:10:00", "10:10:00"), stop("s2", "J", "", ""),
          stop("s2", "B2", "10:15:00", "10:16:00"), stop("s2", "B3", "10:20:00", "")},
         {QPolygonF({QPointF(mx(615), 340), QPointF(mx(616), 340), QPointF(mx(620), 420)})}},
        {"a stop without a row breaks the line",
         {stop("s1", "A1", "", "10:00:00"), stop("s1", "A2", "10:05:00", "10:05:00"),
          stop("s2", "A2", "10:06:00", ""), stop("s1", "J", "10:10:00", ""),
          stop("s1", "nowhere", "10:11:00", ""), stop("s2", "J", "10:12:00", ""),
          stop("s2", "B2", "10:13:00", "")},
         {QPolygonF({QPointF(mx(600), 40), QPointF(mx(605), 140)}),
          QPolygonF({QPointF(mx(612), 240), QPointF(mx(613), 340)})}},
        {"unreadable times count as missing",
         {stop("s1", "A1", "", "10:00:00"), stop("s1", "A2", "soon", "later"),
          stop("s1", "J", "10:10:00", "")},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for each case keeps the trains of earlier cases out of the picture.
        TramolaProject p = junction_project();
        add_train(p, R, D, OUT, QStringLiteral("t"), QStringLiteral("101"), c.stops);
        DiagramScene scene;
        draw(scene, p);
        EXPECT_EQ(train_lines(scene), c.lines);
        // The number goes on the first kept stretch only.
        EXPECT_EQ(texts(scene).count(QStringLiteral("101")), c.lines.isEmpty() ? 0 : 1);
    }
}

TEST(DiagramTrains, WhichTrainsAreDrawn) {
    TramolaProject p = junction_project();
    const QList<Stop> stops = {stop("s1", "A1", "", "10:00:00"), stop("s1", "J", "10:10:00", "")};
    // The inbound train is added first on purpose: the order checked below must come from the
    // direction and not from the order of insertion.
    add_train(p, R, D, IN, QStringLiteral("in"), QStringLiteral("2"), stops);
    add_train(p, R, D, OUT, QStringLiteral("out"), QStringLiteral("1"), stops);
    add_train(p, R, D, OUT, QStringLiteral("blank"), QStringLiteral("9"), stops, std::nullopt,
              false);
    // The four trains from "blank" on must stay out: one is not marked to be saved, one has no
    // stops, one loses its master record and one belongs to another diagram.
    add_train(p, R, D, OUT, QStringLiteral("no-stops"), QStringLiteral("8"), {});
    add_train(p, R, D, OUT, QStringLiteral("orphan"), QStringLiteral("7"), stops);
    // Removes the master record only. The diagram's record and its place in the order remain, so
    // drawing has to cope with an identifier that leads nowhere.
    p.routes.find(R).value().outbound_trains.erase(QStringLiteral("orphan"));
    add_train(p, R, QStringLiteral("other"), OUT, QStringLiteral("elsewhere"), QStringLiteral("6"),
              stops);
    DiagramScene scene;
    draw(scene, p);
    EXPECT_EQ(train_lines(scene).size(), 2);
    // Outbound before inbound.
    EXPECT_EQ(texts(scene), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    // A diagram the route has no trains for draws none.
    draw(scene, p, DiagramTarget::route(), QStringLiteral("nothing"));
    EXPECT_TRUE(train_lines(scene).isEmpty());
}

TEST(DiagramTrains, LineModeDrawsEveryRouteOnTheLine) {
    TramolaProject p = junction_project();
    add_train_type(p, QStringLiteral("ta"), QStringLiteral("#aa0000"));
    add_train_type(p, QStringLiteral("tb"), QStringLiteral("#00bb00"));
    add_train_type(p, QStringLiteral("tc"), QStringLiteral("#0000cc"));
    // A second route that runs LB in its list order, listed before "r".
    add_route(p, QStringLiteral("q"),
              {segment(QStringLiteral("q1"), QStringLiteral("LB"), QStringLiteral("B3"),
                       QStringLiteral("J"))});
    // Routes are drawn in this order, so q comes before "r", and an identifier without a route is
    // passed over. Within "r" the outbound train comes before the inbound one, although it was
    // added later.
    p.routes_order = QStringList({QStringLiteral("q"), R, QStringLiteral("unknown")});
    add_train(p, R, D, IN, QStringLiteral("r-in"), QStringLiteral("3"),
              {stop("s2", "B3", "", "12:00:00"), stop("s2", "J", "12:09:00", "")},
              QStringLiteral("tc"));
    add_train(p, R, D, OUT, QStringLiteral("r-out"), QStringLiteral("2"),
              {stop("s1", "A1", "", "11:00:00"), stop("s1", "J", "11:10:00", "11:11:00"),
               stop("s2", "J", "", "11:12:00"), stop("s2", "B2", "11:15:00", ""),
               stop("s3", "C1", "11:20:00", "")},
              QStringLiteral("tb"));
    add_train(p, QStringLiteral("q"), D, OUT, QStringLiteral("q-out"), QStringLiteral("1"),
              {stop("q1", "B3", "", "10:00:00"), stop("q1", "B2", "10:04:00", "")},
              QStringLiteral("ta"));
    DiagramScene scene;
    const ChartResult rows = draw(scene, p, DiagramTarget::line(QStringLiteral("LB")));
    ASSERT_TRUE(rows);
    const auto items = items_of<TrainLineItem>(scene);
    ASSERT_EQ(items.size(), 3);
    // Rows by station alone: B3 40, B2 120, J 220; stops on other lines break the line.
    EXPECT_EQ(items[0]->points(), QPolygonF({QPointF(mx(600), 40), QPointF(mx(604), 120)}));
    EXPECT_EQ(items[0]->pen().color(), QColor(0xaa, 0x00, 0x00));
    // The train also stops at J at 11:10 and 11:11, but under s1, which belongs to LA. Only the
    // stops of s2 count, so the line starts at 11:12, minute 672, and ends at B2. The stop at C1
    // lies on another line and is left out.
    EXPECT_EQ(items[1]->points(), QPolygonF({QPointF(mx(672), 220), QPointF(mx(675), 120)}));
    EXPECT_EQ(items[1]->pen().color(), QColor(0x00, 0xbb, 0x00));
    // In line mode the direction of travel comes from the stations, not from the train's list:
    // this inbound train runs down the chart from B3 to J.
    EXPECT_EQ(items[2]->points(), QPolygonF({QPointF(mx(720), 40), QPointF(mx(729), 220)}));
    EXPECT_EQ(items[2]->pen().color(), QColor(0x00, 0x00, 0xcc));
}

// Weight, style and colour fall back one by one: "odd" keeps its own colour but gets width 2 and a
// solid line. The colour name "red" is refused, although QColor itself would accept it, and gives
// the same dark grey as a missing train type.
TEST(DiagramTrains, PensByWeightAndStyleWithFallback) {
    TramolaProject p = junction_project();
    add_train_type(p, QStringLiteral("bold-dotted"), QStringLiteral("#112233"),
                   QStringLiteral("bold"), QStringLiteral("dotted"));
    add_train_type(p, QStringLiteral("thin-dashed"), QStringLiteral("#445566"),
                   QStringLiteral("thin"), QStringLiteral("dashed"));
    add_train_type(p, QStringLiteral("odd"), QStringLiteral("#778899"), QStringLiteral("heavy"),
                   QStringLiteral("wavy"));
    add_train_type(p, QStringLiteral("bad-colour"), QStringLiteral("red"));
    const struct {
        OptString type;
        QColor color;
        double width;
        Qt::PenStyle style;
    } cases[] = {
        {QStringLiteral("bold-dotted"), QColor(0x11, 0x22, 0x33), 3.0, Qt::DotLine},
        {QStringLiteral("thin-dashed"), QColor(0x44, 0x55, 0x66), 1.0, Qt::DashLine},
        {QStringLiteral("odd"), QColor(0x77, 0x88, 0x99), 2.0, Qt::SolidLine},
        {QStringLiteral("bad-colour"), QColor(0x33, 0x33, 0x33), 2.0, Qt::SolidLine},
        {QStringLiteral("missing"), QColor(0x33, 0x33, 0x33), 2.0, Qt::SolidLine},
        {QString(), QColor(0x33, 0x33, 0x33), 2.0, Qt::SolidLine},
        {std::nullopt, QColor(0x33, 0x33, 0x33), 2.0, Qt::SolidLine},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Trains are named 0, 1, 2 and so on in table order and all run outbound, so lines and
        // numbers can be matched to the cases by index.
        add_train(p, R, D, OUT, QString::number(n), QString::number(n),
                  {stop("s1", "A1", "", "10:00:00"), stop("s1", "J", "10:10:00", "")}, c.type);
        ++n;
    }
    DiagramScene scene;
    draw(scene, p);
    const auto items = items_of<TrainLineItem>(scene);
    const auto numbers = items_of<TrainNumberItem>(scene);
    ASSERT_EQ(items.size(), std::size(cases));
    ASSERT_EQ(numbers.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->pen().color(), cases[i].color);
        EXPECT_DOUBLE_EQ(items[i]->pen().widthF(), cases[i].width);
        EXPECT_EQ(items[i]->pen().style(), cases[i].style);
        // The number has to take the colour of its line, including the fallback grey.
        EXPECT_EQ(numbers[i]->color(), cases[i].color);
        EXPECT_EQ(items[i]->zValue(), DiagramScene::Z_TRAIN_LINE);
        EXPECT_EQ(numbers[i]->zValue(), DiagramScene::Z_TRAIN_NUMBER);
    }
}

// The angle comes from the first point and the first later point at another height, so the wait at
// A1 does not flatten it. The number then sits 4 px along the line and 4 px to its side, plus a
// fixed shift in x: 15 to the right when the line goes down, 25 to the left when it goes up.
TEST(DiagramTrains, NumberPlacementFollowsTheFirstStretch) {
    TramolaProject p = junction_project();
    // Down the chart: the first point with another y is the departure from A2.
    add_train(p, R, D, OUT, QStringLiteral("down"), QStringLiteral("D1"),
              {stop("s1", "A1", "10:00:00", "10:03:00"), stop("s1", "A2", "10:08:00", "")});
    add_train(p, R, D, IN, QStringLiteral("up"), QStringLiteral("U1"),
              {stop("s1", "A2", "", "11:00:00"), stop("s1", "A1", "11:05:00", "")});
    add_train(p, R, D, IN, QStringLiteral("nameless"), QString(),
              {stop("s1", "A1", "", "13:00:00"), stop("s1", "A2", "13:05:00", "")});
    DiagramScene scene;
    draw(scene, p);
    const auto numbers = items_of<TrainNumberItem>(scene);
    ASSERT_EQ(numbers.size(), 2); // no number for an empty train number
    {
        const QPointF p0(mx(600), 40);
        // D1 runs from (3600, 40) to (3648, 140), so the step is 48 by 100 and the length about
        // 110.9. That gives ux 0.433, uy 0.902, a turn of about 64.4 degrees and a position near
        // (3620.3, 41.9).
        const double dx = mx(8), dy = 100;
        const double len = std::hypot(dx, dy), ux = dx / len, uy = dy / len;
        EXPECT_EQ(numbers[0]->text(), QStringLiteral("D1"));
        EXPECT_NEAR(numbers[0]->rotation(), std::atan2(dy, dx) * 180 / M_PI, 1e-9);
        EXPECT_NEAR(numbers[0]->pos().x(), p0.x() + 4 * ux + 4 * uy + 15, 1e-9);
        EXPECT_NEAR(numbers[0]->pos().y(), p0.y() + 4 * uy - 4 * ux, 1e-9);
        EXPECT_EQ(numbers[0]->font().pixelSize(), 12);
    }
    {
        const QPointF p0(mx(660), 140);
        // U1 climbs 100 px in 30, so uy is about -0.958 and the turn is about -73.3 degrees. The
        // sideways offset changes sign with the direction, which puts the number near (3940.0,
        // 137.3).
        const double dx = mx(5), dy = -100;
        const double len = std::hypot(dx, dy), ux = dx / len, uy = dy / len;
        EXPECT_EQ(numbers[1]->text(), QStringLiteral("U1"));
        EXPECT_NEAR(numbers[1]->rotation(), std::atan2(dy, dx) * 180 / M_PI, 1e-9);
        EXPECT_NEAR(numbers[1]->pos().x(), p0.x() + 4 * ux - 4 * uy - 25, 1e-9);
        EXPECT_NEAR(numbers[1]->pos().y(), p0.y() + 4 * uy + 4 * ux, 1e-9);
    }
}

// No point has another height here, so the search for one finds nothing and the second point is
// used. The step is 24 by 0, hence ux 1 and uy 0, and the number is placed as for a line going
// down: 4 px along, 15 px to the right and 4 px above.
TEST(DiagramTrains, HorizontalStretchUsesItsSecondPoint) {
    TramolaProject p = junction_project();
    // Both points on one station line: the number follows the stretch to the right.
    add_train(p, R, D, OUT, QStringLiteral("t"), QStringLiteral("H"),
              {stop("s1", "A1", "10:00:00", "10:04:00")});
    DiagramScene scene;
    draw(scene, p);
    const auto numbers = items_of<TrainNumberItem>(scene);
    ASSERT_EQ(numbers.size(), 1);
    EXPECT_DOUBLE_EQ(numbers[0]->rotation(), 0.0);
    EXPECT_DOUBLE_EQ(numbers[0]->pos().x(), mx(600) + 4 + 15);
    EXPECT_DOUBLE_EQ(numbers[0]->pos().y(), 40 - 4);
}

// Renders the viewport once as a whole and then again in narrow strips, and expects the same
// pixels. A line item that draws only the part near the exposed area must not move its edges or
// restart its dash pattern at the border of a strip.
TEST(DiagramPainting, AStripRepaintMatchesTheFullPicture) {
    TramolaProject p = junction_project();
    add_train_type(p, QStringLiteral("dash"), QStringLiteral("#cc3333"), QStringLiteral("bold"),
                   QStringLiteral("dashed"));
    // Long zigzags across many strips, solid and dashed.
    auto zigzag = [](int offset_minutes) {
        QList<Stop> stops;
        // Twelve stops, alternating between A1 and J every ten minutes, make slopes 60 px wide and
        // 200 px high over 660 px in all.
        for (int k = 0; k < 12; ++k) {
            const int minutes = 4 * 60 + offset_minutes + k * 10;
            // The parts are not padded, so the dashed train starts at "4:5:00". The bytes need a
            // variable of their own because stop() reads them through a plain pointer.
            const QByteArray at =
                QStringLiteral("%1:%2:00").arg(minutes / 60).arg(minutes % 60).toLatin1();
            stops.append(stop("s1", k % 2 ? "J" : "A1", at.constData(), ""));
        }
        return stops;
    };
    add_train(p, R, D, OUT, QStringLiteral("solid"), QStringLiteral("1"), zigzag(0));
    add_train(p, R, D, IN, QStringLiteral("dashed"), QStringLiteral("2"), zigzag(5),
              QStringLiteral("dash"));
    DiagramView view;
    view.resize(700, 320);
    view.show();
    view.update_diagram(&p, DiagramTarget::route(), R, D);
    // Brings 4:00 to the left edge, where the trains begin. The dashed one starts five minutes
    // later, 30 px in, so even the strip at 37 contains it.
    view.horizontalScrollBar()->setValue(int(240 * 6.0));
    QApplication::processEvents();

    const QSize size = view.viewport()->size();
    QImage full(size, QImage::Format_ARGB32);
    // Both images start from the same black, so an area that the strip rendering fails to paint
    // stands out against the full picture.
    full.fill(Qt::black);
    view.viewport()->render(&full);
    for (const int left : {37, 150, 401}) {
        SCOPED_TRACE(left);
        const QRect strip(left, 0, 23, size.height());
        QImage part(size, QImage::Format_ARGB32);
        part.fill(Qt::black);
        // The target offset equals the strip's corner, so each pixel lands at the same coordinates
        // in both images and can be compared directly.
        view.viewport()->render(&part, strip.topLeft(), QRegion(strip));
        int differing = 0;
        for (int y = strip.top(); y <= strip.bottom(); ++y) {
            for (int x = strip.left(); x <= strip.right(); ++x) {
                const QColor a = full.pixelColor(x, y), b = part.pixelColor(x, y);
                // Adds 0 or 1 for a pixel, not the colour distance. Up to 24 summed over the three
                // channels is allowed, for instance 8 in each, which leaves room for rounding in
                // smoothed edges.
                differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                                 std::abs(a.blue() - b.blue()) >
                             24;
            }
        }
        EXPECT_EQ(differing, 0);
        // The strip does show both trains.
        int red = 0;
        // Without this check two blank strips would match as well. Only the middle column of the
        // 23 px strip is sampled, and the dashed train's #cc3333, with red 204 and green 51, meets
        // both limits.
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            red += part.pixelColor(strip.left() + 11, y).red() > 150 &&
                   part.pixelColor(strip.left() + 11, y).green() < 120;
        EXPECT_GT(red, 0);
    }
}
