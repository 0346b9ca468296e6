// Undo and redo, the edit options and the bar above the grid.
#include "main_window.h"

#include "search_bar.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QPushButton>

namespace tramola {

// Sends undo and redo, from the menu as well as from the bar above the grid, through the history
// manager, then marks the project modified and redraws what the replay may have changed. The bar
// must be built before the grid is connected or the buttons are updated, because both use
// search_bar_ unchecked.
SearchBar* MainWindow::_build_search_bar() {
    search_bar_ = new SearchBar(this);
    connect(search_bar_->undo_button(), &QPushButton::clicked, this, &MainWindow::_on_undo);
    connect(search_bar_->redo_button(), &QPushButton::clicked, this, &MainWindow::_on_redo);
    return search_bar_;
}

void MainWindow::_connect_timetable_grid(QAbstractItemModel* model, QAbstractItemView* view) {
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { set_modified(true); });
    search_bar_->search(model, view);
}

// ---------------------------------------------------------------------------------------

void MainWindow::_update_undo_redo_actions() {
    const bool can_undo = history_manager->can_undo();
    const bool can_redo = history_manager->can_redo();
    undo_action_->setEnabled(can_undo);
    search_bar_->undo_button()->setEnabled(can_undo);
    redo_action_->setEnabled(can_redo);
    search_bar_->redo_button()->setEnabled(can_redo);
}

void MainWindow::_on_undo() {
    _after_replay(history_manager->undo(project));
}

void MainWindow::_on_redo() {
    _after_replay(history_manager->redo(project));
}

// A replay that fails without changing anything matches neither branch, so the modified flag stays
// as it was.
void MainWindow::_after_replay(bool replayed) {
    if (replayed) {
        // The grid and the timeline refresh themselves through undone and redone.
        set_modified(true);
        // The graph is redrawn only while its tab is current.
        if (current_tab() == Tab::Graph)
            _update_diagram_view();
    } else if (history_manager->last_replay_was_partial()) {
        // Events replayed before the failure changed the project: show and keep that.
        set_modified(true);
        // A partial replay takes the full refresh, in which the pages re-read the project.
        _on_timetable_settings_changed();
    }
}

void MainWindow::_on_auto_fill_triggered(bool checked) {
    _apply_edit_options_to_grid();
    app_settings.save_auto_fill_enabled(checked);
}

void MainWindow::_on_adjust_later_triggered(bool checked) {
    _apply_edit_options_to_grid();
    app_settings.save_adjust_later_enabled(checked);
}

} // namespace tramola
