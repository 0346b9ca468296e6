#pragma once

#include <QFrame>
#include <QList>

class QAbstractItemModel;
class QAbstractItemView;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;

namespace tramola {

// The columns of `model` whose train number (row 0, trimmed) contains the trimmed `query`,
// letter case counting; none for an empty query or without a model.
QList<int> matching_train_columns(const QAbstractItemModel* model, const QString& query);

// The bar above the timetable grid: undo and redo on the left, which the window connects,
// and the train-number search on the right, which the bar runs over the grid it is given.
class SearchBar : public QFrame {
    Q_OBJECT

public:
    explicit SearchBar(QWidget* parent = nullptr);

    // Searches `model` as `view` shows it from now on: the view's current column is the
    // position counted, and a match is selected in the view.
    void search(QAbstractItemModel* model, QAbstractItemView* view);

    QPushButton* undo_button() const { return undo_; }
    QPushButton* redo_button() const { return redo_; }
    QLineEdit* search_edit() const { return edit_; }
    QLabel* counter_label() const { return counter_; }
    QPushButton* prev_button() const { return prev_; }
    QPushButton* next_button() const { return next_; }

    // The counter's text in its colour (#rrggbb).
    void set_counter(const QString& text, const char* color);
    void set_stepping_enabled(bool enabled);

private:
    void _update_state(bool auto_select_first);
    void _select_column(int col);
    void _on_current_changed(const QModelIndex& current);
    // Selects the next matching train column (`forward`) or the previous one, wrapping round.
    void _select_next_match(bool forward);

    QPushButton* undo_ = nullptr;
    QPushButton* redo_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QLabel* counter_ = nullptr;
    QPushButton* prev_ = nullptr;
    QPushButton* next_ = nullptr;

    QAbstractItemModel* model_ = nullptr;
    QAbstractItemView* view_ = nullptr;
};

} // namespace tramola
