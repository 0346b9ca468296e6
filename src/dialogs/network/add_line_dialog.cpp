/*
 * Shows a form for a new line's identifier and name and accepts it once the identifier has passed
 * the shared checks. The add button leads to _on_add(), which either puts a message under the
 * field and keeps the dialog open, or accepts. The name is not checked, so line_name() may return
 * an empty text.
 */
#include "add_line_dialog.h"

#include "adding_support.h"

#include "core/project.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tramola {

AddLineDialog::AddLineDialog(QWidget* parent, const TramolaProject& project)
    : QDialog(parent), project_(project) {
    setWindowTitle(QStringLiteral("路線の追加"));
    setFixedSize(480, 240);

    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("路線ID:"), this));
    id_edit_ = new QLineEdit(this);
    id_edit_->setPlaceholderText(QStringLiteral("例) osaka_loop_line"));
    column->addWidget(id_edit_);
    error_label_ = make_error_label(this);
    column->addWidget(error_label_);
    column->addWidget(new QLabel(QStringLiteral("路線名:"), this));
    name_edit_ = new QLineEdit(this);
    name_edit_->setPlaceholderText(QStringLiteral("例) 大阪環状線"));
    column->addWidget(name_edit_);
    column->addStretch();
    add_button_ = add_button_row(this, column, QStringLiteral("追加"));

    // The mark and the message describe the text that was refused, so the first change to it
    // removes both.
    connect(id_edit_, &QLineEdit::textChanged, this, [this] {
        set_field_marked(id_edit_, false);
        error_label_->clear();
    });
    connect(add_button_, &QPushButton::clicked, this, &AddLineDialog::_on_add);
}

QString AddLineDialog::line_id() const {
    return id_edit_->text().trimmed();
}

QString AddLineDialog::line_name() const {
    return name_edit_->text().trimmed();
}

void AddLineDialog::_on_add() {
    set_field_marked(id_edit_, false);
    const QString id = line_id();
    // The lookup uses the trimmed text, so " loop " collides with an existing "loop".
    const QString error =
        identifier_error(id, project_.lines.contains(id),
                         {QStringLiteral("IDを指定してください"),
                          QStringLiteral("IDには半角英数字とアンダーバーのみが使用可能です"),
                          QStringLiteral("既に使用されているIDです")});
    if (!error.isEmpty()) {
        error_label_->setText(error);
        set_field_marked(id_edit_, true);
        return;
    }
    accept();
}

} // namespace tramola
