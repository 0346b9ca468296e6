/*
 * Adds, duplicates, splits and deletes trains and sets the diagrams they run in, keeping three
 * things in step: a route's master trains, the per-diagram records and the column order of each
 * direction. Most commands build an event from the present state, run its redo to make the change
 * and append it to the returned list, so each later event is computed from a project that already
 * holds the earlier ones. set_train_diagrams instead edits the project itself and returns events
 * for what it did. The to_be_saved flag separates real trains from placeholder columns and decides
 * positions, splitting and deletion.
 */
#include "train_edits.h"

#include "records.h"
#include "stop_changes.h"
#include "time_text.h"
#include "train_values.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

namespace tramola {

using namespace train_commands;

namespace {

// An event applied with its own redo, then kept for the step.
void apply(TramolaProject& project, EventList& events, std::shared_ptr<HistoryEvent> event) {
    // Redo runs before the event is stored, so code after this call sees the changed project.
    // References and positions taken earlier may no longer fit, which is why callers copy what
    // they still need.
    event->redo(project);
    events.push_back(std::move(event));
}

// A fresh identifier, free in the master map and in the diagram's record map.
QString new_train_id(const Route& route, const QString& direction,
                     const RouteDiagramTrains& container) {
    const auto& masters = route.master_trains(direction);
    const auto& records = container.trains(direction);
    return unused_random_id(TRAIN_ID_LENGTH, [&](const QString& candidate) {
        return masters.contains(candidate) || records.contains(candidate);
    });
}

// A real train's blank record in a diagram.
DiagramTrain blank_record(const QString& train_id) {
    DiagramTrain record;
    record.train_id = train_id;
    record.to_be_saved = true;
    return record;
}

// The earliest time of a train: departures, else arrivals, of its stops.
std::optional<int> earliest_seconds(const MasterTrain& train) {
    std::optional<int> best;
    for (const Stop& s : train.stops) {
        std::optional<int> v;
        // An arrival counts only for a stop with no departure. Stops whose text cannot be read are
        // passed over, and a train with no readable time gives no value.
        if (s.departure_time)
            v = time_fields_to_seconds(s.departure_time, TimeFields::TwoOrThree);
        else if (s.arrival_time)
            v = time_fields_to_seconds(s.arrival_time, TimeFields::TwoOrThree);
        if (v && (!best || *v < *best))
            best = v;
    }
    return best;
}

// One duplication command. Each pass first plans its copies (which trains, under which new
// identifiers, linked how), then builds each copy's event, links included, and applies it
// with its own redo, in the order the copies were planned.
class Duplicator {
public:
    Duplicator(TramolaProject& project, QString route_id, QString direction, QString diagram_id,
               bool duplicate_subsequent)
        : project_(project), route_id_(std::move(route_id)), direction_(std::move(direction)),
          diagram_id_(std::move(diagram_id)), duplicate_subsequent_(duplicate_subsequent) {}

    struct Pass {
        int offset_minutes;
        long long train_num_inc;
        long long named_num_inc;
    };

    void run_pass(const Pass& pass, const QStringList& trains, int largest_column) {
        pass_ = pass;
        // The visited trains are forgotten so that the next pass can copy the same sources again,
        // while the drawn identifiers and the column count carry on through the whole command.
        visited_.clear();
        planned_.clear();
        // Copies already made in this column list push the next pass to the right. With largest
        // column 4 and two unlinked trains, the first pass asks for columns 5 and 6, and the
        // second, with two copies counted, for 7 and 8.
        const int base = largest_column + 1 + own_copies_;
        for (int i = 0; i < int(trains.size()); ++i)
            plan_chain(route_id_, direction_, trains.at(i), Placement{base + i, {}});
        for (const Planned& copy : planned_)
            add_copy(copy);
    }

    // Moves the list out, so it is meant to be called once, after the last pass.
    EventList events() { return std::move(events_); }

private:
    struct Placement {
        std::optional<int> root_position; // chain roots go to a given column
        QString after;                    // other copies follow this train when it is there
    };
    struct Planned {
        QString route_id;
        QString direction;
        QString source_id;
        QString id;
        Placement placement;
        QList<SubsequentTrainLink> links;
    };

    static QString train_key(const QString& route_id, const QString& direction,
                             const QString& train_id) {
        // The separator keeps neighbouring fields apart, so "ab" with "c" cannot equal "a" with
        // "bc". The direction is reduced to its standard name so that a train has one key however
        // a link spells its direction.
        return route_id + QChar(0x1f) + direction_name(is_inbound(direction)) + QChar(0x1f) +
               train_id;
    }

    // Plans the copy of a train and, when asked, of the trains that follow it (each train
    // once per pass); the copy's identifier, or none when nothing is copied.
    std::optional<QString> plan_chain(const QString& route_id, const QString& direction,
                                      const QString& train_id, const Placement& placement) {
        if (visited_.contains(train_key(route_id, direction, train_id)))
            return std::nullopt;
        // Marked before the links are followed, which ends a ring such as A to B to A at the
        // second A. It also means that a selected train already planned as a follower of an
        // earlier one is not copied a second time as a root.
        visited_.insert(train_key(route_id, direction, train_id));
        Route* route = project_.route(route_id);
        const DiagramTrain* source =
            route ? route->diagram_train(diagram_id_, direction, train_id) : nullptr;
        if (!source || !route->master_train(direction, train_id))
            return std::nullopt;
        const QString id = draw_id(*route, route_id, direction);
        // Kept as an index because the recursive calls below append to the same vector, which may
        // move its elements and leave a reference dangling. The parent is stored before its
        // followers so that it is in the column order when they look for it.
        const size_t at = planned_.size();
        planned_.push_back(Planned{route_id, direction, train_id, id, placement, {}});
        if (!duplicate_subsequent_)
            return id;

        const QList<SubsequentTrainLink> links = source->subsequent_trains;
        QList<SubsequentTrainLink> new_links;
        QString previous = id;
        for (const SubsequentTrainLink& link : links) {
            // A link that does not name a route, a direction and a train has nothing to copy, and
            // the new train does not take it over.
            if (link.route_id.isEmpty() || link.direction.isEmpty() || !is_set(link.train_id))
                continue;
            // Each follower is placed after the previous one, not after the parent, to keep the
            // link order: for links to X and Y from A, the copy of X goes after the copy of A and
            // the copy of Y after the copy of X.
            const auto child =
                plan_chain(link.route_id, link.direction, *link.train_id, Placement{{}, previous});
            // Nothing was copied, because the train was already planned in this pass or is not
            // there, so no link is made. The next follower still goes after the last copy that was
            // made.
            if (!child)
                continue;
            SubsequentTrainLink new_link;
            new_link.route_id = link.route_id;
            new_link.direction = link.direction;
            new_link.train_id = *child;
            new_links.append(new_link);
            previous = *child;
        }
        planned_[at].links = new_links;
        return id;
    }

    // An identifier free in the route's master map and diagram records, and among the copies
    // planned but not made yet.
    QString draw_id(const Route& route, const QString& route_id, const QString& direction) {
        // Planned copies are not in the project's maps until add_copy runs, so the drawn
        // identifiers have to be checked as a third source. Without them two copies of one pass
        // could share an identifier.
        const auto& masters = route.master_trains(direction);
        const QString id = unused_random_id(TRAIN_ID_LENGTH, [&](const QString& candidate) {
            return masters.contains(candidate) ||
                   route.diagram_train(diagram_id_, direction, candidate) ||
                   drawn_.contains(train_key(route_id, direction, candidate));
        });
        drawn_.insert(train_key(route_id, direction, id));
        return id;
    }

    MasterTrain copied_master(const MasterTrain& source) const {
        MasterTrain master = source;
        master.train_number =
            _format_shifted_train_number(source.train_number, pass_.train_num_inc);
        // The number is cleared first and set again only for a non-zero increment whose result
        // fits an int. An increment of 0 therefore leaves the copy without a number instead of
        // repeating the source's, and an overflowing sum does the same.
        master.named_train_number.reset();
        if (pass_.named_num_inc != 0 && source.named_train_number) {
            const long long sum = (long long)*source.named_train_number + pass_.named_num_inc;
            if (sum >= std::numeric_limits<int>::min() && sum <= std::numeric_limits<int>::max())
                master.named_train_number = int(sum);
        }
        // The copy runs only in the diagram being edited, even when its source runs in several.
        master._diagram_ids = QStringList{diagram_id_};
        if (pass_.offset_minutes != 0) {
            for (Stop& s : master.stops) {
                if (s.arrival_time)
                    s.arrival_time = _shift_time_str(s.arrival_time, pass_.offset_minutes);
                if (s.departure_time)
                    s.departure_time = _shift_time_str(s.departure_time, pass_.offset_minutes);
            }
        }
        return master;
    }

    // A root at its column; another copy right after the train planned before it when that
    // is in the list, else right after its source, else at the end.
    static int position_in(const QStringList& order, const Planned& copy) {
        qsizetype position = order.size();
        // The list is read when the copy is added, so it includes the copies before it. A follower
        // on another route or direction does not find its predecessor there and falls back to its
        // own source. The final clamp covers a root column beyond the end of the list.
        if (copy.placement.root_position) {
            position = *copy.placement.root_position;
        } else if (const qsizetype i = order.indexOf(copy.placement.after); i >= 0) {
            position = i + 1;
        } else if (const qsizetype j = order.indexOf(copy.source_id); j >= 0) {
            position = j + 1;
        }
        return int(std::clamp<qsizetype>(position, 0, order.size()));
    }

    void add_copy(const Planned& copy) {
        Route* route = project_.route(copy.route_id);
        const DiagramTrain* source =
            route->diagram_train(diagram_id_, copy.direction, copy.source_id);
        // A value copy, so that the source record stays as it is. The operations are cleared
        // because the copy does not take over the source's assignments, and the old links are
        // replaced by those to the copied followers.
        DiagramTrain record = *source;
        record.train_id = copy.id;
        record.operations.clear();
        record.subsequent_trains = copy.links;
        record.to_be_saved = true;
        const MasterTrain master =
            copied_master(*route->master_train(copy.direction, copy.source_id));
        const int position =
            position_in(route->container_made(diagram_id_).order(copy.direction), copy);

        apply(project_, events_,
              std::make_shared<AddTrainEvent>(copy.route_id, copy.direction, copy.id, diagram_id_,
                                              position, record, master));
        // Only copies in the column list of the selected trains move the base of the next pass.
        // Followers added to another route or direction do not take up columns there.
        if (copy.route_id == route_id_ && is_inbound(copy.direction) == is_inbound(direction_))
            ++own_copies_;
    }

    TramolaProject& project_;
    QString route_id_;
    QString direction_;
    QString diagram_id_;
    bool duplicate_subsequent_;
    Pass pass_{0, 0, 0};
    QSet<QString> visited_;
    QSet<QString> drawn_;
    std::vector<Planned> planned_;
    EventList events_;
    int own_copies_ = 0;
};

// The two parts of a split: the earlier one ends at the split station (without its departure
// where the station shows arrivals), the later one starts there without an arrival time.
std::pair<QList<Stop>, QList<Stop>> split_stops(const TramolaProject& project,
                                                const QList<Stop>& stops, int split_pos) {
    // Splitting works on stop_idx, not on list position, and a part keeps only stops that still
    // have a time. With timed stops 0 to 3 and a split at 2, the earlier part gets 0, 1 and 2. The
    // later part gets 2 and 3, with stop 2 kept only if it has a departure. A stop without any
    // time ends up in neither.
    QList<Stop> earlier, later;
    for (const Stop& stop : stops) {
        const int idx = stop.stop_idx.value_or(0);
        Stop first = stop, second = stop;
        if (idx < split_pos) {
            second.arrival_time.reset();
            second.departure_time.reset();
        } else if (idx == split_pos) {
            second.arrival_time.reset();
            const Station* st = project.station(stop.station_id);
            if (st && st->show_arrival_time)
                first.departure_time.reset();
        } else {
            first.arrival_time.reset();
            first.departure_time.reset();
        }
        if (first.arrival_time || first.departure_time)
            earlier.append(first);
        if (second.arrival_time || second.departure_time)
            later.append(second);
    }
    return {earlier, later};
}

// Puts the later part `second` (identifier new_id) into every diagram in which the source is
// a saved train, directly after the source, linked from it: each change built as its event
// and applied with the event's own redo, the events appended.
void add_later_part(TramolaProject& project, Route& route, const QString& route_id,
                    const QString& direction, const QString& source_id, const QString& new_id,
                    MasterTrain second, EventList& events) {
    QStringList added_in;
    // The diagrams are gathered before any change, so the loop that applies events works from a
    // fixed list. Placeholder columns are left out.
    for (const QString& diagram_id : project.diagrams_order) {
        const DiagramTrain* rec = route.diagram_train(diagram_id, direction, source_id);
        if (rec && rec->to_be_saved)
            added_in.append(diagram_id);
    }
    // The master was copied from the source with all of its diagrams and is narrowed to those that
    // really receive the later part. If the source is in D1, D2 and D3 but is only a placeholder
    // in D2, D1 and D3 remain, in their old order.
    const QStringList source_diagrams = second._diagram_ids;
    second._diagram_ids.clear();
    for (const QString& d : source_diagrams)
        if (added_in.contains(d))
            second._diagram_ids.append(d);
    // The stops were replaced after the copy was taken, so the map is refreshed before the master
    // goes into an event.
    second.refresh_stop_map();

    SubsequentTrainLink link;
    link.route_id = route_id;
    link.direction = direction;
    link.train_id = new_id;
    for (const QString& diagram_id : added_in) {
        const RouteDiagramTrains& rdt = *route.container(diagram_id);
        const DiagramTrain& src_rec = rdt.trains(direction).at(source_id);
        // Copied before the source's links are replaced below. The later part thus keeps the
        // original onward links and the operations, while the source is left with a single link,
        // to the later part.
        DiagramTrain record = src_rec;
        record.train_id = new_id;
        record.to_be_saved = true;
        const QStringList& order = rdt.order(direction);
        const qsizetype at = order.indexOf(source_id);
        // A source that has a record but no column sends the later part to the end of the order.
        const int position = int(at < 0 ? order.size() : at + 1);

        apply(project, events,
              std::make_shared<ChangeSubsequentTrainEvent>(route_id, direction, source_id,
                                                           diagram_id, src_rec.subsequent_trains,
                                                           QList<SubsequentTrainLink>{link}));
        // The master record comes and goes with the first diagram's event; the others only
        // add and remove the diagram, so that an undo never finds the master already gone.
        if (diagram_id == added_in.first())
            apply(project, events,
                  std::make_shared<AddTrainEvent>(route_id, direction, new_id, diagram_id, position,
                                                  record, second));
        else
            apply(project, events,
                  std::make_shared<AddTrainDiagramEvent>(route_id, direction, new_id, diagram_id,
                                                         position, record));
    }
}

QStringList diagrams_holding(const TramolaProject& project, const Route& route,
                             const QString& direction, const QString& id) {
    QStringList held;
    for (const QString& d : project.diagrams_order)
        if (route.diagram_train(d, direction, id))
            held.append(d);
    return held;
}

// The event that removes the train from `targets` and the train itself, with the places in
// the orders that undo puts it back at.
std::shared_ptr<HistoryEvent> remove_train_event(Route& route, const QString& route_id,
                                                 const QString& direction, const QString& id,
                                                 const QStringList& targets, bool from_all) {
    // Every target must hold a record of the train, as at() throws otherwise. Each record is
    // copied with its column now, because the event's redo takes it away and undo needs both.
    DiagramTrainsByDiagram removed;
    for (const QString& d : targets) {
        RouteDiagramTrains& rdt = *route.container(d);
        const QStringList& order = rdt.order(direction);
        const qsizetype at = order.indexOf(id);
        const int position =
            at >= 0 ? int(at) : (from_all ? std::max(0, int(order.size()) - 1) : 0);
        removed.insert_or_assign(d, std::make_pair(position, rdt.trains(direction).at(id)));
    }
    return std::make_shared<RemoveTrainEvent>(route_id, direction, id, removed,
                                              *route.master_train(direction, id));
}

std::shared_ptr<HistoryEvent> remove_from_diagram_event(Route& route, const QString& route_id,
                                                        const QString& direction,
                                                        const QString& diagram_id,
                                                        const QString& id) {
    RouteDiagramTrains& rdt = *route.container(diagram_id);
    const qsizetype at = rdt.order(direction).indexOf(id);
    // The master is not part of this event, as the train goes on in other diagrams. A train
    // without a column is noted at 0.
    return std::make_shared<RemoveTrainDiagramEvent>(
        route_id, direction, id, diagram_id, at >= 0 ? int(at) : 0, rdt.trains(direction).at(id));
}

} // namespace

// Finds the first placeholder, so a saved train inserted here stands before all of them.
// Identifiers in the order without a record are skipped, and with no placeholder the result is the
// end. For saved, placeholder, saved the result is 1.
int placeholder_position(const RouteDiagramTrains& container, const QString& direction) {
    const auto& records = container.trains(direction);
    const QStringList& order = container.order(direction);
    for (qsizetype i = 0; i < order.size(); ++i) {
        const auto r = records.find(order.at(i));
        if (r != records.end() && !r->second.to_be_saved)
            return int(i);
    }
    return int(order.size());
}

// Searches from the right and so can differ from placeholder_position when the kinds are mixed:
// saved, placeholder, saved gives 3 here. With no saved train the result is 0, ahead of any
// placeholders.
int after_last_saved_position(const RouteDiagramTrains& container, const QString& direction) {
    const auto& records = container.trains(direction);
    const QStringList& order = container.order(direction);
    for (qsizetype i = order.size() - 1; i >= 0; --i) {
        const auto r = records.find(order.at(i));
        if (r != records.end() && r->second.to_be_saved)
            return int(i) + 1;
    }
    return 0;
}

void add_diagram_id(const TramolaProject& project, MasterTrain& master, const QString& diagram_id) {
    if (master._diagram_ids.contains(diagram_id))
        return;
    // The new identifier goes to the end and is then sorted into place, so that the list follows
    // the project's diagram order whichever diagram was added last.
    master._diagram_ids.append(diagram_id);
    sort_by_diagram_order(project, master._diagram_ids);
}

void remove_diagram_id(MasterTrain& master, const QString& diagram_id) {
    master._diagram_ids.removeOne(diagram_id);
}

MasterTrain master_in_diagram(const QString& diagram_id) {
    MasterTrain master;
    master._diagram_ids = QStringList{diagram_id};
    return master;
}

EventList add_blank_trains(TramolaProject& project, const QString& route_id,
                           const QString& direction, const QString& diagram_id, int position,
                           int count) {
    EventList events;
    Route* route = project.route(route_id);
    if (!route)
        return events;
    RouteDiagramTrains& rdt = route->container_made(diagram_id);
    // Clamped once, before anything is inserted. Position 10 in a list of three with a count of 2
    // gives a base of 3, and the trains go to columns 3 and 4. A count of 0 or less adds nothing.
    const int base = std::clamp(position, 0, int(rdt.order(direction).size()));
    for (int i = 0; i < count; ++i) {
        // Drawn inside the loop, after the previous train has been applied, so that the check for
        // a free identifier takes that train into account.
        const QString id = new_train_id(*route, direction, rdt);
        apply(project, events,
              std::make_shared<AddTrainEvent>(route_id, direction, id, diagram_id, base + i,
                                              blank_record(id), master_in_diagram(diagram_id)));
    }
    return events;
}

EventList duplicate_trains(TramolaProject& project, const QString& route_id,
                           const QString& direction, const QString& diagram_id,
                           const QStringList& trains, int largest_column,
                           const DuplicateOptions& options) {
    Route* route = project.route(route_id);
    if (!route)
        return {};
    route->container_made(diagram_id);
    const int offset = options.offset_minutes;
    Duplicator dup(project, route_id, direction, diagram_id, options.duplicate_subsequent);
    // Without a limit there is one pass. An offset of 0 or less takes the same way, because the
    // shifted times would never grow past a limit and the loop below would not end.
    if (!options.repeat_until_seconds || offset <= 0) {
        dup.run_pass({offset, options.train_num_inc, options.named_num_inc}, trains,
                     largest_column);
        return dup.events();
    }
    std::vector<std::optional<int>> earliest;
    bool any_time = false;
    for (const QString& id : trains) {
        const MasterTrain* m = route->master_train(direction, id);
        earliest.push_back(m ? earliest_seconds(*m) : std::nullopt);
        any_time = any_time || earliest.back().has_value();
    }
    for (long long k = 1;; ++k) {
        // With no readable time among the trains the limit can never be exceeded, so this is what
        // ends the loop, after exactly one pass.
        if (!any_time && k > 1)
            break;
        const long long shift = k * offset * 60;
        // One train past the limit stops the whole pass, so that the selection is repeated
        // together or not at all. A time equal to the limit still counts: with an earliest time of
        // 06:00, an offset of 30 minutes and a limit of 07:00, copies are made at 06:30 and 07:00,
        // and the pass for 07:30 is dropped.
        const bool past_limit =
            std::any_of(earliest.begin(), earliest.end(), [&](const std::optional<int>& e) {
                return e && *e + shift > *options.repeat_until_seconds;
            });
        if (past_limit)
            break;
        // Each pass copies the original trains, not the copies before them, so offset and
        // increments are multiplied by k: the third pass with an offset of 30 shifts by 90
        // minutes.
        dup.run_pass({int(k * offset), k * options.train_num_inc, k * options.named_num_inc},
                     trains, largest_column);
    }
    return dup.events();
}

SplitRefusal split_refusal(const MasterTrain& train, const Stop* clicked, bool arrival,
                           const QString& station_id) {
    // Only the clicked cell counts: a stop with a departure but no arrival is refused when the
    // arrival is clicked.
    if (!clicked || !is_set(arrival ? clicked->arrival_time : clicked->departure_time))
        return SplitRefusal::NoTime;
    const Stop* first_timed = nullptr;
    const Stop* last_timed = nullptr;
    for (const Stop& s : train.stops) {
        if (is_set(s.arrival_time) || is_set(s.departure_time)) {
            if (!first_timed)
                first_timed = &s;
            last_timed = &s;
        }
    }
    // A split at the first or last timed stop would leave one side without a run. Stops without
    // times do not count as ends, so with times at B, C and D only, out of A to E, a split is
    // possible at C alone. When first_timed is set, last_timed is set too.
    if (!first_timed || first_timed->station_id == station_id ||
        last_timed->station_id == station_id)
        return SplitRefusal::NotMidRoute;
    return SplitRefusal::None;
}

SplitResult split_train(TramolaProject& project, const QString& route_id, const QString& direction,
                        const QString& source_id, int split_pos) {
    SplitResult result;
    Route* route = project.route(route_id);
    const MasterTrain* source = route ? route->master_train(direction, source_id) : nullptr;
    if (!source)
        return result;
    // A copy, since the events below change the source's own list while the comparison still needs
    // the stops as they were.
    const QList<Stop> old_stops = source->stops;
    auto [earlier, later] = split_stops(project, old_stops, split_pos);
    MasterTrain second = *source;
    second.stops = std::move(later);

    result.train_id =
        unused_random_id(TRAIN_ID_LENGTH, [route, &direction](const QString& candidate) {
            return route->master_trains(direction).contains(candidate);
        });
    // The later part is added while the source still has all its stops. Only then is the source
    // cut down, by events that lead from the old stops to the earlier part. Undoing the list from
    // the back restores the stops first and then removes the later part.
    add_later_part(project, *route, route_id, direction, source_id, result.train_id,
                   std::move(second), result.events);
    for (auto& e : stop_change_events(route_id, direction, source_id, old_stops, earlier))
        apply(project, result.events, std::move(e));
    return result;
}

QStringList deletable_trains(const TramolaProject& project, const QString& route_id,
                             const QString& direction, const QString& diagram_id,
                             const QStringList& ids) {
    const Route* route = project.route(route_id);
    QStringList trains;
    if (!route)
        return trains;
    for (const QString& id : ids) {
        const DiagramTrain* rec = route->diagram_train(diagram_id, direction, id);
        // Only placeholders are held back. An identifier without a record passes here, and
        // delete_trains skips it.
        if (!rec || rec->to_be_saved)
            trains.append(id);
    }
    return trains;
}

bool runs_in_several_diagrams(const TramolaProject& project, const QString& route_id,
                              const QString& direction, const QStringList& ids) {
    const Route* route = project.route(route_id);
    return route && std::any_of(ids.begin(), ids.end(), [&](const QString& id) {
               // Placeholder records count as well, because diagrams_holding asks only whether a
               // record exists.
               return diagrams_holding(project, *route, direction, id).size() > 1;
           });
}

EventList delete_trains(TramolaProject& project, const QString& route_id, const QString& direction,
                        const QString& diagram_id, const QStringList& ids, bool from_all) {
    EventList events;
    Route* route = project.route(route_id);
    if (!route)
        return events;
    for (const QString& id : ids) {
        // Checked against the present state for each identifier, so one that is listed twice is
        // skipped once its record is gone.
        if (!route->master_train(direction, id) || !route->diagram_train(diagram_id, direction, id))
            continue;
        const QStringList held = diagrams_holding(project, *route, direction, id);
        // The master is removed together with the train's last record. If the train is held by D1
        // and D2 and is deleted from D1 only, just the D1 record goes; with from_all, or when D1
        // is the only holder, the train goes completely.
        apply(project, events,
              from_all || held.size() <= 1
                  ? remove_train_event(*route, route_id, direction, id,
                                       from_all ? held : QStringList{diagram_id}, from_all)
                  : remove_from_diagram_event(*route, route_id, direction, diagram_id, id));
    }
    return events;
}

DiagramChoice set_train_diagrams(TramolaProject& project, const QString& route_id,
                                 const QString& direction, const QString& train_id,
                                 const QString& current_diagram_id, const QStringList& ticked) {
    DiagramChoice result;
    Route* route = project.route(route_id);
    if (!route)
        return result;
    MasterTrain* master = route->master_train(direction, train_id);

    // A blank placeholder column becomes a real train; only this one, unrecorded.
    if (DiagramTrain* current = route->diagram_train(current_diagram_id, direction, train_id);
        current && !current->to_be_saved) {
        // Sets changed without adding an event, so a caller cannot tell from an empty event list
        // that the project is as it was.
        current->to_be_saved = true;
        result.changed = true;
    }

    // Only diagrams known to the project are looked at, so other ticked identifiers have no
    // effect. The current diagram is skipped, and the train stays in it whether or not it is
    // ticked.
    for (const QString& id : project.diagrams_order) {
        if (id == current_diagram_id)
            continue;
        const bool wanted = ticked.contains(id);
        const bool holds = route->diagram_train(id, direction, train_id) != nullptr;
        if (wanted && !holds) {
            RouteDiagramTrains& rdt = route->container_made(id);
            const DiagramTrain record = blank_record(train_id);
            // The position is found before the record is inserted and is stored in the event, so
            // that it names the column really used, ahead of the placeholders.
            const int pos = placeholder_position(rdt, direction);
            rdt.trains(direction).insert_or_assign(train_id, record);
            rdt.order(direction).insert(pos, train_id);
            if (master)
                add_diagram_id(project, *master, id);
            result.events.push_back(std::make_shared<AddTrainDiagramEvent>(
                route_id, direction, train_id, id, pos, record));
            result.changed = true;
        } else if (!wanted && holds) {
            RouteDiagramTrains& rdt = *route->container(id);
            auto& records = rdt.trains(direction);
            QStringList& order = rdt.order(direction);
            // The record and its column are saved before both are erased, because the event needs
            // them to bring the train back. A record without a column is noted at 0.
            const DiagramTrain copy = records.at(train_id);
            const qsizetype found = order.indexOf(train_id);
            const int pos = found < 0 ? 0 : int(found);
            if (found >= 0)
                order.removeAt(found);
            records.erase(train_id);
            if (master)
                remove_diagram_id(*master, id);
            result.events.push_back(std::make_shared<RemoveTrainDiagramEvent>(
                route_id, direction, train_id, id, pos, copy));
            result.changed = true;
        }
    }

    // Also when nothing was added: the list comes out in diagrams_order either way.
    if (master)
        sort_by_diagram_order(project, master->_diagram_ids);
    return result;
}

} // namespace tramola
