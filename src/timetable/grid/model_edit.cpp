// The editing side of TimetableModel: setData, time entry with auto-fill and the shift of
// later times, clearing cells, column moves and the refresh after undo and redo.

#include "model.h"

#include "core/history_manager.h"
#include "core/time_text.h"
#include "grid_text.h"

#include <QSet>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <memory>
#include <numeric>

namespace tramola {

namespace {

bool has_time(const OptString& t) {
    return t && !t->isEmpty();
}

OptString normalized_time(const OptString& t) {
    return has_time(t) ? t : std::nullopt;
}

bool same_stop(const Stop& a, const Stop& b) {
    return a.segment_id == b.segment_id && a.station_id == b.station_id &&
           a.track_id == b.track_id && a.arrival_time == b.arrival_time &&
           a.departure_time == b.departure_time && a.stop_type == b.stop_type &&
           a.stop_idx == b.stop_idx && a.extra == b.extra;
}

// Sorts stops by position (a stop without one counts as 0), stably; returns the new place of
// the stop that stood at `tracked`.
qsizetype sort_stops(QList<Stop>& stops, qsizetype tracked = -1) {
    std::vector<qsizetype> order(size_t(stops.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return stops[a].stop_idx.value_or(0) < stops[b].stop_idx.value_or(0);
    });
    QList<Stop> sorted;
    sorted.reserve(stops.size());
    qsizetype found = -1;
    for (qsizetype i = 0; i < qsizetype(order.size()); ++i) {
        if (order[size_t(i)] == tracked)
            found = i;
        sorted.append(std::move(stops[order[size_t(i)]]));
    }
    stops = std::move(sorted);
    return found;
}

// A stop without times at stop position `p`.
Stop bare_stop(const StopConfig& cfg, int p, const OptString& track_id, int stop_type) {
    Stop s;
    s.segment_id = cfg.segment_id;
    s.station_id = cfg.station_id;
    s.track_id = track_id;
    s.stop_type = stop_type;
    s.stop_idx = p;
    return s;
}

qsizetype first_stop_index(const QList<Stop>& stops, int stop_idx) {
    for (qsizetype i = 0; i < stops.size(); ++i)
        if (stops[i].stop_idx == stop_idx)
            return i;
    return -1;
}

// A number typed into the car-count or named-number cell (null for empty text); false when
// the text is no whole number.
bool read_number_cell(const QVariant& value, OptInt& out) {
    out = std::nullopt;
    if (value.isNull())
        return true;
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        const qlonglong number = value.toLongLong();
        if (number < INT_MIN || number > INT_MAX)
            return false;
        out = int(number);
        return true;
    }
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return true;
    out = grid_text::parse_whole_number(text);
    return out.has_value();
}

OptString optional_id(const QVariant& value) {
    if (value.isNull() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

void TimetableModel::push(EventList events) {
    if (history_manager_ && !events.empty())
        history_manager_->push_events(std::move(events));
}

bool TimetableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || (role != Qt::EditRole && role != TrackIdRole && role != StopTypeRole))
        return false;
    const int col = index.column();
    if (!current_route() || col < 0 || col >= train_ids().size() || !master_train(col) ||
        !diagram_train(col))
        return false;
    const StationRow* srow = station_row(index.row());
    if (role == StopTypeRole) {
        bool ok = false;
        const int type = value.toInt(&ok);
        if (!srow || !ok || type < -1 || type > 1)
            return false;
        return set_stop_type(col, StationRow(*srow), type);
    }
    if (role == TrackIdRole)
        return srow && set_track(col, StationRow(*srow), optional_id(value));
    if (srow)
        return set_time(col, StationRow(*srow), value.toString());
    return set_attribute(col, index.row(), value);
}

bool TimetableModel::set_attribute(int col, int row, const QVariant& value) {
    MasterTrain& m = *master_train(col);
    DiagramTrain& d = *diagram_train(col);
    const QString& tid = train_ids()[col];
    std::shared_ptr<HistoryEvent> event;
    if (row == 0) {
        const QString v = value.toString();
        if (v == m.train_number)
            return false;
        event =
            std::make_shared<ChangeTrainNumberEvent>(route_id, direction, tid, m.train_number, v);
        m.train_number = v;
    } else if (row == 3 || row == 5) {
        OptInt v;
        if (!read_number_cell(value, v))
            return false;
        OptInt& member = row == 3 ? d.car_count : m.named_train_number;
        if (v == member)
            return false;
        if (row == 3)
            event = std::make_shared<ChangeTrainCarCountEvent>(route_id, direction, tid, diagram_id,
                                                               member, v);
        else
            event =
                std::make_shared<ChangeTrainNamedNumberEvent>(route_id, direction, tid, member, v);
        member = v;
    } else if (row == 4) {
        const OptString v = optional_id(value);
        if (v == m.train_type_id)
            return false;
        event =
            std::make_shared<ChangeTrainTypeEvent>(route_id, direction, tid, m.train_type_id, v);
        m.train_type_id = v;
    } else if (row == 6) {
        const QString text = value.toString();
        const OptString v = text.isEmpty() ? OptString() : OptString(text);
        if (v == d.destination)
            return false;
        event = std::make_shared<ChangeTrainDestinationEvent>(route_id, direction, tid, diagram_id,
                                                              d.destination, v);
        d.destination = v;
    } else if (row == note_row()) {
        const QString v = value.toString();
        if (v == m.note)
            return false;
        event = std::make_shared<ChangeTrainNoteEvent>(route_id, direction, tid, m.note, v);
        m.note = v;
    } else {
        return false; // rows 1 and 2 and the subsequent-trains row have their own dialogs
    }
    push({event});
    _trigger_update(col);
    return true;
}

bool TimetableModel::set_stop_type(int col, const StationRow& row, int value) {
    const int p = row.stop_idx;
    if (p < 0 || p >= full_stop_configs.size())
        return false;
    const StopConfig& cfg = full_stop_configs[p];
    MasterTrain& m = *master_train(col);
    const QString tid = train_ids()[col];
    EventList events;
    qsizetype k = first_stop_index(m.stops, p);
    if (k < 0) {
        const Stop s = bare_stop(cfg, p, cfg.track_id, value);
        m.stops.append(s);
        k = m.stops.size() - 1;
        events.push_back(std::make_shared<AddTrainStopEvent>(route_id, direction, tid, int(k), s));
    } else {
        // An absent type reads as a stop, so choosing "停車" there changes nothing.
        if (m.stops[k].stop_type_or_default() == value)
            return false;
        const Stop old = m.stops[k];
        m.stops[k].stop_type = value;
        events.push_back(
            std::make_shared<ChangeTrainStopEvent>(route_id, direction, tid, p, old, m.stops[k]));
    }
    k = sort_stops(m.stops, k);
    // The other half of a junction is one station: it takes the same type.
    for (const qsizetype j : {k - 1, k + 1}) {
        if (j < 0 || j >= m.stops.size() || m.stops[j].station_id != m.stops[k].station_id)
            continue;
        const Stop old = m.stops[j];
        m.stops[j].stop_type = value;
        events.push_back(std::make_shared<ChangeTrainStopEvent>(route_id, direction, tid,
                                                                old.stop_idx, old, m.stops[j]));
    }
    push(std::move(events));
    _trigger_update(col);
    return true;
}

bool TimetableModel::set_track(int col, const StationRow& row, const OptString& track_id) {
    const int p = row.stop_idx;
    if (p < 0 || p >= full_stop_configs.size())
        return false;
    const StopConfig& cfg = full_stop_configs[p];
    MasterTrain& m = *master_train(col);
    const QString tid = train_ids()[col];
    std::shared_ptr<HistoryEvent> event;
    const qsizetype k = first_stop_index(m.stops, p);
    if (k < 0) {
        const Stop s = bare_stop(cfg, p, track_id, 1);
        m.stops.append(s);
        event = std::make_shared<AddTrainStopEvent>(route_id, direction, tid,
                                                    int(m.stops.size() - 1), s);
    } else {
        if (m.stops[k].track_id == track_id)
            return false;
        const Stop old = m.stops[k];
        m.stops[k].track_id = track_id;
        event =
            std::make_shared<ChangeTrainStopEvent>(route_id, direction, tid, p, old, m.stops[k]);
    }
    push({event});
    _trigger_update(col);
    return true;
}

bool TimetableModel::set_time(int col, const StationRow& row, const QString& text) {
    const int p = row.stop_idx;
    if (p < 0 || p >= full_stop_configs.size())
        return false;
    const StopConfig cfg = full_stop_configs[p];
    const Station* station = project->station(cfg.station_id);
    const bool shows_arrival = station && station->show_arrival_time;
    const bool mid = !cfg.is_segment_start && !cfg.is_segment_end;
    const bool arrival_row = row.is_arrival();
    // A single-row station: its arrival follows its one visible time.
    const bool single_row = !arrival_row && mid && !shows_arrival;
    MasterTrain& m = *master_train(col);
    const QString tid = train_ids()[col];
    const OptString t = parse_time_entry(text);

    bool new_train = true;
    QSet<int> timed_positions;
    for (const Stop& s : std::as_const(m.stops)) {
        if (has_time(s.arrival_time) || has_time(s.departure_time)) {
            new_train = false;
            timed_positions.insert(s.stop_idx.value_or(-1));
        }
    }
    const bool two_timed = timed_positions.size() >= 2;

    qsizetype k = first_stop_index(m.stops, p);
    if (k < 0) {
        if (!t)
            return false;
        m.stops.append(bare_stop(cfg, p, cfg.track_id, 1));
        k = sort_stops(m.stops, m.stops.size() - 1);
        if (k > 0 && m.stops[k - 1].station_id == cfg.station_id)
            m.stops[k].stop_type = m.stops[k - 1].stop_type_or_default();
        if (k + 1 < m.stops.size() && m.stops[k + 1].station_id == cfg.station_id)
            m.stops[k].stop_type = m.stops[k + 1].stop_type_or_default();
    }

    QHash<int, Stop> snapshot;
    for (const Stop& s : std::as_const(m.stops))
        if (s.stop_idx && !snapshot.contains(*s.stop_idx))
            snapshot.insert(*s.stop_idx, s);

    {
        Stop& s = m.stops[k];
        OptString& member = arrival_row ? s.arrival_time : s.departure_time;
        OptString& other = arrival_row ? s.departure_time : s.arrival_time;
        const OptString old = normalized_time(member);
        if (old == t)
            return false;
        const bool other_was_set = has_time(other);
        member = t;
        if (t && !has_time(other) && ((arrival_row && !cfg.is_segment_end) || single_row))
            other = t;
        if (single_row)
            s.arrival_time = t;
        s.track_id = cfg.track_id;

        if (auto_fill_enabled && new_train && t) {
            // Filled below, once `s` is no longer needed: appending moves the stops.
        } else if (adjust_later_enabled && two_timed && old && t) {
            const auto now = time_fields_to_seconds(t);
            const auto before = time_fields_to_seconds(old);
            if (now && before) {
                const long long delta = (long long)*now - *before;
                auto shift = [delta](OptString& time) {
                    if (const auto moved = shift_time_text(time, delta))
                        time = moved;
                };
                // Only a departure that was there before the edit moves with the arrival; one
                // just filled from it already holds the new time.
                if (arrival_row && other_was_set)
                    shift(s.departure_time);
                QSet<int> seen;
                for (Stop& later : m.stops) {
                    if (!later.stop_idx || *later.stop_idx <= p || seen.contains(*later.stop_idx))
                        continue;
                    seen.insert(*later.stop_idx);
                    shift(later.arrival_time);
                    shift(later.departure_time);
                }
            }
        }
    }

    if (auto_fill_enabled && new_train && t) {
        const OptString type_id = m.train_type_id;
        const MasterTrain* ref = nullptr;
        const Stop* ref_stop = nullptr;
        for (int c = col - 1; c >= 0 && !ref; --c) {
            const MasterTrain* r = master_train(c);
            if (!r || r == &m || r->train_type_id != type_id)
                continue;
            const Stop* rs = stop_at(*r, p);
            if (rs && (has_time(rs->arrival_time) || has_time(rs->departure_time))) {
                ref = r;
                ref_stop = rs;
            }
        }
        if (ref) {
            const OptString& same = arrival_row ? ref_stop->arrival_time : ref_stop->departure_time;
            const OptString& other =
                arrival_row ? ref_stop->departure_time : ref_stop->arrival_time;
            const auto ref_secs = time_fields_to_seconds(has_time(same) ? same : other);
            const auto now = time_fields_to_seconds(t);
            if (ref_secs && now) {
                const long long delta = (long long)*now - *ref_secs;
                // This train's first stop at each position, so that filling stays linear.
                QHash<int, qsizetype> own;
                for (qsizetype i = m.stops.size() - 1; i >= 0; --i)
                    if (m.stops[i].stop_idx)
                        own.insert(*m.stops[i].stop_idx, i);
                for (const Stop& rs : ref->stops) {
                    if (!rs.stop_idx || *rs.stop_idx <= p ||
                        *rs.stop_idx >= full_stop_configs.size())
                        continue;
                    const int q = *rs.stop_idx;
                    qsizetype j = own.value(q, -1);
                    if (j < 0) {
                        Stop s = bare_stop(full_stop_configs[q], q, rs.track_id,
                                           rs.stop_type_or_default());
                        s.station_id = rs.station_id;
                        m.stops.append(s);
                        j = m.stops.size() - 1;
                        own.insert(q, j);
                    }
                    if (const auto a = shift_time_text(rs.arrival_time, delta))
                        m.stops[j].arrival_time = a;
                    if (const auto d = shift_time_text(rs.departure_time, delta))
                        m.stops[j].departure_time = d;
                }
                sort_stops(m.stops);
            }
        }
    }

    EventList events;
    QSet<int> seen;
    for (qsizetype i = 0; i < m.stops.size(); ++i) {
        const Stop& s = m.stops[i];
        if (!s.stop_idx || seen.contains(*s.stop_idx))
            continue;
        seen.insert(*s.stop_idx);
        auto it = snapshot.constFind(*s.stop_idx);
        if (it == snapshot.constEnd())
            events.push_back(
                std::make_shared<AddTrainStopEvent>(route_id, direction, tid, int(i), s));
        else if (!same_stop(*it, s))
            events.push_back(std::make_shared<ChangeTrainStopEvent>(route_id, direction, tid,
                                                                    s.stop_idx, *it, s));
    }
    push(std::move(events));
    _trigger_update(col);
    return true;
}

void TimetableModel::_trigger_update(int col) {
    _dest_cache.clear();
    bool converted = false;
    if (RouteDiagramTrains* c = current_container()) {
        const QStringList& ids = c->order(direction);
        auto& d_map = c->trains(direction);
        for (int i = real_prefix_; i <= col && i < ids.size(); ++i) {
            auto it = d_map.find(ids[i]);
            if (it != d_map.end() && !it->second.to_be_saved) {
                it.value().to_be_saved = true;
                converted = true;
            }
        }
        real_prefix_ = std::max(real_prefix_, col + 1);
    }
    if (MasterTrain* m = master_train(col))
        _normalize_train_stops(*m);
    Q_EMIT dataChanged(index(0, col), index(rowCount() - 1, col),
                       {Qt::DisplayRole, Qt::ForegroundRole});
    if (converted)
        QTimer::singleShot(0, this, [this] { refresh(); });
}

void TimetableModel::move_train(int from_idx, int to_idx) {
    QStringList& ids = train_ids();
    const int n = int(ids.size());
    if (from_idx == to_idx || from_idx < 0 || from_idx >= n || to_idx < 0 || to_idx >= n)
        return;
    const QString moved = ids.takeAt(from_idx);
    ids.insert(to_idx, moved);

    QStringList converted;
    if (RouteDiagramTrains* c = current_container()) {
        auto& d_map = c->trains(direction);
        int last_real = -1;
        for (int i = n - 1; i >= 0 && last_real < 0; --i) {
            auto it = d_map.find(ids[i]);
            if (it != d_map.end() && it->second.to_be_saved)
                last_real = i;
        }
        for (int i = 0; i < last_real; ++i) {
            auto it = d_map.find(ids[i]);
            if (it != d_map.end() && !it->second.to_be_saved) {
                it.value().to_be_saved = true;
                converted << ids[i];
            }
        }
        push({std::make_shared<ReorderTrainsEvent>(route_id, direction, moved, diagram_id, from_idx,
                                                   to_idx, converted)});
    }
    if (!converted.isEmpty()) {
        refresh();
    } else {
        beginResetModel();
        compute_real_prefix();
        endResetModel();
    }
    Q_EMIT trainsReordered();
}

bool TimetableModel::clear_cells(const QModelIndexList& indexes) {
    if (!project || !current_route() || indexes.isEmpty())
        return false;
    QList<int> columns;
    QHash<int, QList<int>> rows_by_column;
    for (const QModelIndex& ix : indexes) {
        if (!ix.isValid())
            continue;
        if (!rows_by_column.contains(ix.column()))
            columns << ix.column();
        rows_by_column[ix.column()] << ix.row();
    }
    EventList events;
    QList<int> changed_columns;
    for (const int col : std::as_const(columns)) {
        MasterTrain* mp = master_train(col);
        DiagramTrain* dp = diagram_train(col);
        if (!mp || !dp)
            continue;
        MasterTrain& m = *mp;
        DiagramTrain& d = *dp;
        const QString tid = train_ids()[col];
        QList<int> rows = rows_by_column.value(col);
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        // Clearing changes times in place, so stop i still matches before[i] below.
        const QList<Stop> before = m.stops;
        bool changed = false;
        auto add = [&](std::shared_ptr<HistoryEvent> e) {
            events.push_back(std::move(e));
            changed = true;
        };
        for (const int row : std::as_const(rows)) {
            if (row == 0 && !m.train_number.isEmpty()) {
                add(std::make_shared<ChangeTrainNumberEvent>(route_id, direction, tid,
                                                             m.train_number, QString()));
                m.train_number.clear();
            } else if (row == 2 && !d.operations.isEmpty()) {
                for (qsizetype i = d.operations.size() - 1; i >= 0; --i)
                    add(std::make_shared<RemoveTrainOperationEvent>(
                        route_id, direction, tid, diagram_id, int(i), d.operations[i]));
                d.operations.clear();
            } else if (row == 3 && d.car_count) {
                add(std::make_shared<ChangeTrainCarCountEvent>(route_id, direction, tid, diagram_id,
                                                               d.car_count, std::nullopt));
                d.car_count = std::nullopt;
            } else if (row == 4 && m.train_type_id) {
                add(std::make_shared<ChangeTrainTypeEvent>(route_id, direction, tid,
                                                           m.train_type_id, std::nullopt));
                m.train_type_id = std::nullopt;
            } else if (row == 5 && m.named_train_number) {
                add(std::make_shared<ChangeTrainNamedNumberEvent>(
                    route_id, direction, tid, m.named_train_number, std::nullopt));
                m.named_train_number = std::nullopt;
            } else if (row == 6 && d.destination) {
                add(std::make_shared<ChangeTrainDestinationEvent>(
                    route_id, direction, tid, diagram_id, d.destination, std::nullopt));
                d.destination = std::nullopt;
            } else if (row == subsequent_row() && !d.subsequent_trains.isEmpty()) {
                for (qsizetype i = d.subsequent_trains.size() - 1; i >= 0; --i)
                    add(std::make_shared<RemoveSubsequentTrainEvent>(
                        route_id, direction, tid, diagram_id, int(i), d.subsequent_trains[i]));
                d.subsequent_trains.clear();
            } else if (row == note_row() && !m.note.isEmpty()) {
                add(std::make_shared<ChangeTrainNoteEvent>(route_id, direction, tid, m.note,
                                                           QString()));
                m.note.clear();
            } else if (const StationRow* srow = station_row(row)) {
                const qsizetype k = first_stop_index(m.stops, srow->stop_idx);
                if (k < 0)
                    continue;
                Stop& s = m.stops[k];
                OptString& member = srow->is_arrival() ? s.arrival_time : s.departure_time;
                if (!has_time(member))
                    continue;
                member = std::nullopt;
                const StopConfig& cfg = full_stop_configs[srow->stop_idx];
                const Station* st = project->station(cfg.station_id);
                if (!srow->is_arrival() && !cfg.is_segment_start && !cfg.is_segment_end &&
                    !(st && st->show_arrival_time))
                    s.arrival_time = std::nullopt;
                changed = true;
            }
        }
        if (!changed)
            continue;
        // Stops left without any time go, those that only carried a track or a type too.
        QList<Stop> kept;
        kept.reserve(m.stops.size());
        for (qsizetype i = 0; i < m.stops.size(); ++i) {
            const Stop& s = m.stops[i];
            if (!has_time(s.arrival_time) && !has_time(s.departure_time)) {
                events.push_back(std::make_shared<RemoveTrainStopEvent>(route_id, direction, tid,
                                                                        int(i), before[i]));
                continue;
            }
            if (!same_stop(before[i], s))
                events.push_back(std::make_shared<ChangeTrainStopEvent>(route_id, direction, tid,
                                                                        s.stop_idx, before[i], s));
            kept.append(s);
        }
        m.stops = std::move(kept);
        changed_columns << col;
    }
    if (changed_columns.isEmpty())
        return false;
    push(std::move(events));
    _dest_cache.clear();
    for (const int col : std::as_const(changed_columns)) {
        if (MasterTrain* m = master_train(col))
            _normalize_train_stops(*m);
        Q_EMIT dataChanged(
            index(0, col), index(rowCount() - 1, col),
            {Qt::DisplayRole, Qt::EditRole, Qt::ForegroundRole, Qt::BackgroundRole, StopTypeRole});
    }
    return true;
}

void TimetableModel::_on_history_changed(const EventList& events) {
    _dest_cache.clear();
    QSet<QString> affected;
    bool structural = false;
    for (const auto& e : events) {
        const auto* b = dynamic_cast<const BaseEvent*>(e.get());
        if (!b)
            continue; // temporary-stabling events leave the grid alone
        if (dynamic_cast<const AddTrainEvent*>(b) || dynamic_cast<const RemoveTrainEvent*>(b) ||
            dynamic_cast<const ReorderTrainsEvent*>(b) ||
            dynamic_cast<const AddTrainDiagramEvent*>(b) ||
            dynamic_cast<const RemoveTrainDiagramEvent*>(b))
            structural = true;
        if (b->route_id == route_id && is_inbound(b->direction) == is_inbound(direction))
            affected.insert(b->train_id);
    }
    if (structural) {
        refresh();
        return;
    }
    Route* route = current_route();
    if (!route || affected.isEmpty())
        return;
    auto& m_map = route->master_trains(direction);
    for (const QString& id : std::as_const(affected)) {
        auto it = m_map.find(id);
        if (it != m_map.end())
            _normalize_train_stops(it.value());
    }
    const QStringList& ids = train_ids();
    QSet<QString> done;
    for (int c = 0; c < ids.size() && done.size() < affected.size(); ++c) {
        if (!affected.contains(ids[c]) || done.contains(ids[c]))
            continue;
        done.insert(ids[c]);
        Q_EMIT dataChanged(
            index(0, c), index(rowCount() - 1, c),
            {Qt::DisplayRole, Qt::EditRole, Qt::ForegroundRole, Qt::BackgroundRole, StopTypeRole});
    }
}

} // namespace tramola
