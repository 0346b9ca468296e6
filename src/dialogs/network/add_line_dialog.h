#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tramola {

class TramolaProject;

// Asks for a new line's identifier and name; writes nothing. The caller makes the line from
// line_id() and line_name() after acceptance.
class AddLineDialog : public QDialog {
    Q_OBJECT

public:
    AddLineDialog(QWidget* parent, const TramolaProject& project);

    QString line_id() const;
    QString line_name() const;

    QLineEdit* id_edit() const { return id_edit_; }
    QLineEdit* name_edit() const { return name_edit_; }
    QLabel* error_label() const { return error_label_; }
    QPushButton* add_button() const { return add_button_; }

private:
    void _on_add();

    const TramolaProject& project_;
    QLineEdit* id_edit_ = nullptr;
    QLineEdit* name_edit_ = nullptr;
    QLabel* error_label_ = nullptr;
    QPushButton* add_button_ = nullptr;
};

} // namespace tramola
