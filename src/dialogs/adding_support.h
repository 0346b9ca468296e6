#pragma once

// Pieces shared by the adding dialogs: captioned fields, the red error line under the
// identifier field, the marked field, and the dialog that asks for nothing but an identifier
// and a name.

#include <QDialog>
#include <QString>

#include <functional>

class QBoxLayout;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tramola {

// The empty error line shown directly under an identifier field.
QLabel* make_error_label(QWidget* parent);

// A caption over a new field showing `example` while it is empty, both added to `column`.
QLineEdit* add_captioned_field(QWidget* parent, QBoxLayout* column, const QString& caption,
                               const QString& example = QString());

// The error line of `field`, added to `column` under it: typing into the field clears the
// line and the field's mark.
QLabel* add_error_line(QWidget* parent, QBoxLayout* column, QLineEdit* field);

// Shows `message` in the error line and marks the field it is about.
void show_field_error(QLabel* error_line, QLineEdit* field, const QString& message);

// Gives a field the background of a field in error, or takes it away.
void set_field_marked(QLineEdit* field, bool marked);
bool is_field_marked(const QLineEdit* field);

// The messages of the three identifier checks, in order: empty, pattern, in use.
struct IdentifierMessages {
    QString empty;
    QString pattern;
    QString in_use;
};

// The message of the first failing check of a trimmed identifier, or an empty text.
QString identifier_error(const QString& trimmed, bool in_use, const IdentifierMessages& messages);

// Asks for a new record's identifier and name; writes nothing. "追加" is refused, with the
// reason in the error line under the identifier, until the trimmed identifier is valid and
// unused. The caller makes the record from the trimmed texts after acceptance.
class IdNameDialog : public QDialog {
    Q_OBJECT

public:
    QLineEdit* id_edit() const { return id_edit_; }
    QLineEdit* name_edit() const { return name_edit_; }
    QLabel* error_label() const { return error_label_; }
    QPushButton* add_button() const { return add_button_; }

protected:
    struct Texts {
        QString title;
        int width = 480;
        QString id_caption;
        QString id_example;
        QString name_caption;
        QString name_example;
    };
    // `in_use` says whether an identifier is taken.
    IdNameDialog(QWidget* parent, const Texts& texts, std::function<bool(const QString&)> in_use);

    QString trimmed_id() const;
    QString trimmed_name() const;

private:
    void _on_add();

    std::function<bool(const QString&)> in_use_;
    QLineEdit* id_edit_ = nullptr;
    QLineEdit* name_edit_ = nullptr;
    QLabel* error_label_ = nullptr;
    QPushButton* add_button_ = nullptr;
};

} // namespace tramola
