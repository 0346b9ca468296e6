/*
 * Turns one route, diagram and direction of the project into grid rows, columns and stop
 * positions, and answers the view's reads of them. A rebuild first lays out the station rows, then
 * indexes the stop positions, adds blank trains, and places every stop of the direction's trains
 * on a position; each step uses what the one before it left. Reads then go from a column number to
 * the train's identifier in the order list, and from that to its records in the route's and the
 * diagram's maps. Nearly all cell reads share that lookup and find a stop through the position
 * that its station row carries. Stops sorted by position are the common ground: colours,
 * destination texts and placeholder marks all rely on that order.
 */
#include "model.h"

#include "common/gui_utils.h"
#include "core/history_manager.h"
#include "core/records.h"
#include "core/time_text.h"
#include "core/train_edits.h"
#include "grid_text.h"

#include <QColor>
#include <QSet>

#include <algorithm>

namespace tramola {

namespace {

// A shared blank record lets readers take a reference even when a column has no master record. It
// is static so that the reference outlives the call.
const MasterTrain& empty_master() {
    static const MasterTrain m;
    return m;
}

const DiagramTrain& empty_diagram_train() {
    static const DiagramTrain d;
    return d;
}

} // namespace

TimetableModel::TimetableModel(TramolaProject* project_, HistoryManager* manager, QObject* parent)
    : QAbstractTableModel(parent),
      project(project_), row_headers{QStringLiteral("列車番号"),   QStringLiteral("運転日"),
                                     QStringLiteral("運用番号"),   QStringLiteral("両数"),
                                     QStringLiteral("種別・愛称"), QStringLiteral("号数"),
                                     QStringLiteral("行き先")} {
    if (manager)
        set_history_manager(manager);
}

// The old connections go first, so a replaced manager no longer refreshes this grid and setting
// the same manager twice does not refresh it twice. The destroyed connection clears the pointer,
// so history_manager() gives null after the manager is gone instead of a dangling address.
void TimetableModel::set_history_manager(HistoryManager* manager) {
    for (const auto& c : std::as_const(history_connections_))
        disconnect(c);
    history_connections_.clear();
    history_manager_ = manager;
    if (!manager)
        return;
    history_connections_
        << connect(manager, &HistoryManager::undone, this, &TimetableModel::_on_history_changed)
        << connect(manager, &HistoryManager::redone, this, &TimetableModel::_on_history_changed)
        << connect(manager, &QObject::destroyed, this, [this] { history_manager_ = nullptr; });
}

// ---------------------------------------------------------------------------------------
// Lookups

Route* TimetableModel::current_route() {
    // std::as_const picks the const overload; without it this would call itself without end.
    // Casting the const away again is sound because the route is reached through the non-const
    // project pointer.
    return const_cast<Route*>(std::as_const(*this).current_route());
}

const Route* TimetableModel::current_route() const {
    // The diagram is required too, although only the route is looked up here: a route without a
    // chosen diagram counts as showing nothing, and the callers rely on this single test for both.
    if (!project || route_id.isEmpty() || diagram_id.isEmpty())
        return nullptr;
    return project->route(route_id);
}

RouteDiagramTrains* TimetableModel::current_container() {
    return const_cast<RouteDiagramTrains*>(std::as_const(*this).current_container());
}

const RouteDiagramTrains* TimetableModel::current_container() const {
    const Route* route = current_route();
    if (!route)
        return nullptr;
    // Uses find, not operator[], so that a mere read never adds an empty container for the
    // diagram. top_up_placeholders is where a container gets created.
    auto it = route->trains_by_diagram.find(diagram_id);
    return it == route->trains_by_diagram.end() ? nullptr : &it->second;
}

QStringList& TimetableModel::train_ids() {
    if (RouteDiagramTrains* c = current_container())
        return c->order(direction);
    // Cleared on each call, so whatever a caller appended to this list earlier does not show up as
    // a train.
    no_trains_.clear();
    return no_trains_;
}

const QStringList& TimetableModel::train_ids() const {
    if (const RouteDiagramTrains* c = current_container())
        return c->order(direction);
    static const QStringList none;
    return none;
}

// Fills the records from the route downwards and stops at the first one that is absent, leaving
// the later pointers null. train_id is set before the maps are searched, so an identifier without
// records still counts as a train, with master and train null. A set train_id also proves that the
// project and route exist.
TimetableModel::ColumnRecords TimetableModel::column_records(int column) const {
    ColumnRecords out;
    out.route = current_route();
    if (!out.route)
        return out;
    auto c = out.route->trains_by_diagram.find(diagram_id);
    if (c == out.route->trains_by_diagram.end())
        return out;
    const QStringList& ids = c->second.order(direction);
    if (column < 0 || column >= ids.size())
        return out;
    out.train_id = &ids[column];
    // Both maps are keyed alike: the identifier is hashed once.
    const std::size_t hash = QStringHasher()(ids[column]);
    const auto& masters = out.route->master_trains(direction);
    auto m = masters.find(ids[column], hash);
    if (m != masters.end())
        out.master = &m->second;
    const auto& trains = c->second.trains(direction);
    auto d = trains.find(ids[column], hash);
    if (d != trains.end())
        out.train = &d->second;
    if (out.master && out.master->train_type_id)
        out.type = project->train_type(*out.master->train_type_id);
    return out;
}

const MasterTrain* TimetableModel::master_train(int column) const {
    return column_records(column).master;
}

MasterTrain* TimetableModel::master_train(int column) {
    return const_cast<MasterTrain*>(std::as_const(*this).master_train(column));
}

const DiagramTrain* TimetableModel::diagram_train(int column) const {
    return column_records(column).train;
}

DiagramTrain* TimetableModel::diagram_train(int column) {
    return const_cast<DiagramTrain*>(std::as_const(*this).diagram_train(column));
}

// Finds the stop through the map from position to index in `stops`. A position absent from the map
// is answered with null at once, without a scan, so whoever adds a stop must have the map rebuilt
// before the new one can be found. An index that is present is checked against the list before it
// is used.
const Stop* TimetableModel::stop_at(const MasterTrain& train, int stop_idx) {
    if (train._stop_map) {
        auto it = train._stop_map->constFind(stop_idx);
        if (it == train._stop_map->constEnd())
            return nullptr;
        if (*it >= 0 && *it < train.stops.size() && train.stops[*it].stop_idx == stop_idx)
            return &train.stops[*it];
        // A stale map (stops changed elsewhere) falls back to the scan below.
    }
    for (const Stop& s : train.stops)
        if (s.stop_idx == stop_idx)
            return &s;
    return nullptr;
}

Stop* TimetableModel::stop_at(MasterTrain& train, int stop_idx) {
    return const_cast<Stop*>(stop_at(std::as_const(train), stop_idx));
}

const StationRow* TimetableModel::station_row(int row) const {
    if (!is_station_row(row))
        return nullptr;
    return &station_rows[row - first_station_row()];
}

// ---------------------------------------------------------------------------------------
// Building

QStringList TimetableModel::_get_stations_in_segment(const QString& line_id,
                                                     const QString& start_station_id,
                                                     const QString& end_station_id) const {
    const Line* line = project ? project->line(line_id) : nullptr;
    return line ? segment_station_ids(*line, start_station_id, end_station_id) : QStringList();
}

// Everything between beginResetModel and endResetModel is seen by the view as one change, so each
// path out must end the reset. The derived state is emptied before the route is looked up, which
// leaves no rows or cached texts of the former selection when there is no route.
void TimetableModel::update_data(const QString& route_id_, const QString& diagram_id_,
                                 const QString& direction_) {
    beginResetModel();
    route_id = route_id_;
    diagram_id = diagram_id_;
    direction = direction_;
    station_rows.clear();
    full_stop_sequence.clear();
    full_stop_configs.clear();
    positions_.clear();
    _dest_cache.clear();
    real_prefix_ = 0;

    Route* route = current_route();
    if (!route) {
        // Without a stop sequence no stop may be placed (and none dropped).
        _stop_lookup.clear();
        endResetModel();
        return;
    }
    full_stop_configs = route_stop_positions(*project, *route, direction);
    // Sized before the loop because add_station_rows writes the grid rows into positions_[p]. The
    // entries start with -1 for both rows, which later readers take as "this position has no such
    // row".
    positions_.resize(full_stop_configs.size());
    for (int p = 0; p < full_stop_configs.size(); ++p) {
        full_stop_sequence << full_stop_configs[p].station_id;
        add_station_rows(p);
    }
    // Must follow the loop, since it needs the complete list of positions, and precede the
    // normalising, since place_stop reads its results. The blank trains are added in between so
    // that they are normalised with the rest, and the prefix is computed last, on the final order.
    index_positions();
    top_up_placeholders(*route);
    _normalize_all_trains();
    compute_real_prefix();
    endResetModel();
}

// Gives a position one row or two and notes their grid rows. With seven header rows, a segment
// start at position 0 gets departure row 7; if position 1 shows arrival times, it gets arrival row
// 8 and departure row 9. The segment flags are tested first, so a segment's ends keep a single row
// whatever the station's own setting says.
void TimetableModel::add_station_rows(int pos) {
    const StopConfig& cfg = full_stop_configs[pos];
    const Line* line = project->line(cfg.line_id);
    const QString color = line_color_of(line);
    const Station* st = project->station(cfg.station_id);
    const QString name = station_display_name(*project, cfg.station_id);
    auto add_row = [&](const QString& text, bool arrival) {
        // Taken before the row is appended, while the list's size is still the index of the new
        // row.
        const int grid_row = first_station_row() + int(station_rows.size());
        (arrival ? positions_[pos].arr_row : positions_[pos].dep_row) = grid_row;
        station_rows << StationRow{text, pos, QString::fromLatin1(arrival ? "arr" : "dep"), color};
    };
    if (cfg.is_segment_start) {
        add_row(name + QStringLiteral(" [発]"), false);
    } else if (cfg.is_segment_end) {
        add_row(name + QStringLiteral(" [着]"), true);
    } else if (st && st->show_arrival_time) {
        add_row(name + QStringLiteral(" [着]"), true);
        add_row(name + QStringLiteral(" [発]"), false);
    } else {
        add_row(name, false);
    }
}

// Builds the lookup in a first pass and reads the list sizes in a second, because whether a
// position is the only one of its pair is known only once all are entered. Each list of positions
// is ascending, and place_stop depends on that to prefer the earliest.
void TimetableModel::index_positions() {
    _stop_lookup.clear();
    const int n = int(full_stop_configs.size());
    for (int p = 0; p < n; ++p)
        _stop_lookup[{full_stop_configs[p].station_id, full_stop_configs[p].segment_id}] << p;
    for (int p = 0; p < n; ++p)
        positions_[p].only_position =
            _stop_lookup.value({full_stop_configs[p].station_id, full_stop_configs[p].segment_id})
                .size() == 1;

    // The range of positions that a placeholder mark looks at: the position's segment.
    int first = 0;
    // The forward pass carries the latest segment start along and the backward pass the nearest
    // segment end. With segments 0 to 3 and 4 to 6, position 5 gets the range 4 to 6.
    for (int p = 0; p < n; ++p) {
        if (full_stop_configs[p].is_segment_start)
            first = p;
        positions_[p].segment_first = first;
    }
    int last = n - 1;
    for (int p = n - 1; p >= 0; --p) {
        if (full_stop_configs[p].is_segment_end)
            last = p;
        positions_[p].segment_last = last;
    }
}

// Counts the trains not marked for saving and adds just enough to reach PLACEHOLDER_COUNT: with 17
// left, three are added. Existing blanks are kept, so repeated rebuilds do not pile up columns.
// operator[] creates the diagram's container if the route has none yet.
void TimetableModel::top_up_placeholders(Route& route) {
    RouteDiagramTrains& container = route.trains_by_diagram[diagram_id];
    auto& d_map = container.trains(direction);
    QStringList& order = container.order(direction);
    auto& m_map = route.master_trains(direction);

    int blanks = 0;
    for (const QString& id : std::as_const(order)) {
        auto it = d_map.find(id);
        if (it != d_map.end() && !it->second.to_be_saved)
            ++blanks;
    }
    for (; blanks < PLACEHOLDER_COUNT; ++blanks) {
        // Checked against the master map too, so that a new placeholder never overwrites a
        // real train that runs only in another diagram.
        const QString id = unused_random_id(TRAIN_ID_LENGTH, [&](const QString& candidate) {
            return d_map.contains(candidate) || m_map.contains(candidate);
        });
        DiagramTrain d;
        d.train_id = id;
        // This flag is what makes the column count as blank on the next rebuild.
        d.to_be_saved = false;
        // The identifier has to enter both maps and the order list: the order gives the column,
        // and column_records then looks up the same identifier in each map.
        d_map.insert({id, std::move(d)});
        m_map.insert({id, master_in_diagram(diagram_id)});
        order << id;
    }
}

void TimetableModel::compute_real_prefix() {
    const RouteDiagramTrains* c = current_container();
    real_prefix_ = c ? placeholder_position(*c, direction) : 0;
}

// Covers all master trains of the direction, including those that run only in other diagrams,
// because they share the route's stop positions. An empty destination becomes nullopt, leaving one
// form of "not set".
void TimetableModel::_normalize_all_trains() {
    Route* route = current_route();
    if (!route)
        return;
    RouteDiagramTrains* c = current_container();
    if (c) {
        for (auto it = c->trains(direction).begin(); it != c->trains(direction).end(); ++it)
            if (it->second.destination && it->second.destination->isEmpty())
                it.value().destination = std::nullopt;
    }
    auto& m_map = route->master_trains(direction);
    for (auto it = m_map.begin(); it != m_map.end(); ++it)
        _normalize_train_stops(it.value());
}

// Chooses the first position whose role fits the stop's times. Say a loop segment starts at
// position 0 and ends at position 5 in the same station: a stop with only a departure goes to 0,
// one with an arrival to 5. A stop with both fits neither and falls back to 0, where the caller
// then removes its arrival. Returns -1 when the route has no such station in that segment.
int TimetableModel::place_stop(const Stop& s) const {
    // A stop already on the only position of its (station, segment) pair stays there.
    if (s.stop_idx && *s.stop_idx >= 0 && *s.stop_idx < int(positions_.size()) &&
        positions_[*s.stop_idx].only_position) {
        const StopConfig& cfg = full_stop_configs[*s.stop_idx];
        if (cfg.station_id == s.station_id && cfg.segment_id == s.segment_id)
            return *s.stop_idx;
    }
    auto it = _stop_lookup.constFind({s.station_id, s.segment_id});
    if (it == _stop_lookup.constEnd() || it->isEmpty())
        return -1;
    for (int p : *it) {
        const StopConfig& cfg = full_stop_configs[p];
        if ((cfg.is_segment_start && s.arrival_time) || (cfg.is_segment_end && s.departure_time))
            continue;
        return p;
    }
    return it->front();
}

namespace {

// The map of a normalised train (sorted, every stop placed) names the first stop of each
// position; rebuilding it is skipped when it already does.
bool stop_map_is_current(const MasterTrain& train) {
    if (!train._stop_map)
        return false;
    const QHash<int, qsizetype>& map = *train._stop_map;
    // Stops on one position stand next to each other, so only the first of each run is compared.
    // Stops at positions 2, 2 and 5 need the map 2 to 0 and 5 to 2. Every stop_idx must be set, as
    // it is dereferenced unchecked, and -1 can start the run because placed positions begin at 0.
    qsizetype distinct = 0;
    int previous = -1;
    for (qsizetype i = 0; i < train.stops.size(); ++i) {
        const int idx = *train.stops[i].stop_idx;
        if (idx == previous)
            continue;
        previous = idx;
        ++distinct;
        auto it = map.constFind(idx);
        if (it == map.constEnd() || *it != i)
            return false;
    }
    // The loop finds missing and wrong entries; this comparison finds entries left over from
    // positions that no longer have a stop.
    return distinct == map.size();
}

} // namespace

void TimetableModel::_normalize_train_stops(MasterTrain& train) {
    // A train without stops gets an empty map rather than none, so stop_at can answer from it
    // directly.
    if (train.stops.isEmpty()) {
        train._stop_map = QHash<int, qsizetype>();
        return;
    }
    if (full_stop_configs.isEmpty() && !current_route())
        return;
    QList<Stop>& stops = train.stops;
    Stop* data = stops.data();
    qsizetype kept = 0;
    bool sorted = true;
    int previous = -1;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        Stop& s = data[i];
        // Empty texts must become nullopt before place_stop runs, because it tests only whether a
        // time is present: an empty arrival would otherwise push a stop away from its segment's
        // start.
        if (s.arrival_time && s.arrival_time->isEmpty())
            s.arrival_time = std::nullopt;
        if (s.departure_time && s.departure_time->isEmpty())
            s.departure_time = std::nullopt;
        const int chosen = place_stop(s);
        if (chosen < 0)
            continue; // its segment or station is no longer part of the route
        s.stop_idx = chosen;
        // A segment's first position has no arrival, its last no departure.
        const StopConfig& cfg = full_stop_configs[chosen];
        if (cfg.is_segment_start && s.arrival_time)
            s.arrival_time = std::nullopt;
        if (cfg.is_segment_end && s.departure_time)
            s.departure_time = std::nullopt;
        sorted = sorted && chosen >= previous;
        previous = chosen;
        // Kept stops close the gaps in place. If the second of five is dropped, indexes 2 to 4
        // move to 1 to 3 and the tail is cut off after the loop. The test avoids moving a stop
        // onto itself.
        if (kept != i)
            data[kept] = std::move(s);
        ++kept;
    }
    if (kept != stops.size())
        stops.remove(kept, stops.size() - kept);
    // A stable sort keeps the order of stops that share a position, and so keeps which of them is
    // first and therefore shown by stop_at.
    if (!sorted)
        std::stable_sort(stops.begin(), stops.end(),
                         [](const Stop& a, const Stop& b) { return *a.stop_idx < *b.stop_idx; });
    if (!stop_map_is_current(train))
        train.build_stop_map();
}

// ---------------------------------------------------------------------------------------
// Reading

int TimetableModel::rowCount(const QModelIndex& parent) const {
    // The 2 stands for the two footer rows, so a grid without stations still has nine rows. A
    // valid parent gives 0 because the cells of a table have no children.
    return parent.isValid() ? 0 : int(row_headers.size() + station_rows.size() + 2);
}

int TimetableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(train_ids().size());
}

Qt::ItemFlags TimetableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsEnabled;
    const int row = index.row();
    if (row == OperationNumberRow || row == subsequent_row() || row == note_row())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QModelIndex TimetableModel::_get_next_editable_index(const QModelIndex& index) const {
    if (!index.isValid() || index.row() + 1 >= rowCount())
        return {};
    return this->index(index.row() + 1, index.column());
}

QVariant TimetableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Vertical || section < 0 || section >= rowCount())
        return {};
    if (role == Qt::DisplayRole) {
        if (section < header_row_count())
            return row_headers[section];
        if (const StationRow* r = station_row(section))
            return r->name;
        return section == subsequent_row() ? QStringLiteral("連続する列車")
                                           : QStringLiteral("備考");
    }
    if (role == Qt::TextAlignmentRole)
        return is_station_row(section) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                       : int(Qt::AlignCenter);
    return {};
}

// Prefers the train's own destination, then the mark for subsequent trains, then the station of
// its last timed stop. The result is cached by train identifier, empty results included, so an
// edit of any of these inputs must be followed by clear_destination_cache or the old text stays.
QString TimetableModel::resolved_destination(int column) const {
    const QStringList& ids = train_ids();
    if (column < 0 || column >= ids.size())
        return {};
    auto cached = _dest_cache.constFind(ids[column]);
    if (cached != _dest_cache.constEnd())
        return *cached;
    const ColumnRecords records = column_records(column);
    const DiagramTrain* d = records.train;
    const MasterTrain* m = records.master;
    QString text;
    if (d && d->destination && !d->destination->isEmpty()) {
        text = *d->destination;
    } else if (d && !d->subsequent_trains.isEmpty()) {
        text = QStringLiteral("(連続)");
    } else if (m) {
        // Walks from the end because stops are sorted by position; trailing stops without a time
        // are passed over.
        for (auto it = m->stops.crbegin(); it != m->stops.crend(); ++it) {
            if (is_set(it->arrival_time) || is_set(it->departure_time)) {
                text = station_display_name(*project, it->station_id);
                break;
            }
        }
    }
    _dest_cache.insert(ids[column], text);
    return text;
}

// Greys stop types 0 and -1 whatever their times, and otherwise turns a time red when the nearest
// time above it is later. Above 10:00:00, which is 36000 seconds, an own time of 09:59:00, or
// 35940, becomes red; equal times do not. A cell without a readable time gets no colour.
QColor TimetableModel::station_foreground(const MasterTrain& m, const StationRow& row) const {
    const Stop* s = stop_at(m, row.stop_idx);
    if (!s)
        return {};
    const int type = s->stop_type_or_default();
    if (type == 0 || type == -1)
        return QColor(Qt::gray);
    const auto own = time_fields_to_seconds(row.is_arrival() ? s->arrival_time : s->departure_time);
    if (!own)
        return {};
    auto verdict = [&](int above) { return above > *own ? QColor(Qt::red) : QColor(); };
    const int p = row.stop_idx;
    // The row straight above a departure is the same stop's arrival, if the position has such a
    // row, so that is compared first. When it holds no time, the search goes on to earlier stops.
    if (!row.is_arrival() && p < int(positions_.size()) && positions_[p].arr_row >= 0)
        if (const auto a = time_fields_to_seconds(s->arrival_time))
            return verdict(*a);
    // The nearest timed row above lies at an earlier stop of the train: walk back over the
    // (sorted) stops instead of over the rows, which stays short for every real train.
    for (qsizetype j = (s - m.stops.constData()) - 1; j >= 0; --j) {
        const Stop& e = m.stops[j];
        // Skips stops that the grid does not show: those without a usable position and those
        // standing behind another stop on the same position. `s` must point into m.stops for the
        // start index to be right.
        if (!e.stop_idx || *e.stop_idx >= p || *e.stop_idx < 0 ||
            *e.stop_idx >= int(positions_.size()) || stop_at(m, *e.stop_idx) != &e)
            continue;
        const PositionInfo& info = positions_[*e.stop_idx];
        // The departure is tried first because its row lies below the arrival row and so is
        // nearer. A time whose position has no row for it is ignored.
        if (info.dep_row >= 0)
            if (const auto d = time_fields_to_seconds(e.departure_time))
                return verdict(*d);
        if (info.arr_row >= 0)
            if (const auto a = time_fields_to_seconds(e.arrival_time))
                return verdict(*a);
    }
    return {};
}

namespace {

bool is_model_role(int role) {
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::TextAlignmentRole:
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case TimetableModel::StopTypeRole:
        return true;
    default:
        return false;
    }
}

} // namespace

QVariant TimetableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !is_model_role(role))
        return {};
    return cell_data(column_records(index.column()), index.row(), index.column(), role);
}

// The view asks for several roles of a cell at once: the records are found once.
void TimetableModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
    // Filled at the first role this model answers, so a request for other roles alone costs no
    // lookup. Those roles are cleared explicitly, since the span may still hold earlier values.
    std::optional<ColumnRecords> records;
    for (QModelRoleData& rd : roleDataSpan) {
        if (!index.isValid() || !is_model_role(rd.role())) {
            rd.clearData();
            continue;
        }
        if (!records)
            records = column_records(index.column());
        rd.setData(cell_data(*records, index.row(), index.column(), rd.role()));
    }
}

QVariant TimetableModel::cell_data(const ColumnRecords& records, int row, int col, int role) const {
    // This test also guards the later uses of *project, because column_records sets train_id only
    // after it has found a route.
    if (!records.train_id || row < 0 || row >= rowCount())
        return {};
    const StationRow* srow = station_row(row);

    if (role == Qt::TextAlignmentRole) {
        if (srow)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (row == note_row())
            return int(Qt::AlignLeft | Qt::AlignTop);
        return int(Qt::AlignCenter);
    }

    const MasterTrain& m = records.master ? *records.master : empty_master();
    const DiagramTrain& d = records.train ? *records.train : empty_diagram_train();
    const TrainType* type = records.type;

    switch (role) {
    case StopTypeRole: {
        if (!srow)
            return {};
        const Stop* s = stop_at(m, srow->stop_idx);
        return s ? QVariant(s->stop_type_or_default()) : QVariant();
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // An invalid colour is returned as an empty QVariant, which leaves the view its own
        // colour; a QVariant wrapping an invalid QColor would itself count as a value.
        const QColor c =
            role == Qt::BackgroundRole ? background(records) : foreground(records, srow, row);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        break;
    }

    const bool display = role == Qt::DisplayRole;
    if (srow) {
        const Stop* s = stop_at(m, srow->stop_idx);
        if (!s)
            return QString();
        const OptString& t = srow->is_arrival() ? s->arrival_time : s->departure_time;
        if (!t)
            return QString();
        // Display drops the seconds of an eight-character time, so "10:05:30" shows as "10:05",
        // while editing gets the full text. Texts of other lengths stay as they are.
        return display && t->size() == 8 ? t->left(5) : *t;
    }
    if (row == subsequent_row())
        return {};
    if (row == note_row())
        return m.note;
    return header_text(m, d, type, row, col, display);
}

QColor TimetableModel::background(const ColumnRecords& records) const {
    return records.type ? hex_color(records.type->background_color, DEFAULT_BACKGROUND_COLOR)
                        : QColor();
}

QColor TimetableModel::foreground(const ColumnRecords& records, const StationRow* srow,
                                  int row) const {
    const TrainType* type = records.type;
    if (row == TrainNumberRow || row == TrainTypeRow)
        return type ? hex_color(type->main_color, DEFAULT_LINE_COLOR) : QColor();
    const DiagramTrain& d = records.train ? *records.train : empty_diagram_train();
    // Grey marks a value that the train does not hold itself: header_text then shows the car count
    // derived from its operations, and the destination comes from resolved_destination.
    if (row == CarCountRow)
        return d.car_count ? QColor() : QColor(Qt::darkGray);
    if (row == DestinationRow)
        return d.destination && !d.destination->isEmpty() ? QColor() : QColor(Qt::gray);
    if (srow)
        return station_foreground(records.master ? *records.master : empty_master(), *srow);
    return {};
}

const Station* TimetableModel::station_of(const StationRow& row) const {
    if (!project || row.stop_idx < 0 || row.stop_idx >= full_stop_sequence.size())
        return nullptr;
    return project->station(full_stop_sequence[row.stop_idx]);
}

// Takes text and alignment from cell_data, so what is painted agrees with what data() reports. A
// column without a train returns the default look, with no alignment set.
TimetableModel::CellLook TimetableModel::cell_look(const ColumnRecords& records, int row,
                                                   int col) const {
    CellLook look;
    if (!records.train_id || row < 0 || row >= rowCount())
        return look;
    const StationRow* srow = station_row(row);
    look.text = cell_data(records, row, col, Qt::DisplayRole).toString();
    look.foreground = foreground(records, srow, row);
    look.background = background(records);
    look.alignment = cell_data(records, row, col, Qt::TextAlignmentRole).toInt();
    if (!srow)
        return look;
    const MasterTrain& m = records.master ? *records.master : empty_master();
    const Stop* s = stop_at(m, srow->stop_idx);
    if (s)
        look.stop_type = s->stop_type_or_default();
    // An empty text can also come from a stop that lacks just this row's time, so the mark does
    // not depend on whether a stop exists.
    if (look.text.isEmpty() && records.master)
        look.placeholder = placeholder_symbol(m, *srow);
    const Station* station = station_of(*srow);
    look.track_box = station && station->show_track_name;
    if (look.track_box && s && s->track_id) {
        auto it = station->tracks.find(*s->track_id);
        if (it != station->tracks.end())
            look.track = it->second.track_short_name;
    }
    return look;
}

QVariant TimetableModel::header_text(const MasterTrain& m, const DiagramTrain& d,
                                     const TrainType* type, int row, int col, bool display) const {
    switch (row) {
    case TrainNumberRow:
        return m.train_number;
    case DiagramsRow:
        return grid_text::diagram_initials(*project, m._diagram_ids);
    case OperationNumberRow:
        return operation_numbers(*project, diagram_id, d);
    case CarCountRow: {
        // The train's own count wins even when it is 0, which then shows as "0両"; a derived count
        // of 0 or less shows as an empty cell.
        const int count =
            d.car_count ? *d.car_count : operations_car_count(*project, diagram_id, d);
        if (!d.car_count && count <= 0)
            return QString();
        return display ? QString::number(count) + QStringLiteral("両") : QString::number(count);
    }
    case TrainTypeRow:
        return type ? grid_text::train_type_text(*type) : QString();
    case NamedNumberRow:
        if (!m.named_train_number)
            return QString();
        return display ? QString::number(*m.named_train_number) + QStringLiteral("号")
                       : QString::number(*m.named_train_number);
    case DestinationRow: {
        const QString dest = resolved_destination(col);
        return display ? grid_text::cut_with_dots(dest, 8) : dest;
    }
    default:
        return {};
    }
}

QString TimetableModel::placeholder_symbol(const QModelIndex& index) const {
    const StationRow* srow = index.isValid() ? station_row(index.row()) : nullptr;
    if (!srow)
        return {};
    const MasterTrain* m = column_records(index.column()).master;
    return m ? placeholder_symbol(*m, *srow) : QString();
}

// Take segments 0 to 3, 4 to 6 and 7 to 9, and timed stops at positions 1 and 8. Position 2 gets
// "ﾚ" because its segment has a timed stop, position 5 gets "| |" because its segment has none,
// and position 9 gets "・・" as it lies outside the run. The first and last timed positions
// themselves also count as outside.
QString TimetableModel::placeholder_symbol(const MasterTrain& m, const StationRow& row) const {
    static const QString outside = QStringLiteral("・・");
    auto timed = [](const Stop& s) {
        return s.stop_idx && (is_set(s.arrival_time) || is_set(s.departure_time));
    };
    // Stops are sorted by position, so the first and last timed stops bound the run.
    const auto first = std::find_if(m.stops.cbegin(), m.stops.cend(), timed);
    if (first == m.stops.cend())
        return outside;
    const auto last = std::find_if(m.stops.crbegin(), m.stops.crend(), timed);
    const int p = row.stop_idx;
    if (p <= *first->stop_idx || p >= *last->stop_idx)
        return outside;
    if (p < 0 || p >= int(positions_.size()))
        return {};
    const int lo = positions_[p].segment_first;
    const int hi = positions_[p].segment_last;
    // The binary search is valid only on stops sorted by position, so the train must have been
    // normalised. It lands on the segment's first stop, and the loop ends at the first one beyond
    // the segment.
    auto from = std::lower_bound(m.stops.cbegin(), m.stops.cend(), lo,
                                 [](const Stop& s, int v) { return s.stop_idx.value_or(0) < v; });
    for (; from != m.stops.cend() && from->stop_idx.value_or(0) <= hi; ++from)
        if (timed(*from))
            return QStringLiteral("ﾚ");
    return QStringLiteral("| |");
}

// Searches the text that data() displays, with upper and lower case kept distinct. Blank trains
// without a number cannot match, since the query is not empty by then.
QList<int> TimetableModel::matching_train_columns(const QString& query) const {
    const QString q = query.trimmed();
    QList<int> out;
    if (q.isEmpty())
        return out;
    const int n = columnCount();
    for (int c = 0; c < n; ++c)
        if (data(index(TrainNumberRow, c), Qt::DisplayRole).toString().trimmed().contains(q))
            out << c;
    return out;
}

} // namespace tramola
