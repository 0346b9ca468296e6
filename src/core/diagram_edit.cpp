/*
 * Adds, duplicates and deletes diagrams while keeping three places in step: the project's diagram
 * map with its order list, each route's train container per diagram, and the diagram lists held by
 * the master trains. Adding and duplicating both store the diagram first and then give every route
 * a container. Duplicating also filters out unsaved trains and registers the new diagram with the
 * masters of the saved ones. Deleting undoes all three.
 */
#include "diagram_edit.h"

namespace tramola {

namespace {

const char* const kDirections[] = {DIRECTION_OUTBOUND, DIRECTION_INBOUND};

// The saved trains of one direction, in column order; placeholder columns are dropped.
void keep_saved_trains(RouteDiagramTrains& copy, const QString& direction) {
    OrderedMap<DiagramTrain>& trains = copy.trains(direction);
    QStringList& order = copy.order(direction);
    QStringList kept;
    OrderedMap<DiagramTrain> rebuilt;
    // Rebuilding from the order list leaves map and list with the same trains in the same
    // sequence. An identifier without a train is dropped, and so is a train the list does not
    // name.
    for (const QString& id : order) {
        const auto found = trains.find(id);
        if (found == trains.end() || !found->second.to_be_saved)
            continue;
        kept.append(id);
        rebuilt.insert({id, found->second});
    }
    order = std::move(kept);
    trains = std::move(rebuilt);
}

void copy_route_trains(Route& route, const QString& source_id, const QString& diagram_id) {
    const RouteDiagramTrains* source = route.container(source_id);
    if (!source) {
        // Even a route without trains for the source gets a container, as it does in add_diagram.
        route.trains_by_diagram.insert_or_assign(diagram_id, RouteDiagramTrains{});
        return;
    }
    RouteDiagramTrains copy = *source;
    for (const char* direction : kDirections) {
        const QString dir = QString::fromLatin1(direction);
        keep_saved_trains(copy, dir);
        for (const auto& [id, train] : source->trains(dir)) {
            if (!train.to_be_saved)
                continue;
            MasterTrain* master = route.master_train(dir, id);
            // Master trains are shared between diagrams, not copied, so the new identifier is
            // added to the existing one, and only once.
            if (master && !master->_diagram_ids.contains(diagram_id))
                master->_diagram_ids.append(diagram_id);
        }
    }
    // Inserted last, because source points into this same map and is still read in the loop above.
    route.trains_by_diagram.insert_or_assign(diagram_id, std::move(copy));
}

// Stores a diagram under its new identifier and texts, at the end of diagrams_order.
void store_diagram(TramolaProject& project, Diagram diagram, const QString& diagram_id,
                   const QString& name, const QString& initial) {
    diagram.diagram_id = diagram_id;
    diagram.diagram_name = name;
    diagram.diagram_initial = initial;
    project.diagrams.insert_or_assign(diagram_id, std::move(diagram));
    // Appends without looking for an existing entry, so diagram_id must be new or it would be
    // listed twice.
    project.diagrams_order.append(diagram_id);
}

} // namespace

void add_diagram(TramolaProject& project, const QString& diagram_id, const QString& name,
                 const QString& initial) {
    store_diagram(project, Diagram{}, diagram_id, name, initial);
    for (auto it = project.routes.begin(); it != project.routes.end(); ++it)
        it.value().trains_by_diagram.insert_or_assign(diagram_id, RouteDiagramTrains{});
}

void duplicate_diagram(TramolaProject& project, const QString& source_id, const QString& diagram_id,
                       const QString& name, const QString& initial) {
    const Diagram* source = project.diagram(source_id);
    if (!source)
        return;
    // The diagram is passed by value, so it is copied before the map that source points into is
    // changed.
    store_diagram(project, *source, diagram_id, name, initial);
    for (auto it = project.routes.begin(); it != project.routes.end(); ++it)
        copy_route_trains(it.value(), source_id, diagram_id);
}

void delete_diagram(TramolaProject& project, const QString& diagram_id) {
    project.diagrams.erase(diagram_id);
    project.diagrams_order.removeAll(diagram_id);
    for (auto it = project.routes.begin(); it != project.routes.end(); ++it) {
        Route& route = it.value();
        route.trains_by_diagram.erase(diagram_id);
        // Goes through all masters of both directions, not just those with a train in the erased
        // container.
        for (const char* direction : kDirections) {
            OrderedMap<MasterTrain>& masters = route.master_trains(QString::fromLatin1(direction));
            for (auto m = masters.begin(); m != masters.end(); ++m)
                m.value()._diagram_ids.removeAll(diagram_id);
        }
    }
}

} // namespace tramola
