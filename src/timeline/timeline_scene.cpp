#include "timeline/timeline_scene.h"

#include "core/history_manager.h"
#include "core/records.h"

#include <QFont>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QPen>

namespace tramola {

namespace {

const QColor LINE_COLOR(0xcc, 0xcc, 0xcc);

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

TimelineScene::TimelineScene(QObject* parent, HistoryManager* history_manager, double scale_x)
    : QGraphicsScene(parent), scale_x_(scale_x) {
    setSceneRect(0, 0, timeline_width(), 0);
    set_history_manager(history_manager);
}

QStringList TimelineScene::shown_operation_ids() const {
    const OperationGroup* group = find_group(project_, diagram_id_, operation_group_id_);
    return group ? group->operations : QStringList();
}

void TimelineScene::update_timeline(TramolaProject* project, const OptString& diagram_id,
                                    const OptString& operation_group_id) {
    project_ = project;
    diagram_id_ = diagram_id;
    operation_group_id_ = operation_group_id;
    clear();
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
    for (int row = 0; row < rows; ++row)
        _draw_operation_row(op_ids.at(row), row);
}

void TimelineScene::refresh() {
    if (project_ && is_set(diagram_id_) && is_set(operation_group_id_))
        update_timeline(project_, diagram_id_, operation_group_id_);
}

void TimelineScene::set_scale_x(double scale_x) {
    if (scale_x == scale_x_)
        return;
    scale_x_ = scale_x;
    setSceneRect(0, 0, timeline_width(), sceneRect().height());
    refresh();
}

void TimelineScene::set_history_manager(HistoryManager* history_manager) {
    if (history_manager_)
        disconnect(history_manager_, nullptr, this, nullptr);
    history_manager_ = history_manager;
    if (!history_manager)
        return;
    connect(history_manager, &HistoryManager::undone, this, &TimelineScene::_on_history_changed);
    connect(history_manager, &HistoryManager::redone, this, &TimelineScene::_on_history_changed);
}

void TimelineScene::_on_history_changed(const EventList&) {
    refresh();
}

void TimelineScene::_draw_grid_lines(int rows) {
    const double height = rows * ROW_HEIGHT;
    QPen hour_pen(LINE_COLOR, 1, Qt::DashLine);
    for (int hour = 0; hour <= BASE_TIMELINE_MINUTES / 60; ++hour) {
        const double x = hour * 60 * scale_x_;
        addLine(x, 0, x, height, hour_pen)->setZValue(0);
    }
    QPen row_pen(LINE_COLOR, 1, Qt::SolidLine);
    for (int i = 1; i < rows; ++i)
        addLine(0, i * ROW_HEIGHT, timeline_width(), i * ROW_HEIGHT, row_pen)->setZValue(0);
}

void TimelineScene::_draw_operation_row(const QString&, int) {}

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
