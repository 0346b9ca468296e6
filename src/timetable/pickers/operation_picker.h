#pragma once

// The popup that edits which vehicle operations run one train in one diagram. Every change
// is written at once and recorded as one undo step; unset entries are dropped when it closes.

#include "core/project.h"

#include <QDialog>
#include <QListWidget>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace tramola {

class OperationPickerDialog;
class TimetableModel;

// One entry: group, operation, reversed formation and its delete link.
class OperationItemWidget : public QWidget {
    Q_OBJECT

public:
    OperationItemWidget(OperationPickerDialog* dialog, int index_1based,
                        OptString operation_id = std::nullopt, bool formation_is_reversed = false);

    void set_index(int index_1based);

    // The entry as chosen: the operation (none until one is chosen) and its formation.
    const OptString& operation_id() const { return operation_id_; }
    bool formation_is_reversed() const { return formation_is_reversed_; }

    QGroupBox* group_box() const { return group_box_; }
    QComboBox* group_combo() const { return group_combo_; }
    QComboBox* op_combo() const { return op_combo_; }
    QCheckBox* reversed_cb() const { return reversed_cb_; }
    QPushButton* del_btn() const { return del_btn_; }

private:
    void _repopulate_ops(const OptString& group_id);
    void on_group_changed(int index);
    void on_op_changed(int index);
    void on_reversed_toggled(bool checked);
    void on_delete_clicked();

    OperationPickerDialog* dialog_;
    OptString operation_id_;
    bool formation_is_reversed_;

    QGroupBox* group_box_ = nullptr;
    QComboBox* group_combo_ = nullptr;
    QComboBox* op_combo_ = nullptr;
    QCheckBox* reversed_cb_ = nullptr;
    QPushButton* del_btn_ = nullptr;
};

// The entry list; rows are reordered by internal drag and drop.
class DragDropListWidget : public QListWidget {
    Q_OBJECT

public:
    explicit DragDropListWidget(OperationPickerDialog* dialog);

protected:
    void dropEvent(QDropEvent* event) override;

private:
    OperationPickerDialog* dialog_;
};

class OperationPickerDialog : public QDialog {
    Q_OBJECT

public:
    // Row data roles of the entry list.
    static constexpr int OperationIdRole = Qt::UserRole;
    static constexpr int ReversedRole = Qt::UserRole + 1;

    // Opens the vehicle operation editor on a diagram (the main window's, given through the
    // grid's actions). Without it the link only closes the popup.
    using OperationEditorOpener = std::function<void(QWidget* parent, const QString& diagram_id)>;

    // Every change is recorded on `model` and reported.
    OperationPickerDialog(QWidget* parent, TimetableModel& model, QString diagram_id,
                          QString route_id, QString direction, QString train_id,
                          OperationEditorOpener open_operation_editor = {});

    TimetableModel& model;
    TramolaProject& project;
    QString diagram_id;
    QString route_id;
    QString direction;
    QString train_id;

    // The train's record in the diagram; null when it has none (looked up afresh, since the
    // project's maps may move their values).
    DiagramTrain* d_train() const;

    void add_item(const OptString& operation_id = std::nullopt, bool reversed = false);
    void delete_item_widget(OperationItemWidget* widget);
    void rebuild_item_widgets();
    void sync_operations_to_project();

    DragDropListWidget* list() const { return list_; }
    OperationItemWidget* item_widget(int row) const;

public Q_SLOTS:
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void on_add_clicked();
    void on_editor_link_clicked();
    // Drops unset entries from the record; reports when any went. Not an undo step.
    void remove_unset_entries();

    OperationEditorOpener open_operation_editor_;
    bool has_d_train_ = false;
    DragDropListWidget* list_ = nullptr;
};

} // namespace tramola
