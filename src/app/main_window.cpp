#include "main_window.h"

#include "diagram/diagram_page.h"
#include "dialogs/diagrams/diagram_editor.h"
#include "dialogs/network/line_station_editor.h"
#include "dialogs/operations/vehicle_operation_editor.h"
#include "dialogs/routes/route_editor.h"
#include "dialogs/train_type_editor.h"
#include "timeline/operations_page.h"
#include "timetable/grid/model.h"
#include "timetable/grid/view.h"

#include "common/gui_utils.h"
#include "common/prompts.h"

#include <QAbstractItemModel>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace tramola {

namespace {

QString entry_id(const QListWidgetItem* item) {
    return item ? item->data(Qt::UserRole).toString() : QString();
}

OptString current_id(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    if (!item)
        return std::nullopt;
    return entry_id(item);
}

OptString first_selected_id(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return entry_id(selected.first());
}

QStringList ids_in_list_order(const QListWidget* list) {
    QStringList ids;
    ids.reserve(list->count());
    for (int row = 0; row < list->count(); ++row)
        ids.append(entry_id(list->item(row)));
    return ids;
}

QListWidget* make_sidebar_list(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setStyleSheet(QStringLiteral("QListWidget { font-size: 14px; }"
                                       " QListWidget::item { height: 32px; }"));
    list->setIconSize(QSize(24, 24));
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
    return list;
}

QPushButton* make_editor_button(const QString& text, const QString& icon, QWidget* parent) {
    auto* button = new QPushButton(asset_icon(icon), text, parent);
    button->setIconSize(QSize(30, 30));
    button->setFixedHeight(50);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; text-align: left; text-decoration: underline;"
                       " font-size: 15px; padding-left: 10px; background-color: transparent; }"
                       " QPushButton:hover { background-color: #eeeeee; }"));
    return button;
}

QPushButton* new_link_button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    make_link_button(button);
    button->setFixedWidth(60);
    return button;
}

// One sidebar section: 10 px of space, a header row with its label and "編集", the list.
QVBoxLayout* make_sidebar_section(const QString& label, QPushButton* edit_button, QListWidget* list,
                                  int bottom_margin, QWidget* parent) {
    auto* section = new QVBoxLayout;
    section->setContentsMargins(10, 0, 10, bottom_margin);
    section->addSpacing(10);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(label, parent);
    title->setStyleSheet(QStringLiteral("font-size: 14px;"));
    header->addWidget(title);
    header->addStretch();
    header->addWidget(edit_button);
    section->addLayout(header);
    section->addWidget(list);
    return section;
}

} // namespace

MainWindow::MainWindow(TramolaProject project_, std::optional<QString> filepath_, QWidget* parent)
    : QMainWindow(parent), project(std::move(project_)), filepath(std::move(filepath_)) {
    history_manager = new HistoryManager(this);
    connect(history_manager, &HistoryManager::errorMessage, this,
            [this](const QString& title, const QString& text) {
                prompts().warning(this, title, text);
            });
    _update_window_title();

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
    right_stack = new QStackedWidget(central);
    row->addWidget(right_stack, 1);
    setCentralWidget(central);

    timetable_page = _build_timetable_page();
    placeholder_page = _build_placeholder_page();
    right_stack->addWidget(timetable_page);
    right_stack->addWidget(placeholder_page);

    _populate_route_list();
    _populate_diagram_list();
    _select_first_entries();
    _on_timetable_settings_changed();
}

MainWindow::~MainWindow() {
    // Nothing may reach the window's widgets while they are being deleted.
    disconnect(history_manager, nullptr, this, nullptr);
    disconnect(timetable_model, nullptr, this, nullptr);
    disconnect(timetable_view->selectionModel(), nullptr, this, nullptr);
    // The pages and the grid model read the project until they are gone (an open cell
    // editor commits while it is destroyed), so they go before the members they point into.
    delete centralWidget();
    delete timetable_model;
}

QWidget* MainWindow::_build_sidebar() {
    auto* sidebar = new QFrame(this);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setFixedWidth(240);
    sidebar->setStyleSheet(QStringLiteral(
        "QFrame#sidebar { background-color: #f7f7f7; border-right: 1px solid #dddddd; }"));
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* lines_button =
        make_editor_button(QStringLiteral("路線・駅情報"), QStringLiteral("line.png"), sidebar);
    connect(lines_button, &QPushButton::clicked, this, &MainWindow::_on_edit_lines_stations);
    column->addWidget(lines_button);
    auto* types_button =
        make_editor_button(QStringLiteral("種別情報"), QStringLiteral("train_type.png"), sidebar);
    connect(types_button, &QPushButton::clicked, this, &MainWindow::_on_edit_train_types);
    column->addWidget(types_button);

    route_list_widget = make_sidebar_list(sidebar);
    auto* edit_routes = new_link_button(QStringLiteral("編集"), sidebar);
    connect(edit_routes, &QPushButton::clicked, this, &MainWindow::_on_edit_routes);
    column->addLayout(make_sidebar_section(QStringLiteral("運行系統"), edit_routes,
                                           route_list_widget, 5, sidebar),
                      1);

    diagram_list_widget = make_sidebar_list(sidebar);
    auto* edit_diagrams = new_link_button(QStringLiteral("編集"), sidebar);
    connect(edit_diagrams, &QPushButton::clicked, this, &MainWindow::_on_edit_diagrams);
    column->addLayout(make_sidebar_section(QStringLiteral("ダイヤ"), edit_diagrams,
                                           diagram_list_widget, 10, sidebar),
                      1);

    connect(route_list_widget, &QListWidget::itemSelectionChanged, this,
            &MainWindow::_on_timetable_settings_changed);
    connect(diagram_list_widget, &QListWidget::itemSelectionChanged, this,
            &MainWindow::_on_diagram_selected_in_main_window);
    connect(route_list_widget->model(), &QAbstractItemModel::rowsMoved, this,
            &MainWindow::_on_routes_reordered);
    connect(diagram_list_widget->model(), &QAbstractItemModel::rowsMoved, this,
            &MainWindow::_on_diagrams_reordered);
    return sidebar;
}

QWidget* MainWindow::_build_timetable_page() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    direction_tab_bar = new QTabBar(page);
    direction_tab_bar->setExpanding(false);
    // 10 px + 95 px of content + 30 px: each tab is 135 px wide in all
    direction_tab_bar->setStyleSheet(
        QStringLiteral("QTabBar::tab { height: 35px; width: 95px; padding-left: 10px;"
                       " padding-right: 30px; background-color: #e7e7e7; }"
                       " QTabBar::tab:selected { background-color: #f7f7f7; }"));
    direction_tab_bar->addTab(asset_icon(QStringLiteral("outbound.png")),
                              QStringLiteral("下り時刻表"));
    direction_tab_bar->addTab(asset_icon(QStringLiteral("inbound.png")),
                              QStringLiteral("上り時刻表"));
    direction_tab_bar->addTab(asset_icon(QStringLiteral("diagram.png")),
                              QStringLiteral("ダイヤグラム"));
    direction_tab_bar->addTab(asset_icon(QStringLiteral("timeline.png")),
                              QStringLiteral("車両運用表"));
    column->addWidget(direction_tab_bar);

    timetable_content_stack = new QStackedWidget(page);
    grid_page = _build_grid_page();
    graph_page = _build_graph_page();
    operations_page = _build_operations_page();
    timetable_content_stack->addWidget(grid_page);
    timetable_content_stack->addWidget(graph_page);
    timetable_content_stack->addWidget(operations_page);
    column->addWidget(timetable_content_stack, 1);

    connect(direction_tab_bar, &QTabBar::currentChanged, this,
            &MainWindow::_on_timetable_settings_changed);
    return page;
}

QWidget* MainWindow::_build_placeholder_page() {
    auto* label = new QLabel(
        QStringLiteral("時刻表を編集するには、路線情報・運行系統・ダイヤの設定を完了してください"),
        this);
    label->setAlignment(Qt::AlignCenter);
    // Wrapped, so that the one-line hint does not set the window's minimum width.
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #888888; font-size: 18px;"));
    return label;
}

// Content page 0: the undo and search bar over the timetable grid.
QWidget* MainWindow::_build_grid_page() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_build_search_bar());
    timetable_model = new TimetableModel(&project, history_manager, this);
    timetable_view = new TimetableView(page);
    timetable_view->setModel(timetable_model);
    timetable_view->actions.open_operation_editor = [this](QWidget* parent,
                                                           const QString& diagram_id) {
        _run_operation_editor(parent, diagram_id);
    };
    column->addWidget(timetable_view, 1);
    connect(timetable_model, &TimetableModel::trainsReordered, this,
            [this] { set_modified(true); });
    _connect_timetable_grid(timetable_model, timetable_view);
    _apply_edit_options_to_grid();
    return page;
}

// Content page 1: the train graph with its target and scale selectors.
QWidget* MainWindow::_build_graph_page() {
    diagram_page = new DiagramPage(&app_settings, this);
    connect(diagram_page, &DiagramPage::targetChanged, this, [this](bool shows_selected_route) {
        route_list_widget->setEnabled(shows_selected_route);
        _update_diagram_view();
    });
    connect(diagram_page, &DiagramPage::scalesChanged, this, &MainWindow::_update_diagram_view);
    return diagram_page;
}

// Content page 2: the operation tiles beside the timeline.
OperationsPage* MainWindow::_build_operations_page() {
    auto* page = new OperationsPage(&project, &app_settings, this);
    page->set_history_manager(history_manager);
    connect(page, &OperationsPage::operationEditorRequested, this,
            &MainWindow::_open_operation_editor);
    return page;
}

void MainWindow::_populate_route_list() {
    route_list_widget->clear();
    const QIcon icon = asset_icon(QStringLiteral("route.png"));
    for (const QString& id : std::as_const(project.routes_order)) {
        const Route* route = project.route(id);
        if (!route)
            continue;
        auto* item =
            new QListWidgetItem(icon, route->route_name.isEmpty() ? id : route->route_name);
        item->setData(Qt::UserRole, id);
        route_list_widget->addItem(item);
    }
}

void MainWindow::_populate_diagram_list() {
    diagram_list_widget->clear();
    const QIcon icon = asset_icon(QStringLiteral("dia.png"));
    for (const QString& id : std::as_const(project.diagrams_order)) {
        const Diagram* diagram = project.diagram(id);
        if (!diagram)
            continue;
        auto* item =
            new QListWidgetItem(icon, diagram->diagram_name.isEmpty() ? id : diagram->diagram_name);
        item->setData(Qt::UserRole, id);
        diagram_list_widget->addItem(item);
    }
}

void MainWindow::_select_first_entries() {
    if (route_list_widget->count() > 0)
        route_list_widget->setCurrentRow(0);
    if (diagram_list_widget->count() > 0)
        diagram_list_widget->setCurrentRow(0);
}

void MainWindow::_on_routes_reordered(const QModelIndex&, int, int, const QModelIndex&, int) {
    project.routes_order = ids_in_list_order(route_list_widget);
    set_modified(true);
    _on_timetable_settings_changed();
}

void MainWindow::_on_diagrams_reordered(const QModelIndex&, int, int, const QModelIndex&, int) {
    project.diagrams_order = ids_in_list_order(diagram_list_widget);
    set_modified(true);
    _on_timetable_settings_changed();
}

void MainWindow::_on_diagram_selected_in_main_window() {
    _on_timetable_settings_changed();
}

GridTarget MainWindow::_current_grid_target() const {
    GridTarget target;
    target.route_id = current_id(route_list_widget);
    target.diagram_id = current_id(diagram_list_widget);
    target.direction =
        QString::fromLatin1(current_tab() == Tab::Inbound ? DIRECTION_INBOUND : DIRECTION_OUTBOUND);
    return target;
}

MainWindow::Tab MainWindow::current_tab() const {
    return static_cast<Tab>(direction_tab_bar->currentIndex());
}

void MainWindow::_on_timetable_settings_changed() {
    // The rebuild below closes an open cell editor; keep what was typed in it.
    if (timetable_view)
        timetable_view->commit_open_editor();
    const bool incomplete = project.routes.empty() || project.diagrams.empty();
    right_stack->setCurrentIndex(int(incomplete ? RightPage::Placeholder : RightPage::Timetable));

    const Tab tab = current_tab();
    if (tab == Tab::Graph) {
        timetable_content_stack->setCurrentIndex(int(ContentPage::Graph));
        _update_diagram_line_combo();
        route_list_widget->setEnabled(_graph_shows_selected_route());
    } else if (tab == Tab::Operations) {
        timetable_content_stack->setCurrentIndex(int(ContentPage::Operations));
        route_list_widget->setEnabled(false);
    } else {
        timetable_content_stack->setCurrentIndex(int(ContentPage::Grid));
        route_list_widget->setEnabled(true);
    }

    _update_timetable_grid(_current_grid_target());

    if (tab == Tab::Graph)
        _update_diagram_view();
    else if (tab == Tab::Operations)
        _update_operations_page();
}

// ---------------------------------------------------------------------------------------
// Editor openers: each editor changes the project in place and calls set_modified itself.

void MainWindow::_on_edit_lines_stations() {
    if (_run_line_station_editor())
        _on_timetable_settings_changed();
}

void MainWindow::_on_edit_train_types() {
    if (_run_train_type_editor())
        _on_timetable_settings_changed();
}

void MainWindow::_on_edit_routes() {
    if (!_run_route_editor(first_selected_id(route_list_widget)))
        return;
    _populate_route_list();
    if (route_list_widget->count() > 0)
        route_list_widget->setCurrentRow(0);
    _on_timetable_settings_changed();
}

void MainWindow::_on_edit_diagrams() {
    if (!_run_diagram_editor(first_selected_id(diagram_list_widget)))
        return;
    _populate_diagram_list();
    if (diagram_list_widget->count() > 0)
        diagram_list_widget->setCurrentRow(0);
    _on_timetable_settings_changed();
}

// ---------------------------------------------------------------------------------------
// Hooks that the grid, the train graph, the operations page and the editors fill in.

void MainWindow::_update_timetable_grid(const GridTarget& target) {
    timetable_view->show_timetable(target.route_id.value_or(QString()),
                                   target.diagram_id.value_or(QString()), target.direction);
}

void MainWindow::_update_diagram_line_combo() {
    diagram_page->update_diagram_line_combo(project);
}

bool MainWindow::_graph_shows_selected_route() const {
    return diagram_page->shows_selected_route();
}

void MainWindow::_update_diagram_view() {
    const GridTarget target = _current_grid_target();
    diagram_page->update_diagram_view(project, target.route_id, target.diagram_id);
}

void MainWindow::_update_operations_page() {
    operations_page->_update_op_group_combo(_current_grid_target().diagram_id);
    operations_page->align_ruler();
}

void MainWindow::_open_operation_editor(const QString& diagram_id, const OptString& group_id,
                                        const OptString& op_id) {
    VehicleOperationEditorDialog dialog(this, project, diagram_id, group_id, op_id);
    dialog.exec();
    operations_page->_update_op_group_combo(_current_grid_target().diagram_id);
}

void MainWindow::refresh_timetable_grid() {
    _update_timetable_grid(_current_grid_target());
}

ContentPage MainWindow::current_page() const {
    return static_cast<ContentPage>(timetable_content_stack->currentIndex());
}

QString MainWindow::current_diagram_id() const {
    return _current_grid_target().diagram_id.value_or(QString());
}

void MainWindow::_on_project_replaced() {
    // The grid must not show the old project's rows until the refresh rebuilds it.
    timetable_model->update_data(QString(), QString(), timetable_model->direction);
}

void MainWindow::_apply_edit_options_to_grid() {
    if (!timetable_model)
        return;
    timetable_model->set_auto_fill_enabled(auto_fill_action->isChecked());
    timetable_model->set_adjust_later_enabled(adjust_later_action->isChecked());
}

bool MainWindow::_run_line_station_editor() {
    LineStationEditorDialog dialog(this, project);
    dialog.exec();
    return true;
}

bool MainWindow::_run_train_type_editor() {
    TrainTypeEditorDialog(this, project).exec();
    return true;
}

bool MainWindow::_run_route_editor(const OptString& initial_route_id) {
    RouteEditorDialog(this, project, initial_route_id).exec();
    return true;
}

bool MainWindow::_run_diagram_editor(const OptString& initial_diagram_id) {
    DiagramEditorDialog dialog(this, project, initial_diagram_id);
    dialog.exec();
    return true;
}

// The link "運用の追加・編集" of the grid's operation popup: the editor over the grid (its parent),
// no group or operation chosen; it marks the project modified on the grid's window itself.
void MainWindow::_run_operation_editor(QWidget* parent, const QString& diagram_id) {
    VehicleOperationEditorDialog dialog(parent, project, diagram_id);
    dialog.exec();
}

} // namespace tramola
