/*
 * Changes the stabling lists and train assignments of a diagram's operations and records what it
 * changed as events. The public edits share a few helpers: lookups that give a record or null,
 * take_stabling and put_sorted for one step on a stabling list, and move_one for a piece that
 * changes operation. An edit whose record is not found changes nothing and adds no event.
 * Positions in events hold for the list as it was at that step, so the events of one edit belong
 * together in their order. row_pieces and overlapping_pieces only read, and supply the pieces that
 * move_pieces and remove_pieces take.
 */
#include "timeline_edits.h"

#include "time_text.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tramola {

namespace {

VehicleOperation* find_operation(TramolaProject& project, const QString& diagram_id,
                                 const QString& operation_id) {
    Diagram* diagram = project.diagram(diagram_id);
    if (!diagram)
        return nullptr;
    auto it = diagram->operations.find(operation_id);
    return it == diagram->operations.end() ? nullptr : &it.value();
}

// Meant for train pieces: a stabling piece leaves the route, direction and train id empty.
DiagramTrain* find_train(TramolaProject& project, const QString& diagram_id,
                         const TimelinePiece& piece) {
    Route* route = project.route(piece.route_id);
    return route ? route->diagram_train(diagram_id, piece.direction, piece.train_id) : nullptr;
}

// Stablings are found by value, not by a remembered position, because earlier steps of the same
// edit may have shifted the list. Among equal entries the first is taken; -1 means none is equal.
int index_of_stabling(const QList<TemporaryStabling>& list, const TemporaryStabling& s) {
    for (int i = 0; i < list.size(); ++i)
        if (same_stabling(list[i], s))
            return i;
    return -1;
}

// Where a stable sort by start_time puts `s` when it comes after the list's own elements.
int sorted_insert_position(const QList<TemporaryStabling>& list, const TemporaryStabling& s) {
    // Counting the entries that start no later gives the insert position only while the list is in
    // start order: into 08:00, 09:00, 10:00 a new 09:00 goes to position 2, behind its equal. The
    // times are compared as text, which follows the clock as long as the hours have equally many
    // digits.
    int position = 0;
    for (const TemporaryStabling& other : list)
        position += other.start_time <= s.start_time ? 1 : 0;
    return position;
}

void put_sorted(TramolaProject& project, const QString& diagram_id, const QString& operation_id,
                const TemporaryStabling& s, EventList& events) {
    VehicleOperation* op = find_operation(project, diagram_id, operation_id);
    if (!op)
        return;
    const int at = sorted_insert_position(op->temporary_stabling_events, s);
    op->temporary_stabling_events.insert(at, s);
    events.push_back(std::make_shared<AddTemporaryStablingEvent>(diagram_id, operation_id, at, s));
}

// The counterpart of put_sorted: the event gets the position the entry had before it was removed,
// and its value. Without the operation or the entry, `events` stays as it was, which move_one uses
// as its sign of failure.
void take_stabling(TramolaProject& project, const QString& diagram_id, const QString& operation_id,
                   const TemporaryStabling& s, EventList& events) {
    VehicleOperation* op = find_operation(project, diagram_id, operation_id);
    if (!op)
        return;
    const int at = index_of_stabling(op->temporary_stabling_events, s);
    if (at < 0)
        return;
    const TemporaryStabling copy = op->temporary_stabling_events.takeAt(at);
    events.push_back(
        std::make_shared<RemoveTemporaryStablingEvent>(diagram_id, operation_id, at, copy));
}

void move_one(TramolaProject& project, const QString& diagram_id, const QString& from,
              const QString& to, const TimelinePiece& piece, EventList& events) {
    if (piece.kind == TimelinePiece::Kind::Stabling) {
        // Taken only when it can be put into the other operation.
        if (!find_operation(project, diagram_id, to))
            return;
        // take_stabling returns nothing, so a grown event list is the only sign that it took
        // something. Putting without that check would create a stabling the source never had.
        const std::size_t before = events.size();
        take_stabling(project, diagram_id, from, piece.stabling, events);
        if (events.size() > before)
            put_sorted(project, diagram_id, to, piece.stabling, events);
        return;
    }
    DiagramTrain* train = find_train(project, diagram_id, piece);
    // A train that already names `to` is skipped, since renaming would leave it with two entries
    // for one operation.
    if (!train || train->operations.isEmpty() || names_operation(*train, to))
        return;
    const QList<OperationAssignment> old_operations = train->operations;
    QList<OperationAssignment> new_operations = old_operations;
    // Entries are renamed in place, so a coupled train keeps its other operations and their order:
    // [A, B] moved from A to C becomes [C, B]. The event holds the whole list before and after.
    for (OperationAssignment& entry : new_operations)
        if (entry.operation_id == from)
            entry.operation_id = to;
    train->operations = new_operations;
    train->to_be_saved = true;
    events.push_back(std::make_shared<ChangeTrainOperationEvent>(piece.route_id, piece.direction,
                                                                 piece.train_id, diagram_id,
                                                                 old_operations, new_operations));
}

// The operation is left out on purpose: the bars of a coupled train in two rows are one train.
bool same_train(const TimelinePiece& a, const TimelinePiece& b) {
    return a.kind == TimelinePiece::Kind::Train && b.kind == TimelinePiece::Kind::Train &&
           a.route_id == b.route_id && a.direction == b.direction && a.train_id == b.train_id;
}

} // namespace

TimelinePiece train_piece(const QString& operation_id, const TimelineTrain& train) {
    TimelinePiece p;
    p.kind = TimelinePiece::Kind::Train;
    p.operation_id = operation_id;
    p.route_id = train.route_id;
    p.direction = train.direction;
    p.train_id = train.train_id;
    p.start_m = train.first_m;
    p.end_m = train.last_m;
    return p;
}

TimelinePiece stabling_piece(const QString& operation_id, const TemporaryStabling& stabling,
                             int start_m, int end_m) {
    TimelinePiece p;
    p.kind = TimelinePiece::Kind::Stabling;
    p.operation_id = operation_id;
    p.stabling = stabling;
    p.start_m = start_m;
    p.end_m = end_m;
    return p;
}

QList<TimelinePiece> row_pieces(const TramolaProject& project, const QString& diagram_id,
                                const QString& operation_id) {
    const TimelineRow row = timeline_row(project, diagram_id, operation_id);
    QList<TimelinePiece> pieces;
    for (const TimelineTrain& t : row.trains)
        pieces.append(train_piece(operation_id, t));
    if (!row.stablings.isEmpty()) {
        // Looked up without checks: timeline_row falls back to an empty operation when the diagram
        // or the record is missing, so a row with stablings proves that both exist. `s.index`
        // points into the operation's full list, not into row.stablings.
        const VehicleOperation& op =
            project.diagram(diagram_id)->operations.find(operation_id)->second;
        for (const TimelineStabling& s : row.stablings)
            pieces.append(stabling_piece(operation_id, op.temporary_stabling_events[s.index],
                                         s.start_m, s.end_m));
    }
    // The sort must be stable: trains were appended first, and only that puts them before
    // stablings with the same span.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const TimelinePiece& a, const TimelinePiece& b) {
                         return std::pair(a.start_m, a.end_m) < std::pair(b.start_m, b.end_m);
                     });
    return pieces;
}

// Compares `extra` too, so two stablings that differ only there are not taken for each other when
// one is searched by value.
bool same_stabling(const TemporaryStabling& a, const TemporaryStabling& b) {
    return a.stabled_location == b.stabled_location && a.start_time == b.start_time &&
           a.end_time == b.end_time && a.formations_can_changed == b.formations_can_changed &&
           a.note == b.note && a.extra == b.extra;
}

QList<TimelinePiece> overlapping_pieces(const QList<TimelinePiece>& moved,
                                        const QList<TimelinePiece>& target_row) {
    QList<TimelinePiece> found;
    // Positions in target_row already found. Positions rather than values, so that two equal
    // stablings in the row are both reported, while one piece hit by several moved pieces is
    // reported once.
    QList<int> taken;
    for (const TimelinePiece& m : moved) {
        for (int i = 0; i < target_row.size(); ++i) {
            const TimelinePiece& t = target_row[i];
            if (taken.contains(i) ||
                std::any_of(moved.begin(), moved.end(),
                            [&](const TimelinePiece& x) { return same_train(x, t); }))
                continue;
            // Strict comparison of the later start with the earlier end: 480-540 and 540-600 give
            // 540 < 540, no overlap, while 480-541 and 540-600 give 540 < 541. An empty span such
            // as 500-500 fails in the same way.
            if (std::max(m.start_m, t.start_m) < std::min(m.end_m, t.end_m)) {
                taken.append(i);
                found.append(t);
            }
        }
    }
    return found;
}

// `overlapping` has to be worked out before the call, from the target row as it was; afterwards
// the row also holds the moved pieces. Both directions go into one event list, in the order the
// changes were made.
EventList move_pieces(TramolaProject& project, const QString& diagram_id, const QString& source,
                      const QString& target, const QList<TimelinePiece>& moved,
                      const QList<TimelinePiece>& overlapping) {
    EventList events;
    for (const TimelinePiece& piece : moved)
        move_one(project, diagram_id, source, target, piece, events);
    for (const TimelinePiece& piece : overlapping)
        move_one(project, diagram_id, target, source, piece, events);
    return events;
}

EventList exclude_train(TramolaProject& project, const QString& diagram_id,
                        const TimelinePiece& train) {
    EventList events;
    DiagramTrain* record = find_train(project, diagram_id, train);
    if (!record || record->operations.isEmpty())
        return events;
    // After a removal `i` stays, because the next entry has slid into its place. Each event keeps
    // the position at its own moment: removing A from [A, B, A] records 0, then 1 in the remaining
    // [B, A]. Putting them back in reverse order restores the list.
    for (int i = 0; i < record->operations.size();) {
        if (record->operations[i].operation_id != train.operation_id) {
            ++i;
            continue;
        }
        const OperationAssignment copy = record->operations.takeAt(i);
        events.push_back(std::make_shared<RemoveTrainOperationEvent>(
            train.route_id, train.direction, train.train_id, diagram_id, i, copy));
    }
    record->to_be_saved = true;
    return events;
}

EventList remove_stabling(TramolaProject& project, const QString& diagram_id,
                          const TimelinePiece& stabling) {
    EventList events;
    take_stabling(project, diagram_id, stabling.operation_id, stabling.stabling, events);
    return events;
}

EventList remove_pieces(TramolaProject& project, const QString& diagram_id,
                        const QList<TimelinePiece>& pieces) {
    EventList events;
    // Each piece is looked up afresh, by its ids or by value, and in its own operation_id, so the
    // selection may span several rows and earlier removals do not mislead later ones.
    for (const TimelinePiece& piece : pieces) {
        EventList part = piece.kind == TimelinePiece::Kind::Train
                             ? exclude_train(project, diagram_id, piece)
                             : remove_stabling(project, diagram_id, piece);
        events.insert(events.end(), part.begin(), part.end());
    }
    return events;
}

EventList add_stabling(TramolaProject& project, const QString& diagram_id,
                       const QString& operation_id, const TemporaryStabling& stabling) {
    EventList events;
    put_sorted(project, diagram_id, operation_id, stabling, events);
    return events;
}

// Takes the entry out, changes a copy and inserts that at its new position. An index outside the
// list or a missing operation gives no events and leaves the project alone.
EventList edit_stabling(TramolaProject& project, const QString& diagram_id,
                        const QString& operation_id, int index, const TemporaryStabling& values) {
    EventList events;
    VehicleOperation* op = find_operation(project, diagram_id, operation_id);
    if (!op || index < 0 || index >= op->temporary_stabling_events.size())
        return events;
    auto& list = op->temporary_stabling_events;
    const TemporaryStabling old_value = list.takeAt(index);
    // Starts from the old value so that members not copied below, such as `extra`, survive the
    // edit.
    TemporaryStabling new_value = old_value;
    new_value.stabled_location = values.stabled_location;
    new_value.start_time = values.start_time;
    new_value.end_time = values.end_time;
    new_value.formations_can_changed = values.formations_can_changed;
    new_value.note = values.note;
    // Equal start times keep their former order, as a stable sort would.
    int at = 0;
    for (int j = 0; j < list.size(); ++j) {
        // The edited entry is already out of the list, so entries from `index` on stood one place
        // further back. With 08:00, 09:00, 10:00, changing the last to 09:00 gives position 2,
        // behind its equal; changing the first to 09:00 gives position 0, before it.
        // sorted_insert_position would put both behind.
        const int original = j < index ? j : j + 1;
        const QString& key = list[j].start_time;
        if (key < new_value.start_time || (key == new_value.start_time && original < index))
            ++at;
    }
    list.insert(at, new_value);
    // `at` is the new position and `index` the old one; they differ when the new start time moves
    // the entry.
    events.push_back(std::make_shared<ChangeTemporaryStablingEvent>(diagram_id, operation_id, at,
                                                                    old_value, new_value, index));
    return events;
}

QString minutes_to_time_text(double minutes) {
    // Bounded so that the seconds of the text still fit an int; NaN counts as 0.
    constexpr double most = INT_MAX / 60;
    // The comparison is false for NaN, which therefore becomes 0. The bound must come before the
    // cast, as converting a double beyond the int range is undefined. INT_MAX / 60 is an integer
    // division giving 35791394 minutes, or 2147483640 seconds, which still fits.
    const double bounded = minutes > 0 ? std::min(minutes, most) : 0.0;
    const int whole = static_cast<int>(std::floor(bounded));
    // Hours are not wrapped at 24: 1510.9 minutes become 1510, written as 25:10:00.
    return hour_minute_time(whole / 60, whole % 60);
}

} // namespace tramola
