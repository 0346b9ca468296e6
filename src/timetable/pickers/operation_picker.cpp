/*
 * Edits the ordered list of operations one train runs in one diagram, in a popup with one row
 * widget per entry. Each edit in a row, and each added, deleted or dragged row, ends in
 * sync_operations_to_project, which rebuilds the whole list from the rows, writes it to the
 * project and records a step if it differs. Rows keep a copy of their values in the list item's
 * data, because a dragged row may arrive without its widget and is then rebuilt from that copy.
 * Rows without an operation may exist while the popup is open and are removed when it closes.
 */
#include "operation_picker.h"

#include "common/gui_utils.h"
#include "core/events.h"
#include "core/records.h"
#include "picker_support.h"
#include "timetable/grid/model.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tramola {

namespace {

// Counterpart of to_variant: an invalid variant stands for "no value", both in the item data and
// in the first entry of each combo box.
OptString opt_from(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

QVariant to_variant(const OptString& id) {
    return id ? QVariant(*id) : QVariant();
}

bool same_entries(const QList<OperationAssignment>& a, const QList<OperationAssignment>& b) {
    if (a.size() != b.size())
        return false;
    // Compares position by position, so the same operations in another order count as a change.
    // Only these two members are looked at.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].operation_id != b[i].operation_id ||
            a[i].formation_is_reversed != b[i].formation_is_reversed)
            return false;
    }
    return true;
}

// The first group, in the diagram's group order, that lists the operation.
OptString group_holding(const Diagram* diagram, const OptString& operation_id) {
    if (!diagram || !is_set(operation_id))
        return std::nullopt;
    // Identifiers in the order list without a matching group are skipped. With an operation in two
    // groups the earlier one wins.
    for (const QString& gid : diagram->operation_groups_order) {
        const auto g = diagram->operation_groups.find(gid);
        if (g != diagram->operation_groups.end() && g->second.operations.contains(*operation_id))
            return gid;
    }
    return std::nullopt;
}

int combo_index_of(const QComboBox* combo, const OptString& value) {
    // Index 0 is the placeholder entry. It also stands in for a value the combo box doesn't list,
    // such as an operation the diagram no longer has.
    if (!value)
        return 0;
    const int i = combo->findData(*value);
    return i < 0 ? 0 : i;
}

} // namespace

// ---------------------------------------------------------------------------------------

OperationItemWidget::OperationItemWidget(OperationPickerDialog* dialog, int index_1based,
                                         OptString operation_id, bool formation_is_reversed)
    : QWidget(nullptr), dialog_(dialog), operation_id_(std::move(operation_id)),
      formation_is_reversed_(formation_is_reversed) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 2, 0, 2);
    group_box_ = new QGroupBox(this);
    group_box_->setStyleSheet(QStringLiteral(
        "QGroupBox { background-color: white; border: 1px solid #aaa; border-radius: 4px; "
        "margin-top: 8px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; background-color: #f7f7f7; }"));
    set_index(index_1based);
    outer->addWidget(group_box_);

    auto* inner = new QVBoxLayout(group_box_);
    inner->setContentsMargins(5, 10, 5, 0);
    const QString combo_css =
        QStringLiteral("QComboBox { border: 1px solid #aaa; border-radius: 3px; "
                       "min-height: 24px; }");
    group_combo_ = new QComboBox(group_box_);
    group_combo_->setStyleSheet(combo_css);
    op_combo_ = new QComboBox(group_box_);
    op_combo_->setStyleSheet(combo_css);
    inner->addWidget(group_combo_);
    inner->addWidget(op_combo_);
    auto* row = new QHBoxLayout;
    reversed_cb_ = new QCheckBox(QStringLiteral("方反"), group_box_);
    // Set before the signals are connected at the end, so it doesn't count as an edit.
    reversed_cb_->setChecked(formation_is_reversed_);
    del_btn_ = new QPushButton(QStringLiteral("削除"), group_box_);
    // Push buttons in a dialog are auto-default otherwise, and Enter could then delete the entry.
    del_btn_->setAutoDefault(false);
    make_link_button(del_btn_, QStringLiteral("#cc3333"));
    row->addWidget(reversed_cb_);
    row->addStretch();
    row->addWidget(del_btn_);
    inner->addLayout(row);

    const Diagram* diagram = dialog_->project.diagram(dialog_->diagram_id);
    group_combo_->addItem(QStringLiteral("運用グループを選択"), QVariant());
    if (diagram) {
        for (const QString& gid : diagram->operation_groups_order) {
            const auto g = diagram->operation_groups.find(gid);
            const QString name =
                g != diagram->operation_groups.end() ? g->second.operation_group_name : QString();
            group_combo_->addItem(name_or_id(name, gid), gid);
        }
    }
    // The group comes first, since it decides what the second combo box lists, and only then can
    // the operation be selected there. An operation in no group leaves the group unset, and all of
    // the diagram's operations are listed.
    const OptString group = group_holding(diagram, operation_id_);
    {
        const QSignalBlocker block(group_combo_);
        group_combo_->setCurrentIndex(combo_index_of(group_combo_, group));
    }
    _repopulate_ops(group);
    {
        const QSignalBlocker block(op_combo_);
        op_combo_->setCurrentIndex(combo_index_of(op_combo_, operation_id_));
    }

    // Connected only after the initial values are in place. The dialog creates the rows one by
    // one, and a sync from a half-filled list would overwrite the train's entries with fewer.
    connect(group_combo_, &QComboBox::currentIndexChanged, this,
            &OperationItemWidget::on_group_changed);
    connect(op_combo_, &QComboBox::currentIndexChanged, this, &OperationItemWidget::on_op_changed);
    connect(reversed_cb_, &QCheckBox::toggled, this, &OperationItemWidget::on_reversed_toggled);
    connect(del_btn_, &QPushButton::clicked, this, &OperationItemWidget::on_delete_clicked);
}

void OperationItemWidget::set_index(int index_1based) {
    group_box_->setTitle(QStringLiteral("%1つ目の運用").arg(index_1based));
}

void OperationItemWidget::_repopulate_ops(const OptString& group_id) {
    // Clearing and refilling changes the current index several times; unblocked, each change would
    // reach on_op_changed and be written to the project.
    const QSignalBlocker block(op_combo_);
    op_combo_->clear();
    op_combo_->addItem(QStringLiteral("運用を選択"), QVariant());
    const Diagram* diagram = dialog_->project.diagram(dialog_->diagram_id);
    if (!diagram)
        return;
    auto add = [this, diagram](const QString& id) {
        const auto op = diagram->operations.find(id);
        // A group may name an operation the diagram doesn't have; such an identifier gets no
        // entry.
        if (op == diagram->operations.end())
            return;
        const QString number = op->second.operation_number;
        op_combo_->addItem(number.isEmpty() ? id : number, id);
    };
    // Without a group every operation of the diagram is offered, so one can be picked directly.
    if (group_id) {
        const auto g = diagram->operation_groups.find(*group_id);
        if (g != diagram->operation_groups.end())
            for (const QString& id : g->second.operations)
                add(id);
    } else {
        for (const auto& [id, op] : diagram->operations)
            add(id);
    }
    op_combo_->setCurrentIndex(0);
}

void OperationItemWidget::on_group_changed(int index) {
    _repopulate_ops(opt_from(group_combo_->itemData(index)));
    // The old operation need not be in the new group, so the row becomes unset. This has to happen
    // before the sync, which reads the row's operation.
    operation_id_.reset();
    dialog_->sync_operations_to_project();
}

void OperationItemWidget::on_op_changed(int index) {
    operation_id_ = opt_from(op_combo_->itemData(index));
    if (is_set(operation_id_)) {
        // An operation picked from the full list brings its group along in the first combo box.
        // Without the blocker, on_group_changed would run, refill the list and drop the operation
        // just chosen. The second combo box isn't refilled and keeps the full list.
        const OptString group =
            group_holding(dialog_->project.diagram(dialog_->diagram_id), operation_id_);
        if (group) {
            const QSignalBlocker block(group_combo_);
            group_combo_->setCurrentIndex(combo_index_of(group_combo_, group));
        }
    }
    dialog_->sync_operations_to_project();
}

void OperationItemWidget::on_reversed_toggled(bool checked) {
    formation_is_reversed_ = checked;
    dialog_->sync_operations_to_project();
}

void OperationItemWidget::on_delete_clicked() {
    dialog_->delete_item_widget(this);
}

// ---------------------------------------------------------------------------------------

DragDropListWidget::DragDropListWidget(OperationPickerDialog* dialog)
    : QListWidget(dialog), dialog_(dialog) {
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void DragDropListWidget::dropEvent(QDropEvent* event) {
    // The order matters: the first sync copies the widgets' values into the item data, the base
    // class moves the row, the rebuild gives a row without a widget a new one from that data and
    // renumbers all, and the last sync writes the new order. Dragging C to the top of A, B, C thus
    // stores C, A, B.
    dialog_->sync_operations_to_project();
    QListWidget::dropEvent(event);
    dialog_->rebuild_item_widgets();
    dialog_->sync_operations_to_project();
}

// ---------------------------------------------------------------------------------------

OperationPickerDialog::OperationPickerDialog(QWidget* parent, TimetableModel& model_,
                                             QString diagram_id_, QString route_id_,
                                             QString direction_, QString train_id_,
                                             OperationEditorOpener open_operation_editor)
    : QDialog(parent, Qt::Popup), model(model_), project(*model_.project),
      diagram_id(std::move(diagram_id_)), route_id(std::move(route_id_)),
      direction(std::move(direction_)), train_id(std::move(train_id_)),
      open_operation_editor_(std::move(open_operation_editor)) {
    // The model must have a project by now, as the initialisers above dereference it.
    setWindowTitle(QStringLiteral("担当運用選択"));
    setFixedSize(300, 360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(QStringLiteral("列車の担当運用(編成の前位側から)"), this));
    list_ = new DragDropListWidget(this);
    list_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(list_, 1);
    // Without an OK button the popup has no default button: Enter presses nothing.
    auto* add = new QPushButton(QStringLiteral("担当運用の追加"), this);
    add->setAutoDefault(false);
    layout->addWidget(add);
    auto* link = new QPushButton(QStringLiteral("運用の追加・編集"), this);
    link->setAutoDefault(false);
    make_link_button(link);
    layout->addWidget(link);
    connect(add, &QPushButton::clicked, this, &OperationPickerDialog::on_add_clicked);
    connect(link, &QPushButton::clicked, this, &OperationPickerDialog::on_editor_link_clicked);

    // Settled once: if the train has no entry in this diagram at opening, later syncs and the
    // clean-up at closing do nothing.
    has_d_train_ = d_train() != nullptr;
    // Rows are added without a sync, so merely opening the popup neither records a step nor
    // reports a change.
    if (const DiagramTrain* d = d_train())
        for (const OperationAssignment& entry : d->operations)
            add_item(entry.operation_id, entry.formation_is_reversed);
}

// Looked up on every use instead of being kept as a pointer, which could dangle once the project's
// data is changed elsewhere.
DiagramTrain* OperationPickerDialog::d_train() const {
    Route* route = project.route(route_id);
    return route ? route->diagram_train(diagram_id, direction, train_id) : nullptr;
}

// Null for a row out of range and for an item without a widget, which is how the rebuild and the
// sync recognise a row known only by its item data.
OperationItemWidget* OperationPickerDialog::item_widget(int row) const {
    QListWidgetItem* item = list_->item(row);
    return item ? qobject_cast<OperationItemWidget*>(list_->itemWidget(item)) : nullptr;
}

void OperationPickerDialog::add_item(const OptString& operation_id, bool reversed) {
    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(280, 120));
    // The item data is filled from the start, so the row can be rebuilt even before any sync.
    item->setData(OperationIdRole, to_variant(operation_id));
    item->setData(ReversedRole, reversed);
    // The item must be in the list before it can be given a widget. Afterwards count() is already
    // the new row's number counted from 1.
    list_->addItem(item);
    list_->setItemWidget(item,
                         new OperationItemWidget(this, list_->count(), operation_id, reversed));
}

void OperationPickerDialog::delete_item_widget(OperationItemWidget* widget) {
    for (int row = 0; row < list_->count(); ++row) {
        if (item_widget(row) == widget) {
            // The widget is running its own click handler: removeItemWidget leaves its
            // deletion to the event loop.
            QListWidgetItem* item = list_->item(row);
            widget->hide();
            list_->removeItemWidget(item);
            // takeItem hands the item over to the caller, so it has to be deleted here.
            delete list_->takeItem(row);
            break;
        }
    }
    // Renumbers the remaining rows: after the second of three is deleted, the third becomes
    // "2つ目の運用".
    rebuild_item_widgets();
    sync_operations_to_project();
}

void OperationPickerDialog::rebuild_item_widgets() {
    for (int row = 0; row < list_->count(); ++row) {
        if (OperationItemWidget* w = item_widget(row)) {
            // A row that still has its widget keeps it and only gets its new number.
            w->set_index(row + 1);
            continue;
        }
        QListWidgetItem* item = list_->item(row);
        item->setSizeHint(QSize(280, 110));
        const QVariant reversed = item->data(ReversedRole);
        list_->setItemWidget(
            item, new OperationItemWidget(this, row + 1, opt_from(item->data(OperationIdRole)),
                                          reversed.isValid() && reversed.toBool()));
    }
}

void OperationPickerDialog::sync_operations_to_project() {
    DiagramTrain* d = has_d_train_ ? d_train() : nullptr;
    if (!d)
        return;
    // Copied before the list is overwritten, because the recorded step needs both the old and the
    // new entries.
    const QList<OperationAssignment> old_entries = d->operations;
    QList<OperationAssignment> entries;
    bool any_set = false;
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        OperationAssignment entry;
        // The widget holds the latest values, so it is read first and the item data is brought up
        // to date from it. For a row without a widget the item data is the only source.
        if (const OperationItemWidget* w = item_widget(row)) {
            entry.operation_id = w->operation_id();
            entry.formation_is_reversed = w->formation_is_reversed();
            item->setData(OperationIdRole, to_variant(w->operation_id()));
            item->setData(ReversedRole, w->formation_is_reversed());
        } else {
            entry.operation_id = opt_from(item->data(OperationIdRole));
            const QVariant reversed = item->data(ReversedRole);
            entry.formation_is_reversed = reversed.isValid() && reversed.toBool();
        }
        any_set = any_set || is_set(entry.operation_id);
        entries.append(entry);
    }
    // An unchanged list stays as it is, members read from the file included.
    const bool changed = !same_entries(old_entries, entries);
    if (changed)
        d->operations = entries;
    // Choosing an operation makes a blank placeholder column a real train (not recorded).
    if (any_set)
        d->to_be_saved = true;

    // Recorded after the project was changed. Adding a blank row counts as well, since it makes
    // the list longer.
    if (changed)
        model.push_step({std::make_shared<ChangeTrainOperationEvent>(
            route_id, direction, train_id, diagram_id, old_entries, entries)});
    // Reported without a new step too, as to_be_saved may have been set above.
    model.report_change();
}

void OperationPickerDialog::remove_unset_entries() {
    DiagramTrain* d = has_d_train_ ? d_train() : nullptr;
    if (!d)
        return;
    // Blank rows are a state of the open popup only. Their removal is reported but not recorded as
    // a step, and with none to remove nothing is reported.
    const qsizetype removed = d->operations.removeIf(
        [](const OperationAssignment& entry) { return !is_set(entry.operation_id); });
    if (removed > 0)
        model.report_change();
}

void OperationPickerDialog::done(int result) {
    // Closing can pass through closeEvent, done or both, so each of them cleans up; a second run
    // finds no unset entries and reports nothing.
    remove_unset_entries();
    QDialog::done(result);
}

void OperationPickerDialog::closeEvent(QCloseEvent* event) {
    remove_unset_entries();
    QDialog::closeEvent(event);
}

void OperationPickerDialog::on_add_clicked() {
    // The new row starts without an operation and is removed on closing if none is chosen.
    add_item();
    sync_operations_to_project();
}

void OperationPickerDialog::on_editor_link_clicked() {
    // Closing first removes the unset entries before the editor opens. The editor gets this
    // popup's parent as its own, since the popup is no longer on screen.
    close();
    if (open_operation_editor_)
        open_operation_editor_(parentWidget(), diagram_id);
}

} // namespace tramola
