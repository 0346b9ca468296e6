/*
 * Collects the identifier and name of a new route and checks the identifier when the add button is
 * pressed. The project is just read, so creating the route is left to the caller after acceptance.
 * A refusal shows its reason and marks the field, and the next edit of the identifier removes
 * both.
 */
#include "add_route_dialog.h"

#include "core/project.h"
#include "dialogs/network/adding_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tramola {

AddRouteDialog::AddRouteDialog(QWidget* parent, const TramolaProject& project)
    : QDialog(parent), project_(project) {
    setWindowTitle(QStringLiteral("運行系統の追加"));
    setFixedSize(400, 240);
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("運行系統ID:"), this));
    id_edit = new QLineEdit(this);
    id_edit->setPlaceholderText(QStringLiteral("例) midosuji_namboku"));
    column->addWidget(id_edit);
    error_label_ = make_error_label(this);
    column->addWidget(error_label_);
    column->addWidget(new QLabel(QStringLiteral("運行系統名:"), this));
    name_edit = new QLineEdit(this);
    name_edit->setPlaceholderText(QStringLiteral("例) 御堂筋線・南北線系統"));
    column->addWidget(name_edit);
    column->addStretch();

    add_button_ = add_button_row(this, column, QStringLiteral("追加"));

    connect(id_edit, &QLineEdit::textChanged, this, [this] {
        error_label_->clear();
        set_field_marked(id_edit, false);
    });
    connect(add_button_, &QPushButton::clicked, this, &AddRouteDialog::_on_add_clicked);
}

void AddRouteDialog::_on_add_clicked() {
    // The check sees the trimmed text but the box keeps what was typed, so the caller has to trim
    // again: " abc " is accepted as "abc". The name is not checked and may be empty.
    const QString id = id_edit->text().trimmed();
    const QString error =
        identifier_error(id, project_.routes.contains(id),
                         {QStringLiteral("IDを指定してください"),
                          QStringLiteral("IDには半角英数字とアンダーバーのみが使用可能です"),
                          QStringLiteral("既に使用されているIDです")});
    if (error.isEmpty()) {
        accept();
        return;
    }
    error_label_->setText(error);
    set_field_marked(id_edit, true);
}

} // namespace tramola
