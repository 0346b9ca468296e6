/*
 * Keeps the diagram list, the edit form, the project and the calendar tab in step. The selected
 * list row decides which diagram is being worked on: slots take the identifier from the row's
 * UserRole data and look the record up in the project again. Selecting a row fills the form, and
 * an edit in the form goes straight into the record, then to the list row and the calendar tab
 * where they show that value. Adding, duplicating and deleting change the project first, then
 * rebuild the whole list and select a row again.
 */
#include "diagram_editor.h"

#include "calendar_tab.h"
#include "common/gui_utils.h"
#include "common/project_window.h"
#include "common/prompts.h"
#include "common/widgets.h"
#include "core/diagram_edit.h"
#include "core/project.h"
#include "core/records.h"
#include "diagram_input_dialogs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace tramola {

namespace {

QString list_text(const Diagram& diagram) {
    return name_or_id(diagram.diagram_name, diagram.diagram_id);
}

// Only "#rrggbb" colours from the project reach the painting code.
QColor item_color(const QString& color) {
    return hex_color(color, DEFAULT_DIAGRAM_COLOR);
}

// The delete question; a name that looks like markup is escaped so that it shows as typed.
QString delete_question(const QString& name) {
    const QStringList lines = {QStringLiteral("「%1」を削除しますか？").arg(name),
                               QStringLiteral("このダイヤを削除すると、このダイヤのみに登録されて"
                                              "いる列車も全て削除されます。"),
                               QStringLiteral("本当にダイヤを削除しますか？")};
    // Only the first line holds the name, so it alone decides the format. A name like "<b>x</b>"
    // makes the line look like markup: every line is then escaped and joined with <br>, since rich
    // text would fold newlines into spaces. Other names stay plain text with newlines.
    if (!Qt::mightBeRichText(lines.first()))
        return lines.join(QLatin1Char('\n'));
    QStringList escaped;
    for (const QString& line : lines)
        escaped.append(line.toHtmlEscaped());
    return escaped.join(QStringLiteral("<br>"));
}

QLabel* caption(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

} // namespace

DiagramEditorDialog::DiagramEditorDialog(QWidget* parent, ProjectWindow& window,
                                         TramolaProject& project,
                                         const std::optional<QString>& initial_diagram_id)
    : QDialog(parent), window_(window), project_(project), initial_diagram_id_(initial_diagram_id) {
    setWindowTitle(QStringLiteral("運転ダイヤ情報"));
    setFixedSize(800, 640);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(build_diagram_tab(), QStringLiteral("ダイヤ情報"));
    calendar_tab_ = new CalendarTab(project_, holiday_sets_, tabs_);
    tabs_->addTab(calendar_tab_, QStringLiteral("カレンダー"));
    column->addWidget(tabs_);

    // Index 1 is the calendar because it is added second; a tab inserted before it would make this
    // test refresh on the wrong page.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            _refresh_calendar_tab();
    });
    // The calendar tab has already written its change into the project when it emits this, so only
    // the window has to be told.
    connect(calendar_tab_, &CalendarTab::modified, this, [this] { window_.mark_modified(); });

    // The list is filled only after calendar_tab_ is set, because slots of the list and the form
    // use that pointer without a null check.
    _populate_diagram_list();
    calendar_tab_->populate_exception_combo();
    calendar_tab_->rebuild_period_panels();
    calendar_tab_->update_details();
}

QWidget* DiagramEditorDialog::build_diagram_tab() {
    auto* tab = new QWidget(this);
    auto* row = new QHBoxLayout(tab);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(build_sidebar(tab));

    // The page order matters: _set_editing_enabled() picks the placeholder as index 0 and the form
    // as index 1.
    stack_ = new QStackedWidget(tab);
    stack_->addWidget(make_placeholder_label(QStringLiteral("ダイヤを追加してください"), stack_));
    stack_->addWidget(build_edit_page(stack_));
    row->addWidget(stack_, 1);
    return tab;
}

QWidget* DiagramEditorDialog::build_sidebar(QWidget* parent) {
    const auto [sidebar, column] = make_side_panel(parent, QStringLiteral("diagramSidebar"), 220);
    auto* heading = new QLabel(QStringLiteral("ダイヤの一覧"), sidebar);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(heading);

    diagram_list_ = make_reorderable_list(sidebar);
    column->addWidget(diagram_list_);
    add_button_ = new QPushButton(QStringLiteral("ダイヤの追加"), sidebar);
    column->addWidget(add_button_);

    // Connected before the form widgets exist, which works because the list stays empty until the
    // constructor calls _populate_diagram_list(), after both tabs are built.
    connect(diagram_list_, &QListWidget::itemSelectionChanged, this,
            &DiagramEditorDialog::_on_diagram_selected);
    // rowsMoved reports rows dragged to a new place. Clearing and refilling the list resets and
    // inserts rows instead, so a rebuild does not write the order back.
    connect(diagram_list_->model(), &QAbstractItemModel::rowsMoved, this,
            &DiagramEditorDialog::_on_diagrams_reordered);
    connect(add_button_, &QPushButton::clicked, this, &DiagramEditorDialog::_on_add_diagram);
    return sidebar;
}

QWidget* DiagramEditorDialog::build_edit_page(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);

    column->addWidget(caption(QStringLiteral("ダイヤID(変更不可):"), page));
    id_edit_ = new QLineEdit(page);
    id_edit_->setReadOnly(true);
    id_edit_->setStyleSheet(QStringLiteral("background-color: #eeeeee; color: #888888;"));
    column->addWidget(id_edit_);
    column->addWidget(caption(QStringLiteral("ダイヤ名:"), page));
    name_edit_ = new QLineEdit(page);
    column->addWidget(name_edit_);
    column->addWidget(caption(QStringLiteral("ダイヤ名の1文字表記:"), page));
    initial_edit_ = new QLineEdit(page);
    initial_edit_->setFixedWidth(80);
    // The record follows each keystroke and is shortened at the end: typing "平日" stores both
    // characters, then leaving the field cuts the text to "平", and that change reaches the record
    // through textChanged again.
    keep_first_character_on_finish(initial_edit_);
    column->addWidget(initial_edit_);
    column->addSpacing(10);
    column->addWidget(caption(QStringLiteral("背景色:"), page));
    color_picker_ = new ColorPickerWidget(DEFAULT_DIAGRAM_COLOR, page);
    column->addWidget(color_picker_);
    column->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    duplicate_button_ = new QPushButton(QStringLiteral("このダイヤを複製"), page);
    duplicate_button_->setStyleSheet(link_button_style(14));
    duplicate_button_->setCursor(Qt::PointingHandCursor);
    delete_button_ = new QPushButton(QStringLiteral("このダイヤを削除"), page);
    delete_button_->setFixedSize(120, 30);
    delete_button_->setStyleSheet(
        QStringLiteral("QPushButton { color: #cc3333; text-decoration: underline; border: none;"
                       " background: transparent; }"));
    buttons->addWidget(duplicate_button_);
    buttons->addWidget(delete_button_);
    column->addLayout(buttons);

    // textChanged also fires when code sets the text, which is why _on_diagram_selected() blocks
    // the signals of both line edits while it fills them.
    connect(name_edit_, &QLineEdit::textChanged, this, &DiagramEditorDialog::_on_name_changed);
    connect(initial_edit_, &QLineEdit::textChanged, this,
            &DiagramEditorDialog::_on_initial_changed);
    connect(color_picker_, &ColorPickerWidget::colorChanged, this,
            &DiagramEditorDialog::_on_color_changed);
    connect(duplicate_button_, &QPushButton::clicked, this,
            &DiagramEditorDialog::_on_duplicate_diagram);
    connect(delete_button_, &QPushButton::clicked, this, &DiagramEditorDialog::_on_delete_diagram);
    return page;
}

void DiagramEditorDialog::_refresh_calendar_tab() {
    calendar_tab_->refresh();
}

QListWidgetItem* DiagramEditorDialog::selected_item() const {
    const QList<QListWidgetItem*> selected = diagram_list_->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Gives a null string when no row is selected; callers test the selection or the looked-up record
// before they change anything.
QString DiagramEditorDialog::selected_diagram_id() const {
    const QListWidgetItem* item = selected_item();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// Rebuilds the rows from diagrams_order and selects the initial diagram if it is listed, otherwise
// the first row. The previous selection is not kept, so callers that want another row call
// select_diagram() afterwards. An identifier without a record still gets a row, labelled with the
// identifier itself.
void DiagramEditorDialog::_populate_diagram_list() {
    diagram_list_->clear();
    for (const QString& id : project_.diagrams_order) {
        const Diagram* diagram = project_.diagram(id);
        auto* item = new QListWidgetItem(diagram ? list_text(*diagram) : id);
        item->setData(Qt::UserRole, id);
        item->setBackground(item_color(diagram ? diagram->background_color : QString()));
        diagram_list_->addItem(item);
    }
    // With no rows there is nothing to select, so the placeholder page is chosen here directly.
    if (diagram_list_->count() == 0) {
        _set_editing_enabled(false);
        return;
    }
    int row = 0;
    // For rows a, b, c and the initial identifier b, row becomes 1. If b has been deleted since,
    // nothing matches and row stays 0.
    for (int i = 0; initial_diagram_id_ && i < diagram_list_->count(); ++i)
        if (diagram_list_->item(i)->data(Qt::UserRole).toString() == *initial_diagram_id_)
            row = i;
    diagram_list_->setCurrentRow(row);
    _set_editing_enabled(true);
}

// An identifier that is not in the list leaves the selection as it is.
void DiagramEditorDialog::select_diagram(const QString& diagram_id) {
    for (int i = 0; i < diagram_list_->count(); ++i)
        if (diagram_list_->item(i)->data(Qt::UserRole).toString() == diagram_id)
            diagram_list_->setCurrentRow(i);
}

// Switches between the placeholder and the form; the editing widgets are disabled as well as
// hidden.
void DiagramEditorDialog::_set_editing_enabled(bool enabled) {
    stack_->setCurrentIndex(enabled ? 1 : 0);
    name_edit_->setEnabled(enabled);
    initial_edit_->setEnabled(enabled);
    color_picker_->setEnabled(enabled);
    duplicate_button_->setEnabled(enabled);
    delete_button_->setEnabled(enabled);
}

void DiagramEditorDialog::_on_diagram_selected() {
    // Without the blockers, merely clicking another row would run the name and initial slots,
    // which mark the project modified and refresh the calendar tab. They are released on every
    // return path.
    const QSignalBlocker name_blocker(name_edit_);
    const QSignalBlocker initial_blocker(initial_edit_);
    if (!selected_item()) {
        _set_editing_enabled(false);
        id_edit_->clear();
        name_edit_->clear();
        initial_edit_->clear();
        return;
    }
    const Diagram* diagram = project_.diagram(selected_diagram_id());
    // A listed identifier may have no record; the form is then hidden rather than filled.
    if (!diagram) {
        _set_editing_enabled(false);
        return;
    }
    _set_editing_enabled(true);
    id_edit_->setText(diagram->diagram_id);
    name_edit_->setText(diagram->diagram_name);
    initial_edit_->setText(diagram->diagram_initial);
    color_picker_->set_color(stored_color_or(diagram->background_color, DEFAULT_DIAGRAM_COLOR));
}

// Stores the name as typed, without trimming. The row text is worked out again from the record, so
// clearing the name of "weekday" makes its row show the identifier. The calendar tab lists
// diagrams by name and is therefore refreshed on each change.
void DiagramEditorDialog::_on_name_changed(const QString& text) {
    QListWidgetItem* item = selected_item();
    Diagram* diagram = item ? project_.diagram(selected_diagram_id()) : nullptr;
    if (!diagram)
        return;
    diagram->diagram_name = text;
    item->setText(list_text(*diagram));
    window_.mark_modified();
    _refresh_calendar_tab();
}

// Neither the row text nor the calendar tab's diagram names depend on this value, so nothing else
// is updated.
void DiagramEditorDialog::_on_initial_changed(const QString& text) {
    Diagram* diagram = project_.diagram(selected_diagram_id());
    if (!diagram)
        return;
    diagram->diagram_initial = text;
    window_.mark_modified();
}

void DiagramEditorDialog::_on_color_changed(const QString& color) {
    QListWidgetItem* item = selected_item();
    Diagram* diagram = item ? project_.diagram(selected_diagram_id()) : nullptr;
    if (!diagram)
        return;
    diagram->background_color = color;
    item->setBackground(item_color(color));
    window_.mark_modified();
    // A new colour changes no name and no order, so repainting the calendar is enough and the full
    // refresh is spared.
    calendar_tab_->repaint_calendar();
}

// Reads the new order from the identifiers stored in the rows, not from their texts, because two
// diagrams may carry the same name. Dragging c to the top of a, b, c gives c, a, b.
void DiagramEditorDialog::_on_diagrams_reordered() {
    QStringList order;
    for (int i = 0; i < diagram_list_->count(); ++i)
        order.append(diagram_list_->item(i)->data(Qt::UserRole).toString());
    project_.diagrams_order = order;
    window_.mark_modified();
    _refresh_calendar_tab();
}

void DiagramEditorDialog::_on_add_diagram() {
    AddDiagramDialog dialog(this, project_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    add_diagram(project_, dialog.diagram_id(), dialog.diagram_name(), dialog.diagram_initial());
    _populate_diagram_list();
    // The rebuild has just selected the initial or first diagram, so the new one has to be
    // selected explicitly.
    select_diagram(dialog.diagram_id());
    window_.mark_modified();
    _refresh_calendar_tab();
}

void DiagramEditorDialog::_on_duplicate_diagram() {
    // Copied before the list is rebuilt, because the rebuild moves the selection away from the
    // source.
    const QString source = selected_diagram_id();
    if (!selected_item())
        return;
    DuplicateDiagramDialog dialog(this, project_, source);
    if (dialog.exec() != QDialog::Accepted)
        return;
    duplicate_diagram(project_, source, dialog.diagram_id(), dialog.diagram_name(),
                      dialog.diagram_initial());
    _populate_diagram_list();
    select_diagram(dialog.diagram_id());
    window_.mark_modified();
    _refresh_calendar_tab();
}

void DiagramEditorDialog::_on_delete_diagram() {
    if (!selected_item())
        return;
    const QString id = selected_diagram_id();
    const Diagram* diagram = project_.diagram(id);
    const QString name = name_or_id(diagram ? diagram->diagram_name : QString(), id);
    // No is the default button, so pressing Enter at once does not delete.
    const QMessageBox::StandardButton answer =
        prompts().question(this, QStringLiteral("運転ダイヤの削除"), delete_question(name),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    delete_diagram(project_, id);
    // The selection falls back to the initial or first diagram; after the last one is deleted, the
    // placeholder page appears.
    _populate_diagram_list();
    window_.mark_modified();
    _refresh_calendar_tab();
}

} // namespace tramola
