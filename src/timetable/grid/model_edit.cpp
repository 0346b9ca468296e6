// The editing side of TimetableModel: setData, time entry with auto-fill and the shift of
// later times, clearing cells, column moves and the refresh after undo and redo.

#include "core/records.h"
#include "core/stop_changes.h"
#include "model.h"

#include "core/history_manager.h"
#include "core/integer_text.h"
#include "core/time_text.h"
#include "grid_text.h"

#include <QSet>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <numeric>

namespace tramola {

namespace {

// Folds each value that is_set rejects into null, so set_time can compare the old content of a
// cell with a freshly parsed entry by plain ==.
OptString normalized_time(const OptString& t) {
    return is_set(t) ? t : std::nullopt;
}

// Sorts stops by position (a stop without one counts as 0), stably; returns the new place of
// the stop that stood at `tracked`.
qsizetype sort_stops(QList<Stop>& stops, qsizetype tracked = -1) {
    // Sorting a list of indexes instead of the stops themselves lets the function report where the
    // tracked stop went. With positions {0, 2, 1} and tracked = 2 the order becomes {0, 2, 1} and
    // the result is 1. The default of -1 matches no index, so -1 comes back.
    std::vector<qsizetype> order(size_t(stops.size()));
    std::iota(order.begin(), order.end(), 0);
    // Stability matters when two stops share a position: first_stop_index takes the first one, and
    // it must stay the first after the sort.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return stops[a].stop_idx.value_or(0) < stops[b].stop_idx.value_or(0);
    });
    QList<Stop> sorted;
    sorted.reserve(stops.size());
    qsizetype found = -1;
    for (qsizetype i = 0; i < qsizetype(order.size()); ++i) {
        if (order[size_t(i)] == tracked)
            found = i;
        // Each index occurs once in the order, so each stop is moved from exactly once. The old
        // list holds only moved-from stops until it is replaced below.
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

// Where several stops share a position the first one counts. A stop without a position never
// matches here, not even for 0, although sort_stops ranks it as 0.
qsizetype first_stop_index(const QList<Stop>& stops, int stop_idx) {
    for (qsizetype i = 0; i < stops.size(); ++i)
        if (stops[i].stop_idx == stop_idx)
            return i;
    return -1;
}

// A number typed into the car-count or named-number cell (null for empty text); false when
// the text is no whole number.
bool read_number_cell(const QVariant& value, OptInt& out) {
    // Reset first, so that the early returns for a null or blank value hand back null together
    // with true, which the caller reads as "empty the cell".
    out = std::nullopt;
    if (value.isNull())
        return true;
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        const qlonglong number = value.toLongLong();
        // Refuses a number outside the int range, because the cast below would otherwise store a
        // different one.
        if (number < INT_MIN || number > INT_MAX)
            return false;
        out = int(number);
        return true;
    }
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return true;
    out = read_int(text);
    return out.has_value();
}

// Null and empty text both mean "no id". The text is not trimmed, so a blank space would count as
// an id.
OptString optional_id(const QVariant& value) {
    if (value.isNull() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

// An empty list leaves no step in the history. Without a history manager the edit still stands, it
// just cannot be undone through one.
void TimetableModel::push_step(EventList events) {
    if (history_manager_ && !events.empty())
        history_manager_->push_events(std::move(events));
}

// Names no cell range, and the empty role list means in Qt that any role may have changed.
void TimetableModel::report_change() {
    Q_EMIT dataChanged(QModelIndex(), QModelIndex(), {});
}

// Checks once for all the setters below: they dereference master_train(col) and diagram_train(col)
// without testing them, so a new caller has to make the same checks. The role picks stop type or
// track. An edit goes to set_time on a station row and to set_attribute on the other rows.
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
        // The setter gets its own copy of the row, so it does not depend on the object behind srow
        // staying in place while the edit updates the model.
        return set_stop_type(col, StationRow(*srow), type);
    }
    if (role == TrackIdRole)
        return srow && set_track(col, StationRow(*srow), optional_id(value));
    if (srow)
        return set_time(col, StationRow(*srow), value.toString());
    return set_attribute(col, index.row(), value);
}

// Each branch works in the same order: leave with false if nothing changes, build the event while
// the member still holds the old value, then write the new one. Writing first would put the new
// value into both halves of the event.
bool TimetableModel::set_attribute(int col, int row, const QVariant& value) {
    MasterTrain& m = *master_train(col);
    DiagramTrain& d = *diagram_train(col);
    const QString& tid = train_ids()[col];
    std::shared_ptr<HistoryEvent> event;
    if (row == TrainNumberRow) {
        const QString v = value.toString();
        if (v == m.train_number)
            return false;
        event =
            std::make_shared<ChangeTrainNumberEvent>(route_id, direction, tid, m.train_number, v);
        m.train_number = v;
    } else if (row == CarCountRow || row == NamedNumberRow) {
        OptInt v;
        if (!read_number_cell(value, v))
            return false;
        // The car count belongs to the train within one diagram, the named number to the master
        // train. That is why only the car-count event carries diagram_id.
        OptInt& member = row == CarCountRow ? d.car_count : m.named_train_number;
        if (v == member)
            return false;
        if (row == CarCountRow)
            event = std::make_shared<ChangeTrainCarCountEvent>(route_id, direction, tid, diagram_id,
                                                               member, v);
        else
            event =
                std::make_shared<ChangeTrainNamedNumberEvent>(route_id, direction, tid, member, v);
        member = v;
    } else if (row == TrainTypeRow) {
        const OptString v = optional_id(value);
        if (v == m.train_type_id)
            return false;
        event =
            std::make_shared<ChangeTrainTypeEvent>(route_id, direction, tid, m.train_type_id, v);
        m.train_type_id = v;
    } else if (row == DestinationRow) {
        const QString text = value.toString();
        // An emptied cell is stored as null and not as empty text, so that it equals a destination
        // that was never set and clear_cell finds nothing left to clear.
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
    return _record_step(col, {event});
}

// Closes an edit that has already been written to the records: stores the step, then updates the
// column. The constant true lets the setters return it directly as the result of setData.
bool TimetableModel::_record_step(int col, EventList events) {
    push_step(std::move(events));
    _trigger_update(col);
    return true;
}

// Null for a position outside the configured stops, so callers must test the result. Otherwise it
// points into full_stop_configs and holds only as long as that list is unchanged.
const StopConfig* TimetableModel::_stop_config(const StationRow& row) const {
    const int p = row.stop_idx;
    return p < 0 || p >= full_stop_configs.size() ? nullptr : &full_stop_configs[p];
}

// Changes the first stop at the row's position through `write`, or adds one if there is none, and
// appends the matching event. Returns the stop's index in m.stops, or -1 if nothing changed. An
// added stop goes to the end of the list and is not sorted in here, so a caller that needs
// neighbours must sort first.
qsizetype TimetableModel::_write_stop_member(int col, const StationRow& row,
                                             const std::optional<OptString>& track_id,
                                             int stop_type, const std::function<bool(Stop&)>& write,
                                             EventList& events) {
    const int p = row.stop_idx;
    const StopConfig* config = _stop_config(row);
    if (!config)
        return -1;
    MasterTrain& m = *master_train(col);
    const QString tid = train_ids()[col];
    const qsizetype k = first_stop_index(m.stops, p);
    if (k < 0) {
        // track_id has two levels: the outer null means "not given" and takes the configured
        // track, while a given null makes a stop without a track. `write` is not called on this
        // path, as the new stop already carries both values.
        const Stop added = bare_stop(*config, p, track_id.value_or(config->track_id), stop_type);
        m.stops.append(added);
        events.push_back(std::make_shared<AddTrainStopEvent>(route_id, direction, tid,
                                                             int(m.stops.size() - 1), added));
        return m.stops.size() - 1;
    }
    // Copied before `write` runs, since the event needs the stop as it was.
    const Stop old = m.stops[k];
    if (!write(m.stops[k]))
        return -1;
    events.push_back(
        std::make_shared<ChangeTrainStopEvent>(route_id, direction, tid, p, old, m.stops[k]));
    return k;
}

bool TimetableModel::set_stop_type(int col, const StationRow& row, int value) {
    const auto write = [value](Stop& stop) {
        // An absent type reads as a stop, so choosing "停車" there changes nothing.
        if (stop.stop_type_or_default() == value)
            return false;
        stop.stop_type = value;
        return true;
    };
    EventList events;
    // The value goes in twice: as the type of a stop that has to be added, and through `write` for
    // one that exists.
    qsizetype k = _write_stop_member(col, row, std::nullopt, value, write, events);
    if (k < 0)
        return false;
    MasterTrain& m = *master_train(col);
    const QString tid = train_ids()[col];
    // The neighbour test below relies on list order, and a newly added stop is still at the end.
    // The sort returns the new index of the edited stop, as the old k may now mean another one.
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
    return _record_step(col, std::move(events));
}

// Choosing a track where the train has no stop yet adds one of type 1. A null id removes the track
// from an existing stop, and the same track again changes nothing.
bool TimetableModel::set_track(int col, const StationRow& row, const OptString& track_id) {
    const auto write = [&track_id](Stop& stop) {
        if (stop.track_id == track_id)
            return false;
        stop.track_id = track_id;
        return true;
    };
    EventList events;
    if (_write_stop_member(col, row, track_id, 1, write, events) < 0)
        return false;
    return _record_step(col, std::move(events));
}

// Places one typed time, then at most one follow-up: filling the later stops of a train that had
// no times, or shifting the later times of one that had. A null t stands for erasing the cell and
// triggers neither.
bool TimetableModel::set_time(int col, const StationRow& row, const QString& text) {
    const int p = row.stop_idx;
    const StopConfig* config = _stop_config(row);
    if (!config)
        return false;
    const StopConfig cfg = *config;
    MasterTrain& m = *master_train(col);
    const OptString t = parse_time_entry(text);

    // Gathered before anything is written, because the typed time itself would make every train
    // look as if it already had times.
    bool new_train = true;
    QSet<int> timed_positions;
    for (const Stop& s : std::as_const(m.stops)) {
        if (is_set(s.arrival_time) || is_set(s.departure_time)) {
            new_train = false;
            timed_positions.insert(s.stop_idx.value_or(-1));
        }
    }
    const qsizetype k = stop_for_time(m, p, t.has_value());
    // Reached when a cell is erased at a position where the train has no stop, so there is nothing
    // to do.
    if (k < 0)
        return false;
    const QList<Stop> before = m.stops;

    Stop& s = m.stops[k];
    OptString& member = row.is_arrival() ? s.arrival_time : s.departure_time;
    const OptString old = normalized_time(member);
    if (old == t)
        return false;
    // Has to be read before place_time, which may fill the other member from the typed time. After
    // that, a departure that was there before and one just filled in look the same.
    const bool other_was_set = is_set(row.is_arrival() ? s.departure_time : s.arrival_time);
    place_time(s, cfg, row, t);

    // Filling appends to m.stops and sorts it, so neither `s` nor `k` may be used after this call.
    if (auto_fill_enabled && new_train && t) {
        auto_fill_from_previous(col, m, p, row.is_arrival(), *t);
    } else if (adjust_later_enabled && timed_positions.size() >= 2 && old && t) {
        const auto now = time_fields_to_seconds(t);
        const auto then = time_fields_to_seconds(old);
        // The difference is new minus old: 10:00 changed to 10:05 gives +300 seconds, and an
        // earlier time gives a negative shift. The same stop's departure takes part only when its
        // arrival was edited.
        if (now && then)
            shift_later_times(m, k, row.is_arrival() && other_was_set, (long long)*now - *then);
    }
    return _record_step(col,
                        stop_change_events(route_id, direction, train_ids()[col], before, m.stops));
}

// Finds the stop that a time entry belongs to. Only a typed time may create one; erasing must not
// leave a new empty stop behind. The position p must lie within full_stop_configs, which set_time
// has checked.
qsizetype TimetableModel::stop_for_time(MasterTrain& m, int p, bool typed) const {
    qsizetype k = first_stop_index(m.stops, p);
    if (k >= 0 || !typed)
        return k;
    const StopConfig& cfg = full_stop_configs[p];
    m.stops.append(bare_stop(cfg, p, cfg.track_id, 1));
    // Sorted at once, because the station comparison below looks at the direct neighbours in the
    // list.
    k = sort_stops(m.stops, m.stops.size() - 1);
    // A second position of the same station takes the stop type of the first.
    if (k > 0 && m.stops[k - 1].station_id == cfg.station_id)
        m.stops[k].stop_type = m.stops[k - 1].stop_type_or_default();
    // Checked last, so if the stops on both sides belong to this station, the type of the later
    // one wins.
    if (k + 1 < m.stops.size() && m.stops[k + 1].station_id == cfg.station_id)
        m.stops[k].stop_type = m.stops[k + 1].stop_type_or_default();
    return k;
}

void TimetableModel::place_time(Stop& s, const StopConfig& cfg, const StationRow& row,
                                const OptString& t) const {
    const Station* station = project->station(cfg.station_id);
    const bool mid = !cfg.is_segment_start && !cfg.is_segment_end;
    // A single-row station: its arrival follows its one visible time.
    const bool single_row = !row.is_arrival() && mid && !(station && station->show_arrival_time);
    OptString& member = row.is_arrival() ? s.arrival_time : s.departure_time;
    OptString& other = row.is_arrival() ? s.departure_time : s.arrival_time;
    member = t;
    // Only an unset partner is filled. A typed arrival also becomes the departure, except at a
    // segment end, while a typed departure becomes the arrival only at a single-row station.
    if (t && !is_set(other) && ((row.is_arrival() && !cfg.is_segment_end) || single_row))
        other = t;
    // Also runs when t is null or an arrival was already there, so the arrival that has no row of
    // its own cannot keep an outdated time.
    if (single_row)
        s.arrival_time = t;
    s.track_id = cfg.track_id;
}

void TimetableModel::shift_later_times(MasterTrain& m, qsizetype k, bool shift_departure,
                                       long long delta) const {
    // When shift_time_text gives no result the time stays as it is and is not erased.
    auto shift = [delta](OptString& time) {
        if (const auto moved = shift_time_text(time, delta))
            time = moved;
    };
    // Only a departure that was there before the edit moves with the arrival; one just
    // filled from it already holds the new time.
    if (shift_departure)
        shift(m.stops[k].departure_time);
    const int p = m.stops[k].stop_idx.value_or(0);
    QSet<int> seen;
    for (Stop& later : m.stops) {
        // Skips the edited position, so its departure is not moved a second time, as well as stops
        // without a position. Of several stops at one later position only the first moves, in line
        // with first_stop_index.
        if (!later.stop_idx || *later.stop_idx <= p || seen.contains(*later.stop_idx))
            continue;
        seen.insert(*later.stop_idx);
        shift(later.arrival_time);
        shift(later.departure_time);
    }
}

void TimetableModel::auto_fill_from_previous(int col, MasterTrain& m, int p, bool arrival_row,
                                             const QString& t) {
    // The nearest train to the left of the same type with a time at this position.
    const MasterTrain* ref = nullptr;
    const Stop* ref_stop = nullptr;
    // Walks left from the edited column and stops at the first match. Two trains without a type
    // count as the same type.
    for (int c = col - 1; c >= 0 && !ref; --c) {
        const MasterTrain* r = master_train(c);
        // The train itself must not serve as its own model: the loop further down appends to
        // m.stops while it walks ref->stops, which would invalidate the iteration.
        if (!r || r == &m || r->train_type_id != m.train_type_id)
            continue;
        const Stop* rs = stop_at(*r, p);
        if (rs && (is_set(rs->arrival_time) || is_set(rs->departure_time))) {
            ref = r;
            ref_stop = rs;
        }
    }
    if (!ref)
        return;
    const OptString& same = arrival_row ? ref_stop->arrival_time : ref_stop->departure_time;
    const OptString& other = arrival_row ? ref_stop->departure_time : ref_stop->arrival_time;
    // Compares like with like where possible, arrival with arrival or departure with departure,
    // and falls back on the other time if the model train lacks the matching one.
    const auto ref_secs = time_fields_to_seconds(is_set(same) ? same : other);
    const auto now = time_fields_to_seconds(t);
    if (!ref_secs || !now)
        return;
    // If the model train has 9:00 here and 9:30 was typed, the difference is 1800 seconds, and its
    // 9:12 at the next position becomes 9:42.
    const long long delta = (long long)*now - *ref_secs;
    // This train's first stop at each position, so that filling stays linear.
    QHash<int, qsizetype> own;
    // Runs from back to front, because insert replaces an earlier entry: the first stop at a
    // position is written last and stays.
    for (qsizetype i = m.stops.size() - 1; i >= 0; --i)
        if (m.stops[i].stop_idx)
            own.insert(*m.stops[i].stop_idx, i);
    for (const Stop& rs : ref->stops) {
        // Only positions after the typed one are filled. The upper bound guards the lookup in
        // full_stop_configs below.
        if (!rs.stop_idx || *rs.stop_idx <= p || *rs.stop_idx >= full_stop_configs.size())
            continue;
        const int q = *rs.stop_idx;
        qsizetype j = own.value(q, -1);
        if (j < 0) {
            Stop s = bare_stop(full_stop_configs[q], q, rs.track_id, rs.stop_type_or_default());
            s.station_id = rs.station_id;
            m.stops.append(s);
            j = m.stops.size() - 1;
            // Entered right away, so that a second model stop at the same position reuses this
            // stop and does not add another.
            own.insert(q, j);
        }
        // A time that the model train lacks, or that cannot be shifted, leaves this stop's own
        // value untouched.
        if (const auto a = shift_time_text(rs.arrival_time, delta))
            m.stops[j].arrival_time = a;
        if (const auto d = shift_time_text(rs.departure_time, delta))
            m.stops[j].departure_time = d;
    }
    // The added stops stand at the end of the list, so the order by position has to be restored.
    sort_stops(m.stops);
}

void TimetableModel::_trigger_update(int col) {
    _dest_cache.clear();
    bool converted = false;
    if (RouteDiagramTrains* c = current_container()) {
        const QStringList& ids = c->order(direction);
        auto& d_map = c->trains(direction);
        // An edit turns its own column and the unsaved ones to its left into saved trains, so that
        // these remain an unbroken run from the left. With real_prefix_ = 3 and an edit in column
        // 5, columns 3 to 5 are marked and the prefix becomes 6.
        for (int i = real_prefix_; i <= col && i < ids.size(); ++i) {
            auto it = d_map.find(ids[i]);
            if (it != d_map.end() && !it->second.to_be_saved) {
                it.value().to_be_saved = true;
                converted = true;
            }
        }
        real_prefix_ = std::max(real_prefix_, col + 1);
    }
    // Done before the signal, so that views reading the column in response see the normalized
    // stops.
    if (MasterTrain* m = master_train(col))
        _normalize_train_stops(*m);
    Q_EMIT dataChanged(index(0, col), index(rowCount() - 1, col),
                       {Qt::DisplayRole, Qt::ForegroundRole});
    // Deferred to the event loop, so the refresh does not run inside the setData call still in
    // progress. With `this` as context the call is dropped if the model is destroyed first.
    if (converted)
        QTimer::singleShot(0, this, [this] { refresh(); });
}

void TimetableModel::move_train(int from_idx, int to_idx) {
    QStringList& ids = train_ids();
    const int n = int(ids.size());
    if (from_idx == to_idx || from_idx < 0 || from_idx >= n || to_idx < 0 || to_idx >= n)
        return;
    const QString moved = ids.takeAt(from_idx);
    // to_idx counts in the list after the removal, so it is the final place: moving index 0 to 2
    // in A, B, C, D gives B, C, A, D.
    ids.insert(to_idx, moved);

    QStringList converted;
    if (RouteDiagramTrains* c = current_container()) {
        auto& d_map = c->trains(direction);
        // Looks for the rightmost saved train in the new order. Unsaved columns to its left are
        // then marked as saved too, which closes the gaps the move may have opened.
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
        // Carries the ids converted above, so the move and the conversions it caused form one
        // step.
        push_step({std::make_shared<ReorderTrainsEvent>(route_id, direction, moved, diagram_id,
                                                        from_idx, to_idx, converted)});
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

// Clears a selection that may span several columns as a single undo step. False means that no
// selected cell held anything, in which case neither a step nor a signal follows.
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
        MasterTrain* m = master_train(col);
        if (!m || !diagram_train(col))
            continue;
        QList<int> rows = rows_by_column.value(col);
        // Leaves each selected row once and in ascending order, whatever order the selection came
        // in.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        const QList<Stop> before = m->stops;
        bool changed = false;
        // clear_cell stands first on purpose: with `changed` in front, the short circuit would
        // skip all rows after the first one cleared.
        for (const int row : std::as_const(rows))
            changed = clear_cell(col, row, events) || changed;
        if (!changed)
            continue;
        // Stops left without any time go, those that only carried a track or a type too.
        m->stops.removeIf(
            [](const Stop& s) { return !is_set(s.arrival_time) && !is_set(s.departure_time); });
        // clear_time reports no events of its own. Comparing with the copy taken before the first
        // cell covers both the cleared times and the stops just removed.
        for (auto& e : stop_change_events(route_id, direction, train_ids()[col], before, m->stops))
            events.push_back(std::move(e));
        changed_columns << col;
    }
    if (changed_columns.isEmpty())
        return false;
    push_step(std::move(events));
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

// Empties one cell and returns whether it held anything. Each attribute branch also tests for
// content, so an empty attribute cell falls through to the end. Events for attributes are added
// here, before the member is cleared; those for times are left to clear_cells.
bool TimetableModel::clear_cell(int col, int row, EventList& events) {
    MasterTrain& m = *master_train(col);
    DiagramTrain& d = *diagram_train(col);
    const QString tid = train_ids()[col];
    auto add = [&](std::shared_ptr<HistoryEvent> e) { events.push_back(std::move(e)); };
    if (row == TrainNumberRow && !m.train_number.isEmpty()) {
        add(std::make_shared<ChangeTrainNumberEvent>(route_id, direction, tid, m.train_number,
                                                     QString()));
        m.train_number.clear();
    } else if (row == OperationNumberRow && !d.operations.isEmpty()) {
        // Recorded from last to first, so each index is still right when the removals are applied
        // in turn: three operations give 2, 1, 0.
        for (qsizetype i = d.operations.size() - 1; i >= 0; --i)
            add(std::make_shared<RemoveTrainOperationEvent>(route_id, direction, tid, diagram_id,
                                                            int(i), d.operations[i]));
        d.operations.clear();
    } else if (row == CarCountRow && d.car_count) {
        add(std::make_shared<ChangeTrainCarCountEvent>(route_id, direction, tid, diagram_id,
                                                       d.car_count, std::nullopt));
        d.car_count = std::nullopt;
    } else if (row == TrainTypeRow && m.train_type_id) {
        add(std::make_shared<ChangeTrainTypeEvent>(route_id, direction, tid, m.train_type_id,
                                                   std::nullopt));
        m.train_type_id = std::nullopt;
    } else if (row == NamedNumberRow && m.named_train_number) {
        add(std::make_shared<ChangeTrainNamedNumberEvent>(route_id, direction, tid,
                                                          m.named_train_number, std::nullopt));
        m.named_train_number = std::nullopt;
    } else if (row == DestinationRow && d.destination) {
        add(std::make_shared<ChangeTrainDestinationEvent>(route_id, direction, tid, diagram_id,
                                                          d.destination, std::nullopt));
        d.destination = std::nullopt;
    } else if (row == subsequent_row() && !d.subsequent_trains.isEmpty()) {
        // Last to first again, for the same reason as with the operations.
        for (qsizetype i = d.subsequent_trains.size() - 1; i >= 0; --i)
            add(std::make_shared<RemoveSubsequentTrainEvent>(route_id, direction, tid, diagram_id,
                                                             int(i), d.subsequent_trains[i]));
        d.subsequent_trains.clear();
    } else if (row == note_row() && !m.note.isEmpty()) {
        add(std::make_shared<ChangeTrainNoteEvent>(route_id, direction, tid, m.note, QString()));
        m.note.clear();
    } else if (const StationRow* srow = station_row(row)) {
        return clear_time(m, *srow);
    } else {
        return false;
    }
    return true;
}

// Clears the time shown in one station row but leaves the stop in the list, even if it has no time
// left. clear_cells removes such stops once all rows of the column are done.
bool TimetableModel::clear_time(MasterTrain& m, const StationRow& row) const {
    const qsizetype k = first_stop_index(m.stops, row.stop_idx);
    if (k < 0)
        return false;
    Stop& s = m.stops[k];
    OptString& member = row.is_arrival() ? s.arrival_time : s.departure_time;
    if (!is_set(member))
        return false;
    member = std::nullopt;
    // A single-row station's arrival goes with its one visible time.
    const StopConfig& cfg = full_stop_configs[row.stop_idx];
    const Station* st = project->station(cfg.station_id);
    // The same condition as single_row in place_time; the two must change together, or an arrival
    // without a visible row could outlive its departure.
    if (!row.is_arrival() && !cfg.is_segment_start && !cfg.is_segment_end &&
        !(st && st->show_arrival_time))
        s.arrival_time = std::nullopt;
    return true;
}

// Brings the grid in line with events applied from the history. A change of train order needs a
// full refresh; otherwise only the columns of affected trains in this route and direction are
// normalized and signalled.
void TimetableModel::_on_history_changed(const EventList& events) {
    _dest_cache.clear();
    QSet<QString> affected;
    bool structural = false;
    for (const auto& e : events) {
        const EventScope scope = e->scope();
        if (!scope.is_train())
            continue; // temporary-stablings leave the grid alone
        if (scope.kind == EventScope::Kind::TrainOrder)
            structural = true;
        // Collected as a set, so a step with many events on one train updates its column once.
        if (scope.touches_trains_of(route_id, direction))
            affected.insert(scope.train_id);
    }
    if (structural) {
        refresh();
        return;
    }
    Route* route = current_route();
    if (!route || affected.isEmpty())
        return;
    auto& m_map = route->master_trains(direction);
    // All affected trains are normalized before the first signal. An id no longer in the map is
    // passed over.
    for (const QString& id : std::as_const(affected)) {
        auto it = m_map.find(id);
        if (it != m_map.end())
            _normalize_train_stops(it.value());
    }
    const QStringList& ids = train_ids();
    QSet<QString> done;
    // Ends as soon as each affected train has been found. If an id stood in two columns, only the
    // first would be signalled.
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
