/*
 * Asks for the id and names of a track in two modal dialogs and never changes the station itself:
 * the caller reads the getters after the dialog was accepted. When adding, the id is copied into
 * both name fields until the user types there, and is checked against the ids the station already
 * uses. When editing, the id is only shown. Both dialogs cut the short name and refuse empty names
 * before they accept.
 */
#include "track_dialogs.h"

#include "dialogs/adding_support.h"

#include "common/prompts.h"
#include "common/widgets.h"
#include "core/project.h"
#include "core/text_cut.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tramola {

namespace {

const QString SHORT_NAME_LABEL = QStringLiteral("発着番線名の省略表記(2文字以内):");

} // namespace

// Counts code points, so a character made of two UTF-16 units is not torn apart: "12番" becomes
// "12". Shorter text is left alone and causes no change signal.
void cut_short_name(QLineEdit* field) {
    if (code_point_count(field->text()) > 2)
        field->setText(left_code_points(field->text(), 2));
}

AddTrackDialog::AddTrackDialog(QWidget* parent, const Station& station) : QDialog(parent) {
    // The ids are copied once, so the check for duplicates does not need the station after
    // construction.
    for (const auto& [id, track] : station.tracks)
        used_ids_.insert(id);
    setWindowTitle(QStringLiteral("発着番線の追加"));
    setFixedSize(400, 300);

    auto* column = new QVBoxLayout(this);
    id_edit_ =
        add_captioned_field(this, column, QStringLiteral("発着番線ID:"), QStringLiteral("例) 1"));
    error_label_ = add_error_line(this, column, id_edit_);
    name_edit_ =
        add_captioned_field(this, column, QStringLiteral("発着番線名:"), QStringLiteral("例) 1番"));
    short_name_edit_ = add_captioned_field(this, column, SHORT_NAME_LABEL, QStringLiteral("例) 1"));
    column->addStretch();
    add_button_ = add_accept_cancel_row(this, column, QStringLiteral("追加"));

    connect(id_edit_, &QLineEdit::textChanged, this, &AddTrackDialog::_on_id_changed);
    // Only the user's own typing stops the mirroring, not the text mirroring puts there.
    connect(name_edit_, &QLineEdit::textEdited, this, [this] { name_typed_ = true; });
    connect(short_name_edit_, &QLineEdit::textEdited, this, [this] { short_name_typed_ = true; });
    connect(short_name_edit_, &QLineEdit::editingFinished, this,
            [this] { cut_short_name(short_name_edit_); });
    connect(add_button_, &QPushButton::clicked, this, &AddTrackDialog::_on_add);
}

// The getters trim, and the checks in _on_add use them too, so what was checked is exactly what
// the caller receives.
QString AddTrackDialog::track_id() const {
    return id_edit_->text().trimmed();
}

QString AddTrackDialog::track_name() const {
    return name_edit_->text().trimmed();
}

QString AddTrackDialog::track_short_name() const {
    return short_name_edit_->text().trimmed();
}

// The error line clears itself on typing (add_error_line).
void AddTrackDialog::_on_id_changed(const QString& text) {
    // The flags are never reset, so a name field the user has typed in stays independent even if
    // it is emptied again. Until then the id "10a" gives the name "10a" and the short name "10".
    if (!name_typed_)
        name_edit_->setText(text);
    if (!short_name_typed_)
        short_name_edit_->setText(left_code_points(text, 2));
}

void AddTrackDialog::_on_add() {
    // Marks and text left from an earlier attempt are removed first, so only the field that fails
    // now is marked.
    for (QLineEdit* field : {id_edit_, name_edit_, short_name_edit_})
        set_field_marked(field, false);
    error_label_->clear();
    // Cut here as well, so that the limit holds for the accepted value even if editingFinished has
    // not run since the last change.
    cut_short_name(short_name_edit_);
    const QString id = track_id();
    const QString error =
        identifier_error(id, used_ids_.contains(id),
                         {QStringLiteral("発着番線IDを入力してください"),
                          QStringLiteral("IDには半角英数字とアンダーバーのみが使用可能です"),
                          QStringLiteral("発着番線IDが既に現在の駅で使用されています")});
    // An empty error text means that the id passed. The checks run from the id down to the short
    // name and only the first failure is shown; the dialog stays open until all three pass.
    if (!error.isEmpty())
        show_field_error(error_label_, id_edit_, error);
    else if (track_name().isEmpty())
        show_field_error(error_label_, name_edit_, QStringLiteral("発着番線名を入力してください"));
    else if (track_short_name().isEmpty())
        show_field_error(error_label_, short_name_edit_,
                         QStringLiteral("発着番線名の省略表記を入力してください"));
    else
        accept();
}

EditTrackDialog::EditTrackDialog(QWidget* parent, const QString& track_id,
                                 const QString& track_name, const QString& track_short_name)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("発着番線の編集"));
    setFixedSize(400, 280);

    auto* column = new QVBoxLayout(this);
    id_edit_ = add_captioned_field(this, column, QStringLiteral("発着番線ID(変更不可):"));
    id_edit_->setText(track_id);
    // The id is the key under which the station holds the track and the caller finds it again, so
    // it can be read but not changed.
    id_edit_->setReadOnly(true);
    id_edit_->setStyleSheet(QStringLiteral("background-color: #eeeeee; color: #888888;"));
    name_edit_ = add_captioned_field(this, column, QStringLiteral("発着番線名:"));
    name_edit_->setText(track_name);
    short_name_edit_ = add_captioned_field(this, column, SHORT_NAME_LABEL);
    short_name_edit_->setText(track_short_name);
    column->addStretch();
    ok_button_ = add_accept_cancel_row(this, column, QStringLiteral("OK"));

    connect(short_name_edit_, &QLineEdit::editingFinished, this,
            [this] { cut_short_name(short_name_edit_); });
    connect(ok_button_, &QPushButton::clicked, this, &EditTrackDialog::_on_ok);
}

QString EditTrackDialog::track_name() const {
    return name_edit_->text().trimmed();
}

QString EditTrackDialog::track_short_name() const {
    return short_name_edit_->text().trimmed();
}

void EditTrackDialog::_on_ok() {
    // The cut comes before the checks, so they see the text the caller will get. Names of blanks
    // alone count as empty, because the getters trim; each warning leaves the dialog open with the
    // input kept.
    cut_short_name(short_name_edit_);
    if (track_name().isEmpty()) {
        prompts().warning(this, QStringLiteral("エラー"),
                          QStringLiteral("発着番線名を入力してください。"));
        return;
    }
    if (track_short_name().isEmpty()) {
        prompts().warning(this, QStringLiteral("エラー"),
                          QStringLiteral("発着番線名の省略表記を入力してください。"));
        return;
    }
    accept();
}

} // namespace tramola
