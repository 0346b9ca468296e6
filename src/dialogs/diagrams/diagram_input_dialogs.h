#pragma once

// The dialogs that ask for a new diagram's identifier, name and one-character initial.
// After acceptance the caller reads the trimmed texts and builds the record.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tramola {

class TramolaProject;

// Cuts a one-character field to its first character whenever its editing finishes.
void keep_first_character_on_finish(QLineEdit* edit);

class DiagramTextsDialog : public QDialog {
    Q_OBJECT

public:
    QLineEdit* id_edit() const { return id_edit_; }
    QLineEdit* name_edit() const { return name_edit_; }
    QLineEdit* initial_edit() const { return initial_edit_; }
    QLabel* error_label() const { return error_label_; }
    QPushButton* accept_button() const { return accept_button_; }

    QString diagram_id() const;
    QString diagram_name() const;
    QString diagram_initial() const;

protected:
    DiagramTextsDialog(QWidget* parent, const TramolaProject& project, const QString& title,
                       const QString& id_caption, const QString& name_caption,
                       const QString& accept_text);

private:
    void check_and_accept();

    const TramolaProject& project_;
    QLineEdit* id_edit_ = nullptr;
    QLineEdit* name_edit_ = nullptr;
    QLineEdit* initial_edit_ = nullptr;
    QLabel* error_label_ = nullptr;
    QPushButton* accept_button_ = nullptr;
};

// "運転ダイヤの追加": the initial follows the name until the user edits it by hand.
class AddDiagramDialog : public DiagramTextsDialog {
    Q_OBJECT

public:
    AddDiagramDialog(QWidget* parent, const TramolaProject& project);

private:
    bool initial_edited_ = false;
};

// "ダイヤの複製": proposes the source's identifier and name with a suffix.
class DuplicateDiagramDialog : public DiagramTextsDialog {
    Q_OBJECT

public:
    DuplicateDiagramDialog(QWidget* parent, const TramolaProject& project,
                           const QString& source_diagram_id);
};

} // namespace tramola
