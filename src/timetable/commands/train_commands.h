#pragma once

// The grid's train commands. Each one asks what it must, makes its change with the edits of
// core/train_edits.h, records their events as one undo step, rebuilds the grid and reports
// the change through the model's dataChanged; when it returns early (nothing to do, a
// refusal, the user's No) it changes nothing.

#include <QList>
#include <QModelIndex>
#include <QString>

#include <optional>

class QWidget;

namespace tramola {

class TimetableModel;

// Inserts one blank train per given column: at the leftmost column for "left", after the
// rightmost one otherwise.
void add_empty_trains(TimetableModel& model, const QList<int>& columns, const QString& side);

// Copies the trains of the columns, `offset_minutes` later, optionally with the trains that
// continue them, renumbered, and repeated while the copies start no later than
// `repeat_until_seconds`.
void duplicate_trains(TimetableModel& model, const QList<int>& columns, int offset_minutes = 0,
                      bool duplicate_subsequent = false, int train_num_inc = 0,
                      int named_num_inc = 0, std::optional<int> repeat_until_seconds = {});

// Splits the train of the index's column in two at the station of the index's row; asks
// first and refuses cells without a time and the first and last timed stations.
void split_train_at_cell(QWidget* parent, TimetableModel& model, const QModelIndex& index);

// Deletes the saved trains of the columns from the current diagram, or from every diagram
// when the user says so.
void delete_trains(QWidget* parent, TimetableModel& model, const QList<int>& columns);

void add_empty_train(TimetableModel& model, int column, const QString& side);
void duplicate_train(TimetableModel& model, int column, int offset_minutes = 0,
                     bool duplicate_subsequent = false);
void delete_train(QWidget* parent, TimetableModel& model, int column);

} // namespace tramola
