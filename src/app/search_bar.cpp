/*
 * Finds the timetable columns whose row 0 text contains the typed text and moves the view's
 * current cell between them. The list of matches is not stored: each handler recomputes it from
 * the model and the text field, so a changed train number counts from the next keystroke, step or
 * cell change. Typing runs _update_state, which sets the counter and the step buttons and jumps to
 * the first match. The step buttons only move the current cell; the selection model's
 * currentChanged signal then brings the counter up to date.
 */
#include "search_bar.h"

#include "common/gui_utils.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace tramola {

namespace {

QPushButton* make_flat_button(const QIcon& icon, QWidget* parent) {
    auto* button = new QPushButton(icon, QString(), parent);
    button->setFixedSize(30, 30);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"
                                         " QPushButton:hover { background-color: #eeeeee; }"));
    return button;
}

// Gives -1 both without a view and without a current cell; position_text and _select_next_match
// treat a negative column as no position.
int current_column(const QAbstractItemView* view) {
    if (!view)
        return -1;
    const QModelIndex current = view->currentIndex();
    return current.isValid() ? current.column() : -1;
}

QString position_text(const QList<int>& matches, int column) {
    // The position counts from 1 among the matches, not among the grid's columns. With matches 2,
    // 5 and 9, column 5 gives "2/3", and column 4, which is no match, gives "-/3".
    const qsizetype at = column < 0 ? -1 : matches.indexOf(column);
    const QString position = at < 0 ? QStringLiteral("-") : QString::number(at + 1);
    return position + QLatin1Char('/') + QString::number(matches.size());
}

} // namespace

QList<int> matching_train_columns(const QAbstractItemModel* model, const QString& query) {
    QList<int> columns;
    const QString needle = query.trimmed();
    // An empty needle must stop here, because contains() is true for an empty string and every
    // column would match.
    if (needle.isEmpty() || !model)
        return columns;
    const int count = model->columnCount();
    // Columns are appended in ascending order, which _select_next_match relies on to find the
    // nearest match in either direction.
    for (int col = 0; col < count; ++col) {
        const QString number =
            model->data(model->index(0, col), Qt::DisplayRole).toString().trimmed();
        if (number.contains(needle, Qt::CaseSensitive))
            columns.append(col);
    }
    return columns;
}

SearchBar::SearchBar(QWidget* parent) : QFrame(parent) {
    // The style sheet below selects by this name. A plain QFrame selector would also style the
    // counter, since QLabel derives from QFrame.
    setObjectName(QStringLiteral("timetableSearchBar"));
    setFixedHeight(40);
    setStyleSheet(QStringLiteral("QFrame#timetableSearchBar { background-color: #f7f7f7;"
                                 " border-bottom: 1px solid #dddddd; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 0, 5, 0);
    row->setSpacing(0);

    undo_ = make_flat_button(asset_icon(QStringLiteral("undo.png")), this);
    undo_->setToolTip(QStringLiteral("元に戻す"));
    undo_->setEnabled(false);
    redo_ = make_flat_button(asset_icon(QStringLiteral("undo.png"), true), this);
    redo_->setToolTip(QStringLiteral("やり直し"));
    redo_->setEnabled(false);
    row->addWidget(undo_);
    row->addWidget(redo_);
    row->addStretch();

    edit_ = new QLineEdit(this);
    edit_->setFixedSize(160, 30);
    edit_->setPlaceholderText(QStringLiteral("列車番号を検索"));
    counter_ = new QLabel(this);
    counter_->setFixedWidth(50);
    counter_->setAlignment(Qt::AlignCenter);
    set_counter(QString(), "#555555");
    prev_ = make_flat_button(asset_icon(QStringLiteral("left.png"), true), this);
    next_ = make_flat_button(asset_icon(QStringLiteral("left.png")), this);
    // Needs both step buttons to exist, as it uses prev_ and next_ without a check; set_counter
    // above needs counter_ in the same way.
    set_stepping_enabled(false);
    row->addWidget(edit_);
    row->addWidget(counter_);
    row->addWidget(prev_);
    row->addWidget(next_);

    connect(edit_, &QLineEdit::textChanged, this, [this] { _update_state(true); });
    connect(prev_, &QPushButton::clicked, this, [this] { _select_next_match(false); });
    connect(next_, &QPushButton::clicked, this, [this] { _select_next_match(true); });
}

// Both pointers must be valid, and the view must already show the model: setting a model on a view
// gives it a new selection model, and the connection made here is to the one present now. The bar
// keeps plain pointers and owns neither object.
void SearchBar::search(QAbstractItemModel* model, QAbstractItemView* view) {
    // Connections add up in Qt, so without dropping the old ones a repeated call would run the
    // handlers several times per signal.
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    if (view_)
        disconnect(view_->selectionModel(), nullptr, this, nullptr);
    model_ = model;
    view_ = view;
    connect(model, &QAbstractItemModel::modelReset, this, [this] { _update_state(false); });
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SearchBar::_on_current_changed);
    // Passing false refreshes the counter and buttons for the new grid but leaves its current cell
    // where the user had it.
    _update_state(false);
}

void SearchBar::set_counter(const QString& text, const char* color) {
    counter_->setText(text);
    counter_->setStyleSheet(
        QStringLiteral("font-size: 12px; color: %1;").arg(QLatin1String(color)));
}

void SearchBar::set_stepping_enabled(bool enabled) {
    prev_->setEnabled(enabled);
    next_->setEnabled(enabled);
}

void SearchBar::_update_state(bool auto_select_first) {
    const QString query = edit_->text().trimmed();
    if (query.isEmpty()) {
        set_counter(QString(), "#555555");
        set_stepping_enabled(false);
        return;
    }
    const QList<int> matches = matching_train_columns(model_, query);
    if (matches.isEmpty()) {
        set_counter(QStringLiteral("該当無し"), "#cc3333");
        set_stepping_enabled(false);
        return;
    }
    set_stepping_enabled(true);
    // Selecting a new cell already runs _on_current_changed, but no signal comes when the first
    // match is current already, and that handler leaves the colour alone. Setting the counter
    // afterwards covers both.
    if (auto_select_first)
        _select_column(matches.first());
    // Selecting moved the current cell to the first match, so the position reads 1 then.
    set_counter(position_text(matches, current_column(view_)), "#333333");
}

void SearchBar::_select_column(int col) {
    if (!model_ || !view_)
        return;
    const QModelIndex index = model_->index(0, col);
    if (!index.isValid())
        return;
    // Moves the current cell to row 0 of the column, whatever row it was in, and so triggers
    // _on_current_changed.
    view_->setCurrentIndex(index);
    view_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// Changes only the counter's text. Without matches it returns early, so that moving about the grid
// does not replace a blank counter or the "該当無し" notice with "-/0".
void SearchBar::_on_current_changed(const QModelIndex& current) {
    const QList<int> matches = matching_train_columns(model_, edit_->text());
    if (matches.isEmpty())
        return;
    counter_->setText(position_text(matches, current.isValid() ? current.column() : -1));
}

void SearchBar::_select_next_match(bool forward) {
    QList<int> matches = matching_train_columns(model_, edit_->text());
    if (matches.isEmpty())
        return;
    if (!forward)
        std::reverse(matches.begin(), matches.end());
    // The first match past the current column in the direction of travel, else wrap round.
    const int current = current_column(view_);
    // The first match is the wrap-round target and also serves when there is no current cell. With
    // matches 2, 5 and 9, going forward from 5 gives 9 and from 9 gives 2; going back, the list
    // reads 9, 5, 2, so 5 gives 2 and 2 gives 9.
    int target = matches.first();
    if (current >= 0) {
        for (int col : matches) {
            if (forward ? col > current : col < current) {
                target = col;
                break;
            }
        }
    }
    _select_column(target);
}

} // namespace tramola
