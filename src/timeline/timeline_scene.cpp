/*
 * Draws the operations chart and the hour ruler from graphics items whose x positions are minutes
 * multiplied by the horizontal scale. A full redraw in update_timeline empties the scene, draws
 * the grid and then has _draw_operation_row build one row at a time, with the trains of all rows
 * gathered beforehand in rows_trains_. Undo and redo redraw the touched rows alone when these are
 * known, and the whole chart otherwise. A redraw can run inside a handler of an item it removes,
 * so old items leave the scene at once and are deleted later, while the row lists, selection and
 * drag state that point to them are dropped in the same call.
 */
#include "timeline/timeline_scene.h"

#include "common/gui_utils.h"
#include "core/history_manager.h"
#include "core/records.h"
#include "core/timeline_rows.h"
#include "timeline/timeline_items.h"

#include <QFont>
#include <QGraphicsLineItem>
#include <QGraphicsSceneHelpEvent>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace tramola {

namespace {

const QColor LINE_COLOR(0xcc, 0xcc, 0xcc);

// The dashed hour lines of the chart as one item that strokes only the part of each line
// being painted: a dashed line as tall as a hundred rows costs far more to stroke than the
// screenful shown. Each part starts on a whole dash period, so the dashes fall where the
// full line puts them.
class HourLinesItem final : public QGraphicsItem {
public:
    HourLinesItem(QList<double> xs, double height) : xs_(std::move(xs)), height_(height) {
        // Without this flag Qt passes the whole bounding rectangle as exposedRect, and paint would
        // stroke every line at full height.
        setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
        setAcceptedMouseButtons(Qt::NoButton);
        setZValue(0);
    }
    // Never under the pointer, like the thin lines it stands for.
    QPainterPath shape() const override { return QPainterPath(); }
    // xs_ has to be in ascending order, because its last value is taken as the right edge. The
    // extra unit on each side leaves room for the pen width of the outermost lines.
    QRectF boundingRect() const override {
        const double right = xs_.isEmpty() ? 0 : xs_.last();
        return QRectF(-1, -1, right + 2, height_ + 2);
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
        const QPen pen(LINE_COLOR, 1, Qt::DashLine);
        // Qt's dash line: 4 on, 2 off, in pen widths.
        const double period = 6 * pen.widthF();
        const QRectF shown = option->exposedRect;
        // Rounds the top down and the bottom up to whole periods of 6. For an exposed range of 100
        // to 200, top is floor(99 / 6) * 6 = 96 and bottom is ceil(201 / 6 + 1) * 6 = 210, or
        // height_ if that is less.
        const double top = std::max(0.0, std::floor((shown.top() - 1) / period) * period);
        const double bottom =
            std::min(height_, std::ceil((shown.bottom() + 1) / period + 1) * period);
        if (top >= bottom)
            return;
        painter->setPen(pen);
        for (const double x : xs_)
            if (x >= shown.left() - 1 && x <= shown.right() + 1)
                painter->drawLine(QPointF(x, top), QPointF(x, bottom));
    }

private:
    QList<double> xs_;
    double height_;
};

// Returns a pointer to the group held in the diagram, not a copy, so it must not be kept across
// edits. Null stands for a missing project, id, diagram or group alike.
const OperationGroup* find_group(const TramolaProject* project, const OptString& diagram_id,
                                 const OptString& group_id) {
    if (!project || !diagram_id || !group_id)
        return nullptr;
    const Diagram* diagram = project->diagram(*diagram_id);
    if (!diagram)
        return nullptr;
    const auto group = diagram->operation_groups.find(*group_id);
    return group == diagram->operation_groups.end() ? nullptr : &group->second;
}

} // namespace

TimelineScene::TimelineScene(ProjectWindow& window, QObject* parent,
                             HistoryManager* history_manager, double scale_x)
    : QGraphicsScene(parent), window_(window), scale_x_(scale_x) {
    setSceneRect(0, 0, timeline_width(), 0);
    set_history_manager(history_manager);
}

// Read anew from the project on each call, so the rows follow edits to the group; an unset or
// unknown group gives an empty list.
QStringList TimelineScene::shown_operation_ids() const {
    const OperationGroup* group = find_group(project_, diagram_id_, operation_group_id_);
    return group ? group->operations : QStringList();
}

void TimelineScene::update_timeline(TramolaProject* project, const OptString& diagram_id,
                                    const OptString& operation_group_id) {
    project_ = project;
    // refresh passes the members themselves by reference, so these can be self-assignments.
    // Resetting the members before this point would wipe the arguments too.
    diagram_id_ = diagram_id;
    operation_group_id_ = operation_group_id;
    // The row lists, the selection and the drag controller hold plain pointers to these items,
    // which is why all three are emptied below before the delayed deletion runs.
    _discard(items());
    row_items_.clear();
    selected_items_.clear();
    drag_controller_.reset();
    // The right moment to empty the cache is before any row is drawn, since clearing it ends the
    // references chart_text has handed out.
    if (chart_texts_.size() > 50000) // texts of numbers no longer shown, after many edits
        chart_texts_.clear();
    if (!project_ || !is_set(diagram_id_) || !is_set(operation_group_id_)) {
        setSceneRect(0, 0, timeline_width(), 0);
        return;
    }
    const QStringList op_ids = shown_operation_ids();
    const int rows = int(op_ids.size());
    setSceneRect(0, 0, timeline_width(), rows * ROW_HEIGHT);
    if (rows == 0)
        return;
    _draw_grid_lines(rows);
    // One walk over the diagram's trains for all rows.
    rows_trains_ = operation_trains_of(*project_, *diagram_id_, op_ids);
    for (int row = 0; row < rows; ++row)
        _draw_operation_row(op_ids.at(row), row);
    // Left set, this would feed trains from before an edit to a later redraw of a single row. When
    // it is empty, _draw_operation_row passes null to timeline_row instead.
    rows_trains_.reset();
}

void TimelineScene::refresh() {
    if (project_ && is_set(diagram_id_) && is_set(operation_group_id_))
        update_timeline(project_, diagram_id_, operation_group_id_);
}

void TimelineScene::set_scale_x(double scale_x) {
    if (scale_x == scale_x_)
        return;
    scale_x_ = scale_x;
    // Gives an empty chart its new width too, as refresh does nothing while the project or an id
    // is unset. At scale 2 the width is 2160 * 2 = 4320.
    setSceneRect(0, 0, timeline_width(), sceneRect().height());
    refresh();
}

void TimelineScene::set_history_manager(HistoryManager* history_manager) {
    // The QPointer reads as null once its manager is destroyed, so there is nothing to disconnect
    // then. Disconnecting first also keeps a manager that is set twice from causing two redraws
    // per undo.
    if (history_manager_)
        disconnect(history_manager_, nullptr, this, nullptr);
    history_manager_ = history_manager;
    if (!history_manager)
        return;
    connect(history_manager, &HistoryManager::undone, this, &TimelineScene::_on_history_changed);
    connect(history_manager, &HistoryManager::redone, this, &TimelineScene::_on_history_changed);
}

void TimelineScene::_on_history_changed(const EventList& events) {
    if (!project_ || !is_set(diagram_id_) || !is_set(operation_group_id_))
        return;
    const QStringList touched =
        operations_touched(events, *project_, *diagram_id_, shown_operation_ids());
    // An empty result is not taken to mean that nothing changed: the full redraw also picks up a
    // changed list of rows.
    if (touched.isEmpty()) {
        refresh();
        return;
    }
    for (const QString& op_id : touched)
        _redraw_operation_row(op_id);
}

void TimelineScene::_redraw_operation_row(const QString& op_id) {
    if (!project_ || !is_set(diagram_id_) || !is_set(operation_group_id_))
        return;
    // The row number comes from the group's present order, and an operation that is not shown is
    // left alone.
    const qsizetype row = shown_operation_ids().indexOf(op_id);
    if (row < 0)
        return;
    // take also removes the hash entry, so _draw_operation_row starts its list of made items from
    // empty.
    const QList<QGraphicsItem*> old = row_items_.take(op_id);
    // Only this row's bars leave the selection; bars selected in another row stay selected.
    selected_items_.erase(std::remove_if(selected_items_.begin(), selected_items_.end(),
                                         [&](TimelineRectItem* item) {
                                             return old.contains(static_cast<QGraphicsItem*>(item));
                                         }),
                          selected_items_.end());
    drag_controller_.reset();
    _discard(old);
    _draw_operation_row(op_id, int(row));
}

// Children are passed over in both loops, because a parent takes its children along when it is
// removed and when it is deleted.
void TimelineScene::_discard(const QList<QGraphicsItem*>& items) {
    if (items.isEmpty())
        return;
    for (QGraphicsItem* item : items)
        if (item->scene() == this && !item->parentItem())
            removeItem(item);
    // Once removed, the items belong to no scene, so this timer is what frees them. The lambda
    // copies the list and does not use the scene, so it also works if the scene is destroyed
    // first.
    QTimer::singleShot(0, [items] {
        for (QGraphicsItem* item : items)
            if (!item->parentItem())
                delete item;
    });
}

// Grid items are not entered in row_items_, which is how they survive the redraw of a single row.
// Hours run from 0 to 36 inclusive, the last line falling on the right edge, while row lines lie
// only between rows: 3 rows give lines at 70 and 140.
void TimelineScene::_draw_grid_lines(int rows) {
    const double height = rows * ROW_HEIGHT;
    QList<double> hour_xs;
    for (int hour = 0; hour <= BASE_TIMELINE_MINUTES / 60; ++hour)
        hour_xs.append(hour * 60 * scale_x_);
    addItem(new HourLinesItem(std::move(hour_xs), height));
    QPen row_pen(LINE_COLOR, 1, Qt::SolidLine);
    for (int i = 1; i < rows; ++i)
        addLine(0, i * ROW_HEIGHT, timeline_width(), i * ROW_HEIGHT, row_pen)->setZValue(0);
}

TimelineHeaderScene::TimelineHeaderScene(QObject* parent, double scale_x)
    : QGraphicsScene(parent), scale_x_(scale_x) {
    update_header(0);
}

void TimelineHeaderScene::set_scale_x(double scale_x) {
    if (scale_x == scale_x_)
        return;
    scale_x_ = scale_x;
    update_header(right_margin_);
}

void TimelineHeaderScene::update_header(int right_margin) {
    right_margin_ = right_margin;
    // Deletes the old lines and labels at once. The ruler consists of plain items without
    // handlers, so it has no need of the chart's delayed deletion.
    clear();
    const double width = timeline_width() + right_margin_;
    setSceneRect(0, 0, width, HEADER_HEIGHT);
    const QPen pen(LINE_COLOR, 1, Qt::SolidLine);
    QFont font;
    font.setPixelSize(14);
    const int hours = BASE_TIMELINE_MINUTES / 60;
    for (int hour = 0; hour <= hours; ++hour) {
        const double x = hour * 60 * scale_x_;
        addLine(x, 0, x, HEADER_HEIGHT, pen)->setZValue(0);
        // Hour 36 is the end of the chart: it gets its line, but no hour begins there to be
        // numbered.
        if (hour == hours)
            continue;
        auto* label = addSimpleText(QString::number(hour), font);
        label->setBrush(QColor(0x33, 0x33, 0x33));
        label->setPos(x + 4, 10);
        label->setZValue(1);
    }
    addLine(0, HEADER_HEIGHT - 1, width, HEADER_HEIGHT - 1, pen)->setZValue(2);
}

} // namespace tramola

namespace tramola {

// The size is part of the key, so one text at 14 and at 16 px makes two entries. The reference
// points into the hash, and a later insertion can move its entries, so do not hold it across
// another call.
const TimelineText& TimelineScene::chart_text(const QString& text, int pixel_size) {
    const auto key = std::pair(pixel_size, text);
    auto it = chart_texts_.constFind(key);
    if (it == chart_texts_.constEnd())
        it = chart_texts_.insert(key, TimelineText(text, pixel_size));
    return it.value();
}

void TimelineScene::_draw_operation_row(const QString& op_id, int row_idx) {
    const Diagram* diagram = project_->diagram(*diagram_id_);
    const VehicleOperation* op = nullptr;
    if (diagram) {
        const auto it = diagram->operations.find(op_id);
        if (it != diagram->operations.end())
            op = &it->second;
    }
    const double y_base = row_idx * ROW_HEIGHT;
    const double bar_y = y_base + BAR_TOP_OFFSET;
    // Stays null when one row is redrawn alone or the gathered trains have no entry for this
    // operation.
    const QList<TimelineTrain>* trains = nullptr;
    if (rows_trains_) {
        const auto it = rows_trains_->constFind(op_id);
        if (it != rows_trains_->constEnd())
            trains = &it.value();
    }
    const TimelineRow row = timeline_row(*project_, *diagram_id_, op_id, trains);
    // Creates the entry even if the row turns out empty. The reference stays valid because nothing
    // else is inserted into row_items_ while this row is drawn.
    QList<QGraphicsItem*>& made = row_items_[op_id];
    auto add = [&](QGraphicsItem* item) {
        addItem(item);
        made.append(item);
    };

    auto mark = [&](const QString& text, double x, bool right_aligned) {
        const TimelineText& shown = chart_text(text, 16);
        auto* item = new TimelineTextItem({shown, Qt::black, QPointF()});
        // The start mark ends at its time and the end mark begins there, so both stand outside the
        // span. With start_m 300, scale 2 and a mark 16 wide, the start mark is placed at 600 - 16
        // = 584.
        item->setPos(right_aligned ? x - shown.box.width : x, y_base + LABEL_TOP_OFFSET);
        add(item);
    };
    if (row.start_m)
        mark(QStringLiteral("○"), *row.start_m * scale_x_, true);
    if (row.end_m)
        mark(QStringLiteral("△"), *row.end_m * scale_x_, false);

    for (const TimelineTrain& t : row.trains) {
        const Route* route = project_->route(t.route_id);
        const MasterTrain* master = route ? route->master_train(t.direction, t.train_id) : nullptr;
        const DiagramTrain* record =
            route ? route->diagram_train(*diagram_id_, t.direction, t.train_id) : nullptr;
        // A bar needs both the master train and its record in this diagram; a train lacking either
        // is not drawn.
        if (!master || !record)
            continue;
        const TrainType* type =
            master->train_type_id ? project_->train_type(*master->train_type_id) : nullptr;
        const QColor color(main_color_of(type));
        // A train from minute 480 to 510 at scale 2 starts at x 960 and is 60 wide. The minimum of
        // 1 keeps a bar visible when both times are equal.
        const QRectF rect(t.first_m * scale_x_, bar_y,
                          std::max(1.0, (t.last_m - t.first_m) * scale_x_), BAR_HEIGHT);
        std::optional<TimelineLabel> label;
        const QString first_initial = station_initial(*project_, t.first_station);
        if (!first_initial.isEmpty()) {
            const TimelineText& shown = chart_text(first_initial, 14);
            // The initial is centred on the bar's left edge, just below the bar, and turns red
            // where chain_break is set.
            label = TimelineLabel{shown, t.chain_break ? QColor(0xff, 0, 0) : QColor(Qt::black),
                                  QPointF(rect.x() - shown.box.width / 2, bar_y + BAR_HEIGHT)};
        }
        add(new TrainTimelineItem(rect, op_id, this, t, color, master->train_number,
                                  type ? type->train_type_short_name : QString(),
                                  record->operations, std::move(label)));
    }

    for (const TimelineStabling& s : row.stablings) {
        const TemporaryStabling& record = op->temporary_stabling_events[s.index];
        const QRectF rect(s.start_m * scale_x_, bar_y,
                          std::max(1.0, (s.end_m - s.start_m) * scale_x_), BAR_HEIGHT);
        add(new TemporaryStablingItem(rect, op_id, this, s.index, record, s.start_m, s.end_m));
    }

    for (const TimelineSpan& gap : row.gaps) {
        const QRectF rect(gap.start * scale_x_, bar_y,
                          std::max(1.0, (gap.end - gap.start) * scale_x_), BAR_HEIGHT);
        add(new BlankSpaceItem(rect, gap.start, gap.end, op_id, op != nullptr, this));
    }
}

void TimelineScene::helpEvent(QGraphicsSceneHelpEvent* event) {
    // The topmost bar or box under the pointer gives the tooltip, made now rather than for
    // every bar on every redraw. The view is never transformed.
    QString text;
    for (QGraphicsItem* item : items(event->scenePos())) {
        if (auto* rect = dynamic_cast<TimelineRectItem*>(item))
            text = rect->tool_tip_text();
        else
            text = item->toolTip();
        if (!text.isEmpty())
            break;
    }
    // An empty text makes QToolTip hide a tip that is still showing from another item.
    QToolTip::showText(text.isEmpty() ? QPoint() : event->screenPos(), text, event->widget());
    event->setAccepted(!text.isEmpty());
}

} // namespace tramola
