#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tramola {

class TramolaProject;

// Asks for a new route's identifier and name. "追加" is refused, with the reason in the error
// line under the identifier, until the trimmed identifier is valid and unused.
class AddRouteDialog : public QDialog {
    Q_OBJECT

public:
    AddRouteDialog(QWidget* parent, const TramolaProject& project);

    QLineEdit* id_edit = nullptr;
    QLineEdit* name_edit = nullptr;
    QLabel* error_label() const { return error_label_; }
    QPushButton* add_button() const { return add_button_; }

private:
    void _on_add_clicked();

    const TramolaProject& project_;
    QLabel* error_label_ = nullptr;
    QPushButton* add_button_ = nullptr;
};

} // namespace tramola
