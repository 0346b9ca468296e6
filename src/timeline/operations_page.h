#pragma once

#include "core/project.h"

#include <QWidget>

class QComboBox;
class QPushButton;

namespace tramola {

class AppSettings;
class HistoryManager;
class OperationTileList;
class ProjectWindow;
class TimelineHeaderView;
class TimelineView;

// Factor of a timeline width key ("narrow" 1, "standard" 2, "slightly_wide" 3, "wide" 4 px
// per minute); any other key gives 2.
double timeline_scale_x_for_key(const QString& key);

// The "車両運用表" page: the group selector, "編集" and the width selector over the hour
// ruler, and below them the operation tiles beside the timeline, one 70 px tile per 70 px
// chart row, scrolled together.
//
// The window drives it: on every central refresh on this tab it calls _update_op_group_combo
// with the sidebar's diagram, then align_ruler(). The page asks for the vehicle operation
// editor with operationEditorRequested (from "編集" and from a tile's number) after the click
// has been handled; the window runs the editor and then calls _update_op_group_combo again.
class OperationsPage : public QWidget {
    Q_OBJECT
public:
    // `project` is read on every refill and must outlive the page; the chart marks its edits
    // on `window`. The width key is restored from `settings` before any slot is connected;
    // without settings nothing is restored or stored.
    OperationsPage(ProjectWindow& window, TramolaProject* project, AppSettings* settings,
                   QWidget* parent = nullptr);

    QComboBox* op_group_combo() const { return op_group_combo_; }
    QPushButton* btn_edit_operations() const { return btn_edit_operations_; }
    QComboBox* timeline_width_combo() const { return timeline_width_combo_; }
    TimelineHeaderView* timeline_header_view() const { return timeline_header_view_; }
    OperationTileList* op_list_widget() const { return op_list_widget_; }
    TimelineView* timeline_view() const { return timeline_view_; }

    // The chart's scene redraws the rows that undo and redo touch.
    void set_history_manager(HistoryManager* history_manager);

    // Refills the group selector for the diagram (keeping the group shown when the diagram
    // still has it, else the first), then the tiles and the chart.
    void _update_op_group_combo(const OptString& diagram_id);
    // Refills the tiles and redraws the chart for the group shown, then re-aligns.
    void _update_op_list_widget();
    // The tile list ends above the chart's horizontal scroll bar, and the ruler is as wide as
    // the chart plus its vertical scroll bar when that is shown.
    void _sync_op_list_viewport_margin();
    // Copies the chart's horizontal scroll position to the ruler.
    void align_ruler();
    double _get_timeline_scale_x() const;

    const OptString& diagram_id() const { return diagram_id_; }
    // The group of the selector's current item, or nullopt when it is empty.
    OptString current_group_id() const;

Q_SIGNALS:
    void operationEditorRequested(const QString& diagram_id, const OptString& group_id,
                                  const OptString& operation_id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _on_operation_group_changed(int index);
    void _on_timeline_width_changed(int index);
    void _on_edit_operations_clicked();
    void _request_editor(const OptString& group_id, const OptString& operation_id);
    QWidget* _build_control_bar();
    QWidget* _build_header_bar();
    void _connect_scrolling();

    TramolaProject* project_;
    AppSettings* settings_;
    OptString diagram_id_;
    QComboBox* op_group_combo_ = nullptr;
    QPushButton* btn_edit_operations_ = nullptr;
    QComboBox* timeline_width_combo_ = nullptr;
    TimelineHeaderView* timeline_header_view_ = nullptr;
    OperationTileList* op_list_widget_ = nullptr;
    TimelineView* timeline_view_ = nullptr;
};

} // namespace tramola
