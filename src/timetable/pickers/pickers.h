#pragma once

// The grid's simple pickers. Callers place them (top-left corner at the cell's bottom-left
// corner; the note popup 200 px above the cell) and run them with exec().

#include "core/project.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;

namespace tramola {

class TimetableModel;

// Popup list of train types; a click chooses. Result: selected_id (null = no type).
class TrainTypePicker : public QDialog {
    Q_OBJECT

public:
    TrainTypePicker(QWidget* parent, const TramolaProject& project,
                    const OptString& current_train_type_id = std::nullopt);

    OptString selected_id;
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_ = nullptr;
};

// Popup list of a station's tracks; a click chooses. Result: selected_id (null = no track).
class TrackPicker : public QDialog {
    Q_OBJECT

public:
    TrackPicker(QWidget* parent, const Station& station,
                const OptString& current_track_id = std::nullopt);

    OptString selected_id;
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_ = nullptr;
};

// Chooses the diagrams a train runs in. On OK it changes the project itself, records one
// undo step through the parent view's model and reports the change; the caller then
// rebuilds the grid with update_data.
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
