#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace tramola {

class TramolaProject;

// Edits the project's railroad name, description and licence text.
class ProjectPropertiesDialog : public QDialog {
    Q_OBJECT

public:
    ProjectPropertiesDialog(QWidget* parent, TramolaProject& project);

    // Writes back the fields the user edited, then closes as accepted.
    void accept() override;

    QLineEdit* name_edit() const { return name_edit_; }
    QPlainTextEdit* description_edit() const { return description_edit_; }
    QPlainTextEdit* license_edit() const { return license_edit_; }

private:
    TramolaProject& project_;
    QLineEdit* name_edit_ = nullptr;
    QPlainTextEdit* description_edit_ = nullptr;
    QPlainTextEdit* license_edit_ = nullptr;
};

} // namespace tramola
