#pragma once

// Adding, duplicating and deleting diagrams with everything that hangs on them. The callers
// have checked the identifiers; texts are stored as given (the dialogs trim them).

#include "project.h"

namespace tramola {

// A new diagram with the standard colour and no operations, appended to diagrams_order;
// every route gets an empty container for it.
void add_diagram(TramolaProject& project, const QString& diagram_id, const QString& name,
                 const QString& initial);

// A copy of the source diagram (colour, vehicle operations, groups, unknown members) under a
// new identifier and texts. In every route the source's saved trains are copied in their
// column order, placeholders left out, and their shared master trains list the new diagram.
// Does nothing when the source is missing.
void duplicate_diagram(TramolaProject& project, const QString& source_id, const QString& diagram_id,
                       const QString& name, const QString& initial);

// Removes the diagram with its operations, its place in diagrams_order, its container in
// every route and its place in every master train's _diagram_ids. Trains left in no diagram
// stay in memory and are not written at the next save; date exceptions and calendar
// periods naming it are kept.
void delete_diagram(TramolaProject& project, const QString& diagram_id);

} // namespace tramola
