/*
 * Supplies the parts that adding dialogs share: captioned fields, an error line tied to one field,
 * the field's error mark, and a complete dialog for an identifier and a name. The mark is kept
 * nowhere but in the field's style sheet, so setting and testing it both rely on one constant
 * text. In IdNameDialog a click on the add button runs _on_add, which either shows the first
 * failing check and leaves the dialog open, or accepts it and leaves the texts to be read by the
 * caller.
 */
#include "adding_support.h"

#include "common/widgets.h"
#include "core/network_edits.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

QLineEdit* add_captioned_field(QWidget* parent, QBoxLayout* column, const QString& caption,
                               const QString& example) {
    column->addWidget(new QLabel(caption, parent));
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(example);
    column->addWidget(field);
    return field;
}

QLabel* add_error_line(QWidget* parent, QBoxLayout* column, QLineEdit* field) {
    QLabel* line = make_error_label(parent);
    column->addWidget(line);
    // The label is the connection's context object, so the lambda is disconnected when the label
    // is destroyed and never touches a dead pointer.
    QObject::connect(field, &QLineEdit::textChanged, line, [field, line] {
        set_field_marked(field, false);
        line->clear();
    });
    return line;
}

void show_field_error(QLabel* error_line, QLineEdit* field, const QString& message) {
    error_line->setText(message);
    set_field_marked(field, true);
}

// Replaces the whole style sheet, so a field used here can have no style of its own: marking would
// overwrite it, and is_field_marked compares the complete text.
void set_field_marked(QLineEdit* field, bool marked) {
    field->setStyleSheet(marked ? MARKED_STYLE : QString());
}

bool is_field_marked(const QLineEdit* field) {
    return field->styleSheet() == MARKED_STYLE;
}

// The checks run from the most basic up, so an empty text gets its own message instead of the one
// about allowed characters. An empty result means that the identifier passed.
QString identifier_error(const QString& trimmed, bool in_use, const IdentifierMessages& messages) {
    if (trimmed.isEmpty())
        return messages.empty;
    if (!is_valid_identifier(trimmed))
        return messages.pattern;
    if (in_use)
        return messages.in_use;
    return QString();
}

IdNameDialog::IdNameDialog(QWidget* parent, const Texts& texts,
                           std::function<bool(const QString&)> in_use)
    : QDialog(parent), in_use_(std::move(in_use)) {
    setWindowTitle(texts.title);
    setFixedSize(texts.width, 240);
    auto* column = new QVBoxLayout(this);
    id_edit_ = add_captioned_field(this, column, texts.id_caption, texts.id_example);
    error_label_ = add_error_line(this, column, id_edit_);
    name_edit_ = add_captioned_field(this, column, texts.name_caption, texts.name_example);
    column->addStretch();
    add_button_ = add_accept_cancel_row(this, column, QStringLiteral("追加"));
    connect(add_button_, &QPushButton::clicked, this, &IdNameDialog::_on_add);
}

QString IdNameDialog::trimmed_id() const {
    return id_edit_->text().trimmed();
}

QString IdNameDialog::trimmed_name() const {
    return name_edit_->text().trimmed();
}

void IdNameDialog::_on_add() {
    set_field_marked(id_edit_, false);
    const QString id = trimmed_id();
    // The in_use_ call is an argument, so it runs before any check: the callback also receives
    // empty and malformed identifiers and must cope with them.
    const QString error =
        identifier_error(id, in_use_(id),
                         {QStringLiteral("IDを指定してください"),
                          QStringLiteral("IDには半角英数字とアンダーバーのみが使用可能です"),
                          QStringLiteral("既に使用されているIDです")});
    if (!error.isEmpty()) {
        show_field_error(error_label_, id_edit_, error);
        return;
    }
    accept();
}

} // namespace tramola
