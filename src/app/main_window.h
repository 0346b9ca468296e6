#pragma once

#include "common/project_window.h"
#include "core/history_manager.h"
#include "core/project.h"
#include "core/settings.h"

#include <QMainWindow>
#include <QString>

#include <optional>

class QAbstractItemModel;
class QAbstractItemView;
class QAction;
class QListWidget;
class QMenu;
class QModelIndex;
class QStackedWidget;
class QTabBar;

namespace tramola {

class DiagramPage;
class SearchBar;
class Sidebar;
class OperationsPage;
class TimetableModel;
class TimetableView;

// What the central refresh hands to the timetable grid.
struct GridTarget {
    OptString route_id;
    OptString diagram_id;
    QString direction;
};

// The one main window of the process: sidebar with the route and diagram lists, the tab
// bar over the grid, graph and operations pages, the menus, the file commands and the undo
// commands. It owns the project, its history and the settings store object.
class MainWindow : public QMainWindow, public ProjectWindow {
    Q_OBJECT

public:
    // The tabs of direction_tab_bar, the pages of right_stack and of timetable_content_stack.
    enum class Tab { Outbound = 0, Inbound = 1, Graph = 2, Operations = 3 };
    enum class RightPage { Timetable = 0, Placeholder = 1 };
    enum class ContentPage { Grid = 0, Graph = 1, Operations = 2 };

    explicit MainWindow(TramolaProject project, std::optional<QString> filepath = std::nullopt,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // Application state
    TramolaProject project;
    std::optional<QString> filepath;
    bool is_modified = false;
    HistoryManager* history_manager = nullptr;
    AppSettings app_settings;

    // The window's parts, for the tests and the editors that drive it.
    Sidebar* sidebar() const { return sidebar_; }
    SearchBar* search_bar() const { return search_bar_; }
    QStackedWidget* right_stack() const { return right_stack_; } // RightPage
    QWidget* placeholder_page() const { return placeholder_page_; }
    QTabBar* direction_tab_bar() const { return direction_tab_bar_; }
    QStackedWidget* timetable_content_stack() const { return timetable_content_stack_; }
    OperationsPage* operations_page() const { return operations_page_; }
    DiagramPage* diagram_page() const { return diagram_page_; }
    TimetableModel* timetable_model() const { return timetable_model_; }
    TimetableView* timetable_view() const { return timetable_view_; }
    QAction* undo_action() const { return undo_action_; }
    QAction* redo_action() const { return redo_action_; }
    QAction* auto_fill_action() const { return auto_fill_action_; }
    QAction* adjust_later_action() const { return adjust_later_action_; }
    QMenu* recent_files_menu() const { return recent_files_menu_; }

    // ProjectWindow
    void mark_modified() override { set_modified(true); }
    void refresh_timetable_grid() override;
    QWidget* dialog_parent() override { return this; }

    // Modified flag and title
    void set_modified(bool modified);
    void _update_window_title();

    // Sidebar and the central refresh, in which every page re-reads the project
    void refresh_pages() { _on_timetable_settings_changed(); }
    void _populate_route_list();
    void _populate_diagram_list();
    void _on_routes_reordered(const QModelIndex& parent, int start, int end,
                              const QModelIndex& destination, int row);
    void _on_diagrams_reordered(const QModelIndex& parent, int start, int end,
                                const QModelIndex& destination, int row);
    void _on_diagram_selected_in_main_window();
    void _on_timetable_settings_changed();
    // Route, diagram and direction from the sidebar's current entries and the current tab.
    GridTarget _current_grid_target() const;
    Tab current_tab() const;

    // Editor openers: each editor changes the project in place and marks it modified itself.
    void _on_edit_lines_stations();
    void _on_edit_train_types();
    void _on_edit_routes();
    void _on_edit_diagrams();
    // After an editor changed the routes or diagrams: the sidebar's list filled again with its
    // first row selected, and the timetable settings applied.
    void _after_list_edit(void (MainWindow::*populate)(), QListWidget* list);

    // File commands
    void _update_recent_files_menu();
    void _open_recent_file(const QString& path);
    void _on_new_project();
    void _on_open_project();
    void _on_save_project();
    void _on_save_as_project();
    bool _save_project_to_path(const QString& path);
    void _load_project_in_current_window(const QString& path);
    void _on_import_csv();
    void _on_export_csv();
    void _on_project_properties();
    void _on_about();

    // Undo and edit options
    void _update_undo_redo_actions();
    void _on_undo();
    void _on_redo();
    void _on_auto_fill_triggered(bool checked);
    void _on_adjust_later_triggered(bool checked);

    // Connects the grid's model and view: their changes mark the project modified, and the
    // search bar searches them. The timetable grid also connects its trainsReordered signal
    // to set_modified(true).
    void _connect_timetable_grid(QAbstractItemModel* model, QAbstractItemView* view);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void _init_menu_bar();
    Sidebar* _build_sidebar();
    QWidget* _build_timetable_page();
    SearchBar* _build_search_bar();
    QWidget* _build_placeholder_page();

    // The content pages under the tab bar: the grid, the train graph and the operations page.
    QWidget* _build_grid_page();
    QWidget* _build_graph_page();
    OperationsPage* _build_operations_page();

    // What the central refresh and the commands do on each page.
    void _update_timetable_grid(const GridTarget& target);
    void _update_diagram_line_combo();
    // Whether the graph's target selector shows the selected route rather than a line
    // (a flag of its own, so a line whose identifier is "route" cannot be mistaken for it).
    bool _graph_shows_selected_route() const;
    void _update_diagram_view();
    void _update_operations_page();
    // Runs the vehicle operation editor, then refills only the operations page.
    void _open_operation_editor(const QString& diagram_id, const OptString& group_id = std::nullopt,
                                const OptString& op_id = std::nullopt);
    // After a load replaced the project: the pages re-read it.
    void _on_project_replaced();
    void _apply_edit_options_to_grid();

    // What follows an undo or redo: `replayed` is the history manager's result.
    void _after_replay(bool replayed);
    void _select_first_entries();
    void _store_window_settings();
    void _start_new_instance(const QStringList& arguments);

    // Frame
    Sidebar* sidebar_ = nullptr;
    QStackedWidget* right_stack_ = nullptr;
    QWidget* placeholder_page_ = nullptr;
    QTabBar* direction_tab_bar_ = nullptr;
    QStackedWidget* timetable_content_stack_ = nullptr; // ContentPage
    OperationsPage* operations_page_ = nullptr;
    DiagramPage* diagram_page_ = nullptr;
    TimetableModel* timetable_model_ = nullptr;
    TimetableView* timetable_view_ = nullptr;
    SearchBar* search_bar_ = nullptr;

    // Menus
    QAction* undo_action_ = nullptr;
    QAction* redo_action_ = nullptr;
    QAction* auto_fill_action_ = nullptr;
    QAction* adjust_later_action_ = nullptr;
    QMenu* recent_files_menu_ = nullptr;
};

} // namespace tramola
