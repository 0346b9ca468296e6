/*
 * Creates and removes routes, keeping the route map and the order list in step.
 */
#include "route_edits.h"

namespace tramola {

void add_route(TramolaProject& project, const QString& route_id, const QString& route_name) {
    Route route;
    route.route_id = route_id;
    route.route_name = route_name;
    // Each listed diagram gets its empty record now, so a new route has a container for it from
    // the start.
    for (const QString& diagram_id : std::as_const(project.diagrams_order))
        route.trains_by_diagram.insert({diagram_id, RouteDiagramTrains()});
    project.routes.insert({route_id, std::move(route)});
    project.routes_order.append(route_id);
}

void delete_route(TramolaProject& project, const QString& route_id) {
    project.routes.erase(route_id);
    project.routes_order.removeAll(route_id);
}

} // namespace tramola
