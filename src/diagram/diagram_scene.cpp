/*
 * Draws the train graph as graphics items: a time grid, station lines, a polyline for each
 * unbroken stretch of a train, and train numbers turned along their lines. update_diagram clears
 * the scene, has the target turned into rows with y positions and sets the scene rect from them
 * before drawing, since the grid and station lines take their extent from that rect. The train
 * passes look up each stop's y in a hash built from the rows, collect points in a Stretches object
 * and hand the result to draw_train. Scales are members and must be set before the redraw.
 */
#include "diagram/diagram_scene.h"

#include "core/time_text.h"

#include <QCoreApplication>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QStyleOptionGraphicsItem>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tramola {

namespace {

using SegmentStation = std::pair<QString, QString>;

const QColor GRID_STRONG(0xaa, 0xaa, 0xaa);
const QColor GRID_LIGHT(0xdd, 0xdd, 0xdd);

QPen grid_pen(const QColor& color, double width, Qt::PenStyle style) {
    QPen pen(color);
    pen.setWidthF(width);
    pen.setStyle(style);
    return pen;
}

// QHash::insert would replace an existing value, so the last row would win. Here a station met at
// y 0 and again at y 300 keeps 0.
template <class K, class V> void insert_first(QHash<K, V>& hash, const K& key, const V& value) {
    if (!hash.contains(key))
        hash.insert(key, value);
}

// The trains of one direction of a route in one diagram that the chart draws, with their
// master records: placeholders of the grid and trains without a master record are left out.
template <class Visit>
void for_each_drawn_train(const Route& route, const RouteDiagramTrains& trains, Visit visit) {
    // Visits both directions. A train id is looked up only among the master records of its own
    // direction.
    for (const char* direction : {DIRECTION_OUTBOUND, DIRECTION_INBOUND}) {
        const QString dir = QString::fromLatin1(direction);
        const OrderedMap<MasterTrain>& masters = route.master_trains(dir);
        for (const auto& [train_id, diagram_train] : trains.trains(dir)) {
            if (!diagram_train.to_be_saved)
                continue;
            const auto master = masters.find(train_id);
            if (master != masters.end())
                visit(master->second);
        }
    }
}

// The stretches of one train's line: points gather in the current stretch until a stop that
// does not fit ends it; only stretches of at least two points are kept.
class Stretches {
public:
    // Resets the object, so that one instance serves all trains of a pass. Two points are reserved
    // per stop, for arrival and departure.
    void start_train(qsizetype stop_count) {
        kept_.clear();
        current_ = QPolygonF();
        current_.reserve(stop_count * 2);
    }
    // A lone point makes no line and is dropped. A second call in a row finds an empty stretch and
    // changes nothing, so callers need not track whether one is open.
    void end_stretch() {
        if (current_.size() >= 2)
            kept_.append(current_);
        current_ = QPolygonF();
    }
    QPolygonF& current() { return current_; }
    // Ends the last stretch and returns the kept ones.
    const QList<QPolygonF>& finish() {
        // The returned list belongs to this object and is emptied by the next start_train, so it
        // has to be used before the next train begins.
        end_stretch();
        return kept_;
    }

private:
    QList<QPolygonF> kept_;
    QPolygonF current_;
};

} // namespace

TrainLineItem::TrainLineItem(QPolygonF points, QPen pen)
    : points_(std::move(points)), pen_(std::move(pen)) {
    // The stroke reaches half a pen width beyond the points; a pen 2 px wide gives a margin of 2
    // px. It also gives a level line, whose bounding rect has no height, an area to repaint.
    // paint() uses the same margin, so change both together.
    const double half = pen_.widthF() / 2.0 + 1.0;
    bounds_ = points_.boundingRect().adjusted(-half, -half, half, half);
    // Scrolling repaints thin strips that many long train lines cross; stroking only the part
    // in the strip keeps a repaint proportional to what it shows.
    setFlag(ItemUsesExtendedStyleOption);
}

void TrainLineItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    const double half = pen_.widthF() / 2.0 + 1.0;
    // Without the flag set in the constructor, exposedRect would be the whole bounding rect and
    // the shortcut below would be taken on each repaint. The margin brings in segments just
    // outside the strip whose stroke still reaches into it.
    const QRectF exposed = option->exposedRect.adjusted(-half, -half, half, half);
    if (exposed.contains(bounds_)) {
        painter->setPen(pen_);
        painter->drawPolyline(points_);
        return;
    }
    // Draw each run of consecutive segments that reach into the exposed area; a dashed pen
    // starts its pattern where the whole line would have it.
    const bool dashed = pen_.style() != Qt::SolidLine;
    // length is the distance along the line up to point i, run_length its value where the open run
    // began. A run_start of -1 means that no run is open.
    double length = 0.0;
    double run_length = 0.0;
    qsizetype run_start = -1;
    // Takes the index of the run's last point, not of its last segment. With segments 2 and 3
    // visible, run_start is 2 and flush(4) draws the three points 2 to 4.
    auto flush = [&](qsizetype end) {
        if (run_start < 0)
            return;
        QPen pen = pen_;
        // Qt measures the dash offset in pen widths: 30 px along the line with a 2 px pen is an
        // offset of 15. A pen of width 0 is left alone, as it would divide by zero.
        if (dashed && pen.widthF() > 0)
            pen.setDashOffset(run_length / pen.widthF());
        painter->setPen(pen);
        painter->drawPolyline(points_.constData() + run_start, int(end - run_start + 1));
        run_start = -1;
    };
    for (qsizetype i = 0; i + 1 < points_.size(); ++i) {
        const QPointF& a = points_[i];
        const QPointF& b = points_[i + 1];
        // A rising segment gives a rectangle of negative height, hence normalized(). The edges are
        // compared by hand because QRectF::intersects reports false for a level or upright
        // segment, whose rectangle is empty.
        const QRectF segment = QRectF(a, b).normalized();
        const bool visible = segment.right() >= exposed.left() &&
                             segment.left() <= exposed.right() &&
                             segment.bottom() >= exposed.top() && segment.top() <= exposed.bottom();
        if (visible && run_start < 0) {
            run_start = i;
            run_length = length;
        } else if (!visible) {
            flush(i);
        }
        // Added after the test above, so that a run starting at a records the distance to a, not
        // to b. Solid pens need no distance.
        if (dashed)
            length += QLineF(a, b).length();
    }
    // Draws a run that is still open at the last point; otherwise it does nothing.
    flush(points_.size() - 1);
}

// The metrics must belong to the same font, or the bounds will not fit the text. Text 40 px wide
// gets bounds from -1 to 41. Measuring uses text_ because the parameter has been moved from.
TrainNumberItem::TrainNumberItem(QString text, const QFont& font, const QFontMetricsF& metrics,
                                 QColor color)
    : text_(std::move(text)), font_(font), color_(color), ascent_(metrics.ascent()) {
    // A pixel of slack on either side for glyphs that reach past their advance.
    bounds_ = QRectF(-1, 0, metrics.horizontalAdvance(text_) + 2, metrics.height());
}

void TrainNumberItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setFont(font_);
    painter->setPen(color_);
    // drawText places the baseline, so the ascent moves the top of the text to y 0. The item's
    // origin is thus the top-left corner that draw_train positions.
    painter->drawText(QPointF(0, ascent_), text_);
}

namespace {

QFont number_font() {
    QFont font;
    font.setPixelSize(12);
    return font;
}

} // namespace

// number_metrics_ is built from number_font_, so the font must stay declared first in the class.
DiagramScene::DiagramScene(QObject* parent, double scale_x, double scale_y)
    : QGraphicsScene(parent), scale_x_(scale_x), scale_y_(scale_y), number_font_(number_font()),
      number_metrics_(number_font_) {
    setBackgroundBrush(Qt::white);
    // Rebuilt on every redraw: a BSP index over thousands of long train lines would cost more
    // to build than it saves when painting, where a plain pass over the items is cheap.
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

void DiagramScene::set_scales(double scale_x, double scale_y) {
    scale_x_ = scale_x;
    scale_y_ = scale_y;
}

ChartResult DiagramScene::update_diagram(const TramolaProject* project, const DiagramTarget& target,
                                         const OptString& route_id, const OptString& diagram_id) {
    // The train passes read these members instead of taking parameters, so they are set before any
    // drawing. They change even when the redraw ends early.
    selected_target_ = target;
    route_id_ = route_id;
    diagram_id_ = diagram_id;
    // Items added since the event loop last ran are still queued for polishing, and the scene
    // takes each removed item out of that queue by a linear search. Delivering the scene's own
    // queued calls first keeps the one clear() below linear when redraws follow each other.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // Deletes the items, so no pointer to one may be kept across a redraw.
    clear();

    if (!project) {
        setSceneRect(0, 0, 100, 100);
        return std::nullopt;
    }
    // No value leads to the error text, while an empty list leaves a blank scene and is returned
    // as it is.
    ChartResult rows = collect_chart_rows(*project, target, route_id, scale_y_);
    if (!rows) {
        draw_error_text();
        return std::nullopt;
    }
    if (rows->isEmpty()) {
        setSceneRect(0, 0, 100, 100);
        return rows;
    }
    // Takes the last row as the lowest. At 6.0 px per minute the scene is 36 * 60 * 6 = 12960 px
    // wide; a max_y of 500 makes it 540 px high, and one of 100 makes it 200.
    const double max_y = rows->back().y;
    setSceneRect(0, 0, HOURS * 60 * scale_x_, std::max(max_y + 40.0, 200.0));
    draw_time_grid(max_y);
    draw_station_lines(*project, *rows);
    // Without a diagram the grid and station lines still appear. Both train passes dereference
    // diagram_id_ and rely on this test.
    if (diagram_id_) {
        if (target.is_route())
            draw_route_trains(*project, *rows);
        else
            draw_line_trains(*project, *rows);
    }
    return rows;
}

void DiagramScene::draw_error_text() {
    setSceneRect(0, 0, 600, 300);
    auto* text = new QGraphicsSimpleTextItem(
        QStringLiteral("表示対象の路線に基準運転時分の設定されていない駅が含まれます。\n"
                       "ダイヤグラムを表示するには基準運転時分の設定を完了してください。"));
    QFont font = text->font();
    font.setPixelSize(14);
    text->setFont(font);
    text->setBrush(QColor(0xcc, 0x33, 0x33));
    text->setPos(50, 100);
    addItem(text);
}

void DiagramScene::draw_time_grid(double max_y) {
    const double height = sceneRect().height();
    const QPen hour_pen = grid_pen(GRID_STRONG, 2.0, Qt::SolidLine);
    const QPen dotted_pen = grid_pen(GRID_LIGHT, 1.0, Qt::DotLine);
    const QPen ten_pen = grid_pen(GRID_LIGHT, 1.0, Qt::SolidLine);
    // Runs up to and including 36 to draw the closing line; the break keeps five-minute lines from
    // following it. At 6.0 px per minute, 7:25 is minute 445 at x 2670, dotted because 25 is not a
    // multiple of 10.
    for (int hour = 0; hour <= HOURS; ++hour) {
        const double x = hour * 60 * scale_x_;
        addLine(x, 0, x, height, hour_pen)->setZValue(Z_GRID);
        if (hour == HOURS)
            break;
        for (int minute = 5; minute < 60; minute += 5) {
            const double mx = (hour * 60 + minute) * scale_x_;
            addLine(mx, CHART_TOP, mx, max_y, minute % 10 == 0 ? ten_pen : dotted_pen)
                ->setZValue(Z_GRID);
        }
    }
}

void DiagramScene::draw_station_lines(const TramolaProject& project, const ChartRows& rows) {
    const double width = sceneRect().width();
    const QPen major_pen = grid_pen(GRID_STRONG, 2.0, Qt::SolidLine);
    const QPen minor_pen = grid_pen(GRID_LIGHT, 1.0, Qt::SolidLine);
    for (const ChartRow& row : rows) {
        const auto station = project.stations.find(row.station_id);
        // A station without a record gets the minor line. These lines share Z_GRID with the time
        // grid and lie over it because they are added later.
        const bool major = station != project.stations.end() && station->second.is_major_station;
        addLine(0, row.y, width, row.y, major ? major_pen : minor_pen)->setZValue(Z_GRID);
    }
}

// At least one time must be set, as the last branch dereferences one of them; both callers skip
// stops without times. At 6.0 px per minute, arriving at 8:00 and leaving at 8:01 gives points at
// 2880 and 2886, a level step for the wait. Equal times give one point.
void DiagramScene::add_stop_points(QPolygonF& stretch, const std::optional<qint64>& arrival,
                                   const std::optional<qint64>& departure, double y) const {
    if (arrival && departure) {
        const double ax = time_x(*arrival);
        const double dx = time_x(*departure);
        stretch.append(QPointF(ax, y));
        if (dx != ax)
            stretch.append(QPointF(dx, y));
    } else {
        stretch.append(QPointF(time_x(arrival ? *arrival : *departure), y));
    }
}

// Needs route_id_ and diagram_id_ to hold values. A route or diagram that is not found leaves the
// chart without trains.
void DiagramScene::draw_route_trains(const TramolaProject& project, const ChartRows& rows) {
    const auto route_it = project.routes.find(*route_id_);
    if (route_it == project.routes.end())
        return;
    const Route& route = route_it->second;
    const auto trains_it = route.trains_by_diagram.find(*diagram_id_);
    if (trains_it == route.trains_by_diagram.end())
        return;

    // First positions, as a stop's row is the first row of its segment and station.
    QHash<QString, qsizetype> segment_position;
    for (qsizetype i = 0; i < route.line_segments.size(); ++i)
        insert_first(segment_position, route.line_segments[i].segment_id, i);
    QHash<SegmentStation, double> row_y;
    row_y.reserve(rows.size());
    for (const ChartRow& row : rows)
        insert_first(row_y, SegmentStation(row.segment_id.value_or(QString()), row.station_id),
                     row.y);

    // Accepts neighbours in either order, so trains running through the segments backwards stay
    // connected: positions 2 and 3 fit, 1 and 3 do not. The tests for >= 0 matter, since an
    // unknown segment at -1 would otherwise count as next to position 0.
    auto adjacent = [&](const QString& a, const QString& b) {
        const qsizetype pa = segment_position.value(a, -1);
        const qsizetype pb = segment_position.value(b, -1);
        return pa >= 0 && pb >= 0 && std::abs(pa - pb) == 1;
    };

    Stretches stretches;
    for_each_drawn_train(route, trains_it->second, [&](const MasterTrain& train) {
        stretches.start_train(train.stops.size());
        // Points into train.stops, which outlives the loop. Null means that there is no earlier
        // stop to compare with.
        const QString* previous_segment = nullptr;
        for (const Stop& stop : train.stops) {
            const auto arrival = time_fields_to_seconds(stop.arrival_time, TimeFields::AtLeastTwo);
            const auto departure =
                time_fields_to_seconds(stop.departure_time, TimeFields::AtLeastTwo);
            if (!arrival && !departure) {
                stretches.end_stretch();
                previous_segment = nullptr;
                continue;
            }
            // Unlike the two cases that continue, a jump between segments ends the old stretch but
            // lets this stop begin the next one.
            if (previous_segment && *previous_segment != stop.segment_id &&
                !adjacent(*previous_segment, stop.segment_id))
                stretches.end_stretch();
            const auto row = row_y.constFind(SegmentStation(stop.segment_id, stop.station_id));
            if (row == row_y.constEnd()) {
                stretches.end_stretch();
                previous_segment = nullptr;
                continue;
            }
            add_stop_points(stretches.current(), arrival, departure, row.value());
            previous_segment = &stop.segment_id;
        }
        draw_train(project, train, stretches.finish());
    });
}

void DiagramScene::draw_line_trains(const TramolaProject& project, const ChartRows& rows) {
    const QString& line_id = selected_target_.line_id;
    // Keyed by station alone, unlike the route pass, so a stop finds its row whichever route's
    // segment it belongs to.
    QHash<QString, double> row_y;
    row_y.reserve(rows.size());
    for (const ChartRow& row : rows)
        insert_first(row_y, row.station_id, row.y);

    Stretches stretches;
    for (const QString& route_id : project.routes_order) {
        const auto route_it = project.routes.find(route_id);
        if (route_it == project.routes.end())
            continue;
        const Route& route = route_it->second;
        // Segment ids are gathered per route, and a route with none on this line is skipped before
        // its trains are looked at.
        QSet<QString> segments_on_line;
        for (const LineSegment& segment : route.line_segments) {
            if (segment.line_id == line_id)
                segments_on_line.insert(segment.segment_id);
        }
        if (segments_on_line.isEmpty())
            continue;
        const auto trains_it = route.trains_by_diagram.find(*diagram_id_);
        if (trains_it == route.trains_by_diagram.end())
            continue;
        for_each_drawn_train(route, trains_it->second, [&](const MasterTrain& train) {
            stretches.start_train(train.stops.size());
            for (const Stop& stop : train.stops) {
                // A train that leaves the line and comes back is drawn as two stretches, with no
                // stroke across the gap. Moving from one segment of this line straight to another
                // does not break it.
                if (!segments_on_line.contains(stop.segment_id)) {
                    stretches.end_stretch();
                    continue;
                }
                const auto arrival =
                    time_fields_to_seconds(stop.arrival_time, TimeFields::AtLeastTwo);
                const auto departure =
                    time_fields_to_seconds(stop.departure_time, TimeFields::AtLeastTwo);
                const auto row = row_y.constFind(stop.station_id);
                if ((!arrival && !departure) || row == row_y.constEnd()) {
                    stretches.end_stretch();
                    continue;
                }
                add_stop_points(stretches.current(), arrival, departure, row.value());
            }
            draw_train(project, train, stretches.finish());
        });
    }
}

void DiagramScene::draw_train(const TramolaProject& project, const MasterTrain& train,
                              const QList<QPolygonF>& stretches) {
    if (stretches.isEmpty())
        return;
    const QPen pen = train_pen(project, train.train_type_id);
    for (const QPolygonF& stretch : stretches) {
        auto* item = new TrainLineItem(stretch, pen);
        item->setZValue(Z_TRAIN_LINE);
        addItem(item);
    }
    if (train.train_number.isEmpty())
        return;

    // The number runs along the first stretch, starting at its first point.
    const QPolygonF& first = stretches.front();
    const QPointF p0 = first.front();
    // Skips the level step of a wait at the first stop, which would lay the number flat; the first
    // point at another height gives the slope. If there is none, the next point serves. Kept
    // stretches have at least two points, so first[1] exists.
    QPointF towards = first[1];
    for (qsizetype i = 1; i < first.size(); ++i) {
        if (first[i].y() != p0.y()) {
            towards = first[i];
            break;
        }
    }
    const double dx = towards.x() - p0.x();
    const double dy = towards.y() - p0.y();
    // Two equal points give no direction and would divide by zero below; the line stays, without a
    // number.
    if (dx == 0 && dy == 0)
        return;
    const double length = std::hypot(dx, dy);
    const double ux = dx / length;
    const double uy = dy / length;
    QPointF corner;
    // Starts 4 px along the line and 4 px square to it, above a falling line and below a rising
    // one, then shifts sideways by 15 or -25. A falling direction of (0.6, 0.8) gives an offset of
    // (20.6, 0.8), a rising one of (0.6, -0.8) gives (-19.4, -0.8).
    if (dy >= 0)
        corner = p0 + QPointF(4 * ux + 4 * uy + 15, 4 * uy - 4 * ux);
    else
        corner = p0 + QPointF(4 * ux - 4 * uy - 25, 4 * uy + 4 * ux);

    auto* text = new TrainNumberItem(train.train_number, number_font_, number_metrics_,
                                     train_color(project, train.train_type_id));
    // y grows downwards and setRotation turns clockwise, so the angle needs no sign change: (0.6,
    // 0.8) gives about 53 degrees. The turn is about the item's origin, so corner stays the text's
    // top-left corner at any angle.
    text->setRotation(qRadiansToDegrees(std::atan2(dy, dx)));
    text->setPos(corner);
    text->setZValue(Z_TRAIN_NUMBER);
    addItem(text);
}

} // namespace tramola
