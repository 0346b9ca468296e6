/*
 * Resolves how records are shown and derives small values from them: display names, stop equality,
 * diagram order, and a train's operation text and car total. The functions only read the project,
 * and the sort changes nothing but the list it is given. A missing record leads to a fallback
 * value instead of an error.
 */
#include "records.h"

#include <algorithm>
#include <climits>

namespace tramola {

QString name_or_id(const QString& name, const QString& id) {
    return name.isEmpty() ? id : name;
}

QString held_name_or_id(const QString& name, const QString& id) {
    return name.isNull() ? id : name;
}

QString station_display_name(const TramolaProject& project, const QString& station_id) {
    const Station* station = project.station(station_id);
    // A missing station passes a null name, which also counts as empty, so both cases end at the
    // identifier.
    return name_or_id(station ? station->station_name : QString(), station_id);
}

bool same_stop(const Stop& a, const Stop& b) {
    // `layout` is not compared: stops that differ only in the stored order of their members count
    // as alike.
    return a.segment_id == b.segment_id && a.station_id == b.station_id &&
           a.track_id == b.track_id && a.arrival_time == b.arrival_time &&
           a.departure_time == b.departure_time && a.stop_type == b.stop_type &&
           a.stop_idx == b.stop_idx && a.extra == b.extra;
}

qsizetype diagram_rank(const TramolaProject& project, const QString& diagram_id) {
    const qsizetype i = project.diagrams_order.indexOf(diagram_id);
    // Unlisted diagrams sort after the listed ones as long as the order holds fewer than 1000
    // entries.
    return i < 0 ? qsizetype(999) : i;
}

void sort_by_diagram_order(const TramolaProject& project, QStringList& diagram_ids) {
    // Unlisted diagrams share one rank, so only a stable sort keeps their relative order.
    std::stable_sort(diagram_ids.begin(), diagram_ids.end(),
                     [&](const QString& a, const QString& b) {
                         return diagram_rank(project, a) < diagram_rank(project, b);
                     });
}

QString operation_numbers(const TramolaProject& project, const QString& diagram_id,
                          const DiagramTrain& train) {
    const Diagram* diagram = project.diagram(diagram_id);
    QStringList parts;
    for (const OperationAssignment& a : train.operations) {
        if (!is_set(a.operation_id))
            continue;
        const QString& id = *a.operation_id;
        // Without the diagram, each set assignment falls through to its identifier.
        if (diagram) {
            auto it = diagram->operations.find(id);
            if (it != diagram->operations.end()) {
                parts << it->second.operation_number;
                continue;
            }
        }
        parts << id;
    }
    return parts.join(QLatin1Char('+'));
}

int operations_car_count(const TramolaProject& project, const QString& diagram_id,
                         const DiagramTrain& train) {
    const Diagram* diagram = project.diagram(diagram_id);
    if (!diagram)
        return 0;
    // The wide sum cannot overflow on the way, and the clamp below keeps the conversion to int in
    // range.
    long long sum = 0;
    for (const OperationAssignment& a : train.operations) {
        if (!a.operation_id)
            continue;
        auto it = diagram->operations.find(*a.operation_id);
        if (it != diagram->operations.end())
            sum += it->second.car_count;
    }
    return int(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

} // namespace tramola
