/*
 * Checks the page that shows a time chart together with an hour ruler and a column of station
 * names. Most tests build the junction project, call update_diagram_view and read back the
 * returned rows, the scene items or the scroll positions. Scale keys reach the page through
 * AppSettings, which keeps them between tests, so a test that passes settings writes its keys
 * before it builds the page. Pages built with a null settings pointer draw at the standard scale.
 * The line combo chooses between the selected route and a single line, and a redraw follows that
 * choice.
 */
#include "diagram/diagram_page.h"

#include "core/settings.h"
#include "diagram/diagram_header.h"
#include "diagram/diagram_station.h"
#include "diagram/diagram_view.h"
#include "graph_builders.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tramola;
using namespace tramola::graph_test;

namespace {

// These match the identifiers that junction_project() gives its route and its diagram.
const QString R = QStringLiteral("r");
const QString D = QStringLiteral("d");

// Writes through an AppSettings of its own, so a page created afterwards must read the stored
// values rather than share an object with the test.
void store_keys(const QString& width, const QString& height) {
    AppSettings settings;
    settings.save_diagram_width_scale(width);
    settings.save_diagram_height_scale(height);
}

// Labels of the station column with the y of their vertical centre.
QList<std::pair<QString, double>> labels(const DiagramStationScene& scene) {
    // Qt lists items of equal z in insertion order here, so callers can compare by index. The
    // centre is used instead of the top because the label height depends on the font.
    QList<std::pair<QString, double>> found;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            found.append({text->text(), text->pos().y() + text->boundingRect().height() / 2});
    }
    return found;
}

} // namespace

// The x factor is pixels per minute and the y factor pixels per second. Standard gives 6 * 60 =
// 360 px for an hour across and 600 / 3 = 200 px for ten minutes of running time down. A key that
// is not known, such as "huge", gets the standard pair.
TEST(DiagramScales, FactorsOfTheScaleKeys) {
    const struct {
        const char* key;
        double x;
        double y;
    } cases[] = {
        {"narrow", 3, 1.0 / 6}, {"standard", 6, 1.0 / 3}, {"slightly_wide", 15, 0.5},
        {"wide", 30, 1},        {"huge", 6, 1.0 / 3},     {"", 6, 1.0 / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_DOUBLE_EQ(diagram_scale_x_for_key(QString::fromLatin1(c.key)), c.x);
        EXPECT_DOUBLE_EQ(diagram_scale_y_for_key(QString::fromLatin1(c.key)), c.y);
    }
}

// Width and height fall back separately: "huge" shows the standard width while its height key
// still applies. Keys are matched with their case, so "Wide" is unknown and gives 6, not 30.
TEST(DiagramScales, StoredKeysChooseTheCombos) {
    const struct {
        const char* width;
        const char* height;
        const char* width_text;
        const char* height_text;
        double x;
        double y;
    } cases[] = {
        {"wide", "narrow", "広め", "狭め", 30, 1.0 / 6},
        {"huge", "slightly_wide", "標準", "やや広め", 6, 0.5},
        {"Wide", "", "標準", "標準", 6, 1.0 / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        store_keys(QString::fromLatin1(c.width), QString::fromLatin1(c.height));
        AppSettings settings;
        DiagramPage page(&settings);
        EXPECT_EQ(page.diagram_width_combo()->currentText(), QString::fromUtf8(c.width_text));
        EXPECT_EQ(page.diagram_height_combo()->currentText(), QString::fromUtf8(c.height_text));
        EXPECT_DOUBLE_EQ(page._get_diagram_scale_x(), c.x);
        EXPECT_DOUBLE_EQ(page._get_diagram_scale_y(), c.y);
        // Restoring stores nothing: an unknown key stays as it was.
        EXPECT_EQ(AppSettings().load_diagram_width_scale(), QString::fromLatin1(c.width));
    }
}

// Both combos start at standard, so each setCurrentIndex is a real change and emits once, two in
// total. Selecting the index already shown would emit nothing. The fresh AppSettings objects prove
// that the keys were stored and not just held by the page.
TEST(DiagramScales, ChoosingAScaleStoresItsKeyAndAsksForARedraw) {
    store_keys(QStringLiteral("standard"), QStringLiteral("standard"));
    AppSettings settings;
    DiagramPage page(&settings);
    QSignalSpy spy(&page, &DiagramPage::scalesChanged);
    page.diagram_width_combo()->setCurrentIndex(3);
    page.diagram_height_combo()->setCurrentIndex(0);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(AppSettings().load_diagram_width_scale(), QStringLiteral("wide"));
    EXPECT_EQ(AppSettings().load_diagram_height_scale(), QStringLiteral("narrow"));
}

TEST(DiagramPageRedraw, ScrollsToFourOClockAndKeepsTheVerticalPosition) {
    // The tall height scale is needed for vertical scrolling: at 1 px per second the last station
    // lies at 40 + 1260 = 1300, far below a 400 px page.
    store_keys(QStringLiteral("standard"), QStringLiteral("wide"));
    AppSettings settings;
    DiagramPage page(&settings);
    page.resize(900, 400);
    page.show();
    TramolaProject p = junction_project();
    page.update_diagram_line_combo(p);
    page.update_diagram_view(p, R, D);
    // Lets the shown page finish its layout, so that the scroll ranges read below are the real
    // ones.
    QApplication::processEvents();
    QScrollBar* chart_v = page.diagram_view()->verticalScrollBar();
    QScrollBar* chart_h = page.diagram_view()->horizontalScrollBar();
    ASSERT_GT(chart_v->maximum(), 100);
    chart_v->setValue(100);
    // The name column has to move with the chart, or names would no longer stand beside their
    // station lines.
    EXPECT_EQ(page.diagram_station_view()->verticalScrollBar()->value(), 100);

    // Four o'clock is minute 240, so the scroll value is 240 times the scale: 240 * 30 = 7200, 240
    // * 3 = 720. The last row returns to the standard width.
    const struct {
        int index;
        double scale_x;
        int scroll_x;
    } cases[] = {{3, 30, 7200}, {0, 3, 720}, {2, 15, 3600}, {1, 6, 1440}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        page.diagram_width_combo()->setCurrentIndex(c.index);
        // Moves the chart away from four o'clock first, so the value checked below can only come
        // from the redraw.
        chart_h->setValue(0);
        page.update_diagram_view(p, R, D);
        EXPECT_EQ(chart_h->value(), c.scroll_x);
        EXPECT_EQ(page.diagram_header_view()->horizontalScrollBar()->value(), c.scroll_x);
        EXPECT_EQ(chart_v->value(), 100);
        // The chart spans 36 hours, or 2160 minutes; at 6 px per minute that is 12960. The ruler's
        // scene is 20 px wider, 12980.
        EXPECT_DOUBLE_EQ(page.diagram_view()->scene()->sceneRect().width(), 2160 * c.scale_x);
        EXPECT_DOUBLE_EQ(page.diagram_header_view()->scene()->sceneRect().width(),
                         2160 * c.scale_x + 20);
    }
    // The ruler follows the chart when the user scrolls.
    chart_h->setValue(2000);
    EXPECT_EQ(page.diagram_header_view()->horizontalScrollBar()->value(), 2000);
}

// The chart is drawn before the page has its final size or is visible. Resizing and showing change
// the scroll ranges, and the position 240 * 6 = 1440 has to survive that in both the chart and the
// ruler.
TEST(DiagramPageRedraw, AHiddenPageKeepsFourOClockWhenShown) {
    store_keys(QStringLiteral("standard"), QStringLiteral("standard"));
    AppSettings settings;
    DiagramPage page(&settings);
    const TramolaProject p = junction_project();
    page.update_diagram_line_combo(p);
    page.update_diagram_view(p, R, D);
    page.resize(1100, 600);
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(page.diagram_view()->horizontalScrollBar()->value(), 1440);
    EXPECT_EQ(page.diagram_header_view()->horizontalScrollBar()->value(), 1440);
}

TEST(DiagramPageRedraw, HeightScaleAndRuler) {
    store_keys(QStringLiteral("narrow"), QStringLiteral("narrow"));
    AppSettings settings;
    DiagramPage page(&settings);
    const TramolaProject p = junction_project();
    const ChartResult rows = page.update_diagram_view(p, R, D);
    ASSERT_TRUE(rows);
    // J is 600 s of standard running time below A1.
    EXPECT_DOUBLE_EQ(rows->at(2).y - rows->at(0).y, 100);
    const DiagramHeaderScene* header = page.diagram_header_view()->scene();
    const QList<QGraphicsItem*> hours = header->items(Qt::AscendingOrder);
    // One label for each hour from 0 to 35, so the index in this list is also the hour.
    ASSERT_EQ(hours.size(), 36);
    auto* four = dynamic_cast<QGraphicsSimpleTextItem*>(hours[4]);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->text(), QStringLiteral("4"));
    // The label's left edge, not its middle, sits at the hour: 4 * 60 * 3 = 720.
    EXPECT_DOUBLE_EQ(four->pos().x(), 4 * 60 * 3.0);
    EXPECT_EQ(four->brush().color(), QColor(0x66, 0x66, 0x66));
    EXPECT_NEAR(four->pos().y() + four->boundingRect().height() / 2, 10, 0.5);
}

// The route yields eight rows, since J and B3 end one segment and start the next, but the column
// shows six names. Heights are 40 plus a third of the running seconds: B2 at 900 s gives 340.
TEST(DiagramStationColumn, MeetingStationsAreNamedOnce) {
    DiagramPage page(nullptr);
    const TramolaProject p = junction_project();
    page.update_diagram_view(p, R, D);
    const DiagramStationScene* scene = page.diagram_station_view()->scene();
    const QList<std::pair<QString, double>> expected = {
        {QStringLiteral("朝日"), 40},  {QStringLiteral("青葉"), 140}, {QStringLiteral("分岐"), 240},
        {QStringLiteral("坂下"), 340}, {QStringLiteral("坂上"), 420}, {QStringLiteral("千歳"), 460},
    };
    const auto found = labels(*scene);
    ASSERT_EQ(found.size(), expected.size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].first, expected[i].first);
        EXPECT_NEAR(found[i].second, expected[i].second, 0.5);
    }
    EXPECT_EQ(scene->sceneRect(), QRectF(0, 0, 120, 520));
    for (QGraphicsItem* item : scene->items()) {
        auto* text = static_cast<QGraphicsSimpleTextItem*>(item);
        // Names are right-aligned: whatever their width, they end 5 px before the edge of the 120
        // px column.
        EXPECT_NEAR(text->pos().x() + text->boundingRect().width(), 115, 1e-9);
        // Bold marks the major stations, which in this project are A1 and J.
        EXPECT_EQ(text->font().bold(),
                  text->text() == QStringLiteral("朝日") || text->text() == QStringLiteral("分岐"));
    }
}

// Segment one ends at J and segment two starts at B2, both at 600 s and so both at y 240.
// Different names would overprint there, so one moves up 10 px and the other down 10 px, to 230
// and 250.
TEST(DiagramStationColumn, SegmentsThatDoNotMeetAreMovedApart) {
    TramolaProject p = junction_project();
    Route& route = p.routes.find(R).value();
    // The second segment starts at B2, not where the first one ends.
    route.line_segments = {route.line_segments[0],
                           segment(QStringLiteral("s2"), QStringLiteral("LB"), QStringLiteral("B2"),
                                   QStringLiteral("B3"))};
    DiagramPage page(nullptr);
    page.update_diagram_view(p, R, D);
    const auto found = labels(*page.diagram_station_view()->scene());
    ASSERT_EQ(found.size(), 5);
    EXPECT_EQ(found[2].first, QStringLiteral("分岐"));
    EXPECT_NEAR(found[2].second, 230, 0.5);
    EXPECT_EQ(found[3].first, QStringLiteral("坂下"));
    EXPECT_NEAR(found[3].second, 250, 0.5);

    // Line mode never moves names.
    page.update_diagram_line_combo(p);
    page.diagram_line_combo()->setCurrentIndex(2); // LB
    page.update_diagram_view(p, R, D);
    const auto line_labels = labels(*page.diagram_station_view()->scene());
    ASSERT_EQ(line_labels.size(), 3);
    // B2 is 240 s along LB: 40 + 240 / 3 = 120, with no shift.
    EXPECT_NEAR(line_labels[1].second, 120, 0.5);
}

// One missing running time on a line of the route makes the result null. The column is then
// cleared to a 120 x 100 scene and the chart takes the 600 x 300 size of its error text, while the
// ruler keeps its 36 hours.
TEST(DiagramStationColumn, ErrorStateLeavesTheColumnEmpty) {
    TramolaProject p = junction_project();
    p.lines.find(QStringLiteral("LA")).value().station_list[0].absolute_standard_running_time =
        std::nullopt;
    DiagramPage page(nullptr);
    EXPECT_FALSE(page.update_diagram_view(p, R, D));
    const DiagramStationScene* stations = page.diagram_station_view()->scene();
    EXPECT_TRUE(stations->items().isEmpty());
    EXPECT_EQ(stations->sceneRect(), QRectF(0, 0, 120, 100));
    EXPECT_EQ(page.diagram_header_view()->scene()->items().size(), 36);
    EXPECT_EQ(page.diagram_view()->scene()->sceneRect(), QRectF(0, 0, 600, 300));
}

TEST(DiagramTargetCombo, RefillKeepsTheChoiceAndFallsBackToTheRoute) {
    TramolaProject p = junction_project();
    // A line listed without its record shows its identifier.
    p.lines_order.append(QStringLiteral("ghost"));
    DiagramPage page(nullptr);
    EXPECT_TRUE(page.shows_selected_route()); // empty until the tab is first shown
    // The spy is attached before the first fill, so it also proves that filling the combo does not
    // announce a new target.
    QSignalSpy spy(&page, &DiagramPage::targetChanged);
    EXPECT_TRUE(page.update_diagram_line_combo(p));
    QComboBox* combo = page.diagram_line_combo();
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    EXPECT_EQ(items, QStringList({QStringLiteral("選択中の運行系統"), QStringLiteral("朝日線"),
                                  QStringLiteral("坂線"), QStringLiteral("千歳線"),
                                  QStringLiteral("ghost")}));
    EXPECT_EQ(spy.count(), 0);

    combo->setCurrentIndex(2);
    ASSERT_EQ(spy.count(), 1);
    // The signal carries true for the selected route and false for a line. takeFirst also empties
    // the spy, so later counts start from zero.
    EXPECT_FALSE(spy.takeFirst().at(0).toBool());
    EXPECT_EQ(page.current_target(), DiagramTarget::line(QStringLiteral("LB")));

    // A new line before it: the choice stays on LB, silently.
    add_line(p, QStringLiteral("L0"), QStringLiteral("新線"), {{"A1", 0}});
    // add_line appends, so the new entry is moved to the front. LB slides from index 2 to 3, which
    // shows that the choice is kept by identifier and not by position.
    p.lines_order.move(p.lines_order.size() - 1, 0);
    EXPECT_FALSE(page.update_diagram_line_combo(p));
    EXPECT_EQ(page.current_target(), DiagramTarget::line(QStringLiteral("LB")));
    EXPECT_EQ(combo->currentText(), QStringLiteral("坂線"));
    EXPECT_EQ(spy.count(), 0);

    // The chosen line is deleted: back to the selected route.
    p.lines.erase(QStringLiteral("LB"));
    // The order entry must go too: an identifier left there would still be listed, as "ghost" is.
    p.lines_order.removeAll(QStringLiteral("LB"));
    EXPECT_TRUE(page.update_diagram_line_combo(p));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(spy.count(), 0);

    combo->setCurrentIndex(1);
    combo->setCurrentIndex(0);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(1).at(0).toBool());
}

// A line may have the identifier "route", so the page must keep the kind of target apart from its
// identifier. Two rows with absolute times and no segment show that the line was drawn, not route
// "r".
TEST(DiagramTargetCombo, ALineNamedRouteIsShownAsALine) {
    TramolaProject p = junction_project();
    add_line(p, QStringLiteral("route"), QStringLiteral("ルート線"), {{"A1", 0}, {"C1", 900}});
    DiagramPage page(nullptr);
    page.update_diagram_line_combo(p);
    const int index = page.diagram_line_combo()->findText(QStringLiteral("ルート線"));
    ASSERT_GT(index, 0);
    page.diagram_line_combo()->setCurrentIndex(index);
    EXPECT_FALSE(page.shows_selected_route());
    const ChartResult rows = page.update_diagram_view(p, R, D);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(1).abs_time, 900);
    EXPECT_FALSE(rows->at(1).segment_id);
    // Kept across a refill, although its identifier is "route".
    EXPECT_FALSE(page.update_diagram_line_combo(p));
    EXPECT_EQ(page.diagram_line_combo()->currentIndex(), index);
}

TEST(DiagramPageFixture, SmallProjectRendersTrainsAndNames) {
    const TramolaProject p = load_project(QStringLiteral(TRAMOLA_FIXTURES "/graph_small.tramola"));
    store_keys(QStringLiteral("standard"), QStringLiteral("standard"));
    AppSettings settings;
    DiagramPage page(&settings);
    page.resize(1000, 520);
    page.show();
    EXPECT_TRUE(page.update_diagram_line_combo(p));
    const ChartResult rows =
        page.update_diagram_view(p, QStringLiteral("main"), QStringLiteral("weekday"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 6);
    int lines = 0;
    // Each comparison adds 0 or 1, so this counts the train line items, one for each unbroken
    // stretch.
    for (QGraphicsItem* item : page.diagram_view()->scene()->items())
        lines += item->type() == TrainLineItem::Type;
    EXPECT_EQ(lines, 9); // every train runs unbroken through the junction
    // Pending layout and paint work has to finish before the page is grabbed.
    QApplication::processEvents();

    const QImage image = page.grab().toImage();
    tramola::testing::save_shot(image, QStringLiteral("graph_small"));
    // The rapid trains' red is on screen at 4:00 and later.
    bool red = false;
    // The search starts at x 120, past the width of the name column, and stops at the first pixel
    // of exactly this colour.
    for (int y = 0; y < image.height() && !red; ++y) {
        for (int x = 120; x < image.width() && !red; ++x)
            red = image.pixelColor(x, y) == QColor(0xcc, 0x33, 0x33);
    }
    EXPECT_TRUE(red);
}
