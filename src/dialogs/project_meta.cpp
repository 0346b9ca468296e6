/*
 * Shows the project's metadata in three text boxes and, on OK, copies the edited ones back into
 * the project. Nothing is written before accept runs, so Cancel drops the edits. Qt's modified
 * flags decide which boxes count as edited, so code that fills a box has to leave its flag clear.
 */
#include "project_meta.h"

#include "core/project.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tramola {

ProjectPropertiesDialog::ProjectPropertiesDialog(QWidget* parent, TramolaProject& project)
    : QDialog(parent), project_(project) {
    setWindowTitle(QStringLiteral("プロジェクトのプロパティ"));
    resize(480, 480);

    const ProjectMetadata& meta = project_.metadata;
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("路線系統名:"), this));
    // An absent value is shown as an empty box and stays absent if the box is left untouched. Text
    // given to the constructor does not count as an edit in a QLineEdit, so this box needs no
    // reset below.
    name_edit_ = new QLineEdit(meta.railroad_name.value_or(QString()), this);
    column->addWidget(name_edit_);
    column->addWidget(new QLabel(QStringLiteral("説明:"), this));
    description_edit_ = new QPlainTextEdit(this);
    description_edit_->setPlainText(meta.description.value_or(QString()));
    column->addWidget(description_edit_);
    column->addWidget(new QLabel(QStringLiteral("ライセンス:"), this));
    license_edit_ = new QPlainTextEdit(this);
    license_edit_->setPlainText(meta.license_text.value_or(QString()));
    column->addWidget(license_edit_);

    // Setting the text above leaves the modified flags clear; only the user's edits set them.
    description_edit_->document()->setModified(false);
    license_edit_->document()->setModified(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ProjectPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ProjectPropertiesDialog::reject);
    column->addWidget(buttons);
}

void ProjectPropertiesDialog::accept() {
    // The editors normalise some texts (carriage returns, a null value), so a field nobody
    // touched keeps its stored text exactly.
    ProjectMetadata& meta = project_.metadata;
    // An edited box is stored even when it is now empty, which leaves a present but empty string.
    if (name_edit_->isModified())
        meta.railroad_name = name_edit_->text();
    if (description_edit_->document()->isModified())
        meta.description = description_edit_->toPlainText();
    if (license_edit_->document()->isModified())
        meta.license_text = license_edit_->toPlainText();
    QDialog::accept();
}

} // namespace tramola
