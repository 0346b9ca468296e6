#pragma once

// Pieces shared by the adding dialogs: the red error line under the identifier field, the
// marked field and the button row.

#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tramola {

// The empty error line shown directly under an identifier field.
QLabel* make_error_label(QWidget* parent);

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

// A stretch, then the accepting button (the default one) and "キャンセル", which rejects.
QPushButton* add_button_row(QDialog* dialog, QBoxLayout* layout, const QString& accept_text);

} // namespace tramola
