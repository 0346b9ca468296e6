/*
 * Holds the widgets and checks that the adding dialogs share, so that their errors and buttons
 * look and behave alike. The mark on a field has no state of its own: it is the style sheet, which
 * set_field_marked() writes and is_field_marked() compares.
 */
#include "adding_support.h"

#include "core/network_edits.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tramola {

namespace {
const QString MARKED_STYLE = QStringLiteral("background-color: #ffeeee;");
}

QLabel* make_error_label(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("color: red; padding-left: 5px;"));
    label->setTextFormat(Qt::PlainText);
    return label;
}

void set_field_marked(QLineEdit* field, bool marked) {
    // Replaces the field's whole style sheet, so a style set elsewhere is lost on either call.
    field->setStyleSheet(marked ? MARKED_STYLE : QString());
}

bool is_field_marked(const QLineEdit* field) {
    return field->styleSheet() == MARKED_STYLE;
}

QString identifier_error(const QString& trimmed, bool in_use, const IdentifierMessages& messages) {
    if (trimmed.isEmpty())
        return messages.empty;
    if (!is_valid_identifier(trimmed))
        return messages.pattern;
    if (in_use)
        return messages.in_use;
    return QString();
}

QPushButton* add_button_row(QDialog* dialog, QBoxLayout* layout, const QString& accept_text) {
    auto* row = new QHBoxLayout();
    row->addStretch();
    auto* accept = new QPushButton(accept_text, dialog);
    accept->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), dialog);
    // An auto-default button takes over Enter when focused; without this, Enter could cancel.
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(accept);
    row->addWidget(cancel);
    layout->addLayout(row);
    // Left unconnected: the caller attaches its own check.
    return accept;
}

} // namespace tramola
