#pragma once

// What the grid's clicks and context menu run: the pickers, popups and train commands. Every
// TimetableView holds its own set, filled with default_timetable_actions(); the main window
// adds what only it can do (open_operation_editor) where it builds the grid page, and tests
// replace single entries. An empty entry makes its click or menu entry do nothing.

#include "core/project.h"

#include <QList>
#include <QModelIndex>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace tramola {

class TimetableModel;
class TimetableView;

struct TimetableActions {
    // Each picker runs modally with its top-left corner at `pos` (screen coordinates).
    // The list pickers return their choice (an identifier, or nullopt for "設定しない") when
    // accepted and nothing when cancelled.
    std::function<std::optional<OptString>(QWidget* parent, const TramolaProject& project,
                                           const OptString& current, const QPoint& pos)>
        pick_train_type;
    std::function<std::optional<OptString>(QWidget* parent, const Station& station,
                                           const OptString& current, const QPoint& pos)>
        pick_track;
    // The edited note when accepted.
    std::function<std::optional<QString>(QWidget* parent, const QString& note, const QPoint& pos)>
        edit_note;
    // True when accepted; the picker has then changed the project and recorded its step on
    // the model.
    std::function<bool(QWidget* parent, TimetableModel& model, const QString& train_id,
                       const QString& diagram_id, const QString& route_id, const QString& direction,
                       const QPoint& pos)>
        pick_diagrams;
    // The operation popup and the subsequent-train dialog record and report their changes.
    // The popup's link opens the operation editor through `open_operation_editor`.
    std::function<void(QWidget* parent, TimetableModel& model, const QString& diagram_id,
                       const QString& route_id, const QString& direction, const QString& train_id,
                       const QPoint& pos,
                       const std::function<void(QWidget*, const QString&)>& open_operation_editor)>
        pick_operations;
    std::function<void(QWidget* parent, TimetableModel& model, const QString& train_id,
                       const QString& diagram_id, const QString& route_id,
                       const QString& direction)>
        edit_subsequent_trains;

    // Opens the vehicle operation editor on a diagram; set by the main window.
    std::function<void(QWidget* parent, const QString& diagram_id)> open_operation_editor;

    // Train commands of the context menu, with the target columns ascending.
    std::function<void(TimetableModel& model, const QList<int>& columns, const QString& side)>
        add_empty_trains;
    std::function<void(TimetableModel& model, const QList<int>& columns)> duplicate_trains;
    // Asks the conditions (DuplicateTrainWithConditionsDialog) and duplicates when accepted.
    std::function<void(TimetableView& view, TimetableModel& model, const QList<int>& columns)>
        duplicate_trains_with_conditions;
    std::function<void(TimetableView& view, TimetableModel& model, const QList<int>& columns)>
        delete_trains;
    std::function<void(TimetableView& view, TimetableModel& model, const QModelIndex& index)>
        split_train_at_cell;

    // Runs the context menu at a screen position and returns the chosen entry (QMenu::exec).
    std::function<QAction*(QMenu& menu, const QPoint& global_pos)> run_menu;
};

// The pickers, popups, dialogs and train commands of the timetable layer.
TimetableActions default_timetable_actions();

} // namespace tramola
