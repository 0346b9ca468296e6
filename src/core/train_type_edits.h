#pragma once

// Adding, duplicating and deleting train types, as the train-type editor does it: the project
// changes in place and nothing is recorded for undo.

#include "project.h"

namespace tramola {

// Adds a type with the new-type defaults (texts trimmed, an empty nickname as null) at the end
// of the order; returns its identifier.
QString add_train_type(TramolaProject& project, const QString& name, const QString& nickname,
                       const QString& short_name);
// Appends a copy of the type (every member, unknown ones included) named "(コピー) " + its
// name; returns the copy's identifier, or an empty text when the type does not exist.
QString duplicate_train_type(TramolaProject& project, const QString& train_type_id);
// Removes the type; every master train of every route that had it loses its type.
void delete_train_type(TramolaProject& project, const QString& train_type_id);

} // namespace tramola
