// Building the trains of an imported timetable.
#include "csv_import.h"
#include "core/integer_text.h"
#include "core/time_text.h"
#include "core/train_edits.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>

namespace tramola {

namespace {

// Rows × train columns beyond this are refused: the work per column grows with the rows.
constexpr qint64 MAX_TABLE_CELLS = 10'000'000;
constexpr int ONE_DAY = 86400;

const QString& imported_group_name() {
    static const QString name = QStringLiteral("インポートされた運用");
    return name;
}

// Rows may be shorter than the widest one, so a missing cell reads as empty text, the same as a
// cell that was left blank.
QString cell_of(const QStringList& values, int column) {
    return column < values.size() ? values[column] : QString();
}

// The attribute values of one column; an empty text means "not given".
struct ColumnValues {
    QString number;
    QString running_days;
    QString operations;
    QString type;
    QString destination;
    QString links;
    QString note;
    OptInt car_count;
    OptInt named_number;
};

// One cell's time with its passing mark. The mark counts only together with a time: build_stops
// ignores passing when time is empty.
struct TimeValue {
    OptString time;
    bool passing = false;
};

// The first departure among a train's stops (walking forward), in seconds.
std::optional<int> first_departure(const MasterTrain& m) {
    // A departure that does not convert to seconds is passed over and the search goes on to the
    // next stop.
    for (const Stop& s : m.stops)
        if (s.departure_time)
            if (const auto secs = time_fields_to_seconds(*s.departure_time))
                return secs;
    return std::nullopt;
}

// The last time of a train: walking back, a stop's arrival, else its departure.
std::optional<int> last_time(const MasterTrain& m) {
    for (qsizetype i = m.stops.size() - 1; i >= 0; --i) {
        const Stop& s = m.stops[i];
        // Within one stop the arrival wins: a final stop with arrival 10:00 and departure 10:05
        // gives 10:00. An unreadable arrival falls back to the departure, then to the stop before.
        for (const OptString* t : {&s.arrival_time, &s.departure_time})
            if (*t)
                if (const auto secs = time_fields_to_seconds(**t))
                    return secs;
    }
    return std::nullopt;
}

// Turns the classified rows into trains of one route and direction, one train per column. run
// drives it: prepare builds the lookup tables, existing trains are deleted or their numbers
// collected, then each column is gathered, given a type, target diagrams, operations and stops,
// and stored by add_train. Links between trains wait in pending_links_ until make_links, because a
// link may name a train from a later column. The hashes are caches shared by all columns, so
// whatever a column creates has to be entered there for the next one to find it.
class Importer {
public:
    // Keeps references to all four arguments, so they must outlive the importer. The route has to
    // be the one inside the project, since make_links finds trains again through the project's
    // routes.
    Importer(TramolaProject& project, const CsvImportRequest& request, Route& route,
             const CsvClassifiedRows& rows)
        : p_(project), req_(request), route_(route), rows_(rows) {}

    int run(const std::function<void()>& per_column);

private:
    void prepare();
    void delete_existing_trains();
    QSet<QString> numbers_to_skip() const;
    QList<bool> column_flags() const;
    ColumnValues gather(int column) const;
    QString train_type_for(QString text);
    QStringList target_diagrams(const ColumnValues& values);
    QList<OperationAssignment> assignments(const QString& diagram_id, const QString& text);
    QList<CsvTime> column_times(int column) const;
    std::pair<int, int> timed_span(const QList<CsvTime>& times) const;
    std::pair<TimeValue, TimeValue> position_times(int p, int first, int last,
                                                   const QList<CsvTime>& times) const;
    QList<Stop> build_stops(int column, bool after_midnight) const;
    void apply_terminal_rules(QList<Stop>& stops) const;
    void add_train(const QString& id, MasterTrain master, const DiagramTrain& base,
                   const QStringList& targets, const QHash<QString, QList<OperationAssignment>>&);
    QSet<QString>& numbers_in(const QString& diagram_id);
    void make_links();

    TramolaProject& p_;
    const CsvImportRequest& req_;
    Route& route_;
    const CsvClassifiedRows& rows_;

    QHash<QString, QList<int>> positions_of_; // station -> its positions, ascending
    QList<int> place_among_station_;          // per position: its place among its station's
    QHash<QString, QList<int>> rows_of_;      // station -> its station rows, file order
    QHash<QString, std::pair<QString, QString>> travel_ends_; // segment -> start, end
    // Any known name of a train type -> its id; types created during the import are added too.
    QHash<QString, QString> type_by_text_;
    QHash<QString, QHash<QString, QString>> operation_by_number_; // diagram -> number -> id
    // Filled per diagram by numbers_in on first use, and from then on kept current by add_train.
    QHash<QString, QSet<QString>> numbers_by_diagram_;
    QHash<QString, qsizetype> insert_at_; // diagram -> where the next train goes
    // One entry per train and diagram, because the same number can lead to different trains in
    // different diagrams.
    struct PendingLinks {
        QString train_id;
        QString text;
        QString diagram_id;
    };
    QList<PendingLinks> pending_links_;
};

// Has to run before any column is read. For positions at stations A, B, A it gives
// positions_of_[A] = {0, 2} and place_among_station_ = {0, 0, 1}, so the second visit to A is
// known to be place 1.
void Importer::prepare() {
    for (int i = 0; i < req_.positions.size(); ++i) {
        QList<int>& list = positions_of_[req_.positions[i].station_id];
        place_among_station_ << int(list.size());
        list << i;
    }
    for (int r = 0; r < rows_.stations.size(); ++r)
        rows_of_[rows_.stations[r].station_id] << r;
    for (const LineSegment& seg : route_.line_segments) {
        // When a segment id occurs more than once, the first entry decides its ends.
        if (travel_ends_.contains(seg.segment_id))
            continue;
        // Stored in the direction of travel: first is where the train enters the segment, second
        // where it leaves, so inbound trains swap the two.
        travel_ends_.insert(seg.segment_id, is_inbound(req_.direction)
                                                ? std::pair{seg.end_station, seg.start_station}
                                                : std::pair{seg.start_station, seg.end_station});
    }
    // A text shared by several types stays with the first type met, and empty names are left out
    // so that they cannot match.
    for (const auto& [id, t] : p_.train_types) {
        for (const QString& text :
             {t.train_type_name, t.train_type_short_name, t.train_name.value_or(QString())})
            if (!text.isEmpty() && !type_by_text_.contains(text))
                type_by_text_.insert(text, id);
    }
}

// Removes the trains marked to_be_saved from the requested diagram and direction. Other entries
// keep their place in the order, which add_train relies on when it asks for the placeholder
// position.
void Importer::delete_existing_trains() {
    RouteDiagramTrains& container = route_.container_made(req_.diagram_id);
    QStringList& order = container.order(req_.direction);
    auto& trains = container.trains(req_.direction);
    auto& masters = route_.master_trains(req_.direction);
    QStringList saved;
    for (const QString& id : std::as_const(order)) {
        auto it = trains.find(id);
        if (it != trains.end() && it->second.to_be_saved)
            saved << id;
    }
    // The ids were collected first because removing from the order while walking it would
    // invalidate the loop.
    for (const QString& id : std::as_const(saved)) {
        order.removeOne(id);
        trains.erase(id);
        auto m = masters.find(id);
        if (m == masters.end())
            continue;
        // A master train is shared by its diagrams. It loses this diagram only, and is erased once
        // no diagram is left.
        m.value()._diagram_ids.removeAll(req_.diagram_id);
        if (m->second._diagram_ids.isEmpty())
            masters.erase(m);
    }
}

// Collected before the first column is imported, so it covers only trains that were there already:
// two columns of the same import with the same number are both kept.
QSet<QString> Importer::numbers_to_skip() const {
    QSet<QString> out;
    const RouteDiagramTrains* container = route_.container(req_.diagram_id);
    if (!container)
        return out;
    const auto& trains = container->trains(req_.direction);
    for (const QString& id : container->order(req_.direction)) {
        auto it = trains.find(id);
        if (it == trains.end() || !it->second.to_be_saved)
            continue;
        const MasterTrain* m = route_.master_train(req_.direction, id);
        if (m && !m->train_number.isEmpty())
            out.insert(m->train_number);
    }
    return out;
}

// Takes each column's first time in row order and lets midnight_flags judge all columns together,
// which is why this runs before the column loop. A column without any time stays empty in the
// list.
QList<bool> Importer::column_flags() const {
    QList<std::optional<int>> first_times(rows_.column_count);
    for (int c = 0; c < rows_.column_count; ++c) {
        for (const auto& row : rows_.stations) {
            const CsvTime t = parse_csv_time(cell_of(row.values, c));
            if (t.time) {
                first_times[c] = time_to_seconds(*t.time);
                break;
            }
        }
    }
    return midnight_flags(first_times);
}

ColumnValues Importer::gather(int column) const {
    ColumnValues v;
    for (const auto& row : rows_.attributes) {
        const QString text = cell_of(row.values, column);
        // Blank cells are skipped, so with several rows of the same key the last one that is
        // filled wins: "A" then blank gives "A", "A" then "B" gives "B".
        if (text.isEmpty())
            continue;
        switch (row.key) {
        case CsvAttribute::TrainNumber:
            v.number = text;
            break;
        case CsvAttribute::RunningDays:
            v.running_days = text;
            break;
        case CsvAttribute::Operations:
            v.operations = text;
            break;
        case CsvAttribute::TrainType:
            v.type = text;
            break;
        case CsvAttribute::Destination:
            v.destination = text;
            break;
        case CsvAttribute::SubsequentTrains:
            v.links = text;
            break;
        case CsvAttribute::Note:
            v.note = text;
            break;
        case CsvAttribute::CarCount: {
            // Only the part before the unit is read: "8両" becomes "8". Without the unit the whole
            // text is tried.
            const qsizetype cut = text.indexOf(QStringLiteral("両"));
            v.car_count = read_int(cut < 0 ? QStringView(text) : QStringView(text).left(cut));
            break;
        }
        case CsvAttribute::NamedNumber: {
            QString digits = text;
            // Every occurrence of the suffix is dropped, so "12号" is read as "12".
            digits.remove(QStringLiteral("号"));
            v.named_number = read_int(digits);
            break;
        }
        }
    }
    return v;
}

// Returns the id of the type with this text, creating the type if none has it. An empty text means
// a local train: the first of three usual names that the project knows is taken, and if it knows
// none, a type called 普通 is created.
QString Importer::train_type_for(QString text) {
    if (text.isEmpty()) {
        text = QStringLiteral("普通");
        for (const QString& name :
             {QStringLiteral("普通"), QStringLiteral("各駅停車"), QStringLiteral("各停")}) {
            if (type_by_text_.contains(name)) {
                text = name;
                break;
            }
        }
    }
    if (const auto it = type_by_text_.constFind(text); it != type_by_text_.constEnd())
        return *it;
    TrainType t;
    t.train_type_id = unused_random_id(TRAIN_TYPE_ID_LENGTH, p_.train_types);
    t.train_type_name = text;
    t.train_type_short_name = text;
    // The id is copied before t is moved into the map; it is still needed for the order list, the
    // cache and the result.
    const QString id = t.train_type_id;
    p_.train_types.insert({id, std::move(t)});
    p_.train_types_order << id;
    // Without this entry the next column with the same text would create a second type.
    type_by_text_.insert(text, id);
    return id;
}

// The set counts all trains of the diagram in this direction, whether or not they are marked
// to_be_saved. The returned reference points into the hash, so use it before another call can
// insert a new diagram.
QSet<QString>& Importer::numbers_in(const QString& diagram_id) {
    auto found = numbers_by_diagram_.find(diagram_id);
    if (found != numbers_by_diagram_.end())
        return *found;
    QSet<QString> numbers;
    if (const RouteDiagramTrains* c = route_.container(diagram_id))
        for (const auto& [id, t] : c->trains(req_.direction))
            if (const MasterTrain* m = route_.master_train(req_.direction, id))
                numbers.insert(m->train_number);
    return *numbers_by_diagram_.insert(diagram_id, std::move(numbers));
}

// The requested diagram is part of every result. Blank running days give that diagram alone, the
// daily mark gives all diagrams, and any other text selects the further diagrams whose initial or
// first name character occurs in it.
QStringList Importer::target_diagrams(const ColumnValues& v) {
    if (v.running_days.isEmpty())
        return {req_.diagram_id};
    if (v.running_days == QStringLiteral("(毎日)")) {
        QStringList all = p_.diagrams_order;
        // The requested diagram is added by hand when the order list lacks it.
        if (!all.contains(req_.diagram_id))
            all.prepend(req_.diagram_id);
        return all;
    }
    QStringList out{req_.diagram_id};
    for (const QString& id : std::as_const(p_.diagrams_order)) {
        const Diagram* d = p_.diagram(id);
        if (id == req_.diagram_id || !d)
            continue;
        // Every string contains the empty string, so an unnamed diagram is compared by a space
        // instead of matching any text.
        const QString first_char =
            d->diagram_name.isEmpty() ? QStringLiteral(" ") : d->diagram_name.left(1);
        if (!v.running_days.contains(d->diagram_initial) && !v.running_days.contains(first_char))
            continue;
        // In a further diagram a train number is not entered twice, counting trains added by
        // earlier columns. The requested diagram is not tested here.
        if (!v.number.isEmpty() && numbers_in(id).contains(v.number))
            continue;
        out << id;
    }
    return out;
}

// Resolves a text such as "1+2" to one assignment per number in the given diagram, in the order
// written, and creates operations that do not exist yet. An unknown diagram or an empty text gives
// no assignments.
QList<OperationAssignment> Importer::assignments(const QString& diagram_id, const QString& text) {
    QList<OperationAssignment> out;
    Diagram* d = p_.diagram(diagram_id);
    if (!d || text.isEmpty())
        return out;
    auto found = operation_by_number_.find(diagram_id);
    if (found == operation_by_number_.end()) {
        QHash<QString, QString> numbers;
        // If two operations share a number, the first one met is used.
        for (const auto& [id, op] : d->operations)
            if (!numbers.contains(op.operation_number))
                numbers.insert(op.operation_number, id);
        found = operation_by_number_.insert(diagram_id, std::move(numbers));
    }
    for (const QString& raw : text.split(QLatin1Char('+'))) {
        const QString number = raw.trimmed();
        if (number.isEmpty())
            continue;
        QString op_id = found->value(number);
        if (op_id.isEmpty()) {
            op_id = unused_random_id(OPERATION_ID_LENGTH, d->operations);
            VehicleOperation op;
            op.operation_number = number;
            d->operations.insert({op_id, std::move(op)});
            // Makes later columns, and a repeated number in the same text, reuse the new
            // operation.
            found->insert(number, op_id);
            QString group_id;
            // New operations are gathered in a group recognised by its name, so a later import
            // into the same diagram reuses the group as long as it keeps that name.
            for (const auto& [id, g] : d->operation_groups) {
                if (g.operation_group_name == imported_group_name()) {
                    group_id = id;
                    break;
                }
            }
            if (group_id.isEmpty()) {
                OperationGroup g;
                g.operation_group_id = group_id =
                    unused_random_id(OPERATION_GROUP_ID_LENGTH, d->operation_groups);
                g.operation_group_name = imported_group_name();
                d->operation_groups.insert({group_id, std::move(g)});
                d->operation_groups_order << group_id;
            }
            d->operation_groups[group_id].operations << op_id;
        }
        OperationAssignment a;
        a.operation_id = op_id;
        out << a;
    }
    return out;
}

// The result has one entry per station row in the same order, so the row indexes held in rows_of_
// are valid for it as well.
QList<CsvTime> Importer::column_times(int column) const {
    const auto& srows = rows_.stations;
    QList<CsvTime> times(srows.size());
    for (qsizetype r = 0; r < srows.size(); ++r)
        times[r] = parse_csv_time(cell_of(srows[r].values, column));
    return times;
}

// First and last position whose station has a time in this column, or {-1, -1} if there is none.
// With positions A, B, C, D and times at B and D it gives {1, 3}; C lies inside the span although
// it has no time. The test is per station, so one timed row counts for every position of that
// station.
std::pair<int, int> Importer::timed_span(const QList<CsvTime>& times) const {
    const auto station_timed = [&](const QString& station_id) {
        for (int r : rows_of_.value(station_id))
            if (times[r].time)
                return true;
        return false;
    };
    int first = -1, last = -1;
    for (int i = 0; i < req_.positions.size(); ++i) {
        if (!station_timed(req_.positions[i].station_id))
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    return {first, last};
}

// A cell marked as arrival or departure goes there; an unmarked one goes to each side the
// position allows.
void place_cell(CsvRowKind kind, const TimeValue& value, bool may_arrive, bool may_depart,
                TimeValue& arr, TimeValue& dep) {
    // The two flags limit unmarked cells only. A cell marked as arrival is stored even at the
    // first position, and apply_terminal_rules decides later whether it stays.
    if (kind == CsvRowKind::Arrival) {
        arr = value;
    } else if (kind == CsvRowKind::Departure) {
        dep = value;
    } else {
        if (may_arrive)
            arr = value;
        if (may_depart)
            dep = value;
    }
}

// Finds the arrival and departure of position p by comparing how many positions the station has
// with how many rows it has. first and last are the span from timed_span and must come from the
// same times.
std::pair<TimeValue, TimeValue> Importer::position_times(int p, int first, int last,
                                                         const QList<CsvTime>& times) const {
    const auto& srows = rows_.stations;
    const StopConfig& pos = req_.positions[p];
    const QList<int> cells = rows_of_.value(pos.station_id);
    const qsizetype position_count = positions_of_.value(pos.station_id).size();
    // Which visit to the station this is, counted from 0.
    const int k = place_among_station_[p];
    const auto value = [&](qsizetype i) {
        return TimeValue{times[cells[i]].time, times[cells[i]].passing};
    };
    const auto kind = [&](qsizetype i) { return srows[cells[i]].kind; };
    TimeValue arr, dep;
    if (position_count == 1 && cells.size() == 1) {
        // One row for one position: an unmarked 10:05 becomes both arrival and departure in
        // mid-journey, only the departure at the first position and only the arrival at the last.
        place_cell(kind(0), value(0), p != first, p != last, arr, dep);
    } else if (position_count == 1 && cells.size() == 2) {
        // Two rows for one position: unmarked, the first is the arrival.
        for (qsizetype i = 0; i < 2; ++i)
            place_cell(kind(i), value(i), i == 0, i == 1, arr, dep);
    } else if (position_count > 1 && cells.size() >= position_count) {
        // The k-th row belongs to the k-th visit. Where a station ends one segment and starts the
        // next, its first unmarked row becomes the arrival at the end and its second the departure
        // from the start.
        place_cell(kind(k), value(k), !pos.is_segment_start, !pos.is_segment_end, arr, dep);
    } else if (position_count > 1 && !cells.isEmpty()) {
        // Fewer rows than positions: the one row serves each visit.
        if (p == last)
            arr = value(0);
        else if (p == first)
            dep = value(0);
        else
            (k == 0 ? arr : dep) = value(0);
    }
    const bool any_arrival_cell = std::any_of(
        cells.begin(), cells.end(), [&](int r) { return srows[r].kind != CsvRowKind::Departure; });
    // A station listed with departure rows only gets its departure as arrival too, including the
    // passing mark. The first position is left out because the train starts there.
    if (!any_arrival_cell && dep.time && !arr.time && p != first)
        arr = dep;
    return {arr, dep};
}

// Past midnight: the whole column a day on, then every decrease along the train.
void carry_past_midnight(QList<Stop>& stops, bool after_midnight) {
    // Holds the last readable time with its added day. After 23:58 (86280 s) a 00:05 (300 s) is
    // smaller and becomes 86700 s; a following 00:20 is then compared with 86700 and is moved as
    // well.
    std::optional<int> previous;
    for (Stop& s : stops) {
        for (OptString* t : {&s.arrival_time, &s.departure_time}) {
            if (!*t)
                continue;
            // Has to come before the comparison, so that the times compared are on the same day. A
            // text that cannot be shifted stays as it is.
            if (after_midnight)
                **t = shift_time_text(**t, ONE_DAY).value_or(**t);
            auto secs = time_fields_to_seconds(**t);
            // An unreadable time keeps its text and leaves the previous time unchanged.
            if (!secs)
                continue;
            if (previous && *secs < *previous) {
                **t = shift_time_text(**t, ONE_DAY).value_or(**t);
                *secs += ONE_DAY;
            }
            previous = secs;
        }
    }
}

// Makes one stop per position of the span, including positions without a time, which
// apply_terminal_rules removes later. A column without any time gives no stops, yet run still adds
// its train.
QList<Stop> Importer::build_stops(int column, bool after_midnight) const {
    const QList<CsvTime> times = column_times(column);
    const auto [first, last] = timed_span(times);
    QList<Stop> stops;
    if (first < 0)
        return stops;
    for (int p = first; p <= last; ++p) {
        const StopConfig& pos = req_.positions[p];
        const auto [arr, dep] = position_times(p, first, last, times);
        Stop s;
        s.segment_id = pos.segment_id;
        s.station_id = pos.station_id;
        s.track_id = pos.track_id;
        s.arrival_time = arr.time;
        s.departure_time = dep.time;
        // 0 if the arrival or the departure that was found carries a passing mark, otherwise 1. It
        // is set here because the mark is not kept in the stop.
        s.stop_type = (arr.time && arr.passing) || (dep.time && dep.passing) ? 0 : 1;
        stops << std::move(s);
    }
    carry_past_midnight(stops, after_midnight);
    return stops;
}

// Completes and trims the times in a fixed order: clear the outer side at the two ends, copy a
// lone time to the other side, clear what lies outside a segment, and only then drop stops. Moving
// the copying later would bring back times that had just been cleared.
void Importer::apply_terminal_rules(QList<Stop>& stops) const {
    const qsizetype n = stops.size();
    for (qsizetype i = 0; i < n; ++i) {
        Stop& s = stops[i];
        const Station* st = p_.station(s.station_id);
        const bool shows_arrival = st && st->show_arrival_time;
        if (i == 0 && shows_arrival)
            s.arrival_time.reset();
        if (i == n - 1 && shows_arrival)
            s.departure_time.reset();
        // A mid-journey stop with only a departure of 10:05 also gets 10:05 as its arrival. The
        // first stop is left out, since nothing arrives there.
        if (i > 0 && s.departure_time && !s.arrival_time)
            s.arrival_time = s.departure_time;
        // The exception keeps the departure cleared above from returning at a last stop whose
        // station shows arrivals.
        if (!(i == n - 1 && shows_arrival) && s.arrival_time && !s.departure_time)
            s.departure_time = s.arrival_time;
        // A train has no arrival where it enters a segment and no departure where it leaves one,
        // even if the steps above copied a time there.
        if (const auto ends = travel_ends_.constFind(s.segment_id); ends != travel_ends_.cend()) {
            if (s.station_id == ends->first)
                s.arrival_time.reset();
            if (s.station_id == ends->second)
                s.departure_time.reset();
        }
    }
    stops.removeIf([](const Stop& s) { return !s.arrival_time && !s.departure_time; });
    // Counted after the untimed stops are gone, since only the remaining ones matter. A segment
    // left with a single stop, for instance one touched only at its boundary station, has no
    // journey in it and is dropped.
    QHash<QString, int> per_segment;
    for (const Stop& s : std::as_const(stops))
        ++per_segment[s.segment_id];
    stops.removeIf([&](const Stop& s) { return per_segment.value(s.segment_id) == 1; });
}

// Stores the master once and a separate diagram train in each target under the same id; the
// diagram trains differ only in their operations.
void Importer::add_train(const QString& id, MasterTrain master, const DiagramTrain& base,
                         const QStringList& targets,
                         const QHash<QString, QList<OperationAssignment>>& operations) {
    // Diagrams missing from the order list rank last, and the stable sort keeps their relative
    // order. With the order A, B, C the targets {C, A} are stored as {A, C}.
    const auto rank = [&](const QString& d) {
        const qsizetype i = p_.diagrams_order.indexOf(d);
        return i < 0 ? LLONG_MAX : i;
    };
    master._diagram_ids = targets;
    std::stable_sort(master._diagram_ids.begin(), master._diagram_ids.end(),
                     [&](const QString& a, const QString& b) { return rank(a) < rank(b); });
    // Copied before master is moved away; the number sets below still need it.
    const QString number = master.train_number;
    route_.master_trains(req_.direction).insert({id, std::move(master)});
    for (const QString& diagram_id : targets) {
        RouteDiagramTrains& container = route_.container_made(diagram_id);
        auto& trains = container.trains(req_.direction);
        QStringList& order = container.order(req_.direction);
        auto at = insert_at_.find(diagram_id);
        // The first train of a diagram goes to the placeholder position and each later one
        // directly behind it, so the trains keep the order of the columns.
        if (at == insert_at_.end())
            at = insert_at_.insert(diagram_id, placeholder_position(container, req_.direction));
        DiagramTrain train = base;
        train.operations = operations.value(diagram_id);
        trains.insert({id, std::move(train)});
        order.insert(std::min(*at, order.size()), id);
        ++*at;
        // A set that has not been built yet needs no entry: numbers_in will read this train from
        // the container.
        if (auto numbers = numbers_by_diagram_.find(diagram_id);
            numbers != numbers_by_diagram_.end())
            numbers->insert(number);
    }
}

// Resolves the collected link texts once all trains exist. A number is looked up within the same
// diagram but across all listed routes and both directions, and a number without a fitting train
// is left out.
void Importer::make_links() {
    struct Candidate {
        QString route_id;
        QString direction;
        QString train_id;
        int departs = 0;
    };
    QHash<QString, QHash<QString, QList<Candidate>>> by_diagram; // diagram -> number -> trains
    const auto candidates_of = [&](const QString& diagram_id) -> QHash<QString, QList<Candidate>>& {
        auto found = by_diagram.find(diagram_id);
        if (found != by_diagram.end())
            return *found;
        QHash<QString, QList<Candidate>> index;
        for (const QString& route_id : std::as_const(p_.routes_order)) {
            const Route* route = p_.route(route_id);
            const RouteDiagramTrains* c = route ? route->container(diagram_id) : nullptr;
            if (!c)
                continue;
            for (const char* dir : {DIRECTION_INBOUND, DIRECTION_OUTBOUND}) {
                const QString direction = QString::fromLatin1(dir);
                for (const auto& [train_id, t] : c->trains(direction)) {
                    const MasterTrain* m = route->master_train(direction, train_id);
                    const auto departs = m ? first_departure(*m) : std::nullopt;
                    // Trains without a readable departure are not indexed, so they cannot become
                    // the target of a link.
                    if (departs)
                        index[m->train_number].append({route_id, direction, train_id, *departs});
                }
            }
        }
        return *by_diagram.insert(diagram_id, std::move(index));
    };

    for (const PendingLinks& pending : std::as_const(pending_links_)) {
        DiagramTrain* train =
            route_.diagram_train(pending.diagram_id, req_.direction, pending.train_id);
        if (!train)
            continue;
        train->subsequent_trains.clear();
        const MasterTrain* master = route_.master_train(req_.direction, pending.train_id);
        // Without a readable last time there is nothing to compare departures with, so the train
        // gets no links.
        const auto reference = master ? last_time(*master) : std::nullopt;
        if (!reference)
            continue;
        const auto& index = candidates_of(pending.diagram_id);
        for (const QString& raw : pending.text.split(QLatin1Char(' '))) {
            const QString number = raw.trimmed();
            if (number.isEmpty())
                continue;
            // Walk the index's own list: `best` must outlive the loop.
            const auto found = index.constFind(number);
            if (found == index.cend())
                continue;
            // The earliest departure at or after the train's last time wins. If the train ends at
            // 10:30 and the number occurs at 09:00, 10:40 and 12:00, the 10:40 train is linked. On
            // a tie the first one indexed stays.
            const Candidate* best = nullptr;
            for (const Candidate& c : *found)
                if (c.departs >= *reference && (!best || c.departs < best->departs))
                    best = &c;
            if (!best)
                continue;
            SubsequentTrainLink link;
            link.route_id = best->route_id;
            link.direction = best->direction;
            link.train_id = best->train_id;
            train->subsequent_trains << link;
        }
    }
}

// Returns the number of trains made; skipped columns are not counted. The project is changed step
// by step, so an exception from per_column leaves a partly finished import, which import_csv_into
// keeps away from the caller's project.
int Importer::run(const std::function<void()>& per_column) {
    prepare();
    // Creates the requested diagram's container even if every column is skipped later.
    route_.container_made(req_.diagram_id);
    if (req_.delete_existing)
        delete_existing_trains();
    const QSet<QString> skip =
        req_.skip_duplicate_numbers && !req_.delete_existing ? numbers_to_skip() : QSet<QString>();
    const QList<bool> flags = column_flags();
    int made = 0;
    for (int column = 0; column < rows_.column_count; ++column) {
        if (per_column)
            per_column();
        const ColumnValues v = gather(column);
        if (!skip.isEmpty() && !v.number.isEmpty() && skip.contains(v.number))
            continue;
        MasterTrain master;
        master.train_number = v.number;
        master.train_type_id = train_type_for(v.type);
        master.named_train_number = v.named_number;
        master.note = v.note;
        const QStringList targets = target_diagrams(v);
        const auto& masters = route_.master_trains(req_.direction);
        // The id is the key in the master trains and in each target diagram, so it must be free in
        // all of them. That is why the targets are worked out first.
        const QString id = unused_random_id(TRAIN_ID_LENGTH, [&](const QString& candidate) {
            return masters.contains(candidate) ||
                   std::any_of(targets.begin(), targets.end(), [&](const QString& d) {
                       return route_.diagram_train(d, req_.direction, candidate) != nullptr;
                   });
        });
        QHash<QString, QList<OperationAssignment>> operations;
        for (const QString& d : targets)
            operations.insert(d, assignments(d, v.operations));
        master.stops = build_stops(column, flags[column]);
        // Needs the complete list with its day shifts, because the rules depend on which stop is
        // first and last.
        apply_terminal_rules(master.stops);

        DiagramTrain base;
        base.train_id = id;
        base.car_count = v.car_count;
        if (!v.destination.isEmpty())
            base.destination = v.destination;
        add_train(id, std::move(master), base, targets, operations);
        if (!v.links.isEmpty())
            for (const QString& d : targets)
                pending_links_.append({id, v.links, d});
        ++made;
    }
    make_links();
    return made;
}

} // namespace

// Changes the given project directly. An empty file and a table without train columns are reported
// as outcomes, while an unknown route and an oversized table throw CsvError.
CsvImportResult import_csv_rows(TramolaProject& project, const CsvImportRequest& request,
                                const QList<QStringList>& rows,
                                const std::function<void()>& per_column) {
    Route* route = project.route(request.route_id);
    if (!route)
        throw CsvError(QStringLiteral("運行系統が見つかりません。"));
    if (rows.isEmpty())
        return {CsvImportOutcome::EmptyFile, 0};
    const CsvClassifiedRows classified = classify_csv_rows(rows, project, request.positions);
    if (classified.column_count == 0)
        return {CsvImportOutcome::NoTrainData, 0};
    // Multiplied in 64 bits so that the product cannot overflow an int. With 10,000 columns, 1,000
    // rows are just accepted and 1,001 are refused. At least one row is counted, so the column
    // count alone is limited too.
    const qint64 table =
        qint64(classified.column_count) *
        qint64(std::max<qsizetype>(1, classified.attributes.size() + classified.stations.size()));
    if (table > MAX_TABLE_CELLS)
        throw CsvError(
            QStringLiteral("表が大きすぎます（行数と列数の積が上限 %1 を超えています）。")
                .arg(MAX_TABLE_CELLS));
    Importer importer(project, request, *route, classified);
    return {CsvImportOutcome::Imported, importer.run(per_column)};
}

CsvImportResult import_csv_file(TramolaProject& project, const CsvImportRequest& request,
                                const QString& path, CsvEncoding encoding,
                                const std::function<void()>& per_column) {
    // Checked before reading, so an unknown route is reported without opening the file.
    if (!project.route(request.route_id))
        throw CsvError(QStringLiteral("運行系統が見つかりません。"));
    return import_csv_rows(project, request, read_csv_file(path, encoding), per_column);
}

// All or nothing: the import works on a copy that replaces the project only on success. An
// exception from reading, importing or per_column leaves the project as it was.
CsvImportResult import_csv_into(TramolaProject& project, const CsvImportRequest& request,
                                const QString& path, CsvEncoding encoding,
                                const std::function<void()>& per_column) {
    TramolaProject copy = project;
    const CsvImportResult result = import_csv_file(copy, request, path, encoding, per_column);
    if (result.outcome == CsvImportOutcome::Imported)
        project = std::move(copy);
    return result;
}

} // namespace tramola
