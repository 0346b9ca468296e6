/*
 * Asks for the identifier, name and one-character initial of a diagram, for adding one and for
 * duplicating one. The shared base dialog builds the fields and checks them on accept, while the
 * two derived dialogs only set captions and prefill texts. The project is read but not changed
 * here: the caller takes the trimmed texts after the dialog is accepted and creates the diagram
 * itself.
 */
#include "diagram_input_dialogs.h"

#include "common/widgets.h"
#include "core/project.h"
#include "core/text_cut.h"
#include "dialogs/adding_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tramola {

// Cuts when editing finishes rather than on each keystroke, so that an input method can first
// compose several characters. Counting code points keeps a character stored as a surrogate pair
// whole. The comparison leaves a text that is already short enough untouched.
void keep_first_character_on_finish(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
        const QString first = left_code_points(edit->text(), 1);
        if (edit->text() != first)
            edit->setText(first);
    });
}

DiagramTextsDialog::DiagramTextsDialog(QWidget* parent, const TramolaProject& project,
                                       const QString& title, const QString& id_caption,
                                       const QString& name_caption, const QString& accept_text)
    : QDialog(parent), project_(project) {
    setWindowTitle(title);
    setFixedSize(480, 320);
    auto* column = new QVBoxLayout(this);

    id_edit_ = add_captioned_field(this, column, id_caption, QStringLiteral("例) weekday"));
    error_label_ = add_error_line(this, column, id_edit_);
    name_edit_ = add_captioned_field(this, column, name_caption, QStringLiteral("例) 平日ダイヤ"));
    initial_edit_ = add_captioned_field(this, column, QStringLiteral("ダイヤ名の1文字表記:"),
                                        QStringLiteral("例) 平"));
    initial_edit_->setFixedWidth(80);
    keep_first_character_on_finish(initial_edit_);
    column->addStretch();

    accept_button_ = add_accept_cancel_row(this, column, accept_text);

    connect(accept_button_, &QPushButton::clicked, this, &DiagramTextsDialog::check_and_accept);
}

// The checks and the caller both read these trimmed values, so what was checked is what gets
// stored.
QString DiagramTextsDialog::diagram_id() const {
    return id_edit_->text().trimmed();
}
QString DiagramTextsDialog::diagram_name() const {
    return name_edit_->text().trimmed();
}
QString DiagramTextsDialog::diagram_initial() const {
    return initial_edit_->text().trimmed();
}

void DiagramTextsDialog::check_and_accept() {
    const QString id = diagram_id();
    const QString initial = diagram_initial();
    // Marks from an earlier attempt are removed first, so only the field that fails now is
    // highlighted.
    set_field_marked(id_edit_, false);
    set_field_marked(initial_edit_, false);
    // The three texts cover an empty identifier, a forbidden character and one already in use. An
    // empty result means the identifier is accepted.
    const QString id_error =
        identifier_error(id, project_.diagrams.contains(id),
                         {QStringLiteral("IDを指定してください"),
                          QStringLiteral("IDには半角英数字とアンダーバーのみが使用可能です"),
                          QStringLiteral("既に使用されているIDです")});
    if (!id_error.isEmpty())
        return show_field_error(error_label_, id_edit_, id_error);
    // Reached only with a valid identifier, so one error is shown at a time. The name may stay
    // empty.
    if (initial.isEmpty())
        return show_field_error(error_label_, initial_edit_,
                                QStringLiteral("1文字表記を指定してください"));
    accept();
}

AddDiagramDialog::AddDiagramDialog(QWidget* parent, const TramolaProject& project)
    : DiagramTextsDialog(parent, project, QStringLiteral("運転ダイヤの追加"),
                         QStringLiteral("ダイヤID:"), QStringLiteral("ダイヤ名:"),
                         QStringLiteral("追加")) {
    // textEdited comes from the user only, so programmatic fills below do not count.
    connect(initial_edit(), &QLineEdit::textEdited, this, [this] { initial_edited_ = true; });
    // Typing "平日ダイヤ" fills in "平". Once the user has edited the initial, later changes of the name
    // leave it alone, even if the user cleared it.
    connect(name_edit(), &QLineEdit::textChanged, this, [this](const QString& name) {
        if (!initial_edited_)
            initial_edit()->setText(left_code_points(name, 1));
    });
}

DuplicateDiagramDialog::DuplicateDiagramDialog(QWidget* parent, const TramolaProject& project,
                                               const QString& source_diagram_id)
    : DiagramTextsDialog(parent, project, QStringLiteral("ダイヤの複製"),
                         QStringLiteral("新しいダイヤのID:"), QStringLiteral("新しいダイヤ名:"),
                         QStringLiteral("OK")) {
    const Diagram* source = project.diagram(source_diagram_id);
    // Only a suggestion: "weekday" becomes "weekday_copy", and if that is taken too,
    // check_and_accept() refuses it until the user changes it. The initial is left empty and has
    // to be entered.
    id_edit()->setText(source_diagram_id + QStringLiteral("_copy"));
    name_edit()->setText((source ? source->diagram_name : QString()) + QStringLiteral("のコピー"));
}

} // namespace tramola
