#include "add_route_dialog.h"

#include "core/record_edits.h"
#include "dialogs/button_row.h"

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
    error_label_ = new QLabel(this);
    error_label_->setStyleSheet(QStringLiteral("color: red; margin-left: 5px;"));
    column->addWidget(error_label_);
    column->addWidget(new QLabel(QStringLiteral("運行系統名:"), this));
    name_edit = new QLineEdit(this);
    name_edit->setPlaceholderText(QStringLiteral("例) 御堂筋線・南北線系統"));
    column->addWidget(name_edit);
    column->addStretch();

    add_button_ = new QPushButton(QStringLiteral("追加"), this);
    add_button_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    column->addLayout(right_aligned_buttons({add_button_, cancel}));

    connect(id_edit, &QLineEdit::textChanged, this, [this] {
        error_label_->clear();
        id_edit->setStyleSheet(QString());
    });
    connect(add_button_, &QPushButton::clicked, this, &AddRouteDialog::_on_add_clicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void AddRouteDialog::_on_add_clicked() {
    const QString error = route_id_error(project_, id_edit->text().trimmed());
    if (error.isEmpty()) {
        accept();
        return;
    }
    error_label_->setText(error);
    id_edit->setStyleSheet(QStringLiteral("background-color: #ffeeee;"));
}

} // namespace tramola
