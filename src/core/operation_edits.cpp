/*
 * Edits a diagram's operation groups and operations in place, and works out where and when an
 * operation's trains start and end. For the latter, operation_trains_info walks the routes while
 * collect_trains joins two records of a train: the diagram's names its operations, the route's
 * master holds its stops. first_assigned_train and last_assigned_train then search that list. The
 * car-count and depot-time functions touch no project data and turn shown values into the next
 * ones.
 */
#include "operation_edits.h"

#include "time_text.h"

#include <algorithm>

namespace tramola {

namespace {

constexpr int MAX_DEPOT_HOUR = 99;

bool has_text(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

bool names_operation(const DiagramTrain& train, const QString& operation_id) {
    return std::any_of(
        train.operations.begin(), train.operations.end(),
        [&](const OperationAssignment& a) { return a.operation_id == operation_id; });
}

// The member pointer lets one scan serve arrivals and departures. Stops without that time are
// passed over, so the result can come from a stop further along.
std::optional<QString> first_of(const QList<Stop>& stops, std::optional<QString> Stop::*member) {
    for (const Stop& stop : stops)
        if (has_text(stop.*member))
            return stop.*member;
    return std::nullopt;
}

std::optional<QString> last_of(const QList<Stop>& stops, std::optional<QString> Stop::*member) {
    for (auto it = stops.rbegin(); it != stops.rend(); ++it)
        if (has_text((*it).*member))
            return (*it).*member;
    return std::nullopt;
}

void collect_trains(const Route& route, const RouteDiagramTrains& container, const char* direction,
                    const QString& operation_id, QList<AssignedTrain>& out) {
    const QString dir = QString::fromLatin1(direction);
    for (const auto& [train_id, train] : container.trains(dir)) {
        if (!names_operation(train, operation_id))
            continue;
        const MasterTrain* master = route.master_train(dir, train_id);
        if (!master || master->stops.isEmpty())
            continue;
        AssignedTrain info;
        // Any departure goes before any arrival, wherever they stand: with an arrival of 07:58 at
        // the first stop and the first departure, 08:05, at the second, the first time is 08:05.
        info.first_time = first_of(master->stops, &Stop::departure_time);
        if (!info.first_time)
            info.first_time = first_of(master->stops, &Stop::arrival_time);
        info.last_time = last_of(master->stops, &Stop::arrival_time);
        if (!info.last_time)
            info.last_time = last_of(master->stops, &Stop::departure_time);
        if (!info.first_time && !info.last_time)
            continue;
        info.route_id = route.route_id;
        info.direction = dir;
        info.train_id = train_id;
        const std::optional<int> first_s = clock_text_seconds(info.first_time);
        info.end_seconds = clock_text_seconds(info.last_time);
        // A first time that yields no seconds leaves the train in the list, ranked by its end or,
        // failing that, by 0.
        info.sort_seconds = first_s ? *first_s : info.end_seconds.value_or(0);
        // Taken from the ends of the stop list, even when the times above come from other stops.
        info.first_station = master->stops.first().station_id;
        info.last_station = master->stops.last().station_id;
        out.append(info);
    }
}

} // namespace

QString add_operation_group(Diagram& diagram) {
    OperationGroup group;
    group.operation_group_id =
        unused_random_id(OPERATION_GROUP_ID_LENGTH, diagram.operation_groups);
    // Copied first, because the group is moved into the map and the identifier is still needed for
    // the order list.
    const QString id = group.operation_group_id;
    diagram.operation_groups.insert_or_assign(id, std::move(group));
    diagram.operation_groups_order.append(id);
    return id;
}

std::optional<QString> add_vehicle_operation(Diagram& diagram, const QString& group_id) {
    auto group = diagram.operation_groups.find(group_id);
    if (group == diagram.operation_groups.end())
        return std::nullopt;
    const QString id = unused_random_id(OPERATION_ID_LENGTH, diagram.operations);
    group.value().operations.append(id);
    diagram.operations.insert_or_assign(id, VehicleOperation());
    return id;
}

std::optional<QString> group_of_operation(const Diagram& diagram, const QString& operation_id) {
    for (const auto& [id, group] : diagram.operation_groups)
        if (group.operations.contains(operation_id))
            return id;
    return std::nullopt;
}

bool move_operation_to_group(Diagram& diagram, const QString& operation_id,
                             const QString& source_group_id, const QString& target_group_id) {
    if (source_group_id == target_group_id)
        return false;
    auto source = diagram.operation_groups.find(source_group_id);
    auto target = diagram.operation_groups.find(target_group_id);
    if (source == diagram.operation_groups.end() || target == diagram.operation_groups.end())
        return false;
    // Changing the lists leaves the map itself alone, so both iterators hold. An operation already
    // in the target keeps its position there.
    source.value().operations.removeAll(operation_id);
    if (!target->second.operations.contains(operation_id))
        target.value().operations.append(operation_id);
    return true;
}

CarCountFollowing::Result CarCountFollowing::car_count_changed(int count, int shown_min,
                                                               int shown_max) {
    Result result;
    // The flag outlives the 0 that set it: shown_min 0 with count 4 gives min 4, and the next
    // call, with shown_min 4 and count 6, still gives 6.
    if (shown_min == 0 || min_follows) {
        min_follows = true;
        result.min = count;
    }
    if (shown_max == 0 || max_follows) {
        max_follows = true;
        result.max = count;
    }
    return result;
}

// Clearing the hour clears both boxes, {-1, 30} to {-1, -1}; choosing one fills an unset minute,
// {7, -1} to {7, 0}.
ClockFields depot_hour_changed(ClockFields boxes) {
    if (boxes.hour < 0)
        boxes = {-1, -1};
    else if (boxes.minute < 0)
        boxes.minute = 0;
    return boxes;
}

// A minute chosen while the hour is unset starts from hour 0, so {-1, 5} reaches carry_minute as
// {0, 5}; with both unset nothing changes.
ClockFields depot_minute_changed(ClockFields boxes) {
    if (boxes.hour < 0) {
        if (boxes.minute < 0)
            return boxes;
        boxes.hour = 0;
    }
    return carry_minute(boxes, MAX_DEPOT_HOUR, BeforeHourZero::Unset);
}

std::optional<QString> depot_time_text(ClockFields boxes) {
    if (boxes.hour < 0 || boxes.minute < 0)
        return std::nullopt;
    return hour_minute_time(boxes.hour, boxes.minute);
}

QList<AssignedTrain> operation_trains_info(const TramolaProject& project, const QString& diagram_id,
                                           const QString& operation_id) {
    QList<AssignedTrain> trains;
    for (const auto& [route_id, route] : project.routes) {
        const RouteDiagramTrains* container = route.container(diagram_id);
        if (!container)
            continue;
        collect_trains(route, *container, DIRECTION_INBOUND, operation_id, trains);
        collect_trains(route, *container, DIRECTION_OUTBOUND, operation_id, trains);
    }
    return trains;
}

const AssignedTrain* first_assigned_train(const QList<AssignedTrain>& trains) {
    const AssignedTrain* best = nullptr;
    for (const AssignedTrain& train : trains)
        if (!best || train.sort_seconds < best->sort_seconds)
            best = &train;
    return best;
}

// Ranks by end time; a train without end seconds takes part with its sort_seconds instead of
// dropping out.
const AssignedTrain* last_assigned_train(const QList<AssignedTrain>& trains) {
    const AssignedTrain* best = nullptr;
    for (const AssignedTrain& train : trains)
        if (!best || train.end_or_sort_seconds() > best->end_or_sort_seconds())
            best = &train;
    return best;
}

} // namespace tramola
