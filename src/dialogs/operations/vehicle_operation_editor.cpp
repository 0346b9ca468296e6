/*
 * Edits the operation groups of one diagram and the operations in them, writing changes straight
 * into the project. Selection drives the flow: choosing a group fills its name, its color and the
 * operation list, and choosing an operation there fills the detail panel. Each list row holds its
 * record's identifier under Qt::UserRole, and records are looked up through it when needed.
 * Signals are blocked while fields are filled, because the same signals carry the user's edits
 * back into the data. After a change to the data the project window is told that the project is
 * modified.
 */
#include "dialogs/operations/vehicle_operation_editor.h"

#include "common/gui_utils.h"
#include "common/project_window.h"
#include "common/widgets.h"
#include "dialogs/operations/operation_widgets.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tramola {

namespace {

// label->font() can't be changed in place, so a copy is made bold and set back.
QLabel* bold_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Shared by the regular, minimum and maximum car counts, so all three accept the same 0 to 999.
QSpinBox* car_count_box(QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setFixedWidth(100);
    box->setSuffix(QStringLiteral("両"));
    box->setRange(0, 999);
    return box;
}

QPushButton* small_link_button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setStyleSheet(link_button_style(12));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QColor row_color(const QString& color) {
    return hex_color(color, DEFAULT_BACKGROUND_COLOR);
}

// A null item gives a null string, so callers may pass the result of a failed lookup.
QString row_id(const QListWidgetItem* item) {
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// The identifiers come in display order, which is what the reorder handlers store as the new
// order.
QStringList row_ids(const QListWidget* list) {
    QStringList ids;
    for (int row = 0; row < list->count(); ++row)
        ids << row_id(list->item(row));
    return ids;
}

// Goes by the selection, not the current row: after clearSelection() a list can still have a
// current row. This also matches itemSelectionChanged, the signal the dialog listens to.
QListWidgetItem* selected_row(const QListWidget* list) {
    const QList<QListWidgetItem*> rows = list->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

// The record of `diagram` behind the selected row of `list`, with its identifier, or
// (nullopt, null).
template <class T>
std::pair<OptString, T*> selected_record(const QListWidget* list, Diagram* diagram,
                                         OrderedMap<T> Diagram::*records) {
    // The row supplies only the identifier; the record must still exist in the diagram, or the
    // result is the empty pair. The returned pointer leads into the map itself, so use it at once
    // and don't keep it across additions or removals.
    const QListWidgetItem* item = selected_row(list);
    if (!item || !diagram)
        return {std::nullopt, nullptr};
    const QString id = row_id(item);
    auto it = (diagram->*records).find(id);
    if (it == (diagram->*records).end())
        return {std::nullopt, nullptr};
    return {id, &it.value()};
}

} // namespace

// The order of steps matters. The panels are built first because _connect_fields needs their
// widgets, the signals are connected before the first selection, and the group rows are added
// before _select_initial searches them.
VehicleOperationEditorDialog::VehicleOperationEditorDialog(QWidget* parent, ProjectWindow& window,
                                                           TramolaProject& project,
                                                           QString diagram_id,
                                                           const OptString& initial_group_id,
                                                           const OptString& initial_operation_id)
    : QDialog(parent), window_(window), project_(project), diagram_id_(std::move(diagram_id)) {
    const Diagram* diagram = _diagram();
    setWindowTitle(diagram && !diagram->diagram_name.isEmpty()
                       ? diagram->diagram_name + QStringLiteral("の車両運用情報")
                       : QStringLiteral("車両運用情報"));
    resize(960, 640);

    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(_build_group_panel(), 1);

    right_stack_ = new QStackedWidget(this);
    tabs_ = new QTabWidget(right_stack_);
    tabs_->addTab(_build_operation_tab(), QStringLiteral("運用情報"));
    tabs_->addTab(_build_group_tab(), QStringLiteral("運用グループ情報"));
    // The tabs are page 0 and the placeholder is page 1; _select_initial and
    // _on_add_operation_group switch by these numbers.
    right_stack_->addWidget(tabs_);
    right_stack_->addWidget(
        make_placeholder_label(QStringLiteral("運用グループを追加してください"), right_stack_));
    top->addWidget(right_stack_, 3);

    // Must come before _select_initial, which relies on the selection signals to fill the
    // operation list and the detail panel.
    _connect_fields();
    _on_operation_selected(); // nothing selected yet: the detail panel starts disabled

    if (diagram) {
        for (const QString& id : diagram->operation_groups_order) {
            const auto group = diagram->operation_groups.find(id);
            // An identifier in the order list that has no group gets no row.
            if (group != diagram->operation_groups.end())
                _add_group_row(id, group->second);
        }
    }
    _select_initial(initial_group_id, initial_operation_id);
}

// Looked up anew on each call, so the dialog keeps no pointer into the project. The result can be
// null and callers must allow for that.
Diagram* VehicleOperationEditorDialog::_diagram() {
    return project_.diagram(diagram_id_);
}

QWidget* VehicleOperationEditorDialog::_build_group_panel() {
    const auto [panel, column] = make_side_panel(this, QStringLiteral("groupPanel"), 240, false);
    column->addWidget(bold_label(QStringLiteral("運用グループ"), panel));
    // The list gets the dialog itself as well as its parent widget, because a drop of an operation
    // calls back into _move_operation_to_group.
    group_list_ = new OperationGroupListWidget(this, panel);
    group_list_->setStyleSheet(QStringLiteral("QListWidget::item { height: 32px; }"));
    column->addWidget(group_list_);
    btn_add_group_ = new QPushButton(QStringLiteral("運用グループの追加"), panel);
    column->addWidget(btn_add_group_);
    column->addSpacing(10);
    auto* hint = new QLabel(
        QStringLiteral("ドラッグ操作により運用の並び替えや別の運用グループへの移動が可能です"),
        panel);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #888888; font-size: 12px;"));
    column->addWidget(hint);
    return panel;
}

QWidget* VehicleOperationEditorDialog::_build_operation_tab() {
    auto* tab = new QWidget(this);
    auto* row = new QHBoxLayout(tab);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);

    auto* list_panel = new QWidget(tab);
    list_panel->setFixedWidth(160);
    auto* list_column = new QVBoxLayout(list_panel);
    list_column->setContentsMargins(0, 0, 0, 0);
    list_column->addWidget(bold_label(QStringLiteral("運用"), list_panel));
    op_list_ = new OperationListWidget(list_panel);
    list_column->addWidget(op_list_);
    btn_add_operation_ = new QPushButton(QStringLiteral("運用の追加"), list_panel);
    list_column->addWidget(btn_add_operation_);
    row->addWidget(list_panel);

    auto* scroll = new QScrollArea(tab);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the detail panel follow the width of the scroll area instead of staying at its
    // preferred size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(_build_detail_panel());
    row->addWidget(scroll, 1);
    return tab;
}

// detail_panel_ is set before anything else because add_row and _build_depot_box use it as the
// parent of what they create. Keeping all the fields under this one widget lets
// _on_operation_selected enable or disable them together.
QWidget* VehicleOperationEditorDialog::_build_detail_panel() {
    detail_panel_ = new QWidget(this);
    auto* column = new QVBoxLayout(detail_panel_);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(10);
    // Puts label and widget pairs on one line, packed to the left by the final stretch. An empty
    // label or a null widget is left out: the car-count range starts with a pair that has only a
    // label, followed by the minimum and maximum boxes.
    const auto add_row = [&](std::initializer_list<std::pair<QString, QWidget*>> parts) {
        auto* line = new QHBoxLayout;
        for (const auto& [label, widget] : parts) {
            if (!label.isEmpty())
                line->addWidget(new QLabel(label, detail_panel_));
            if (widget)
                line->addWidget(widget);
        }
        line->addStretch(1);
        column->addLayout(line);
    };

    op_number_edit_ = new QLineEdit(detail_panel_);
    // Not made with add_row, whose trailing stretch would take the width that this field should
    // fill.
    auto* number_row = new QHBoxLayout;
    number_row->addWidget(new QLabel(QStringLiteral("運用番号:"), detail_panel_));
    number_row->addWidget(op_number_edit_, 1);
    column->addLayout(number_row);
    car_count_spin_ = car_count_box(detail_panel_);
    add_row({{QStringLiteral("所定の編成両数:"), car_count_spin_}});
    min_car_count_spin_ = car_count_box(detail_panel_);
    max_car_count_spin_ = car_count_box(detail_panel_);
    add_row({{QStringLiteral("充当可能な編成両数:"), nullptr},
             {QStringLiteral("最小:"), min_car_count_spin_},
             {QStringLiteral(" 最大:"), max_car_count_spin_}});
    op_color_picker_ = new ColorPickerWidget(DEFAULT_BACKGROUND_COLOR, detail_panel_);
    add_row({{QStringLiteral("表示色:"), op_color_picker_}});
    column->addWidget(_build_depot_box(true));
    column->addWidget(_build_depot_box(false));
    column->addWidget(new QLabel(QStringLiteral("備考:"), detail_panel_));
    op_note_edit_ = new QPlainTextEdit(detail_panel_);
    op_note_edit_->setMaximumHeight(80);
    column->addWidget(op_note_edit_);
    column->addStretch(1);
    return detail_panel_;
}

// Builds the same form for departure from and return to the depot; start selects the captions and
// the set of members that receive the widgets. Both calls are needed before _connect_fields, which
// uses both sets.
QWidget* VehicleOperationEditorDialog::_build_depot_box(bool start) {
    auto* box =
        new QGroupBox(start ? QStringLiteral("出庫") : QStringLiteral("入庫"), detail_panel_);
    auto* form = new QFormLayout(box);
    form->setContentsMargins(10, 10, 10, 10);
    form->setSpacing(8);
    auto* location = new QLineEdit(box);
    auto* track = new QLineEdit(box);
    auto* hour = new OperationHourSpinBox(box);
    auto* minute = new OperationMinuteSpinBox(box);
    auto* copy = small_link_button(
        start ? QStringLiteral("初列車の情報を使用") : QStringLiteral("終列車の情報を使用"), box);
    auto* time_row = new QHBoxLayout;
    time_row->addWidget(hour);
    time_row->addWidget(minute);
    time_row->addStretch(1);
    time_row->addWidget(copy);
    form->addRow(start ? QStringLiteral("出庫場所:") : QStringLiteral("入庫場所:"), location);
    form->addRow(start ? QStringLiteral("出庫番線等:") : QStringLiteral("入庫番線等:"), track);
    form->addRow(start ? QStringLiteral("出庫時間:") : QStringLiteral("入庫時間:"), time_row);
    // A field added to the form needs a member in both branches, or one of the two boxes can't be
    // reached later.
    if (start) {
        start_location_edit_ = location;
        start_track_edit_ = track;
        start_hour_spin_ = hour;
        start_min_spin_ = minute;
        btn_use_first_train_ = copy;
    } else {
        end_location_edit_ = location;
        end_track_edit_ = track;
        end_hour_spin_ = hour;
        end_min_spin_ = minute;
        btn_use_last_train_ = copy;
    }
    return box;
}

QWidget* VehicleOperationEditorDialog::_build_group_tab() {
    auto* tab = new QWidget(this);
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addWidget(new QLabel(QStringLiteral("運用グループ名:"), tab));
    group_name_edit_ = new QLineEdit(tab);
    column->addWidget(group_name_edit_);
    column->addSpacing(10);
    column->addWidget(new QLabel(QStringLiteral("運用グループの表示色:"), tab));
    group_color_picker_ = new ColorPickerWidget(DEFAULT_BACKGROUND_COLOR, tab);
    column->addWidget(group_color_picker_);
    column->addStretch(1);
    return tab;
}

// Runs once, after all the build functions, since it dereferences the pointers they set.
// textChanged and valueChanged also fire when code sets a value, so whoever fills these fields
// must block their signals first.
void VehicleOperationEditorDialog::_connect_fields() {
    using D = VehicleOperationEditorDialog;
    connect(btn_add_group_, &QPushButton::clicked, this, &D::_on_add_operation_group);
    connect(btn_add_operation_, &QPushButton::clicked, this, &D::_on_add_operation);
    connect(group_list_, &QListWidget::itemSelectionChanged, this, &D::_on_group_selected);
    connect(op_list_, &QListWidget::itemSelectionChanged, this, &D::_on_operation_selected);
    // rowsMoved comes only from moving rows within the list. Filling and clearing insert rows or
    // reset the model, so rebuilding the list doesn't write an order back.
    connect(op_list_->model(), &QAbstractItemModel::rowsMoved, this, &D::_on_ops_reordered);
    connect(group_list_->model(), &QAbstractItemModel::rowsMoved, this, &D::_on_groups_reordered);

    connect(group_name_edit_, &QLineEdit::textChanged, this, &D::_on_group_name_changed);
    connect(group_color_picker_, &ColorPickerWidget::colorChanged, this,
            &D::_on_group_color_changed);
    connect(op_number_edit_, &QLineEdit::textChanged, this, &D::_on_op_number_changed);
    connect(car_count_spin_, &QSpinBox::valueChanged, this, &D::_on_op_car_count_changed);
    connect(min_car_count_spin_, &QSpinBox::valueChanged, this, &D::_on_op_min_car_count_changed);
    connect(max_car_count_spin_, &QSpinBox::valueChanged, this, &D::_on_op_max_car_count_changed);
    connect(op_color_picker_, &ColorPickerWidget::colorChanged, this, &D::_on_op_color_changed);
    connect(start_location_edit_, &QLineEdit::textChanged, this, &D::_on_start_location_changed);
    connect(start_track_edit_, &QLineEdit::textChanged, this, &D::_on_start_track_changed);
    connect(end_location_edit_, &QLineEdit::textChanged, this, &D::_on_end_location_changed);
    connect(end_track_edit_, &QLineEdit::textChanged, this, &D::_on_end_track_changed);
    connect(op_note_edit_, &QPlainTextEdit::textChanged, this, &D::_on_op_note_changed);
    connect(start_hour_spin_, &QSpinBox::valueChanged, this, &D::_on_start_hour_changed);
    connect(start_min_spin_, &QSpinBox::valueChanged, this, &D::_on_start_min_changed);
    connect(end_hour_spin_, &QSpinBox::valueChanged, this, &D::_on_end_hour_changed);
    connect(end_min_spin_, &QSpinBox::valueChanged, this, &D::_on_end_min_changed);
    connect(btn_use_first_train_, &QPushButton::clicked, this, &D::_on_use_first_train_info);
    connect(btn_use_last_train_, &QPushButton::clicked, this, &D::_on_use_last_train_info);
}

// An explicit group wins; otherwise the group is derived from the operation, and without either
// the first row is taken. An identifier that has no row also falls back to row 0.
void VehicleOperationEditorDialog::_select_initial(const OptString& initial_group_id,
                                                   const OptString& initial_operation_id) {
    if (group_list_->count() == 0) {
        right_stack_->setCurrentIndex(1);
        return;
    }
    OptString group_id = initial_group_id;
    if (!group_id && initial_operation_id) {
        if (const Diagram* diagram = _diagram())
            group_id = group_of_operation(*diagram, *initial_operation_id);
    }
    int row = 0;
    if (group_id) {
        // indexOf gives -1 for an unknown identifier; setCurrentRow(-1) would leave no group
        // selected.
        const int found = int(row_ids(group_list_).indexOf(*group_id));
        row = found >= 0 ? found : 0;
    }
    right_stack_->setCurrentIndex(0);
    // Runs _on_group_selected before returning, so the operation list is already filled for the
    // search below. If the operation isn't found there, the first one stays selected.
    group_list_->setCurrentRow(row);
    if (!initial_operation_id)
        return;
    for (int i = 0; i < op_list_->count(); ++i) {
        if (row_id(op_list_->item(i)) == *initial_operation_id) {
            op_list_->setCurrentRow(i);
            return;
        }
    }
}

// Passing the list as parent appends the row, so groups must be added in display order. The new
// row isn't selected here.
void VehicleOperationEditorDialog::_add_group_row(const QString& group_id,
                                                  const OperationGroup& group) {
    auto* item = new QListWidgetItem(group.operation_group_name, group_list_);
    item->setData(Qt::UserRole, group_id);
    item->setBackground(row_color(group.main_color));
}

// Searches all operations of the diagram by the selected identifier, without checking that the
// selected group lists it.
std::pair<OptString, VehicleOperation*> VehicleOperationEditorDialog::_get_current_op() {
    return selected_record(op_list_, _diagram(), &Diagram::operations);
}

std::pair<OptString, OperationGroup*> VehicleOperationEditorDialog::_get_current_group() {
    return selected_record(group_list_, _diagram(), &Diagram::operation_groups);
}

// Hands the callback both the record and its row, so that a change of name or color reaches the
// data and the list together. With no group selected the callback isn't run and the project isn't
// marked.
void VehicleOperationEditorDialog::_write_current_group(
    const std::function<void(OperationGroup&, QListWidgetItem&)>& write) {
    // A group is found only through the selected row, so there is one when there is a group.
    if (OperationGroup* group = _get_current_group().second) {
        write(*group, *selected_row(group_list_));
        window_.mark_modified();
    }
}

// Passes only the record: a callback that changes something shown in the operation list has to
// update the row itself. Without a selected operation nothing is written or marked.
void VehicleOperationEditorDialog::_write_current_op(
    const std::function<void(VehicleOperation&)>& write) {
    if (VehicleOperation* op = _get_current_op().second) {
        write(*op);
        window_.mark_modified();
    }
}

// ---------------------------------------------------------------------------------------
// Groups and operations

void VehicleOperationEditorDialog::_on_add_operation_group() {
    Diagram* diagram = _diagram();
    if (!diagram)
        return;
    const QString id = add_operation_group(*diagram);
    // The group is already in the diagram at this point, which the selection below depends on:
    // _on_group_selected looks it up by the row's identifier.
    _add_group_row(id, diagram->operation_groups.at(id));
    // A count of 1 means this is the first group, so the placeholder gives way to the tabs.
    if (group_list_->count() == 1)
        right_stack_->setCurrentIndex(0);
    // Selects the new row, the last one: with three groups that is row 2. The selection signal
    // then fills the tabs.
    group_list_->setCurrentRow(group_list_->count() - 1);
    window_.mark_modified();
}

// Shows the selected group, or empties everything when none is selected. Besides answering the
// selection signal, it serves _move_operation_to_group as a way to rebuild the operation list from
// the data.
void VehicleOperationEditorDialog::_on_group_selected() {
    const QListWidgetItem* item = selected_row(group_list_);
    if (!item) {
        {
            const QSignalBlocker blocker(group_name_edit_);
            group_name_edit_->clear();
        }
        group_color_picker_->set_color(DEFAULT_BACKGROUND_COLOR);
        {
            // The blocker also holds back itemSelectionChanged, which is why
            // _on_operation_selected is called by hand afterwards.
            const QSignalBlocker blocker(op_list_);
            op_list_->clear();
        }
        _on_operation_selected();
        return;
    }
    Diagram* diagram = _diagram();
    const auto [group_id, group] = _get_current_group();
    // A group is found only through an existing diagram, so this test also covers the use of
    // diagram below.
    if (!group)
        return;
    {
        // Unblocked, setText would run _on_group_name_changed and mark the project as modified
        // merely because a group was selected.
        const QSignalBlocker blocker(group_name_edit_);
        group_name_edit_->setText(group->operation_group_name);
    }
    group_color_picker_->set_color(group->main_color);
    {
        // Blocked until the list is complete, so the detail panel isn't refreshed for a half-built
        // list.
        const QSignalBlocker blocker(op_list_);
        op_list_->clear();
        for (const QString& op_id : group->operations) {
            const auto op = diagram->operations.find(op_id);
            // Identifiers without an operation record get no row.
            if (op == diagram->operations.end())
                continue;
            auto* row = new QListWidgetItem(op->second.operation_number, op_list_);
            row->setData(Qt::UserRole, op_id);
        }
    }
    // Selecting row 0 updates the detail panel through the signal. An empty list has no selection
    // to change and sends none, so the other branch makes the call directly.
    if (op_list_->count() > 0) {
        op_list_->setCurrentRow(0);
    } else {
        op_list_->clearSelection();
        _on_operation_selected();
    }
}

void VehicleOperationEditorDialog::_on_operation_selected() {
    // Reset before the early returns, so each selection change starts with a fresh state and
    // nothing carries over from the operation shown before.
    car_count_following_ = CarCountFollowing();
    if (!selected_row(op_list_)) {
        detail_panel_->setEnabled(false);
        _clear_op_details();
        return;
    }
    detail_panel_->setEnabled(true);
    const auto [op_id, op] = _get_current_op();
    if (!op)
        return;
    _show_op_details(*op);
}

// Keep the two _block_op_signals calls paired: a return added between them would skip the second
// one. Otherwise the change handlers could run while the fields still mix values of two
// operations, and write them into the very record being read here.
void VehicleOperationEditorDialog::_show_op_details(const VehicleOperation& op) {
    _block_op_signals(true);
    op_number_edit_->setText(op.operation_number);
    // setValue limits the number to the box's range, so a stored 1200 would show as 999.
    car_count_spin_->setValue(op.car_count);
    min_car_count_spin_->setValue(op.min_car_count);
    max_car_count_spin_->setValue(op.max_car_count);
    op_color_picker_->set_color(op.main_color);
    start_location_edit_->setText(op.start_location);
    // A track that isn't set appears as an empty field, just like one set to an empty text.
    start_track_edit_->setText(op.start_track.value_or(QString()));
    // The stored text is split once into hour and minute for the two boxes; a value of -1 in
    // either shows as "--".
    const ClockFields start = parse_clock_fields(op.start_time);
    start_hour_spin_->setValue(start.hour);
    start_min_spin_->setValue(start.minute);
    end_location_edit_->setText(op.end_location);
    end_track_edit_->setText(op.end_track.value_or(QString()));
    const ClockFields end = parse_clock_fields(op.end_time);
    end_hour_spin_->setValue(end.hour);
    end_min_spin_->setValue(end.minute);
    op_note_edit_->setPlainText(op.note);
    _block_op_signals(false);
}

// Adds to the selected group, and does nothing when there is no diagram or group or when no
// identifier comes back.
void VehicleOperationEditorDialog::_on_add_operation() {
    Diagram* diagram = _diagram();
    const auto [group_id, group] = _get_current_group();
    if (!diagram || !group)
        return;
    const std::optional<QString> id = add_vehicle_operation(*diagram, *group_id);
    if (!id)
        return;
    // The new row is appended and the other rows stay as they are, so the list needn't be rebuilt.
    auto* row = new QListWidgetItem(diagram->operations.at(*id).operation_number, op_list_);
    row->setData(Qt::UserRole, *id);
    // Triggers _on_operation_selected, which shows the new operation's fields. The row's
    // identifier must be set before this, as the lookup reads it.
    op_list_->setCurrentItem(row);
    window_.mark_modified();
}

// Replaces the group's whole list with the identifiers of the rows in their new order. For rows A,
// B, C with C dragged to the top it stores C, A, B. Identifiers that had no row drop out of the
// list here.
void VehicleOperationEditorDialog::_on_ops_reordered() {
    const auto [group_id, group] = _get_current_group();
    if (!group)
        return;
    group->operations = row_ids(op_list_);
    window_.mark_modified();
}

// Stores the order of the group rows in the diagram; the group records themselves aren't touched.
void VehicleOperationEditorDialog::_on_groups_reordered() {
    Diagram* diagram = _diagram();
    if (!diagram)
        return;
    diagram->operation_groups_order = row_ids(group_list_);
    window_.mark_modified();
}

// Called by the group list on a drop. The operation list shows the selected group's operations, so
// that group is the source of the move.
void VehicleOperationEditorDialog::_move_operation_to_group(const QString& op_id,
                                                            const QString& target_group_id) {
    Diagram* diagram = _diagram();
    const auto [source_id, source] = _get_current_group();
    if (!diagram || !source)
        return;
    // A refused move leaves the project unmarked and the list as it was.
    if (!move_operation_to_group(*diagram, op_id, *source_id, target_group_id))
        return;
    window_.mark_modified();
    // Rebuilds the operation list from the changed data, since the drop was accepted as a copy and
    // the drag removes no row. The selection then goes to the first remaining operation, or the
    // detail panel is disabled if none is left.
    _on_group_selected();
}

// Runs on each change of the text and stores it exactly as typed, spaces included, so the group
// row follows the typing.
void VehicleOperationEditorDialog::_on_group_name_changed(const QString& text) {
    _write_current_group([&](OperationGroup& group, QListWidgetItem& row) {
        group.operation_group_name = text;
        row.setText(text);
    });
}

// The record takes the color string as it arrives; row_color converts it only for the row's
// background.
void VehicleOperationEditorDialog::_on_group_color_changed(const QString& new_color_hex) {
    _write_current_group([&](OperationGroup& group, QListWidgetItem& row) {
        group.main_color = new_color_hex;
        row.setBackground(row_color(new_color_hex));
    });
}

} // namespace tramola
