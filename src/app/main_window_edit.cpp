// Undo and redo, the edit options and the train-number search bar above the grid.
#include "main_window.h"

#include "search_bar.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace tramola {

SearchBar* MainWindow::_build_search_bar() {
    search_bar_ = new SearchBar(this);
    connect(search_bar_->undo_button(), &QPushButton::clicked, this, &MainWindow::_on_undo);
    connect(search_bar_->redo_button(), &QPushButton::clicked, this, &MainWindow::_on_redo);
    connect(search_bar_->search_edit(), &QLineEdit::textChanged, this,
            &MainWindow::_on_train_search_text_changed);
    connect(search_bar_->prev_button(), &QPushButton::clicked, this,
            &MainWindow::_on_search_prev_clicked);
    connect(search_bar_->next_button(), &QPushButton::clicked, this,
            &MainWindow::_on_search_next_clicked);
    return search_bar_;
}

void MainWindow::_connect_timetable_grid(QAbstractItemModel* model, QAbstractItemView* view) {
    search_model_ = model;
    search_view_ = view;
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { set_modified(true); });
    connect(model, &QAbstractItemModel::modelReset, this,
            [this] { _update_train_search_state(false); });
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MainWindow::_on_timetable_cell_current_changed);
    _update_train_search_state(false);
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

void MainWindow::_after_replay(bool replayed) {
    if (replayed) {
        // The grid and the timeline refresh themselves through undone and redone.
        set_modified(true);
        if (current_tab() == Tab::Graph)
            _update_diagram_view();
    } else if (history_manager->last_replay_was_partial()) {
        // Events replayed before the failure changed the project: show and keep that.
        set_modified(true);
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

// ---------------------------------------------------------------------------------------

QList<int> MainWindow::_get_matching_train_columns(const QString& query) const {
    QList<int> columns;
    const QString needle = query.trimmed();
    if (needle.isEmpty() || !search_model_)
        return columns;
    const int count = search_model_->columnCount();
    for (int col = 0; col < count; ++col) {
        const QString number =
            search_model_->data(search_model_->index(0, col), Qt::DisplayRole).toString().trimmed();
        if (number.contains(needle, Qt::CaseSensitive))
            columns.append(col);
    }
    return columns;
}

namespace {

int current_column(const QAbstractItemView* view) {
    if (!view)
        return -1;
    const QModelIndex current = view->currentIndex();
    return current.isValid() ? current.column() : -1;
}

QString position_text(const QList<int>& matches, int column) {
    const qsizetype at = column < 0 ? -1 : matches.indexOf(column);
    const QString position = at < 0 ? QStringLiteral("-") : QString::number(at + 1);
    return position + QLatin1Char('/') + QString::number(matches.size());
}

} // namespace

void MainWindow::_update_train_search_state(bool auto_select_first) {
    const QString query = search_bar_->search_edit()->text().trimmed();
    if (query.isEmpty()) {
        search_bar_->set_counter(QString(), "#555555");
        search_bar_->set_stepping_enabled(false);
        return;
    }
    const QList<int> matches = _get_matching_train_columns(query);
    if (matches.isEmpty()) {
        search_bar_->set_counter(QStringLiteral("該当無し"), "#cc3333");
        search_bar_->set_stepping_enabled(false);
        return;
    }
    search_bar_->set_stepping_enabled(true);
    if (auto_select_first)
        _select_train_column(matches.first());
    // Selecting moved the current cell to the first match, so the position reads 1 then.
    search_bar_->set_counter(position_text(matches, current_column(search_view_)), "#333333");
}

void MainWindow::_select_train_column(int col) {
    if (!search_model_ || !search_view_)
        return;
    const QModelIndex index = search_model_->index(0, col);
    if (!index.isValid())
        return;
    search_view_->setCurrentIndex(index);
    search_view_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void MainWindow::_on_train_search_text_changed(const QString&) {
    _update_train_search_state(true);
}

void MainWindow::_on_timetable_cell_current_changed(const QModelIndex& current,
                                                    const QModelIndex&) {
    const QList<int> matches = _get_matching_train_columns(search_bar_->search_edit()->text());
    if (matches.isEmpty())
        return;
    search_bar_->counter_label()->setText(
        position_text(matches, current.isValid() ? current.column() : -1));
}

void MainWindow::_on_search_next_clicked() {
    _select_next_match(true);
}

void MainWindow::_on_search_prev_clicked() {
    _select_next_match(false);
}

void MainWindow::_select_next_match(bool forward) {
    QList<int> matches = _get_matching_train_columns(search_bar_->search_edit()->text());
    if (matches.isEmpty())
        return;
    if (!forward)
        std::reverse(matches.begin(), matches.end());
    // The first match past the current column in the direction of travel, else wrap round.
    const int current = current_column(search_view_);
    int target = matches.first();
    if (current >= 0) {
        for (int col : matches) {
            if (forward ? col > current : col < current) {
                target = col;
                break;
            }
        }
    }
    _select_train_column(target);
}

} // namespace tramola
