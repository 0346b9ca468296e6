#pragma once

// The scenes of the operations timeline: the chart of one operation group (one 70 px row per
// operation, 0:00 to 36:00 across) and the hour ruler above it. The operations page keeps its
// tiles and the ruler aligned with these sizes.

#include "core/events.h"
#include "core/history_manager.h"
#include "core/project.h"

#include <QGraphicsScene>
#include <QPointer>

namespace tramola {

class TimelineScene : public QGraphicsScene {
    Q_OBJECT
public:
    static constexpr int ROW_HEIGHT = 70;
    static constexpr int BAR_HEIGHT = 24;
    static constexpr int BAR_TOP_OFFSET = 16;
    static constexpr int LABEL_TOP_OFFSET = 16;
    static constexpr int BASE_TIMELINE_MINUTES = 2160;

    explicit TimelineScene(QObject* parent = nullptr, HistoryManager* history_manager = nullptr,
                           double scale_x = 2.0);

    // Remembers the three values and redraws the whole chart. The project is read on every
    // redraw and must outlive the scene's use of it; null or empty values give an empty chart.
    void update_timeline(TramolaProject* project, const OptString& diagram_id,
                         const OptString& operation_group_id);
    // Redraws with the remembered values when all three are set.
    void refresh();
    // Redraws when the scale differs.
    void set_scale_x(double scale_x);
    double scale_x() const { return scale_x_; }
    double timeline_width() const { return BASE_TIMELINE_MINUTES * scale_x_; }

    // Undo and redo of the held manager redraw the chart; each manager is connected once.
    void set_history_manager(HistoryManager* history_manager);
    HistoryManager* history_manager() const { return history_manager_; }

    TramolaProject* project() const { return project_; }
    const OptString& diagram_id() const { return diagram_id_; }
    const OptString& operation_group_id() const { return operation_group_id_; }
    // The operations shown, one row each, in the group's order.
    QStringList shown_operation_ids() const;

protected:
    // Draws the row of one operation with its top at row_idx * ROW_HEIGHT. The row's items
    // (depot marks, train bars, stablings, gaps) are not drawn yet.
    virtual void _draw_operation_row(const QString& op_id, int row_idx);

private:
    void _on_history_changed(const EventList& events);
    void _draw_grid_lines(int rows);

    TramolaProject* project_ = nullptr;
    OptString diagram_id_;
    OptString operation_group_id_;
    QPointer<HistoryManager> history_manager_;
    double scale_x_;
};

// The hour ruler: 40 px high, as wide as the chart plus a right margin that lets it scroll as
// far as the chart beside the chart's vertical scroll bar.
class TimelineHeaderScene : public QGraphicsScene {
    Q_OBJECT
public:
    static constexpr int BASE_TIMELINE_MINUTES = TimelineScene::BASE_TIMELINE_MINUTES;
    static constexpr int HEADER_HEIGHT = 40;

    // Builds the ruler at once, with margin 0.
    explicit TimelineHeaderScene(QObject* parent = nullptr, double scale_x = 2.0);

    // Rebuilds with the stored margin when the scale differs.
    void set_scale_x(double scale_x);
    double scale_x() const { return scale_x_; }
    double timeline_width() const { return BASE_TIMELINE_MINUTES * scale_x_; }
    // Stores the margin and rebuilds the ruler.
    void update_header(int right_margin = 0);
    int right_margin() const { return right_margin_; }

private:
    int right_margin_ = 0;
    double scale_x_;
};

} // namespace tramola
