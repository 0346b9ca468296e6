/*
 * Edits the train types of a project: a list on the left selects a type, and a form on the right
 * shows it and writes changes straight back. Selecting a row loads the form with its field signals
 * blocked; a later edit sends the form's fields into the selected type, then refreshes the line
 * sample, the row text and the modified mark. Rows carry the type id as item data, which is how
 * the handlers find the type again. Adding, duplicating and deleting change the project first,
 * then rebuild the list and select a row. A small separate dialog collects the names for a new
 * type.
 */
#include "train_type_editor.h"

#include "common/gui_utils.h"
#include "common/html_delegate.h"
#include "common/project_window.h"
#include "common/prompts.h"
#include "common/widgets.h"
#include "core/project.h"
#include "core/train_type_edits.h"
#include "dialogs/adding_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tramola {

namespace {

// Pairs the label shown to the user, decoded as UTF-8, with the ASCII key that is stored in the
// train type.
struct PenChoice {
    const char* text;
    const char* key;
};
// The first entry of each table is the fallback of select_key(), so the order matters. Those
// entries, "normal" and "solid", are also the defaults that _update_preview() uses for empty
// values.
const PenChoice WEIGHTS[] = {{"標準", "normal"}, {"太", "bold"}, {"細", "thin"}};
const PenChoice STYLES[] = {{"実線", "solid"}, {"破線", "dashed"}, {"点線", "dotted"}};

// Taking the array by reference lets the compiler deduce N, so a table can grow without a separate
// count.
template <size_t N> QComboBox* pen_combo(const PenChoice (&choices)[N], QWidget* parent) {
    auto* combo = new QComboBox(parent);
    for (const PenChoice& c : choices)
        combo->addItem(QString::fromUtf8(c.text), QString::fromLatin1(c.key));
    return combo;
}

// The item of the stored key; a key that is not offered shows the first item.
void select_key(QComboBox* combo, const QString& key) {
    // Only the display falls back: the stored key stays until the next form edit, which writes the
    // key of the item shown. An unlisted weight therefore appears as 標準 and becomes "normal" once,
    // for example, the name is edited.
    const int index = combo->findData(key);
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

QString or_default(const QString& value, const char* fallback) {
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

// The empty brush removes a background set earlier, so a row does not keep its old colour when the
// new value is not a hex colour.
void set_item_background(QListWidgetItem* item, const QString& color) {
    if (is_hex_color(color))
        item->setBackground(QColor(color));
    else
        item->setBackground(QBrush());
}

} // namespace

// ---------------------------------------------------------------------------------------
// AddTrainTypeDialog

AddTrainTypeDialog::AddTrainTypeDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("種別の追加"));
    setFixedSize(480, 240);
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_edit_ = new QLineEdit(this);
    name_edit_->setPlaceholderText(QStringLiteral("例) 区間急行"));
    nickname_edit_ = new QLineEdit(this);
    nickname_edit_->setPlaceholderText(QStringLiteral("例) ラピート"));
    short_name_edit_ = new QLineEdit(this);
    short_name_edit_->setPlaceholderText(QStringLiteral("例) 区急"));
    short_name_edit_->setFixedWidth(100);
    form->addRow(QStringLiteral("列車種別名:"), name_edit_);
    form->addRow(QStringLiteral("列車愛称(なければ空欄):"), nickname_edit_);
    form->addRow(QStringLiteral("短縮表記:"), short_name_edit_);
    column->addLayout(form);
    column->addStretch();

    add_button_ = add_accept_cancel_row(this, column, QStringLiteral("追加"));
    connect(add_button_, &QPushButton::clicked, this, &AddTrainTypeDialog::_on_add_clicked);
}

// The name and the short form must contain something other than spaces; the nickname may stay
// empty. Trimming serves only the test: the edits keep the text as typed, and the caller reads it
// from them after exec().
void AddTrainTypeDialog::_on_add_clicked() {
    const QString title = QStringLiteral("エラー");
    if (name_edit_->text().trimmed().isEmpty()) {
        prompts().warning(this, title, QStringLiteral("列車種別名を入力してください。"));
        return;
    }
    if (short_name_edit_->text().trimmed().isEmpty()) {
        prompts().warning(this, title, QStringLiteral("短縮表記を入力してください。"));
        return;
    }
    accept();
}

// ---------------------------------------------------------------------------------------
// TrainTypeEditorDialog

TrainTypeEditorDialog::TrainTypeEditorDialog(QWidget* parent, ProjectWindow& window,
                                             TramolaProject& project)
    : QDialog(parent), window_(window), project_(project) {
    setWindowTitle(QStringLiteral("種別情報"));
    setFixedSize(720, 540);
    auto* halves = new QHBoxLayout(this);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    halves->addWidget(_build_list_panel());

    pages_ = new QStackedWidget(this);
    pages_->addWidget(make_placeholder_label(QStringLiteral("種別を追加してください"), pages_));
    pages_->addWidget(_build_editor_page());
    halves->addWidget(pages_, 1);

    // Both pages must exist by now, since _show_placeholder() uses pages_ and delete_button_. The
    // placeholder is the state that remains when the project has no types; otherwise selecting row
    // 0 replaces it with the form.
    _show_placeholder();
    _populate_list();
    if (type_list_->count() > 0)
        _select_row(0);
}

QWidget* TrainTypeEditorDialog::_build_list_panel() {
    const auto [panel, column] = make_side_panel(this, QStringLiteral("typeListPanel"), 180);
    column->addWidget(new QLabel(QStringLiteral("<b>種別の一覧</b>"), panel));

    type_list_ = make_reorderable_list(panel);
    QFont font = type_list_->font();
    font.setPixelSize(12);
    type_list_->setFont(font);
    // Row texts are HTML from item_html(), so they need a delegate that renders markup, and names
    // have to be escaped before they go in.
    type_list_->setItemDelegate(new HtmlDelegate(type_list_));
    column->addWidget(type_list_, 1);
    connect(type_list_, &QListWidget::itemSelectionChanged, this,
            &TrainTypeEditorDialog::_on_selection_changed);
    // A drag within the list arrives as a row move. Clearing and refilling in _populate_list()
    // removes and inserts rows instead, so it does not write the order back.
    connect(type_list_->model(), &QAbstractItemModel::rowsMoved, this,
            &TrainTypeEditorDialog::_on_rows_moved);

    auto* add = new QPushButton(QStringLiteral("種別の追加"), panel);
    connect(add, &QPushButton::clicked, this, &TrainTypeEditorDialog::_on_add_train_type);
    column->addWidget(add);
    return panel;
}

QWidget* TrainTypeEditorDialog::_build_editor_page() {
    auto* page = new QWidget(pages_);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(10, 10, 10, 10);
    auto* form = new QFormLayout;
    name_edit_ = new QLineEdit(page);
    nickname_edit_ = new QLineEdit(page);
    short_name_edit_ = new QLineEdit(page);
    short_name_edit_->setFixedWidth(100);
    in_service_box_ = new QCheckBox(QStringLiteral("営業列車"), page);
    main_color_picker_ = new ColorPickerWidget(DEFAULT_LINE_COLOR, page);
    background_color_picker_ = new ColorPickerWidget(DEFAULT_BACKGROUND_COLOR, page);
    weight_combo_ = pen_combo(WEIGHTS, page);
    style_combo_ = pen_combo(STYLES, page);
    line_sample_ = new LineSampleWidget(page);

    form->addRow(QStringLiteral("列車種別名:"), name_edit_);
    form->addRow(QStringLiteral("列車愛称:"), nickname_edit_);
    form->addRow(QStringLiteral("短縮表記:"), short_name_edit_);
    form->addItem(new QSpacerItem(0, 5, QSizePolicy::Minimum, QSizePolicy::Fixed));
    form->addRow(QString(), in_service_box_);
    form->addItem(new QSpacerItem(0, 5, QSizePolicy::Minimum, QSizePolicy::Fixed));
    form->addRow(QStringLiteral("種別の基本色:"), main_color_picker_);
    form->addRow(QStringLiteral("時刻表での背景色:"), background_color_picker_);
    form->addItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto* heading = new QLabel(QStringLiteral("<b>ダイアグラムでの表示</b>"), page);
    heading->setStyleSheet(QStringLiteral("font-size: 14px;"));
    form->addRow(heading);
    auto* pens = new QHBoxLayout;
    pens->addWidget(weight_combo_);
    pens->addWidget(style_combo_);
    pens->addStretch();
    form->addRow(QStringLiteral("線のスタイル:"), pens);
    form->addRow(QStringLiteral("プレビュー"), line_sample_);
    column->addLayout(form);
    column->addStretch();

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    duplicate_button_ = new QPushButton(QStringLiteral("この種別のコピーを作成"), page);
    duplicate_button_->setFixedWidth(200);
    delete_button_ = new QPushButton(QStringLiteral("この種別を削除"), page);
    delete_button_->setFixedSize(120, 30);
    delete_button_->setStyleSheet(
        QStringLiteral("QPushButton { color: #cc3333; border: none; text-decoration: underline; "
                       "background-color: transparent; }"));
    bottom->addWidget(duplicate_button_);
    bottom->addWidget(delete_button_);
    column->addLayout(bottom);

    // The text, check box and pen widgets share one slot that stores all their values together.
    // The colour pickers have slots of their own, because that shared slot does not read them.
    for (QLineEdit* edit : {name_edit_, nickname_edit_, short_name_edit_})
        connect(edit, &QLineEdit::textChanged, this,
                &TrainTypeEditorDialog::_on_train_type_form_changed);
    connect(in_service_box_, &QCheckBox::stateChanged, this,
            &TrainTypeEditorDialog::_on_train_type_form_changed);
    for (QComboBox* combo : {weight_combo_, style_combo_})
        connect(combo, &QComboBox::currentIndexChanged, this,
                &TrainTypeEditorDialog::_on_train_type_form_changed);
    connect(main_color_picker_, &ColorPickerWidget::colorChanged, this,
            &TrainTypeEditorDialog::_on_main_color_changed);
    connect(background_color_picker_, &ColorPickerWidget::colorChanged, this,
            &TrainTypeEditorDialog::_on_background_color_changed);
    connect(duplicate_button_, &QPushButton::clicked, this,
            &TrainTypeEditorDialog::_on_duplicate_train_type);
    connect(delete_button_, &QPushButton::clicked, this,
            &TrainTypeEditorDialog::_on_delete_train_type);
    return page;
}

// Builds the row text in the type's main colour, with the nickname after the name if there is one.
// The name is escaped so that its characters are not taken for markup: "A<B" with nickname "C"
// becomes "A&lt;B C". Both values go into a single arg() call, so a "%1" inside a name is not
// replaced in turn.
QString TrainTypeEditorDialog::item_html(const TrainType& type) {
    QString display = type.train_type_name;
    if (type.train_name && !type.train_name->isEmpty())
        display += QLatin1Char(' ') + *type.train_name;
    const QString color = main_color_of(&type);
    return QStringLiteral("<font color='%1'>%2</font>").arg(color, display.toHtmlEscaped());
}

// Clearing deletes the items and drops the selection, so callers must not use old item pointers
// afterwards and must select a row again.
void TrainTypeEditorDialog::_populate_list() {
    type_list_->clear();
    for (const QString& id : std::as_const(project_.train_types_order)) {
        auto* item = new QListWidgetItem(type_list_);
        item->setData(Qt::UserRole, id);
        if (const TrainType* type = project_.train_type(id)) {
            item->setText(item_html(*type));
            set_item_background(item, type->background_color);
        } else {
            // An id without a type still gets a row showing the id. That keeps it in the list, so
            // _on_rows_moved() does not drop it from the order.
            item->setText(id.toHtmlEscaped());
        }
    }
}

// Making a row current also selects it, which runs _on_selection_changed() and loads the form.
void TrainTypeEditorDialog::_select_row(int row) {
    type_list_->setCurrentRow(row);
}

QListWidgetItem* TrainTypeEditorDialog::_selected_item() const {
    const QList<QListWidgetItem*> selected = type_list_->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

// Null both when nothing is selected and when the selected id has no type in the project; the
// callers treat the two cases alike.
TrainType* TrainTypeEditorDialog::_selected_type() {
    QListWidgetItem* item = _selected_item();
    return item ? project_.train_type(item->data(Qt::UserRole).toString()) : nullptr;
}

void TrainTypeEditorDialog::_show_placeholder() {
    // Page 0 is the placeholder and page 1 the form, following the order in which the constructor
    // adds them.
    pages_->setCurrentIndex(0);
    delete_button_->setEnabled(false);
}

void TrainTypeEditorDialog::_on_selection_changed() {
    const TrainType* type = _selected_type();
    if (!type) {
        _show_placeholder();
        return;
    }
    pages_->setCurrentIndex(1);
    duplicate_button_->setEnabled(true);
    delete_button_->setEnabled(true);
    {
        // Without the blockers the first setText() would call _on_train_type_form_changed() while
        // the other fields still show the previous type. Its nickname, short form and pens would
        // then be written into the newly selected type, and the project marked modified by a mere
        // selection.
        const QSignalBlocker b1(name_edit_), b2(nickname_edit_), b3(short_name_edit_),
            b4(in_service_box_), b5(weight_combo_), b6(style_combo_);
        name_edit_->setText(type->train_type_name);
        nickname_edit_->setText(type->train_name.value_or(QString()));
        short_name_edit_->setText(type->train_type_short_name);
        in_service_box_->setChecked(type->is_in_service);
        select_key(weight_combo_, type->line_weight);
        select_key(style_combo_, type->line_style);
    }
    main_color_picker_->set_color(stored_color_or(type->main_color, DEFAULT_LINE_COLOR));
    background_color_picker_->set_color(
        stored_color_or(type->background_color, DEFAULT_BACKGROUND_COLOR));
    _update_preview(*type);
}

// Empty settings are drawn with the defaults without being stored. Only empty pen keys are
// replaced here: an unlisted key is passed on as it is, although the combo shows its first item.
void TrainTypeEditorDialog::_update_preview(const TrainType& type) {
    line_sample_->set_line_properties(stored_color_or(type.main_color, DEFAULT_LINE_COLOR),
                                      or_default(type.line_weight, "normal"),
                                      or_default(type.line_style, "solid"));
}

// Copies the form into the selected type, colours excepted. Runs at each keystroke, so the project
// may briefly hold an empty name.
void TrainTypeEditorDialog::_on_train_type_form_changed() {
    TrainType* type = _selected_type();
    if (!type)
        return;
    type->train_type_name = name_edit_->text();
    const QString nickname = nickname_edit_->text().trimmed();
    // A nickname of spaces only is stored as no value rather than as an empty string. The name and
    // short form are stored untrimmed.
    type->train_name = nickname.isEmpty() ? OptString() : OptString(nickname);
    type->train_type_short_name = short_name_edit_->text();
    type->is_in_service = in_service_box_->isChecked();
    type->line_weight = weight_combo_->currentData().toString();
    type->line_style = style_combo_->currentData().toString();
    _update_preview(*type);
    // The item cannot be null here, because _selected_type() found the type through it.
    _selected_item()->setText(item_html(*type));
    window_.mark_modified();
}

void TrainTypeEditorDialog::_on_main_color_changed(const QString& color) {
    TrainType* type = _selected_type();
    if (!type)
        return;
    // Stored before the shared slot runs, since that slot redraws the sample and the row text from
    // the type, not from the picker.
    type->main_color = color;
    _on_train_type_form_changed();
}

void TrainTypeEditorDialog::_on_background_color_changed(const QString& color) {
    TrainType* type = _selected_type();
    if (!type)
        return;
    type->background_color = color;
    // The shared slot renews only the row's text, so the background has to be set here.
    set_item_background(_selected_item(), color);
    _on_train_type_form_changed();
}

void TrainTypeEditorDialog::_on_add_train_type() {
    AddTrainTypeDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString id =
        add_train_type(project_, dialog.name_edit()->text(), dialog.nickname_edit()->text(),
                       dialog.short_name_edit()->text());
    _populate_list();
    // The new row is looked up by id in the order, so this does not depend on where
    // add_train_type() places it.
    _select_row(int(project_.train_types_order.indexOf(id)));
    window_.mark_modified();
}

void TrainTypeEditorDialog::_on_duplicate_train_type() {
    const QString title = QStringLiteral("エラー");
    QListWidgetItem* item = _selected_item();
    if (!item) {
        prompts().warning(this, title, QStringLiteral("複製する列車種別を選択してください。"));
        return;
    }
    const QString copy = duplicate_train_type(project_, item->data(Qt::UserRole).toString());
    // An empty result means that no copy was made; the list and the modified mark are then left
    // alone.
    if (copy.isEmpty()) {
        prompts().warning(this, title,
                          QStringLiteral("選択された列車種別データが見つかりません。"));
        return;
    }
    _populate_list();
    // Selects the last row, which relies on the copy standing at the end of train_types_order.
    _select_row(type_list_->count() - 1);
    window_.mark_modified();
}

void TrainTypeEditorDialog::_on_delete_train_type() {
    QListWidgetItem* item = _selected_item();
    if (!item)
        return;
    // The id is copied out of the item because _populate_list() deletes that item. No is the
    // preset answer, so pressing Enter at once keeps the type.
    const QString id = item->data(Qt::UserRole).toString();
    const auto answer = prompts().question(
        this, QStringLiteral("列車種別の削除"),
        QStringLiteral("この列車種別を削除すると、この種別が設定されている全ての列車から種別情報"
                       "が削除されます。\n本当に列車種別を削除しますか？"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    delete_train_type(project_, id);
    _populate_list();
    // After the last type is deleted there is no row to select, and the emptied selection leaves
    // the placeholder on show.
    if (type_list_->count() > 0)
        _select_row(0);
    window_.mark_modified();
}

// Rebuilds the whole order from the ids in the rows instead of applying the single move. Dragging
// the third of A, B, C to the top thus stores C, A, B. This needs one row for each id of the old
// order, which _populate_list() provides.
void TrainTypeEditorDialog::_on_rows_moved() {
    QStringList order;
    order.reserve(type_list_->count());
    for (int row = 0; row < type_list_->count(); ++row)
        order << type_list_->item(row)->data(Qt::UserRole).toString();
    project_.train_types_order = order;
    window_.mark_modified();
}

} // namespace tramola
