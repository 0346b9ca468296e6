#pragma once

// The grid reaches its pickers, popups and train commands through these hooks, so that the
// model, view and delegate don't depend on the dialogs. timetable_hooks() starts out filled
// with them (dialog_hooks.cpp); tests replace single hooks. An empty hook makes its menu entry
// or click do nothing.

#include "core/project.h"

#include <QList>
#include <QModelIndex>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tramola {

class TimetableModel;
class TimetableView;

struct TimetableHooks {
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
    // True when accepted; the picker has then changed the project and recorded its step.
    std::function<bool(QWidget* parent, TramolaProject& project, const QString& train_id,
                       const QString& diagram_id, const QString& route_id, const QString& direction,
                       const QPoint& pos)>
        pick_diagrams;
    // The operation popup and the subsequent-train dialog record and report their changes.
    std::function<void(QWidget* parent, TramolaProject& project, const QString& diagram_id,
                       const QString& route_id, const QString& direction, const QString& train_id,
                       const QPoint& pos)>
        pick_operations;
    std::function<void(QWidget* parent, TramolaProject& project, const QString& train_id,
                       const QString& diagram_id, const QString& route_id,
                       const QString& direction)>
        edit_subsequent_trains;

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
};

TimetableHooks& timetable_hooks();

} // namespace tramola
