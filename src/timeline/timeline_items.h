#pragma once

// The items of one timeline row: train bars, temporary-stabling boxes and the invisible gaps
// between them. Items keep identifiers and values, never pointers into the project.

#include "core/timeline_edits.h"
#include "core/timeline_rows.h"

#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>

namespace tramola {

class TimelineScene;

// Base of the bars and boxes: the timeline's own selection flag, and the mouse handling that
// feeds the selection and the drag.
class TimelineRectItem : public QGraphicsRectItem {
public:
    TimelineRectItem(const QRectF& rect, QString operation_id, TimelineScene* scene);

    QString operation_id;
    TimelineScene* timeline_scene;
    // The label under a train bar, dragged with it (null for stablings).
    QGraphicsSimpleTextItem* station_text_item = nullptr;

    bool is_timeline_selected() const { return selected_; }
    void set_timeline_selected(bool selected);
    virtual TimelinePiece piece() const = 0;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void paint_selection_pattern(QPainter* painter);

private:
    bool selected_ = false;
};

class TrainTimelineItem final : public TimelineRectItem {
public:
    TrainTimelineItem(const QRectF& rect, const QString& operation_id, TimelineScene* scene,
                      TimelineTrain train, const QColor& bg_color, const QString& number);

    TimelineTrain train;
    QColor bg_color;
    QGraphicsSimpleTextItem* tn_text;

    TimelinePiece piece() const override { return train_piece(operation_id, train); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
};

class TemporaryStablingItem final : public TimelineRectItem {
public:
    TemporaryStablingItem(const QRectF& rect, const QString& operation_id, TimelineScene* scene,
                          int index, TemporaryStabling event_data, int start_m, int end_m);

    int index; // position in the operation's list when drawn
    TemporaryStabling event_data;
    int start_m;
    int end_m;
    QGraphicsSimpleTextItem* text_item;

    TimelinePiece piece() const override {
        return stabling_piece(operation_id, event_data, start_m, end_m);
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void open_stabling_dialog();

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
};

class BlankSpaceItem final : public QGraphicsRectItem {
public:
    BlankSpaceItem(const QRectF& rect, double start_m, double end_m, QString operation_id,
                   bool has_operation, TimelineScene* scene);

    double start_m;
    double end_m;
    QString operation_id;
    bool has_operation; // the row's operation has a record
    TimelineScene* timeline_scene;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
};

} // namespace tramola
