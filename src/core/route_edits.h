#pragma once

// Adding and deleting routes, as the route editor does it: the project changes in place and
// nothing is recorded for undo.

#include "project.h"

namespace tramola {

// A new empty route with one empty per-diagram record per diagram, at the end of the order.
void add_route(TramolaProject& project, const QString& route_id, const QString& route_name);
// Removes the route with its trains, and every mention of it in the order.
void delete_route(TramolaProject& project, const QString& route_id);

} // namespace tramola
