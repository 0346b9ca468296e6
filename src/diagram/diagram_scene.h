#pragma once

#include "diagram/chart_rows.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPen>
#include <QPolygonF>

namespace tramola {

// One stretch of a train's line: an open polyline (QGraphicsPolygonItem would close it).
class TrainLineItem : public QGraphicsItem {
public:
    enum { Type = UserType + 401 };

    TrainLineItem(QPolygonF points, QPen pen);

    QRectF boundingRect() const override { return bounds_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override { return Type; }

    const QPolygonF& points() const { return points_; }
    const QPen& pen() const { return pen_; }

private:
    QPolygonF points_;
    QPen pen_;
    QRectF bounds_;
};

// A train number. Lighter than QGraphicsSimpleTextItem, which lays its text out on every
// construction; a redraw makes one per train.
class TrainNumberItem : public QGraphicsItem {
public:
    enum { Type = UserType + 402 };

    TrainNumberItem(QString text, const QFont& font, const QFontMetricsF& metrics, QColor color);

    QRectF boundingRect() const override { return bounds_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override { return Type; }

    const QString& text() const { return text_; }
    const QFont& font() const { return font_; }
    const QColor& color() const { return color_; }

private:
    QString text_;
    QFont font_;
    QColor color_;
    QRectF bounds_;
    double ascent_;
};

// The train graph: time from left to right over 36 hours from 0:00, stations from top to
// bottom by standard running time. Every redraw rebuilds the scene from scratch.
class DiagramScene : public QGraphicsScene {
    Q_OBJECT
public:
    static constexpr double DEFAULT_SCALE_X = 6.0;
    static constexpr double DEFAULT_SCALE_Y = 1.0 / 3.0;
    static constexpr int HOURS = 36;

    static constexpr qreal Z_GRID = 0;
    static constexpr qreal Z_TRAIN_LINE = 2;
    static constexpr qreal Z_TRAIN_NUMBER = 3;

    explicit DiagramScene(QObject* parent = nullptr, double scale_x = DEFAULT_SCALE_X,
                          double scale_y = DEFAULT_SCALE_Y);

    // Takes effect at the next redraw.
    void set_scales(double scale_x, double scale_y);
    double scale_x() const { return scale_x_; }
    double scale_y() const { return scale_y_; }

    const DiagramTarget& selected_target() const { return selected_target_; }
    const OptString& route_id() const { return route_id_; }
    const OptString& diagram_id() const { return diagram_id_; }

    // Empties the scene and draws the chart anew; returns the rows drawn (see ChartResult).
    // The project is read during the call only; nothing refers to it afterwards.
    ChartResult update_diagram(const TramolaProject* project, const DiagramTarget& target,
                               const OptString& route_id, const OptString& diagram_id);

    // x of a clock time in seconds after 0:00; no wrap at 24:00.
    double time_x(qint64 seconds) const { return double(seconds) / 60.0 * scale_x_; }

private:
    void draw_error_text();
    void draw_time_grid(double max_y);
    void draw_station_lines(const TramolaProject& project, const ChartRows& rows);
    void draw_route_trains(const TramolaProject& project, const ChartRows& rows);
    void draw_line_trains(const TramolaProject& project, const ChartRows& rows);
    void draw_train(const TramolaProject& project, const MasterTrain& train,
                    const QList<QPolygonF>& stretches);
    void add_stop_points(QPolygonF& stretch, const std::optional<qint64>& arrival,
                         const std::optional<qint64>& departure, double y) const;

    DiagramTarget selected_target_;
    OptString route_id_;
    OptString diagram_id_;
    double scale_x_;
    double scale_y_;
    QFont number_font_;
    QFontMetricsF number_metrics_;
};

} // namespace tramola
