#include "train_commands.h"

#include "common/prompts.h"
#include "core/events.h"
#include "core/project.h"
#include "core/records.h"
#include "core/stop_changes.h"
#include "core/time_text.h"
#include "timetable/grid/model.h"
#include "timetable/pickers/picker_support.h"
#include "train_values.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

namespace tramola {

using namespace train_commands;

namespace {

// A fresh identifier, free in the master map and in the diagram's record map.
QString new_train_id(Route& route, const QString& direction, const RouteDiagramTrains& rdt) {
    const auto& masters = route.master_trains(direction);
    const auto& records = rdt.trains(direction);
    return _generate_unique_train_id(
        [&](const QString& id) { return masters.contains(id) || records.contains(id); });
}

bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    return prompts().question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
}

// An event applied with its own redo, then kept for the step.
void apply(TramolaProject& project, EventList& events, std::shared_ptr<HistoryEvent> event) {
    event->redo(project);
    events.push_back(std::move(event));
}

void finish(TimetableModel& model, EventList events) {
    model.push_step(std::move(events));
    model.refresh();
    model.report_change();
}

// Columns inside the grid's trains, ascending and distinct.
QList<int> train_columns(const TimetableModel& model, const QList<int>& columns) {
    const int count = int(model.train_ids().size());
    QList<int> kept;
    for (int c : columns)
        if (c >= 0 && c < count)
            kept.append(c);
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

// The grid's route while the grid shows a route in a diagram; null otherwise.
Route* shown_route(TimetableModel& model) {
    if (model.route_id.isEmpty() || model.diagram_id.isEmpty())
        return nullptr;
    return model.project->route(model.route_id);
}

// The earliest time of a train: departures, else arrivals, of its stops.
std::optional<int> earliest_seconds(const MasterTrain& train) {
    std::optional<int> best;
    for (const Stop& s : train.stops) {
        std::optional<int> v;
        if (s.departure_time)
            v = time_fields_to_seconds(s.departure_time, TimeFields::TwoOrThree);
        else if (s.arrival_time)
            v = time_fields_to_seconds(s.arrival_time, TimeFields::TwoOrThree);
        if (v && (!best || *v < *best))
            best = v;
    }
    return best;
}

QString direction_key(const QString& direction) {
    return QString::fromLatin1(is_inbound(direction) ? DIRECTION_INBOUND : DIRECTION_OUTBOUND);
}

// One duplication command. Each pass first plans its copies (which trains, under which new
// identifiers, linked how), then builds each copy's event, links included, and applies it
// with its own redo, in the order the copies were planned.
class Duplicator {
public:
    Duplicator(TimetableModel& model, bool duplicate_subsequent)
        : model_(model), project_(*model.project), diagram_id_(model.diagram_id),
          duplicate_subsequent_(duplicate_subsequent) {}

    struct Pass {
        int offset_minutes;
        long long train_num_inc;
        long long named_num_inc;
    };

    void run_pass(const Pass& pass, const QStringList& trains, int largest_column) {
        pass_ = pass;
        visited_.clear();
        planned_.clear();
        const int base = largest_column + 1 + own_copies_;
        for (int i = 0; i < int(trains.size()); ++i)
            plan_chain(model_.route_id, model_.direction, trains.at(i), Placement{base + i, {}});
        for (const Planned& copy : planned_)
            add_copy(copy);
    }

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
        return route_id + QChar(0x1f) + direction_key(direction) + QChar(0x1f) + train_id;
    }

    // Plans the copy of a train and, when asked, of the trains that follow it (each train
    // once per pass); the copy's identifier, or none when nothing is copied.
    std::optional<QString> plan_chain(const QString& route_id, const QString& direction,
                                      const QString& train_id, const Placement& placement) {
        if (visited_.contains(train_key(route_id, direction, train_id)))
            return std::nullopt;
        visited_.insert(train_key(route_id, direction, train_id));
        Route* route = project_.route(route_id);
        const DiagramTrain* source =
            route ? route->diagram_train(diagram_id_, direction, train_id) : nullptr;
        if (!source || !route->master_train(direction, train_id))
            return std::nullopt;
        const QString id = draw_id(*route, route_id, direction);
        const size_t at = planned_.size();
        planned_.push_back(Planned{route_id, direction, train_id, id, placement, {}});
        if (!duplicate_subsequent_)
            return id;

        const QList<SubsequentTrainLink> links = source->subsequent_trains;
        QList<SubsequentTrainLink> new_links;
        QString previous = id;
        for (const SubsequentTrainLink& link : links) {
            if (link.route_id.isEmpty() || link.direction.isEmpty() || !is_set(link.train_id))
                continue;
            const auto child =
                plan_chain(link.route_id, link.direction, *link.train_id, Placement{{}, previous});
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
        const auto& masters = route.master_trains(direction);
        const QString id = _generate_unique_train_id([&](const QString& id) {
            return masters.contains(id) || route.diagram_train(diagram_id_, direction, id) ||
                   drawn_.contains(train_key(route_id, direction, id));
        });
        drawn_.insert(train_key(route_id, direction, id));
        return id;
    }

    MasterTrain copied_master(const MasterTrain& source) const {
        MasterTrain master = source;
        master.train_number =
            _format_shifted_train_number(source.train_number, pass_.train_num_inc);
        master.named_train_number.reset();
        if (pass_.named_num_inc != 0 && source.named_train_number) {
            const long long sum = (long long)*source.named_train_number + pass_.named_num_inc;
            if (sum >= std::numeric_limits<int>::min() && sum <= std::numeric_limits<int>::max())
                master.named_train_number = int(sum);
        }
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
        if (copy.route_id == model_.route_id &&
            direction_key(copy.direction) == direction_key(model_.direction))
            ++own_copies_;
    }

    TimetableModel& model_;
    TramolaProject& project_;
    QString diagram_id_;
    bool duplicate_subsequent_;
    Pass pass_{0, 0, 0};
    QSet<QString> visited_;
    QSet<QString> drawn_;
    std::vector<Planned> planned_;
    EventList events_;
    int own_copies_ = 0;
};

} // namespace

// ---------------------------------------------------------------------------------------

void add_empty_trains(TimetableModel& model, const QList<int>& columns, const QString& side) {
    Route* route = shown_route(model);
    if (!route || columns.isEmpty())
        return;
    const QString& direction = model.direction;
    RouteDiagramTrains& rdt = route->container_made(model.diagram_id);
    const QStringList& order = rdt.order(direction);

    const int n = int(columns.size());
    const int base_raw = side == QLatin1String("left")
                             ? *std::min_element(columns.begin(), columns.end())
                             : *std::max_element(columns.begin(), columns.end()) + 1;
    const int base = std::clamp(base_raw, 0, int(order.size()));

    EventList events;
    for (int i = 0; i < n; ++i) {
        const QString id = new_train_id(*route, direction, rdt);
        DiagramTrain record;
        record.train_id = id;
        record.to_be_saved = true;
        MasterTrain master;
        master._diagram_ids = QStringList{model.diagram_id};
        apply(*model.project, events,
              std::make_shared<AddTrainEvent>(model.route_id, direction, id, model.diagram_id,
                                              base + i, record, master));
    }
    finish(model, std::move(events));
}

void duplicate_trains(TimetableModel& model, const QList<int>& columns, int offset_minutes,
                      bool duplicate_subsequent, int train_num_inc, int named_num_inc,
                      std::optional<int> repeat_until_seconds) {
    Route* route = shown_route(model);
    if (!route || columns.isEmpty())
        return;
    const QList<int> cols = train_columns(model, columns);
    if (cols.isEmpty())
        return;
    RouteDiagramTrains& rdt = route->container_made(model.diagram_id);
    QStringList trains;
    for (int c : cols)
        trains.append(rdt.order(model.direction).at(c));
    const int largest = cols.last();

    Duplicator dup(model, duplicate_subsequent);
    if (!repeat_until_seconds || offset_minutes <= 0) {
        dup.run_pass({offset_minutes, train_num_inc, named_num_inc}, trains, largest);
    } else {
        std::vector<std::optional<int>> earliest;
        bool any_time = false;
        for (const QString& id : trains) {
            const MasterTrain* m = route->master_train(model.direction, id);
            earliest.push_back(m ? earliest_seconds(*m) : std::nullopt);
            any_time = any_time || earliest.back().has_value();
        }
        for (long long k = 1;; ++k) {
            if (!any_time && k > 1)
                break;
            const long long shift = k * offset_minutes * 60;
            const bool past_limit =
                std::any_of(earliest.begin(), earliest.end(), [&](const std::optional<int>& e) {
                    return e && *e + shift > *repeat_until_seconds;
                });
            if (past_limit)
                break;
            dup.run_pass({int(k * offset_minutes), k * train_num_inc, k * named_num_inc}, trains,
                         largest);
        }
    }
    finish(model, dup.events());
}

namespace {

// The stop position where the train of `index` may be split, after the user agreed; none
// (with the refusal shown) otherwise.
std::optional<int> split_position(QWidget* parent, TimetableModel& model, const QModelIndex& index,
                                  const MasterTrain& source) {
    const StationRow* row = model.station_row(index.row());
    if (!row || row->stop_idx < 0 || row->stop_idx >= int(model.full_stop_configs.size()))
        return std::nullopt;
    const int split_pos = row->stop_idx;
    const QString split_station = model.full_stop_configs.at(split_pos).station_id;

    const Stop* clicked = TimetableModel::stop_at(source, split_pos);
    const bool cell_timed =
        clicked && is_set(row->is_arrival() ? clicked->arrival_time : clicked->departure_time);
    if (!cell_timed) {
        prompts().warning(parent, QStringLiteral("エラー"),
                          QStringLiteral("発着時刻が未入力の駅で列車を分割することはできません"));
        return std::nullopt;
    }
    const Stop* first_timed = nullptr;
    const Stop* last_timed = nullptr;
    for (const Stop& s : source.stops) {
        if (is_set(s.arrival_time) || is_set(s.departure_time)) {
            if (!first_timed)
                first_timed = &s;
            last_timed = &s;
        }
    }
    if (!first_timed || first_timed->station_id == split_station ||
        last_timed->station_id == split_station) {
        prompts().warning(parent, QStringLiteral("エラー"),
                          QStringLiteral("列車は途中の停車駅でのみ分割可能です"));
        return std::nullopt;
    }
    const Station* station = model.project->station(split_station);
    const QString station_name =
        station && !station->station_name.isEmpty() ? station->station_name : split_station;
    if (!ask_yes_no(parent, QStringLiteral("確認"),
                    QStringLiteral("%1でこの列車を分割しますか？").arg(station_name)))
        return std::nullopt;
    return split_pos;
}

// The two parts of a split: the earlier one ends at the split station (without its departure
// where the station shows arrivals), the later one starts there without an arrival time.
std::pair<QList<Stop>, QList<Stop>> split_stops(const TramolaProject& project,
                                                const QList<Stop>& stops, int split_pos) {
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
void add_later_part(TimetableModel& model, Route& route, const QString& source_id,
                    const QString& new_id, MasterTrain second, EventList& events) {
    TramolaProject& project = *model.project;
    const QString& direction = model.direction;
    QStringList added_in;
    for (const QString& diagram_id : project.diagrams_order) {
        const DiagramTrain* rec = route.diagram_train(diagram_id, direction, source_id);
        if (rec && rec->to_be_saved)
            added_in.append(diagram_id);
    }
    const QStringList source_diagrams = second._diagram_ids;
    second._diagram_ids.clear();
    for (const QString& d : source_diagrams)
        if (added_in.contains(d))
            second._diagram_ids.append(d);
    second.refresh_stop_map();

    SubsequentTrainLink link;
    link.route_id = model.route_id;
    link.direction = direction;
    link.train_id = new_id;
    for (const QString& diagram_id : added_in) {
        const RouteDiagramTrains& rdt = *route.container(diagram_id);
        const DiagramTrain& src_rec = rdt.trains(direction).at(source_id);
        DiagramTrain record = src_rec;
        record.train_id = new_id;
        record.to_be_saved = true;
        const QStringList& order = rdt.order(direction);
        const qsizetype at = order.indexOf(source_id);
        const int position = int(at < 0 ? order.size() : at + 1);

        apply(project, events,
              std::make_shared<ChangeSubsequentTrainEvent>(model.route_id, direction, source_id,
                                                           diagram_id, src_rec.subsequent_trains,
                                                           QList<SubsequentTrainLink>{link}));
        // The master record comes and goes with the first diagram's event; the others only
        // add and remove the diagram, so that an undo never finds the master already gone.
        if (diagram_id == added_in.first())
            apply(project, events,
                  std::make_shared<AddTrainEvent>(model.route_id, direction, new_id, diagram_id,
                                                  position, record, second));
        else
            apply(project, events,
                  std::make_shared<AddTrainDiagramEvent>(model.route_id, direction, new_id,
                                                         diagram_id, position, record));
    }
}

} // namespace

void split_train_at_cell(QWidget* parent, TimetableModel& model, const QModelIndex& index) {
    if (!index.isValid() || !model.is_station_row(index.row()))
        return;
    const int column = index.column();
    if (column < 0 || column >= int(model.train_ids().size()))
        return;
    Route* route = shown_route(model);
    if (!route)
        return;
    const QString& direction = model.direction;
    const QString source_id = model.train_ids().at(column);
    const MasterTrain* source = route->master_train(direction, source_id);
    if (!source || !route->diagram_train(model.diagram_id, direction, source_id))
        return;
    const std::optional<int> split_pos = split_position(parent, model, index, *source);
    if (!split_pos)
        return;

    const QList<Stop> old_stops = source->stops;
    auto [earlier, later] = split_stops(*model.project, old_stops, *split_pos);
    MasterTrain second = *source;
    second.stops = std::move(later);

    const QString new_id = _generate_unique_train_id([route, &direction](const QString& id) {
        return route->master_trains(direction).contains(id);
    });
    EventList events;
    add_later_part(model, *route, source_id, new_id, std::move(second), events);
    for (auto& e : stop_change_events(model.route_id, direction, source_id, old_stops, earlier))
        apply(*model.project, events, std::move(e));

    model._normalize_train_stops(*route->master_train(direction, source_id));
    if (MasterTrain* part = route->master_train(direction, new_id))
        model._normalize_train_stops(*part);
    finish(model, std::move(events));
}

namespace {

QString delete_question(Route& route, const QString& direction, const QStringList& trains) {
    if (trains.size() > 1)
        return QStringLiteral("選択中の %1 件の列車を削除しますか？").arg(trains.size());
    const MasterTrain* m = route.master_train(direction, trains.first());
    const QString number =
        m && !m->train_number.isEmpty() ? m->train_number : QStringLiteral("(番号なし)");
    return QStringLiteral("列車 %1 を削除しますか？").arg(number);
}

QStringList diagrams_holding(const TramolaProject& project, Route& route, const QString& direction,
                             const QString& id) {
    QStringList held;
    for (const QString& d : project.diagrams_order)
        if (route.diagram_train(d, direction, id))
            held.append(d);
    return held;
}

// The event that removes the train from `targets` and the train itself, with the places in
// the orders that undo puts it back at.
std::shared_ptr<HistoryEvent> remove_train_event(TimetableModel& model, Route& route,
                                                 const QString& id, const QStringList& targets,
                                                 bool from_all) {
    const QString& direction = model.direction;
    DiagramTrainsByDiagram removed;
    for (const QString& d : targets) {
        RouteDiagramTrains& rdt = *route.container(d);
        const QStringList& order = rdt.order(direction);
        const qsizetype at = order.indexOf(id);
        const int position =
            at >= 0 ? int(at) : (from_all ? std::max(0, int(order.size()) - 1) : 0);
        removed.insert_or_assign(d, std::make_pair(position, rdt.trains(direction).at(id)));
    }
    return std::make_shared<RemoveTrainEvent>(model.route_id, direction, id, removed,
                                              *route.master_train(direction, id));
}

std::shared_ptr<HistoryEvent> remove_from_diagram_event(TimetableModel& model, Route& route,
                                                        const QString& id) {
    const QString& direction = model.direction;
    RouteDiagramTrains& rdt = *route.container(model.diagram_id);
    const qsizetype at = rdt.order(direction).indexOf(id);
    return std::make_shared<RemoveTrainDiagramEvent>(model.route_id, direction, id,
                                                     model.diagram_id, at >= 0 ? int(at) : 0,
                                                     rdt.trains(direction).at(id));
}

} // namespace

void delete_trains(QWidget* parent, TimetableModel& model, const QList<int>& columns) {
    Route* route = shown_route(model);
    if (!route || columns.isEmpty())
        return;
    TramolaProject& project = *model.project;
    const QString& direction = model.direction;
    const QString& current = model.diagram_id;

    QStringList trains;
    for (int c : train_columns(model, columns)) {
        const QString id = model.train_ids().at(c);
        const DiagramTrain* rec = route->diagram_train(current, direction, id);
        if (!rec || rec->to_be_saved)
            trains.append(id);
    }
    if (trains.isEmpty() || !ask_yes_no(parent, QStringLiteral("列車の削除"),
                                        delete_question(*route, direction, trains)))
        return;

    const bool any_elsewhere = std::any_of(trains.begin(), trains.end(), [&](const QString& id) {
        return diagrams_holding(project, *route, direction, id).size() > 1;
    });
    const bool from_all =
        any_elsewhere && ask_yes_no(parent, QStringLiteral("他の運転ダイヤからの削除"),
                                    QStringLiteral("他の運転ダイヤからも列車を削除しますか？"));

    EventList events;
    for (const QString& id : trains) {
        if (!route->master_train(direction, id) || !route->diagram_train(current, direction, id))
            continue;
        const QStringList held = diagrams_holding(project, *route, direction, id);
        apply(project, events,
              from_all || held.size() <= 1
                  ? remove_train_event(model, *route, id, from_all ? held : QStringList{current},
                                       from_all)
                  : remove_from_diagram_event(model, *route, id));
    }
    finish(model, std::move(events));
}

void add_empty_train(TimetableModel& model, int column, const QString& side) {
    add_empty_trains(model, QList<int>{column}, side);
}

void duplicate_train(TimetableModel& model, int column, int offset_minutes,
                     bool duplicate_subsequent) {
    duplicate_trains(model, QList<int>{column}, offset_minutes, duplicate_subsequent);
}

void delete_train(QWidget* parent, TimetableModel& model, int column) {
    delete_trains(parent, model, QList<int>{column});
}

} // namespace tramola
