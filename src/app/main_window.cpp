/*
 * Builds the main window and keeps its pages in step with the sidebar and the tab bar. The window
 * holds the project, and the grid model and operations page work on it through a pointer.
 * Selecting a route or diagram, reordering a list, changing the tab or closing one of the
 * sidebar's editors leads to _on_timetable_settings_changed, which picks the visible page and
 * redraws it from the current selection. The selection is read afresh from the widgets through
 * _current_grid_target, so no second copy can go stale.
 */
#include "main_window.h"

#include "search_bar.h"
#include "sidebar.h"

#include "diagram/diagram_page.h"
#include "dialogs/diagrams/diagram_editor.h"
#include "dialogs/network/line_station_editor.h"
#include "dialogs/operations/vehicle_operation_editor.h"
#include "dialogs/routes/route_editor.h"
#include "dialogs/train_types/train_type_editor.h"
#include "timeline/operations_page.h"
#include "timetable/grid/model.h"
#include "timetable/grid/view.h"

#include "common/gui_utils.h"
#include "common/prompts.h"
#include "common/widgets.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace tramola {

// The order of the steps matters: the history manager is handed to the pages, the grid page reads
// the two edit option actions, and the first selection triggers a refresh that touches every page.
MainWindow::MainWindow(TramolaProject project_, std::optional<QString> filepath_, QWidget* parent)
    : QMainWindow(parent), project(std::move(project_)), filepath(std::move(filepath_)) {
    history_manager = new HistoryManager(this);
    connect(history_manager, &HistoryManager::errorMessage, this,
            [this](const QString& title, const QString& text) {
                prompts().warning(this, title, text);
            });
    _update_window_title();

    // This size remains only when no geometry was saved; otherwise restoreGeometry replaces it.
    resize(960, 640);
    const QByteArray geometry = app_settings.load_window_geometry();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    const QByteArray state = app_settings.load_window_state();
    if (!state.isEmpty())
        restoreState(state);

    _init_menu_bar();

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_build_sidebar());
    right_stack_ = new QStackedWidget(central);
    row->addWidget(right_stack_, 1);
    setCentralWidget(central);

    // Pages are shown by casting RightPage to an index, so the timetable page must be added first
    // and the placeholder second, as that enum orders them.
    right_stack_->addWidget(_build_timetable_page());
    placeholder_page_ = _build_placeholder_page();
    right_stack_->addWidget(placeholder_page_);

    _populate_route_list();
    _populate_diagram_list();
    // Selecting a row can signal a refresh, so this waits until all pages exist.
    _select_first_entries();
    // With empty lists no selection changes and no signal comes, so this call is what brings up
    // the placeholder then.
    _on_timetable_settings_changed();
}

MainWindow::~MainWindow() {
    // Nothing may reach the window's widgets while they are being deleted.
    disconnect(history_manager, nullptr, this, nullptr);
    disconnect(timetable_model_, nullptr, this, nullptr);
    disconnect(timetable_view_->selectionModel(), nullptr, this, nullptr);
    // The pages and the grid model read the project until they are gone (an open cell
    // editor commits while it is destroyed), so they go before the members they point into.
    delete centralWidget();
    // The model is a child of the window, not of the central widget. Left to Qt, it would be
    // deleted in the base class destructor, after the project member is gone.
    delete timetable_model_;
}

Sidebar* MainWindow::_build_sidebar() {
    sidebar_ = new Sidebar(this);
    connect(sidebar_, &Sidebar::editLinesRequested, this, &MainWindow::_on_edit_lines_stations);
    connect(sidebar_, &Sidebar::editTrainTypesRequested, this, &MainWindow::_on_edit_train_types);
    connect(sidebar_, &Sidebar::editRoutesRequested, this, &MainWindow::_on_edit_routes);
    connect(sidebar_, &Sidebar::editDiagramsRequested, this, &MainWindow::_on_edit_diagrams);
    connect(sidebar_->route_list(), &QListWidget::itemSelectionChanged, this,
            &MainWindow::_on_timetable_settings_changed);
    connect(sidebar_->diagram_list(), &QListWidget::itemSelectionChanged, this,
            &MainWindow::_on_diagram_selected_in_main_window);
    // The list widget has no signal of its own for a moved row, so the reordering is taken from
    // its model.
    connect(sidebar_->route_list()->model(), &QAbstractItemModel::rowsMoved, this,
            &MainWindow::_on_routes_reordered);
    connect(sidebar_->diagram_list()->model(), &QAbstractItemModel::rowsMoved, this,
            &MainWindow::_on_diagrams_reordered);
    return sidebar_;
}

// Four tabs share three content pages: the outbound and inbound tabs both show the grid and differ
// only in the direction it is filled with.
QWidget* MainWindow::_build_timetable_page() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    direction_tab_bar_ = new QTabBar(page);
    direction_tab_bar_->setExpanding(false);
    // 10 px + 95 px of content + 30 px: each tab is 135 px wide in all
    direction_tab_bar_->setStyleSheet(
        QStringLiteral("QTabBar::tab { height: 35px; width: 95px; padding-left: 10px;"
                       " padding-right: 30px; background-color: #e7e7e7; }"
                       " QTabBar::tab:selected { background-color: #f7f7f7; }"));
    // current_tab casts the tab index to Tab, so the tabs must be added in the order of that enum.
    direction_tab_bar_->addTab(asset_icon(QStringLiteral("outbound.png")),
                               QStringLiteral("下り時刻表"));
    direction_tab_bar_->addTab(asset_icon(QStringLiteral("inbound.png")),
                               QStringLiteral("上り時刻表"));
    direction_tab_bar_->addTab(asset_icon(QStringLiteral("diagram.png")),
                               QStringLiteral("ダイヤグラム"));
    direction_tab_bar_->addTab(asset_icon(QStringLiteral("timeline.png")),
                               QStringLiteral("車両運用表"));
    column->addWidget(direction_tab_bar_);

    timetable_content_stack_ = new QStackedWidget(page);
    // The stack is switched by casting ContentPage to an index, so grid, graph and operations must
    // be added in this order.
    timetable_content_stack_->addWidget(_build_grid_page());
    timetable_content_stack_->addWidget(_build_graph_page());
    operations_page_ = _build_operations_page();
    timetable_content_stack_->addWidget(operations_page_);
    column->addWidget(timetable_content_stack_, 1);

    // Connected last, because adding the first tab to an empty bar already changes the current
    // index, and the refresh would then reach pages that are not built yet.
    connect(direction_tab_bar_, &QTabBar::currentChanged, this,
            &MainWindow::_on_timetable_settings_changed);
    return page;
}

QWidget* MainWindow::_build_placeholder_page() {
    QLabel* label = make_placeholder_label(
        QStringLiteral("時刻表を編集するには、路線情報・運行系統・ダイヤの設定を完了してください"),
        this);
    // Wrapped, so that the one-line hint does not set the window's minimum width.
    label->setWordWrap(true);
    return label;
}

// Content page 0: the undo and search bar over the timetable grid.
QWidget* MainWindow::_build_grid_page() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_build_search_bar());
    timetable_model_ = new TimetableModel(&project, history_manager, this);
    timetable_view_ = new TimetableView(page);
    timetable_view_->setModel(timetable_model_);
    // The link "運用の追加・編集" of the grid's operation popup: the editor over the popup, with
    // no group or operation chosen.
    timetable_view_->actions.open_operation_editor = [this](QWidget* parent,
                                                            const QString& diagram_id) {
        VehicleOperationEditorDialog(parent, *this, project, diagram_id).exec();
    };
    column->addWidget(timetable_view_, 1);
    connect(timetable_model_, &TimetableModel::trainsReordered, this,
            [this] { set_modified(true); });
    _connect_timetable_grid(timetable_model_, timetable_view_);
    // Until the model exists _apply_edit_options_to_grid returns at once, so this call gives the
    // new grid the options' initial state.
    _apply_edit_options_to_grid();
    return page;
}

// Content page 1: the train graph with its target and scale selectors.
QWidget* MainWindow::_build_graph_page() {
    diagram_page_ = new DiagramPage(&app_settings, this);
    connect(diagram_page_, &DiagramPage::targetChanged, this, [this](bool shows_selected_route) {
        // The route list is usable only while the graph follows the selected route; for another
        // target a selection there would have no effect on the chart.
        sidebar_->route_list()->setEnabled(shows_selected_route);
        _update_diagram_view();
    });
    connect(diagram_page_, &DiagramPage::scalesChanged, this, &MainWindow::_update_diagram_view);
    return diagram_page_;
}

// Content page 2: the operation tiles beside the timeline.
OperationsPage* MainWindow::_build_operations_page() {
    auto* page = new OperationsPage(*this, &project, &app_settings, this);
    page->set_history_manager(history_manager);
    connect(page, &OperationsPage::operationEditorRequested, this,
            &MainWindow::_open_operation_editor);
    return page;
}

void MainWindow::_populate_route_list() {
    sidebar_->populate_routes(project);
}

void MainWindow::_populate_diagram_list() {
    sidebar_->populate_diagrams(project);
}

// Either list may be empty, in which case it stays without a selection and its id in the grid
// target is missing.
void MainWindow::_select_first_entries() {
    if (sidebar_->route_list()->count() > 0)
        sidebar_->route_list()->setCurrentRow(0);
    if (sidebar_->diagram_list()->count() > 0)
        sidebar_->diagram_list()->setCurrentRow(0);
}

// The move's arguments are ignored and the whole order is read back from the list. With routes A,
// B, C and C dragged to the top, routes_order becomes C, A, B.
void MainWindow::_on_routes_reordered(const QModelIndex&, int, int, const QModelIndex&, int) {
    project.routes_order = sidebar_->route_ids_in_order();
    set_modified(true);
    _on_timetable_settings_changed();
}

void MainWindow::_on_diagrams_reordered(const QModelIndex&, int, int, const QModelIndex&, int) {
    project.diagrams_order = sidebar_->diagram_ids_in_order();
    set_modified(true);
    _on_timetable_settings_changed();
}

void MainWindow::_on_diagram_selected_in_main_window() {
    _on_timetable_settings_changed();
}

// Only the inbound tab gives the inbound direction. The graph and operations tabs count as
// outbound, so going there from the inbound tab refills the hidden grid with outbound trains, and
// returning fills it with inbound ones again.
GridTarget MainWindow::_current_grid_target() const {
    GridTarget target;
    target.route_id = sidebar_->current_route_id();
    target.diagram_id = sidebar_->current_diagram_id();
    target.direction = direction_name(current_tab() == Tab::Inbound);
    return target;
}

MainWindow::Tab MainWindow::current_tab() const {
    return static_cast<Tab>(direction_tab_bar_->currentIndex());
}

// The central refresh: keeps pending input, chooses the page, sets whether the route list can be
// used, then redraws. It can be repeated freely, since it derives everything from the project and
// the widgets.
void MainWindow::_on_timetable_settings_changed() {
    // The rebuild below closes an open cell editor; keep what was typed in it.
    if (timetable_view_)
        timetable_view_->commit_open_editor();
    // One missing kind is enough: three routes without a diagram still show the placeholder. The
    // rest of the refresh runs all the same, behind it.
    const bool incomplete = project.routes.empty() || project.diagrams.empty();
    right_stack_->setCurrentIndex(int(incomplete ? RightPage::Placeholder : RightPage::Timetable));

    const Tab tab = current_tab();
    if (tab == Tab::Graph) {
        timetable_content_stack_->setCurrentIndex(int(ContentPage::Graph));
        // The combo is refilled first, so that the question on the next line is answered for the
        // refilled choices.
        _update_diagram_line_combo();
        sidebar_->route_list()->setEnabled(_graph_shows_selected_route());
    } else if (tab == Tab::Operations) {
        timetable_content_stack_->setCurrentIndex(int(ContentPage::Operations));
        // The operations page is filled by diagram alone, so choosing a route would change nothing
        // on it.
        sidebar_->route_list()->setEnabled(false);
    } else {
        timetable_content_stack_->setCurrentIndex(int(ContentPage::Grid));
        // The other two tabs may have left the list disabled.
        sidebar_->route_list()->setEnabled(true);
    }

    // The grid is refilled on every tab, even when hidden. The graph and operations pages are
    // redrawn only when shown; opening their tab runs this method again.
    _update_timetable_grid(_current_grid_target());

    if (tab == Tab::Graph)
        _update_diagram_view();
    else if (tab == Tab::Operations)
        _update_operations_page();
}

// ---------------------------------------------------------------------------------------

void MainWindow::_on_edit_lines_stations() {
    // exec blocks until the dialog closes. Its result is not looked at, so the refresh follows
    // however the dialog was closed.
    LineStationEditorDialog(this, *this, project).exec();
    _on_timetable_settings_changed();
}

void MainWindow::_on_edit_train_types() {
    TrainTypeEditorDialog(this, *this, project).exec();
    _on_timetable_settings_changed();
}

void MainWindow::_on_edit_routes() {
    RouteEditorDialog(this, *this, project, sidebar_->selected_route_id()).exec();
    _after_list_edit(&MainWindow::_populate_route_list, sidebar_->route_list());
}

void MainWindow::_on_edit_diagrams() {
    DiagramEditorDialog(this, *this, project, sidebar_->selected_diagram_id()).exec();
    _after_list_edit(&MainWindow::_populate_diagram_list, sidebar_->diagram_list());
}

// Shared end of the route and diagram editors. The selection goes to the first row, not back to
// the entry edited: after work on the third route, the first one is shown. If the last entry was
// deleted, count is 0 and the explicit refresh switches to the placeholder.
void MainWindow::_after_list_edit(void (MainWindow::*populate)(), QListWidget* list) {
    (this->*populate)();
    if (list->count() > 0)
        list->setCurrentRow(0);
    _on_timetable_settings_changed();
}

// ---------------------------------------------------------------------------------------

void MainWindow::_update_timetable_grid(const GridTarget& target) {
    // show_timetable takes plain strings, so a missing selection is passed as an empty id, the
    // same form _on_project_replaced uses to clear the grid.
    timetable_view_->show_timetable(target.route_id.value_or(QString()),
                                    target.diagram_id.value_or(QString()), target.direction);
}

void MainWindow::_update_diagram_line_combo() {
    diagram_page_->update_diagram_line_combo(project);
}

bool MainWindow::_graph_shows_selected_route() const {
    return diagram_page_->shows_selected_route();
}

void MainWindow::_update_diagram_view() {
    const GridTarget target = _current_grid_target();
    diagram_page_->update_diagram_view(project, target.route_id, target.diagram_id);
}

void MainWindow::_update_operations_page() {
    operations_page_->_update_op_group_combo(_current_grid_target().diagram_id);
    operations_page_->align_ruler();
}

void MainWindow::_open_operation_editor(const QString& diagram_id, const OptString& group_id,
                                        const OptString& op_id) {
    VehicleOperationEditorDialog dialog(this, *this, project, diagram_id, group_id, op_id);
    dialog.exec();
    // The page is refilled for the diagram selected in the sidebar, not for the diagram_id the
    // editor was opened with.
    operations_page_->_update_op_group_combo(_current_grid_target().diagram_id);
}

// Refills the grid alone; the visible page, the route list and the graph stay as they are.
void MainWindow::refresh_timetable_grid() {
    _update_timetable_grid(_current_grid_target());
}

void MainWindow::_on_project_replaced() {
    // The grid must not show the old project's rows until the refresh rebuilds it.
    timetable_model_->update_data(QString(), QString(), timetable_model_->direction);
}

// Copies both options on each call, so a caller need not know which one changed.
void MainWindow::_apply_edit_options_to_grid() {
    if (!timetable_model_)
        return;
    timetable_model_->set_auto_fill_enabled(auto_fill_action_->isChecked());
    timetable_model_->set_adjust_later_enabled(adjust_later_action_->isChecked());
}

} // namespace tramola
