#pragma once

// The grid's simple pickers. Callers place them (top-left corner at the cell's bottom-left
// corner; the note popup 200 px above the cell) and run them with exec().

#include "core/project.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

namespace tramola {

class TimetableModel;

// A popup list in which a click chooses an entry; the chosen entry's value is in selected_id
// (null: the entry that chooses nothing). It opens on the entry of the current value.
class ListPickerPopup : public QDialog {
    Q_OBJECT

public:
    OptString selected_id;
    QListWidget* list() const { return list_; }

protected:
    ListPickerPopup(QWidget* parent, OptString current_id);

    // An entry `height` px high that chooses `value` (nullopt: nothing).
    QListWidgetItem* add_choice(const QString& text, const OptString& value, int height);
    // The current entry in view and the fixed size: `width` wide, each entry `row_height` px,
    // the whole at most `max_height`.
    void finish(int width, int row_height, int max_height);

    QListWidget* list_ = nullptr;

private:
    OptString current_id_;
    QListWidgetItem* current_ = nullptr;
};

// Popup list of train types; a click chooses. Result: selected_id (null = no type).
class TrainTypePicker : public ListPickerPopup {
    Q_OBJECT

public:
    TrainTypePicker(QWidget* parent, const TramolaProject& project,
                    const OptString& current_train_type_id = std::nullopt);
};

// Popup list of a station's tracks; a click chooses. Result: selected_id (null = no track).
class TrackPicker : public ListPickerPopup {
    Q_OBJECT

public:
    TrackPicker(QWidget* parent, const Station& station,
                const OptString& current_track_id = std::nullopt);
};

// Chooses the diagrams a train runs in. On OK it changes the project itself
// (set_train_diagrams), records one undo step through the parent view's model and reports
// the change; the caller then rebuilds the grid with update_data.
class DiagramPicker : public QDialog {
    Q_OBJECT

public:
    // Accepting records one step on `model` and reports the change.
    DiagramPicker(QWidget* parent, TimetableModel& model, QString train_id,
                  QString current_diagram_id, QString route_id, QString direction);

    TimetableModel& model;
    TramolaProject& project;
    QString train_id;
    QString current_diagram_id;
    QString route_id;
    QString direction;

    QCheckBox* check_box(const QString& diagram_id) const { return checks_.value(diagram_id); }

public Q_SLOTS:
    void accept() override;

private:
    void select_all();

    QHash<QString, QCheckBox*> checks_;
};

// Popup editor of a train's note.
class NotePopup : public QDialog {
    Q_OBJECT

public:
    NotePopup(QWidget* parent, const QString& initial_text);

    QString get_text() const;
    QPlainTextEdit* editor() const { return edit_; }

private:
    QPlainTextEdit* edit_ = nullptr;
};

} // namespace tramola
