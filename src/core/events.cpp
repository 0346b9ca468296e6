/*
 * Carries out, reverses and checks single edits to trains, their stops and the temporary stablings
 * of vehicle operations. An event keeps identifiers and copies of the values before or after the
 * edit, and looks the records up again at each call instead of holding pointers. The validate
 * methods throw HistoryExecutionError when something the edit relies on is gone or different; undo
 * and redo mostly just do nothing then, so validation has to come first. Stored list indexes fit
 * only the state directly before or after the edit, so events must be undone in reverse order and
 * redone in their original order.
 */
#include "events.h"

#include "records.h"
#include "train_edits.h"

#include <algorithm>

namespace tramola {

namespace {

// What a failed check found missing or changed; it selects the subject of the message, not the
// exception type.
enum class Check { Route, Diagram, Train, Station, Operation };

// Joins a subject and an ending: Check::Train gives 列車情報 followed by the sentence for undo or for
// redo. A new enumerator needs its own case, or the message starts without a subject.
QString check_message(Check check, bool for_undo) {
    QString subject;
    switch (check) {
    case Check::Route:
        subject = QStringLiteral("運行系統情報");
        break;
    case Check::Diagram:
        subject = QStringLiteral("運転ダイヤ情報");
        break;
    case Check::Train:
        subject = QStringLiteral("列車情報");
        break;
    case Check::Station:
        subject = QStringLiteral("駅情報");
        break;
    case Check::Operation:
        subject = QStringLiteral("車両運用情報");
        break;
    }
    return subject +
           (for_undo ? QStringLiteral("が変更されたためこれ以上操作を元に戻すことができません")
                     : QStringLiteral("が変更されたためこれ以上操作をやり直すことができません"));
}

// Every failed check in these events leaves through here, so a validate method stops at its first
// failure and the order of its checks decides which message the user sees.
[[noreturn]] void fail(Check check, bool for_undo) {
    throw HistoryExecutionError(check_message(check, for_undo));
}

// Putting at an index: at or past the end appends, otherwise inserts before the element
// there. A negative index counts from the end, as a list insertion of the original does.
template <class List, class T> void put_at(List& list, int index, const T& value) {
    // With four elements, index 7 appends, -1 becomes 3 and inserts before the last element, and
    // -9 is raised to 0.
    const qsizetype size = list.size();
    qsizetype at = index;
    if (at < 0)
        at = std::max<qsizetype>(0, at + size);
    if (at >= size)
        list.append(value);
    else
        list.insert(at, value);
}

// Removing at an index: only when 0 <= index < length.
template <class List> void remove_at(List& list, int index) {
    if (index >= 0 && index < list.size())
        list.removeAt(index);
}

// Optionals are compared, so an empty stop_idx removes the stops that have no index. The stop map
// is not rebuilt here; the caller does that once its own changes to the list are done.
void drop_stops_at(MasterTrain& master, const OptInt& stop_idx) {
    master.stops.removeIf([&](const Stop& s) { return s.stop_idx == stop_idx; });
}

} // namespace

// utf8_ is built from message_ because the parameter has already been moved from. This relies on
// message_ being declared before utf8_ in the class, since members are initialised in declaration
// order.
HistoryExecutionError::HistoryExecutionError(QString message)
    : message_(std::move(message)), utf8_(message_.toUtf8()) {}

// An event that does not override these accepts the project in whatever state it is.
void HistoryEvent::validate_undo(TramolaProject&) {}
void HistoryEvent::validate_redo(TramolaProject&) {}

// ---------------------------------------------------------------------------------------
// BaseEvent

BaseEvent::BaseEvent(QString route_id_, QString direction_, QString train_id_)
    : route_id(std::move(route_id_)), direction(std::move(direction_)),
      train_id(std::move(train_id_)) {}

// Any direction that is not inbound counts as outbound.
QString BaseEvent::train_key() const {
    return is_inbound(direction) ? QStringLiteral("inbound_trains")
                                 : QStringLiteral("outbound_trains");
}

// For an outbound train this gives outbound_trains_order.
QString BaseEvent::order_key() const {
    return train_key() + QStringLiteral("_order");
}

void BaseEvent::_validate_route(const TramolaProject& project, bool for_undo) const {
    if (!project.routes.contains(route_id))
        fail(Check::Route, for_undo);
}

// The diagram is a parameter because the base holds only route, direction and train; events tied
// to a diagram pass their own.
void BaseEvent::_validate_diagram(const TramolaProject& project, const QString& diagram_id,
                                  bool for_undo) const {
    if (!project.diagrams.contains(diagram_id))
        fail(Check::Diagram, for_undo);
}

// Looks for the master record, not for a record in a diagram: a train that has left the event's
// diagram still passes, and an edit of its diagram record then changes nothing. A missing route is
// reported as a train problem here, which is why callers check the route first.
void BaseEvent::_validate_train(const TramolaProject& project, bool for_undo) const {
    const Route* route = project.route(route_id);
    if (!route || !route->master_trains(direction).contains(train_id))
        fail(Check::Train, for_undo);
}

// For a stop that is about to be written: its station must still exist, unless the stop names
// none, and the position must not be held by a different stop.
void BaseEvent::_validate_stop(const TramolaProject& project, const Stop& stop,
                               const OptInt& stop_idx, bool for_undo) const {
    if (!stop.station_id.isEmpty() && !project.stations.contains(stop.station_id))
        fail(Check::Station, for_undo);
    _validate_stop_position(project, stop, stop_idx, for_undo);
}

// Fails only on a contradiction. If the event's stop has index 3 at one station and the train now
// has index 3 at another station or segment, the check throws; a missing route, a missing train or
// a free position passes.
void BaseEvent::_validate_stop_position(const TramolaProject& project, const Stop& stop,
                                        const OptInt& stop_idx, bool for_undo) const {
    const Route* route = project.route(route_id);
    if (!route)
        return;
    const auto& masters = route->master_trains(direction);
    auto it = masters.find(train_id);
    if (it == masters.end())
        return;
    for (const Stop& s : it->second.stops) {
        if (s.stop_idx == stop_idx &&
            (s.segment_id != stop.segment_id || s.station_id != stop.station_id))
            fail(Check::Station, for_undo);
    }
}

// This and the next three lookups give null for a missing record, and undo and redo test for that.
// The pointers lead into the project itself, so writing through them is the edit.
Route* BaseEvent::_route(TramolaProject& project) const {
    return project.route(route_id);
}

MasterTrain* BaseEvent::_master(TramolaProject& project) const {
    Route* route = _route(project);
    return route ? route->master_train(direction, train_id) : nullptr;
}

RouteDiagramTrains* BaseEvent::_container(TramolaProject& project,
                                          const QString& diagram_id) const {
    Route* route = _route(project);
    return route ? route->container(diagram_id) : nullptr;
}

DiagramTrain* BaseEvent::_diagram_record(TramolaProject& project, const QString& diagram_id) const {
    Route* route = _route(project);
    return route ? route->diagram_train(diagram_id, direction, train_id) : nullptr;
}

namespace {

// The column order and the record map must name the same trains, so both are changed together. An
// identifier left in the order alone would be a column without a record.
void take_diagram_record(RouteDiagramTrains& container, const QString& direction,
                         const QString& train_id) {
    container.order(direction).removeOne(train_id);
    container.trains(direction).erase(train_id);
}

} // namespace

// The checks of an event on a train's record in one diagram (R, D, T) and on its master
// record (R, T), the same before undo and before redo.
#define TRAMOLA_DIAGRAM_CHECKS(Class)                                                              \
    void Class::validate_undo(TramolaProject& project) {                                           \
        _validate_route(project, true);                                                            \
        _validate_diagram(project, diagram_id, true);                                              \
        _validate_train(project, true);                                                            \
    }                                                                                              \
    void Class::validate_redo(TramolaProject& project) {                                           \
        _validate_route(project, false);                                                           \
        _validate_diagram(project, diagram_id, false);                                             \
        _validate_train(project, false);                                                           \
    }

// For events that change only the master record and therefore carry no diagram_id.
#define TRAMOLA_MASTER_CHECKS(Class)                                                               \
    void Class::validate_undo(TramolaProject& project) {                                           \
        _validate_route(project, true);                                                            \
        _validate_train(project, true);                                                            \
    }                                                                                              \
    void Class::validate_redo(TramolaProject& project) {                                           \
        _validate_route(project, false);                                                           \
        _validate_train(project, false);                                                           \
    }

// ---------------------------------------------------------------------------------------
// AddTrainEvent

AddTrainEvent::AddTrainEvent(QString route_id_, QString direction_, QString train_id_,
                             QString diagram_id_, int index_, DiagramTrain d_train_,
                             MasterTrain m_train_)
    : BaseEvent(std::move(route_id_), std::move(direction_), std::move(train_id_)),
      diagram_id(std::move(diagram_id_)), index(index_), d_train(std::move(d_train_)),
      m_train(std::move(m_train_)) {}

// Undo takes the train away, so it has to be there still.
void AddTrainEvent::validate_undo(TramolaProject& project) {
    _validate_route(project, true);
    _validate_diagram(project, diagram_id, true);
    _validate_train(project, true);
}

// The train is not checked: after an undo its master record is gone, and redo makes it again from
// m_train.
void AddTrainEvent::validate_redo(TramolaProject& project) {
    _validate_route(project, false);
    _validate_diagram(project, diagram_id, false);
}

// Writes copies of the stored records, so the event can be undone and redone repeatedly.
void AddTrainEvent::redo(TramolaProject& project) {
    Route* route = _route(project);
    if (!route)
        return;
    RouteDiagramTrains& container = route->container_made(diagram_id);
    container.trains(direction).insert_or_assign(train_id, d_train);
    MasterTrain& master = route->master_trains(direction)[train_id];
    master = m_train;
    // Wherever these events replace or edit a master record's stops, the map is refreshed
    // afterwards, so that it does not go on describing the previous list.
    master.refresh_stop_map();
    // The order is not searched for the identifier first; running redo while the train is already
    // in the diagram would list it twice.
    put_at(container.order(direction), index, train_id);
}

// Clears only the event's own diagram and then erases the master record. The train must be in no
// other diagram by then, which undoing later events first brings about.
void AddTrainEvent::undo(TramolaProject& project) {
    Route* route = _route(project);
    if (!route)
        return;
    if (RouteDiagramTrains* container = _container(project, diagram_id))
        take_diagram_record(*container, direction, train_id);
    route->master_trains(direction).erase(train_id);
}

// ---------------------------------------------------------------------------------------
// RemoveTrainEvent

RemoveTrainEvent::RemoveTrainEvent(QString route_id_, QString direction_, QString train_id_,
                                   DiagramTrainsByDiagram d_trains_by_diagram_,
                                   MasterTrain m_train_)
    : BaseEvent(std::move(route_id_), std::move(direction_), std::move(train_id_)),
      d_trains_by_diagram(std::move(d_trains_by_diagram_)), m_train(std::move(m_train_)) {}

// The route is enough here: undo puts the master record back itself and asks the route for each
// container it needs.
void RemoveTrainEvent::validate_undo(TramolaProject& project) {
    _validate_route(project, true);
}

// Redo passes over diagrams without a container, so they are not checked either.
void RemoveTrainEvent::validate_redo(TramolaProject& project) {
    _validate_route(project, false);
}

// Only diagrams listed in d_trains_by_diagram are cleared before the shared master record goes.
// The map therefore has to cover each diagram the train is in, or a record would stay behind
// without its master.
void RemoveTrainEvent::redo(TramolaProject& project) {
    Route* route = _route(project);
    if (!route)
        return;
    for (const auto& [diagram_id, entry] : d_trains_by_diagram) {
        if (RouteDiagramTrains* container = _container(project, diagram_id))
            take_diagram_record(*container, direction, train_id);
    }
    route->master_trains(direction).erase(train_id);
}

void RemoveTrainEvent::undo(TramolaProject& project) {
    Route* route = _route(project);
    if (!route)
        return;
    // Indexing creates the entry that redo erased; the stored copy then fills it.
    MasterTrain& master = route->master_trains(direction)[train_id];
    master = m_train;
    master.refresh_stop_map();
    // Each entry pairs the train's column index with its record in that diagram: an index of 2
    // puts the identifier back before the column now at 2, or at the end of a shorter order.
    for (const auto& [diagram_id, entry] : d_trains_by_diagram) {
        RouteDiagramTrains& container = route->container_made(diagram_id);
        container.trains(direction).insert_or_assign(train_id, entry.second);
        QStringList& order = container.order(direction);
        // The record is written in any case, but an identifier already in the order keeps its
        // place and is not listed twice.
        if (!order.contains(train_id))
            put_at(order, entry.first, train_id);
    }
}

// ---------------------------------------------------------------------------------------
// ReorderTrainsEvent

ReorderTrainsEvent::ReorderTrainsEvent(QString route_id_, QString direction_, QString train_id_,
                                       QString diagram_id_, int old_index_, int new_index_,
                                       QStringList converted_train_ids_)
    : BaseEvent(std::move(route_id_), std::move(direction_), std::move(train_id_)),
      diagram_id(std::move(diagram_id_)), old_index(old_index_), new_index(new_index_),
      converted_train_ids(std::move(converted_train_ids_)) {}

// Reordering needs the route, the diagram and the moved train. The trains in converted_train_ids
// are not checked; those that are gone are skipped when the flags are set.
TRAMOLA_DIAGRAM_CHECKS(ReorderTrainsEvent)

namespace {

// The target index counts in the list without the moved train. Moving A in A B C D from 0 to 2
// leaves B C D and gives B C A D; moving it from 2 to 0 restores A B C D. Swapping the two indexes
// is therefore an exact inverse.
void move_and_flag(RouteDiagramTrains& container, const QString& direction, const QString& train_id,
                   int from, int to, const QStringList& converted, bool to_be_saved) {
    QStringList& order = container.order(direction);
    // If another train now stands at the old place, the order is left alone, but the flags below
    // are still set.
    if (from >= 0 && from < order.size() && order.at(from) == train_id) {
        order.removeAt(from);
        put_at(order, to, train_id);
    }
    auto& trains = container.trains(direction);
    // Undo sets the flag to false for all of these trains, so the list may hold only those whose
    // to_be_saved was false before the reorder.
    for (const QString& id : converted) {
        auto it = trains.find(id);
        if (it != trains.end())
            it.value().to_be_saved = to_be_saved;
    }
}

} // namespace

// The move also turns the converted trains into ones to be saved; undo takes back both effects.
void ReorderTrainsEvent::redo(TramolaProject& project) {
    if (RouteDiagramTrains* container = _container(project, diagram_id))
        move_and_flag(*container, direction, train_id, old_index, new_index, converted_train_ids,
                      true);
}

void ReorderTrainsEvent::undo(TramolaProject& project) {
    if (RouteDiagramTrains* container = _container(project, diagram_id))
        move_and_flag(*container, direction, train_id, new_index, old_index, converted_train_ids,
                      false);
}

// ---------------------------------------------------------------------------------------
// AddTrainDiagramEvent / RemoveTrainDiagramEvent

TrainDiagramMembershipEvent::TrainDiagramMembershipEvent(QString route_id_, QString direction_,
                                                         QString train_id_, QString diagram_id_,
                                                         int index_, DiagramTrain d_train_)
    : BaseEvent(std::move(route_id_), std::move(direction_), std::move(train_id_)),
      diagram_id(std::move(diagram_id_)), index(index_), d_train(std::move(d_train_)) {}

// Adding and removing share these checks. The train needs its master record even while it has no
// record in the diagram, because only its membership changes.
TRAMOLA_DIAGRAM_CHECKS(TrainDiagramMembershipEvent)

void TrainDiagramMembershipEvent::_put(TramolaProject& project) const {
    Route* route = _route(project);
    if (!route)
        return;
    // The container is requested from the route by container_made, not by the lookup that may give
    // null, because the record must have somewhere to go.
    RouteDiagramTrains& container = route->container_made(diagram_id);
    container.trains(direction).insert_or_assign(train_id, d_train);
    put_at(container.order(direction), index, train_id);
    // The master record keeps its own list of diagrams, which must agree with the containers;
    // _take removes the entry again.
    if (MasterTrain* master = _master(project))
        add_diagram_id(project, *master, diagram_id);
}

// The master record stays even when this was the train's last diagram, so that _put can find it
// and list the diagram again.
void TrainDiagramMembershipEvent::_take(TramolaProject& project) const {
    if (RouteDiagramTrains* container = _container(project, diagram_id))
        take_diagram_record(*container, direction, train_id);
    if (MasterTrain* master = _master(project))
        remove_diagram_id(*master, diagram_id);
}

// ---------------------------------------------------------------------------------------
// AddTrainOperationEvent / RemoveTrainOperationEvent

TrainOperationListEvent::TrainOperationListEvent(QString route_id_, QString direction_,
                                                 QString train_id_, QString diagram_id_, int index_,
                                                 OperationAssignment operation_)
    : BaseEvent(std::move(route_id_), std::move(direction_), std::move(train_id_)),
      diagram_id(std::move(diagram_id_)), index(index_), operation(std::move(operation_)) {}

TRAMOLA_DIAGRAM_CHECKS(TrainOperationListEvent)

EventScope TrainOperationListEvent::scope() const {
    EventScope touched = train_scope(diagram_id);
    // An assignment may name no operation; the scope then covers the train alone.
    if (operation.operation_id)
        touched.operation_ids.append(*operation.operation_id);
    return touched;
}

// Inserts at the stored position, so later assignments move back by one; _take at the same index
// closes the gap again.
void TrainOperationListEvent::_put(TramolaProject& project) const {
    if (DiagramTrain* record = _diagram_record(project, diagram_id))
        put_at(record->operations, index, operation);
}

// Removes by position without comparing the assignment, so the list must be as it was right after
// the matching insertion.
void TrainOperationListEvent::_take(TramolaProject& project) const {
    if (DiagramTrain* record = _diagram_record(project, diagram_id))
        remove_at(record->operations, index);
}

// ---------------------------------------------------------------------------------------
// Changes of a diagram record's members

// A change of one member of a train's record in a diagram: redo writes the new value,
// undo the old one.
#define TRAMOLA_DIAGRAM_CHANGE(Class, Type, member, old_member, new_member)                        \
    Class::Class(QString route_id_, QString direction_, QString train_id_, QString diagram_id_,    \
                 Type old_value_, Type new_value_)                                                 \
        : BaseEvent(std::move(route_id_), std::move(direction_), std::move(train_id_)),            \
          diagram_id(std::move(diagram_id_)), old_member(std::move(old_value_)),                   \
          new_member(std::move(new_value_)) {}                                                     \
    TRAMOLA_DIAGRAM_CHECKS(Class)                                                                  \
    void Class::redo(TramolaProject& project) {                                                    \
        if (DiagramTrain* record = _diagram_record(project, diagram_id))                           \
            record->member = new_member;                                                           \
    }                                                                                              \
    void Class::undo(TramolaProject& project) {                                                    \
        if (DiagramTrain* record = _diagram_record(project, diagram_id))                           \
            record->member = old_member;                                                           \
    }

// The third argument is the member of DiagramTrain that gets written, the last two are the event's
// own members with the old and new value. Lists are replaced as a whole, so undo brings back their
// order and length too. The current value is not compared with the stored one before it is
// overwritten.
TRAMOLA_DIAGRAM_CHANGE(ChangeTrainOperationEvent, QList<OperationAssignment>, operations,
                       old_operations, new_operations)
TRAMOLA_DIAGRAM_CHANGE(ChangeTrainCarCountEvent, OptInt, car_count, old_value, new_value)
TRAMOLA_DIAGRAM_CHANGE(ChangeTrainDestinationEvent, OptString, destination, old_value, new_value)
TRAMOLA_DIAGRAM_CHANGE(ChangeSubsequentTrainEvent, QList<SubsequentTrainLink>, subsequent_trains,
                       old_subsequent_trains, new_subsequent_trains)

EventScope ChangeTrainOperationEvent::scope() const {
    EventScope touched = train_scope(diagram_id, EventScope::Kind::TrainOperations);
    // Both lists count, because an operation that loses the train is affected as much as one that
    // gains it. Going from a, b to b, c appends a, b, b, c; repeats are not filtered out here.
    for (const auto* list : {&old_operations, &new_operations})
        for (const OperationAssignment& a : *list)
            if (a.operation_id)
                touched.operation_ids.append(*a.operation_id);
    return touched;
}

#undef TRAMOLA_DIAGRAM_CHANGE

// ---------------------------------------------------------------------------------------
// Changes of a master record's members

#define TRAMOLA_MASTER_CHANGE(Class, Type, member)                                                 \
    Class::Class(QString route_id_, QString direction_, QString train_id_, Type old_value_,        \
                 Type new_value_)                                                                  \
        : BaseEvent(std::move(route_id_), std::move(direction_), std::move(train_id_)),            \
          old_value(std::move(old_value_)), new_value(std::move(new_value_)) {}                    \
    TRAMOLA_MASTER_CHECKS(Class)                                                                   \
    void Class::redo(TramolaProject& project) {                                                    \
        if (MasterTrain* master = _master(project))                                                \
            master->member = new_value;                                                            \
    }                                                                                              \
    void Class::undo(TramolaProject& project) {                                                    \
        if (MasterTrain* master = _master(project))                                                \
            master->member = old_value;                                                            \
    }

// These values live in the master record, which a train's diagrams share, so one change applies to
// all of them and no diagram is checked. The type and the named number are optional, and undo can
// set them back to empty.
TRAMOLA_MASTER_CHANGE(ChangeTrainNumberEvent, QString, train_number)
TRAMOLA_MASTER_CHANGE(ChangeTrainTypeEvent, OptString, train_type_id)
TRAMOLA_MASTER_CHANGE(ChangeTrainNamedNumberEvent, OptInt, named_train_number)
TRAMOLA_MASTER_CHANGE(ChangeTrainNoteEvent, QString, note)

#undef TRAMOLA_MASTER_CHANGE

// ---------------------------------------------------------------------------------------
// Stops

TrainStopListEvent::TrainStopListEvent(QString route_id_, QString direction_, QString train_id_,
                                       int index_, Stop stop_)
    : BaseEvent(std::move(route_id_), std::move(direction_), std::move(train_id_)), index(index_),
      stop(std::move(stop_)) {}

// The place follows from stop_idx, not from the event's index: putting 3 into stops 0, 2, 5 first
// gives 0, 2, 5, 3 and after sorting 0, 2, 3, 5.
void TrainStopListEvent::_put(TramolaProject& project) const {
    MasterTrain* master = _master(project);
    if (!master)
        return;
    // Clearing the position first keeps it to one stop; otherwise putting a stop where one exists
    // would leave two with the same index.
    drop_stops_at(*master, stop.stop_idx);
    master->stops.append(stop);
    // Stops without an index sort as 0. The stable sort keeps stops that compare equal in the
    // order they had.
    std::stable_sort(master->stops.begin(), master->stops.end(), [](const Stop& a, const Stop& b) {
        return a.stop_idx.value_or(0) < b.stop_idx.value_or(0);
    });
    master->refresh_stop_map();
}

// Removes whatever stop has this index, without looking at its station; the position check in the
// validate methods is what notices a different stop there.
void TrainStopListEvent::_take(TramolaProject& project) const {
    MasterTrain* master = _master(project);
    if (!master)
        return;
    drop_stops_at(*master, stop.stop_idx);
    master->refresh_stop_map();
}

// Undo only removes the stop, so its station may be gone already; what matters is that the
// position does not hold a different stop.
void AddTrainStopEvent::validate_undo(TramolaProject& project) {
    _validate_route(project, true);
    _validate_stop_position(project, stop, stop.stop_idx, true);
}

// Redo writes the stop again and therefore also needs its station to exist.
void AddTrainStopEvent::validate_redo(TramolaProject& project) {
    _validate_route(project, false);
    _validate_stop(project, stop, stop.stop_idx, false);
}

// The mirror image of adding: here undo is the side that writes the stop, so it gets the full
// check with the station.
void RemoveTrainStopEvent::validate_undo(TramolaProject& project) {
    _validate_route(project, true);
    _validate_stop(project, stop, stop.stop_idx, true);
}

// Redo removes the stop again, so the position check is enough.
void RemoveTrainStopEvent::validate_redo(TramolaProject& project) {
    _validate_route(project, false);
    _validate_stop_position(project, stop, stop.stop_idx, false);
}

// stop_idx is kept apart from the two stops because it is the key by which both directions find
// the stop to replace.
ChangeTrainStopEvent::ChangeTrainStopEvent(QString route_id_, QString direction_, QString train_id_,
                                           OptInt stop_idx_, Stop old_stop_, Stop new_stop_)
    : BaseEvent(std::move(route_id_), std::move(direction_), std::move(train_id_)),
      stop_idx(stop_idx_), old_stop(std::move(old_stop_)), new_stop(std::move(new_stop_)) {}

// Checks the stop that undo will write against the one now at the position. They must agree in
// segment and station, so an event passes both ways only if old_stop and new_stop share these two.
void ChangeTrainStopEvent::validate_undo(TramolaProject& project) {
    _validate_route(project, true);
    _validate_stop(project, old_stop, stop_idx, true);
}

void ChangeTrainStopEvent::validate_redo(TramolaProject& project) {
    _validate_route(project, false);
    _validate_stop(project, new_stop, stop_idx, false);
}

// Replaces the first stop with this index as a whole and adds nothing when there is none. The list
// is not sorted again, so the value must carry the same stop_idx; with another one, the next undo
// or redo would not find it.
void ChangeTrainStopEvent::_set(TramolaProject& project, const Stop& value) const {
    MasterTrain* master = _master(project);
    if (!master)
        return;
    for (Stop& s : master->stops) {
        if (s.stop_idx == stop_idx) {
            s = value;
            master->refresh_stop_map();
            return;
        }
    }
}

void ChangeTrainStopEvent::redo(TramolaProject& project) {
    _set(project, new_stop);
}
void ChangeTrainStopEvent::undo(TramolaProject& project) {
    _set(project, old_stop);
}

// ---------------------------------------------------------------------------------------
// Subsequent trains

SubsequentTrainListEvent::SubsequentTrainListEvent(QString route_id_, QString direction_,
                                                   QString train_id_, QString diagram_id_,
                                                   int index_,
                                                   SubsequentTrainLink subsequent_train_)
    : BaseEvent(std::move(route_id_), std::move(direction_), std::move(train_id_)),
      diagram_id(std::move(diagram_id_)), index(index_),
      subsequent_train(std::move(subsequent_train_)) {}

// The linked train itself is not checked, only the route, the diagram and the train that holds the
// link.
TRAMOLA_DIAGRAM_CHECKS(SubsequentTrainListEvent)

void SubsequentTrainListEvent::_put(TramolaProject& project) const {
    // The position is kept because undoing a removal has to restore the order of the links, not
    // just their presence.
    if (DiagramTrain* record = _diagram_record(project, diagram_id))
        put_at(record->subsequent_trains, index, subsequent_train);
}

// As with operations, the link goes by its index and is not compared with the stored one.
void SubsequentTrainListEvent::_take(TramolaProject& project) const {
    if (DiagramTrain* record = _diagram_record(project, diagram_id))
        remove_at(record->subsequent_trains, index);
}

#undef TRAMOLA_DIAGRAM_CHECKS
#undef TRAMOLA_MASTER_CHECKS

// ---------------------------------------------------------------------------------------
// Temporary stablings

BaseTemporaryStablingEvent::BaseTemporaryStablingEvent(QString diagram_id_, QString operation_id_)
    : diagram_id(std::move(diagram_id_)), operation_id(std::move(operation_id_)) {}

// These events belong to a vehicle operation of a diagram and involve no route or train. The
// diagram is checked first, because the operation check would report a missing diagram as a
// changed operation.
void BaseTemporaryStablingEvent::validate_undo(TramolaProject& project) {
    _validate_diagram(project, true);
    _validate_operation(project, true);
}

void BaseTemporaryStablingEvent::validate_redo(TramolaProject& project) {
    _validate_diagram(project, false);
    _validate_operation(project, false);
}

void BaseTemporaryStablingEvent::_validate_diagram(const TramolaProject& project,
                                                   bool for_undo) const {
    if (!project.diagrams.contains(diagram_id))
        fail(Check::Diagram, for_undo);
}

// Operations are looked up within their diagram, so the same identifier in another diagram does
// not count.
void BaseTemporaryStablingEvent::_validate_operation(const TramolaProject& project,
                                                     bool for_undo) const {
    const Diagram* diagram = project.diagram(diagram_id);
    if (!diagram || !diagram->operations.contains(operation_id))
        fail(Check::Operation, for_undo);
}

// Null stands for a missing diagram as well as a missing operation; the methods that edit the list
// then leave the project unchanged.
VehicleOperation* BaseTemporaryStablingEvent::_operation(TramolaProject& project) const {
    Diagram* diagram = project.diagram(diagram_id);
    if (!diagram)
        return nullptr;
    auto it = diagram->operations.find(operation_id);
    return it == diagram->operations.end() ? nullptr : &it.value();
}

TemporaryStablingListEvent::TemporaryStablingListEvent(QString diagram_id_, QString operation_id_,
                                                       int index_,
                                                       TemporaryStabling stabling_event_)
    : BaseTemporaryStablingEvent(std::move(diagram_id_), std::move(operation_id_)), index(index_),
      stabling_event(std::move(stabling_event_)) {}

// Inserts at the given index and does not sort, so the index alone decides the order of the
// stablings.
void TemporaryStablingListEvent::_put(TramolaProject& project) const {
    if (VehicleOperation* operation = _operation(project))
        put_at(operation->temporary_stabling_events, index, stabling_event);
}

// An index outside the list removes nothing.
void TemporaryStablingListEvent::_take(TramolaProject& project) const {
    if (VehicleOperation* operation = _operation(project))
        remove_at(operation->temporary_stabling_events, index);
}

// Without old_index the stabling keeps its place: index 2 alone makes both indexes 2, and the
// event only swaps the value.
ChangeTemporaryStablingEvent::ChangeTemporaryStablingEvent(QString diagram_id_,
                                                           QString operation_id_, int index_,
                                                           TemporaryStabling old_stabling_event_,
                                                           TemporaryStabling new_stabling_event_,
                                                           std::optional<int> old_index_)
    : BaseTemporaryStablingEvent(std::move(diagram_id_), std::move(operation_id_)), index(index_),
      old_index(old_index_.value_or(index_)), old_stabling_event(std::move(old_stabling_event_)),
      new_stabling_event(std::move(new_stabling_event_)) {}

// As in a train reorder, the target counts in the list without the moved element. Changing A to X
// in A B C and moving it from 0 to 2 leaves B C, where index 2 appends: B C X. Undo removes index
// 2 and puts A at 0, giving A B C.
void ChangeTemporaryStablingEvent::_move(TramolaProject& project, int from, int to,
                                         const TemporaryStabling& value) const {
    VehicleOperation* operation = _operation(project);
    if (!operation)
        return;
    auto& list = operation->temporary_stabling_events;
    // Without an element at the starting place nothing is written, so a stabling cannot be added
    // by mistake.
    if (from < 0 || from >= list.size())
        return;
    // Gives the same list as removing and inserting at one index, without shifting the other
    // elements.
    if (from == to) {
        list[from] = value;
        return;
    }
    list.removeAt(from);
    put_at(list, to, value);
}

// old_index is the place before the change and index the one after it; undo passes them the other
// way round with the old value.
void ChangeTemporaryStablingEvent::redo(TramolaProject& project) {
    _move(project, old_index, index, new_stabling_event);
}

void ChangeTemporaryStablingEvent::undo(TramolaProject& project) {
    _move(project, index, old_index, old_stabling_event);
}

} // namespace tramola
