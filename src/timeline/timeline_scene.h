#pragma once

// The scenes of the operations timeline: the chart of one operation group (one 70 px row per
// operation, 0:00 to 36:00 across) and the hour ruler above it. The operations page keeps its
// tiles and the ruler aligned with these sizes.

#include "core/events.h"
#include "core/history_manager.h"
#include "core/project.h"
#include "core/timeline_edits.h"
#include "core/timeline_rows.h"
#include "timeline/timeline_items.h"

#include <QGraphicsScene>
#include <QHash>
#include <QPointer>

#include <optional>

class QGraphicsSceneMouseEvent;

namespace tramola {

class ProjectWindow;
class TimelineScene;

// Moves the selection by dragging it up or down; horizontal movement is not followed.
class TimelineDragController {
public:
    explicit TimelineDragController(TimelineScene* owner) : scene_(owner) {}
    void handle_mouse_press(TimelineRectItem* item, QGraphicsSceneMouseEvent* event);
    void handle_mouse_move(QGraphicsSceneMouseEvent* event);
    void handle_mouse_release(QGraphicsSceneMouseEvent* event);
    // Forgets everything (the items are gone after a redraw).
    void reset();

private:
    TimelineScene* scene_;
    bool is_dragging_ = false;
    std::optional<QPointF> mouse_press_pos_;
    QList<TimelineRectItem*> dragged_items_;
    QHash<QGraphicsItem*, QPointF> initial_positions_;
    double current_dy_ = 0.0;
};

class TimelineScene : public QGraphicsScene {
    Q_OBJECT
public:
    static constexpr int ROW_HEIGHT = 70;
    static constexpr int BAR_HEIGHT = 24;
    static constexpr int BAR_TOP_OFFSET = 16;
    static constexpr int LABEL_TOP_OFFSET = 16;
    static constexpr int BASE_TIMELINE_MINUTES = 2160;

    // Edits are marked on `window`, which parents every box the scene opens.
    explicit TimelineScene(ProjectWindow& window, QObject* parent = nullptr,
                           HistoryManager* history_manager = nullptr, double scale_x = 2.0);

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

    // Items drawn for each operation's row, and the selected bars in selection order.
    const QHash<QString, QList<QGraphicsItem*>>& row_items() const { return row_items_; }
    const QList<TimelineRectItem*>& selected_items() const { return selected_items_; }
    // The items pass their presses, moves and releases on to it.
    TimelineDragController& drag_controller() { return drag_controller_; }

    void clear_timeline_selection();
    // The row's bars and boxes by (start, end), trains before stablings on equal keys.
    QList<TimelineRectItem*> get_row_rect_items(const QString& op_id) const;
    void handle_item_mouse_press(TimelineRectItem* item, QGraphicsSceneMouseEvent* event);
    void handle_rubber_band_selection(const QList<QGraphicsItem*>& items);
    void delete_selected_items();
    void move_selected_items(int row_delta);

    // Edits started from the items' menus.
    void exclude_train(const TimelinePiece& train);
    void edit_stabling(const QString& op_id, int index, const TemporaryStabling& shown);
    void delete_stabling(const TimelinePiece& stabling);
    void add_stabling_in_gap(const QString& op_id, double start_m, double end_m);
    void add_train_in_gap(const QString& op_id, double start_m);
    void add_deadhead_in_gap(const QString& op_id, double start_m, double end_m);

    // A text of the chart in a font of `pixel_size` px, measured and laid out once for the
    // scene's life: marks and initials repeat on every row, and every redraw draws the same
    // numbers again.
    const TimelineText& chart_text(const QString& text, int pixel_size);
    // Redraws one row in place; the hour and row lines stay.
    void _redraw_operation_row(const QString& op_id);

protected:
    // Draws the row of one operation with its top at row_idx * ROW_HEIGHT.
    virtual void _draw_operation_row(const QString& op_id, int row_idx);
    void helpEvent(QGraphicsSceneHelpEvent* event) override;

private:
    void _on_history_changed(const EventList& events);
    void _draw_grid_lines(int rows);
    // Removes items from the scene now and deletes them once control is back in the event
    // loop: redraws run inside the handlers of the items they remove.
    void _discard(const QList<QGraphicsItem*>& items);
    void _finish_edit(EventList events, bool rebuild_grid, bool modified = true);
    bool _refuse_mixed_selection();

    ProjectWindow& window_;
    QHash<QString, QList<QGraphicsItem*>> row_items_;
    QList<TimelineRectItem*> selected_items_;
    TimelineDragController drag_controller_{this};
    TramolaProject* project_ = nullptr;
    OptString diagram_id_;
    OptString operation_group_id_;
    QPointer<HistoryManager> history_manager_;
    double scale_x_;
    std::optional<QHash<QString, QList<TimelineTrain>>> rows_trains_; // during a full redraw
    QHash<std::pair<int, QString>, TimelineText> chart_texts_;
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
