#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tramola {

// The bar above the timetable grid: undo and redo on the left, the train-number search on
// the right. It only holds the widgets; the window connects them and runs the search.
class SearchBar : public QFrame {
    Q_OBJECT

public:
    explicit SearchBar(QWidget* parent = nullptr);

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
    QPushButton* undo_ = nullptr;
    QPushButton* redo_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QLabel* counter_ = nullptr;
    QPushButton* prev_ = nullptr;
    QPushButton* next_ = nullptr;
};

} // namespace tramola
