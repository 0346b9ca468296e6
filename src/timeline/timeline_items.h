#pragma once

// The items of one timeline row: train bars, temporary-stabling boxes, the invisible gaps
// between them and the depot marks. Items keep identifiers and values, never pointers into
// the project.
//
// A chart holds thousands of them and is rebuilt on every edit, so the items stay light: a
// bar draws its own number and the station initial under it (no child or sibling text
// items), texts are measured once per text or only when first painted, and tooltips are
// made when the pointer asks for one.

#include "core/timeline_edits.h"
#include "core/timeline_rows.h"

#include <QColor>
#include <QGraphicsRectItem>
#include <QStaticText>

#include <optional>

namespace tramola {

class TimelineScene;

// Size of a one-line plain text as a text item lays it out: the advance width, the line's
// height and the baseline's distance from the top.
struct TimelineTextBox {
    qreal width = 0;
    qreal height = 0;
    qreal ascent = 0;
};
TimelineTextBox measure_timeline_text(const QString& text, int pixel_size);
QFont timeline_font(int pixel_size);

// A text of the chart in one of its fonts, measured and laid out once: the scene keeps them
// (TimelineScene::chart_text), as the same numbers and initials are drawn on every redraw.
// Copies share the layout.
struct TimelineText {
    TimelineText() = default;
    TimelineText(const QString& text, int pixel_size);
    QString text;
    int pixel_size = 12;
    TimelineTextBox box;
    QStaticText layout;
    // Draws it with its top left corner at `top_left`.
    void paint(QPainter* painter, const QPointF& top_left, const QColor& color) const;
};

// A text drawn at a fixed place: its top left corner at `top_left`.
struct TimelineLabel {
    TimelineText text;
    QColor color;
    QPointF top_left;
    QRectF rect() const { return {top_left, QSizeF(text.box.width, text.box.height)}; }
    void paint(QPainter* painter) const { text.paint(painter, top_left, color); }
};

// A depot mark ("○" or "△"): a fixed text, measured once per scene.
class TimelineTextItem final : public QGraphicsItem {
public:
    explicit TimelineTextItem(TimelineLabel label);
    TimelineLabel label;
    QString text() const { return label.text.text; }
    QRectF boundingRect() const override { return label.rect(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

// Base of the bars and boxes: the timeline's own selection flag, and the mouse handling that
// feeds the selection and the drag.
class TimelineRectItem : public QGraphicsRectItem {
public:
    TimelineRectItem(const QRectF& rect, QString operation_id, TimelineScene* scene);

    QString operation_id;
    TimelineScene* timeline_scene;

    bool is_timeline_selected() const { return selected_; }
    void set_timeline_selected(bool selected);
    virtual TimelinePiece piece() const = 0;
    // The tooltip, made when asked (rich text).
    virtual QString tool_tip_text() const = 0;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void paint_selection_pattern(QPainter* painter);
    // The text on the bar: 12 px at x + 2, centred vertically, cut at the bar's edges. It is
    // measured when first painted, as most bars of a large chart are never on screen.
    void paint_bar_text(QPainter* painter, const QString& text, const QColor& color);

private:
    bool selected_ = false;
};

class TrainTimelineItem final : public TimelineRectItem {
public:
    // `station_label` is the first station's initial under the bar's left edge, if any.
    TrainTimelineItem(const QRectF& rect, const QString& operation_id, TimelineScene* scene,
                      TimelineTrain train, const QColor& bg_color, QString number,
                      QString type_text, QList<OperationAssignment> operations,
                      std::optional<TimelineLabel> station_label);

    TimelineTrain train;
    QColor bg_color;
    QString tn_text;                       // the train number drawn on the bar
    QString type_text;                     // the type's short name
    QList<OperationAssignment> operations; // the train's entries when drawn
    // The initial under the bar, red where the row's chain of stations breaks. It belongs to
    // the bar's drawing but not to its shape: a press on it is a press beside the bar.
    std::optional<TimelineLabel> station_label;

    TimelinePiece piece() const override { return train_piece(operation_id, train); }
    QString tool_tip_text() const override;
    QRectF boundingRect() const override;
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

    // The location drawn in the box: red where the formation may be changed.
    QColor text_color() const;
    TimelinePiece piece() const override {
        return stabling_piece(operation_id, event_data, start_m, end_m);
    }
    QString tool_tip_text() const override;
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
