/*
 * Checks the undo and redo events of the project model: which message validate_undo and
 * validate_redo throw when a record has gone, and what undo and redo do to the data. The tests
 * that need project data build their own from make_project(), so edits in one don't reach another.
 * One table test pairs each listed event class with a string of check letters and derives the
 * expected message from it, for all 64 combinations of missing records. The later tests mostly
 * call redo and undo directly, without validation, and compare order lists, record maps and stop
 * maps. The small accessors at the top create an absent record when they are called, so the order
 * of erasing, looking up and asserting matters throughout.
 */
#include "core/events.h"
#include "qt_print.h"

#include <QMap>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace tramola;

namespace {

const QString R = QStringLiteral("R1");
const QString OUT = QStringLiteral("outbound");
const QString IN = QStringLiteral("inbound");
const QString T1 = QStringLiteral("T1");

// Builds a stop on the fixture's segment seg1. Without dep the departure time keeps its default,
// which suits the cases that compare only station, segment and position.
Stop make_stop(int idx, const QString& station, const QString& dep = QString()) {
    Stop s;
    s.segment_id = QStringLiteral("seg1");
    s.station_id = station;
    s.stop_idx = idx;
    s.stop_type = 1;
    if (!dep.isEmpty())
        s.departure_time = dep;
    return s;
}

// Sets nothing but the id; a test that needs a car count, operations or a to_be_saved flag sets it
// on the result.
DiagramTrain make_d_train(const QString& id) {
    DiagramTrain d;
    d.train_id = id;
    return d;
}

// Stations S1..S3; diagrams A, B, C (in that order); route R1 with the outbound train T1
// (stops at S1, S2, S3 with stop_idx 0..2) running in A; B's container is empty; C has none.
// Diagram A has the vehicle operation op1 with two stablings.
TramolaProject make_project() {
    TramolaProject p;
    for (const char* id : {"S1", "S2", "S3"}) {
        Station st;
        st.station_id = QString::fromLatin1(id);
        st.station_name = st.station_id;
        p.stations[st.station_id] = st;
    }
    for (const char* id : {"A", "B", "C"}) {
        Diagram d;
        d.diagram_id = QString::fromLatin1(id);
        p.diagrams[d.diagram_id] = d;
        p.diagrams_order.append(d.diagram_id);
    }
    VehicleOperation op;
    // The start time doubles as the location, so a test can read the order of the list from
    // stabled_location alone.
    for (const char* t : {"10:00:00", "12:00:00"}) {
        TemporaryStabling s;
        s.stabled_location = QString::fromLatin1(t);
        s.start_time = QString::fromLatin1(t);
        op.temporary_stabling_events.append(s);
    }
    p.diagrams[QStringLiteral("A")].operations[QStringLiteral("op1")] = op;

    Route route;
    route.route_id = R;
    MasterTrain m;
    m.train_number = QStringLiteral("101");
    m.stops = {make_stop(0, QStringLiteral("S1"), QStringLiteral("10:00:00")),
               make_stop(1, QStringLiteral("S2"), QStringLiteral("10:10:00")),
               make_stop(2, QStringLiteral("S3"), QStringLiteral("10:20:00"))};
    // Has to agree with the containers filled below: T1 is recorded in A, so A is the one id
    // listed. Tests that put T1 into B by hand extend this list too.
    m._diagram_ids = {QStringLiteral("A")};
    route.outbound_trains[T1] = m;
    RouteDiagramTrains a;
    a.outbound_trains[T1] = make_d_train(T1);
    a.outbound_trains_order = {T1};
    route.trains_by_diagram[QStringLiteral("A")] = a;
    route.trains_by_diagram[QStringLiteral("B")] = RouteDiagramTrains();
    p.routes[R] = route;
    p.routes_order.append(R);
    return p;
}

// The lookup adds a default route when R is absent. Call it while the route exists; to test for
// absence use p.routes.contains(), because this accessor would make the route it looks for.
Route& route(TramolaProject& p) {
    return p.routes[R];
}
// Creates an empty T1 if the train is gone, and the route as well, since it goes through route().
// Assertions that the train is absent therefore use contains() on the map.
MasterTrain& master(TramolaProject& p) {
    return route(p).outbound_trains[T1];
}
// Creates an empty container when diagram d has none, as with C in the fixture, so ask
// trains_by_diagram.contains() before the first call if its existence is what is tested.
RouteDiagramTrains& container(TramolaProject& p, const char* d) {
    return route(p).trains_by_diagram[QString::fromLatin1(d)];
}
// Returns a reference into the project, so writing through it edits the project. It creates the
// record, and its container, when they are absent.
DiagramTrain& record(TramolaProject& p, const char* d = "A") {
    return container(p, d).outbound_trains[T1];
}

QStringList stations_of(const MasterTrain& m) {
    QStringList out;
    for (const Stop& s : m.stops)
        out.append(s.station_id);
    return out;
}

// The comparison is on the whole text, so a change of wording in the events has to be repeated
// here. The subjects are Japanese narrow literals, hence fromUtf8 and not the fromLatin1 used for
// plain ids.
QString undo_msg(const char* what) {
    return QString::fromUtf8(what) +
           QStringLiteral("が変更されたためこれ以上操作を元に戻すことができません");
}
QString redo_msg(const char* what) {
    return QString::fromUtf8(what) +
           QStringLiteral("が変更されたためこれ以上操作をやり直すことができません");
}

// Runs the check; the message of the HistoryExecutionError, or nullopt when it passed.
std::optional<QString> check(HistoryEvent& e, TramolaProject& p, bool undo) {
    try {
        if (undo)
            e.validate_undo(p);
        else
            e.validate_redo(p);
    } catch (const HistoryExecutionError& err) {
        return err.message();
    }
    return std::nullopt;
}

// ---- checks ---------------------------------------------------------------------------

// What may have gone since the edit: each bit one record that the checks look for.
enum Missing : unsigned {
    ROUTE = 1,
    DIAGRAM = 2,
    TRAIN = 4,
    STATION = 8,   // the station of the event's stop
    POSITION = 16, // the stops were re-indexed: another station stands at the stop's position
    OPERATION = 32,
    // One past the largest combination: the six bits add up to 63, so a loop from 0 to below 64
    // visits each subset once, starting with nothing missing.
    ALL_MISSING = 64,
};

// The order of the steps matters, because the lookups recreate what is absent. With ROUTE and
// POSITION both set, erasing the route first would let master(p) put an empty one back, and the
// route would no longer be missing. For the same reason the train goes before its route, and the
// operation before its diagram.
void make_missing(TramolaProject& p, unsigned missing) {
    if (missing & POSITION) {
        // S2 and S3 swap places on the route: S3's stop now has S2's position.
        for (Stop& s : master(p).stops)
            s.stop_idx = s.station_id == QLatin1String("S2")   ? 2
                         : s.station_id == QLatin1String("S3") ? 1
                                                               : s.stop_idx;
        // After the loop the list reads stop_idx 0, 2, 1. Swapping the last two entries makes it
        // ascending again, with S1, S3, S2 at positions 0, 1, 2.
        std::swap(master(p).stops[1], master(p).stops[2]);
        // The stops were edited directly, so the lookup by stop_idx has to be brought in line with
        // the new list.
        master(p).refresh_stop_map();
    }
    if (missing & OPERATION)
        p.diagrams[QStringLiteral("A")].operations.erase(QStringLiteral("op1"));
    if (missing & TRAIN)
        route(p).outbound_trains.erase(T1);
    if (missing & ROUTE)
        p.routes.erase(R);
    if (missing & DIAGRAM)
        p.diagrams.erase(QStringLiteral("A"));
    if (missing & STATION)
        p.stations.erase(QStringLiteral("S2"));
}

// Checks in the order an event runs them: R route, D diagram, T train, S the stop's
// station and position, P the stop's position only, O vehicle operation.
bool check_fails(char check, unsigned missing) {
    const bool train_found = !(missing & (ROUTE | TRAIN));
    switch (check) {
    case 'R':
        return missing & ROUTE;
    case 'D':
        return missing & DIAGRAM;
    case 'T':
        return !train_found;
    case 'S':
        // The erased station fails this check by itself. A wrong position shows only in the
        // train's stops, so with TRAIN and POSITION both missing there is nothing to compare and
        // the check passes.
        return (missing & STATION) || ((missing & POSITION) && train_found);
    case 'P':
        return (missing & POSITION) && train_found;
    case 'O':
        return missing & (DIAGRAM | OPERATION);
    }
    return false;
}

// S and P both end in the default branch: a lost station and a shifted position give the same
// station message.
const char* subject_of(char check) {
    switch (check) {
    case 'R':
        return "運行系統情報";
    case 'D':
        return "運転ダイヤ情報";
    case 'T':
        return "列車情報";
    case 'O':
        return "車両運用情報";
    default:
        return "駅情報";
    }
}

// Walks the letters in order and stops at the first that fails. For "RDT" with DIAGRAM and TRAIN
// missing, R passes and D fails, so the diagram message is expected although the train is gone
// too. If no letter fails, the result is nullopt, as from check().
std::optional<QString> expected_message(const char* checks, unsigned missing, bool undo) {
    for (const char* c = checks; *c; ++c) {
        if (check_fails(*c, missing))
            return undo ? undo_msg(subject_of(*c)) : redo_msg(subject_of(*c));
    }
    return std::nullopt;
}

// One row of the big table. The two letter strings are separate because several events look for
// different records on the way back than on the way forward.
struct EventChecks {
    const char* name;
    std::shared_ptr<HistoryEvent> event; // built on make_project(), stop S2 at position 1
    // Letters for check_fails(), in the order the checks run; swapping two letters changes which
    // message is expected when both records are missing.
    const char* undo_checks;
    const char* redo_checks;
};

// The letters follow from what each direction touches. Redoing AddTrainEvent puts the train in, so
// its redo list has no T, while undo needs the train. Adding a stop checks station and position on
// redo but just the position on undo, and removing a stop is the mirror image. The stop events
// have no T, so a missing train alone doesn't make their validation fail.
std::vector<EventChecks> every_event_class() {
    const QString a = QStringLiteral("A");
    const QString op1 = QStringLiteral("op1");
    const Stop s2 = make_stop(1, QStringLiteral("S2"), QStringLiteral("10:10:00"));
    const Stop s2_later = make_stop(1, QStringLiteral("S2"), QStringLiteral("10:12:00"));
    const DiagramTrain d = make_d_train(T1);
    DiagramTrainsByDiagram by_diagram;
    // Each entry pairs the train's position in that diagram's order with its record there: T1
    // stands at 0 in A.
    by_diagram.insert({a, {0, d}});
    return {
        {"AddTrainEvent", std::make_shared<AddTrainEvent>(R, OUT, T1, a, 0, d, MasterTrain()),
         "RDT", "RD"},
        {"RemoveTrainEvent",
         std::make_shared<RemoveTrainEvent>(R, OUT, T1, by_diagram, MasterTrain()), "R", "R"},
        {"ReorderTrainsEvent", std::make_shared<ReorderTrainsEvent>(R, OUT, T1, a, 0, 0), "RDT",
         "RDT"},
        {"AddTrainDiagramEvent", std::make_shared<AddTrainDiagramEvent>(R, OUT, T1, a, 0, d), "RDT",
         "RDT"},
        {"RemoveTrainDiagramEvent", std::make_shared<RemoveTrainDiagramEvent>(R, OUT, T1, a, 0, d),
         "RDT", "RDT"},
        {"AddTrainOperationEvent",
         std::make_shared<AddTrainOperationEvent>(R, OUT, T1, a, 0, OperationAssignment()), "RDT",
         "RDT"},
        {"RemoveTrainOperationEvent",
         std::make_shared<RemoveTrainOperationEvent>(R, OUT, T1, a, 0, OperationAssignment()),
         "RDT", "RDT"},
        {"ChangeTrainOperationEvent",
         std::make_shared<ChangeTrainOperationEvent>(R, OUT, T1, a, QList<OperationAssignment>(),
                                                     QList<OperationAssignment>()),
         "RDT", "RDT"},
        {"ChangeTrainCarCountEvent",
         std::make_shared<ChangeTrainCarCountEvent>(R, OUT, T1, a, 4, 6), "RDT", "RDT"},
        {"ChangeTrainDestinationEvent",
         std::make_shared<ChangeTrainDestinationEvent>(R, OUT, T1, a, std::nullopt,
                                                       QStringLiteral("x")),
         "RDT", "RDT"},
        {"ChangeTrainNumberEvent",
         std::make_shared<ChangeTrainNumberEvent>(R, OUT, T1, QStringLiteral("1"),
                                                  QStringLiteral("2")),
         "RT", "RT"},
        {"ChangeTrainTypeEvent",
         std::make_shared<ChangeTrainTypeEvent>(R, OUT, T1, std::nullopt, QStringLiteral("ltd")),
         "RT", "RT"},
        {"ChangeTrainNamedNumberEvent",
         std::make_shared<ChangeTrainNamedNumberEvent>(R, OUT, T1, std::nullopt, 3), "RT", "RT"},
        {"ChangeTrainNoteEvent",
         std::make_shared<ChangeTrainNoteEvent>(R, OUT, T1, QString(), QStringLiteral("x")), "RT",
         "RT"},
        {"AddTrainStopEvent", std::make_shared<AddTrainStopEvent>(R, OUT, T1, 1, s2), "RP", "RS"},
        {"RemoveTrainStopEvent", std::make_shared<RemoveTrainStopEvent>(R, OUT, T1, 1, s2), "RS",
         "RP"},
        {"ChangeTrainStopEvent",
         std::make_shared<ChangeTrainStopEvent>(R, OUT, T1, 1, s2, s2_later), "RS", "RS"},
        {"AddSubsequentTrainEvent",
         std::make_shared<AddSubsequentTrainEvent>(R, OUT, T1, a, 0, SubsequentTrainLink()), "RDT",
         "RDT"},
        {"RemoveSubsequentTrainEvent",
         std::make_shared<RemoveSubsequentTrainEvent>(R, OUT, T1, a, 0, SubsequentTrainLink()),
         "RDT", "RDT"},
        {"ChangeSubsequentTrainEvent",
         std::make_shared<ChangeSubsequentTrainEvent>(R, OUT, T1, a, QList<SubsequentTrainLink>(),
                                                      QList<SubsequentTrainLink>()),
         "RDT", "RDT"},
        {"AddTemporaryStablingEvent",
         std::make_shared<AddTemporaryStablingEvent>(a, op1, 0, TemporaryStabling()), "DO", "DO"},
        {"RemoveTemporaryStablingEvent",
         std::make_shared<RemoveTemporaryStablingEvent>(a, op1, 0, TemporaryStabling()), "DO",
         "DO"},
        {"ChangeTemporaryStablingEvent",
         std::make_shared<ChangeTemporaryStablingEvent>(a, op1, 0, TemporaryStabling(),
                                                        TemporaryStabling()),
         "DO", "DO"},
    };
}

// Names the set bits for the failure text: 5 is ROUTE plus TRAIN and gives "route+train". The
// names array is indexed by bit number, so it must keep the order of the Missing enum.
std::string describe(unsigned missing) {
    static const char* names[] = {"route", "diagram", "train", "station", "position", "operation"};
    std::string out;
    for (int bit = 0; bit < 6; ++bit) {
        if (missing & (1u << bit))
            out += std::string(out.empty() ? "" : "+") + names[bit];
    }
    return out.empty() ? "nothing" : out;
}

} // namespace

// Every event class, undo and redo, against every combination of missing records: the
// message of the first failing check in the event's order wins, or the check passes.
TEST(EventChecks, EveryClassEveryMissingRecord) {
    const std::vector<EventChecks> events = every_event_class();
    // Pins the number of rows, so dropping one by accident is noticed. Adding an event class to
    // the table means raising this number.
    ASSERT_EQ(events.size(), 23u);
    for (const EventChecks& e : events) {
        for (const bool undo : {true, false}) {
            const char* checks = undo ? e.undo_checks : e.redo_checks;
            // Mismatches are gathered and reported together, one line per combination, so a single
            // failure shows the whole pattern for that event and direction.
            std::string wrong;
            for (unsigned missing = 0; missing < ALL_MISSING; ++missing) {
                // A new project for each combination, since make_missing() erases records for
                // good. The event object can be shared by all of them because check() only
                // validates.
                TramolaProject p = make_project();
                make_missing(p, missing);
                const std::optional<QString> got = check(*e.event, p, undo);
                const std::optional<QString> want = expected_message(checks, missing, undo);
                if (got != want)
                    wrong += "\n  " + describe(missing) + ": got " +
                             (got ? got->toStdString() : "pass") + ", expected " +
                             (want ? want->toStdString() : "pass");
            }
            EXPECT_TRUE(wrong.empty()) << e.name << (undo ? " undo" : " redo") << wrong;
        }
    }
}

namespace {

// One row of the smaller table, with its outcome written out by hand instead of being derived from
// check letters.
struct StopCheckCase {
    const char* name;
    // A factory, so the event is built inside the test body and each run gets its own object.
    std::function<std::shared_ptr<HistoryEvent>()> make;
    bool undo;
    // The exact message, or nullopt when the validation must pass.
    std::optional<QString> expected;
};

std::shared_ptr<HistoryEvent> add_train() {
    return std::make_shared<AddTrainEvent>(R, OUT, T1, QStringLiteral("A"), 0, make_d_train(T1),
                                           MasterTrain());
}
// The per-diagram map stays empty, which is enough where the event is only asked for its scope.
std::shared_ptr<HistoryEvent> remove_train() {
    return std::make_shared<RemoveTrainEvent>(R, OUT, T1, DiagramTrainsByDiagram(), MasterTrain());
}
std::shared_ptr<HistoryEvent> reorder() {
    return std::make_shared<ReorderTrainsEvent>(R, OUT, T1, QStringLiteral("A"), 0, 0);
}
std::shared_ptr<HistoryEvent> car_count() {
    return std::make_shared<ChangeTrainCarCountEvent>(R, OUT, T1, QStringLiteral("A"), 4, 6);
}
std::shared_ptr<HistoryEvent> number() {
    return std::make_shared<ChangeTrainNumberEvent>(R, OUT, T1, QStringLiteral("1"),
                                                    QStringLiteral("2"));
}
// The index argument is a fixed 0, whatever s.stop_idx says; the table's S2 and S3_at_1 carry
// stop_idx 1 inside the stop itself.
std::shared_ptr<HistoryEvent> add_stop(Stop s) {
    return std::make_shared<AddTrainStopEvent>(R, OUT, T1, 0, s);
}
std::shared_ptr<HistoryEvent> remove_stop(Stop s) {
    return std::make_shared<RemoveTrainStopEvent>(R, OUT, T1, 0, s);
}
// The event's index comes from the old stop. The rows in the table use the same stop_idx in both
// stops, so old and new differ in station and not in position.
std::shared_ptr<HistoryEvent> change_stop(Stop old_stop, Stop new_stop) {
    const OptInt idx = old_stop.stop_idx;
    return std::make_shared<ChangeTrainStopEvent>(R, OUT, T1, idx, old_stop, new_stop);
}
std::shared_ptr<HistoryEvent> stabling_add() {
    return std::make_shared<AddTemporaryStablingEvent>(QStringLiteral("A"), QStringLiteral("op1"),
                                                       0, TemporaryStabling());
}
// Takes the stop by value, so the shared constant S2 passed in by the cases keeps its own segment.
Stop on_segment(Stop s, const char* segment) {
    s.segment_id = QString::fromLatin1(segment);
    return s;
}

// GoogleTest finds this overload through the type's namespace and prints the case name instead of
// raw bytes. It has to stay in the same namespace as StopCheckCase.
void PrintTo(const StopCheckCase& c, std::ostream* os) {
    *os << c.name;
}

class StopChecks : public ::testing::TestWithParam<StopCheckCase> {};

// The project is complete here; the cases vary the event's stop, not the data it is checked
// against.
TEST_P(StopChecks, MessageOfStopCheck) {
    const StopCheckCase& c = GetParam();
    TramolaProject p = make_project();
    auto e = c.make();
    EXPECT_EQ(check(*e, p, c.undo), c.expected);
}

// Agrees with the fixture's stop at position 1 in station, segment and stop_idx, but has no
// departure time. The cases that pass with it show that the check doesn't compare times.
const Stop S2 = make_stop(1, QStringLiteral("S2"));
// Claims position 1 for S3, while the fixture has S2 there and S3 at 2, so checking this stop must
// fail.
const Stop S3_at_1 = make_stop(1, QStringLiteral("S3"));

// What the table above does not vary: stops without a station, another segment at the
// position, and which of its two stops a change checks.
INSTANTIATE_TEST_SUITE_P(
    Table, StopChecks,
    ::testing::Values(
        StopCheckCase{"stop_without_station_passes",
                      [] { return remove_stop(make_stop(7, QString())); }, true, std::nullopt},
        StopCheckCase{"add_stop_redo_other_segment",
                      [] { return add_stop(on_segment(S2, "seg2")); }, false, redo_msg("駅情報")},
        StopCheckCase{"add_stop_undo_other_segment",
                      [] { return add_stop(on_segment(S2, "seg2")); }, true, undo_msg("駅情報")},
        StopCheckCase{"remove_stop_redo_other_station", [] { return remove_stop(S3_at_1); }, false,
                      redo_msg("駅情報")},
        StopCheckCase{"change_stop_undo_checks_old", [] { return change_stop(S3_at_1, S2); }, true,
                      undo_msg("駅情報")},
        StopCheckCase{"change_stop_redo_checks_new", [] { return change_stop(S2, S3_at_1); }, false,
                      redo_msg("駅情報")},
        StopCheckCase{"change_stop_redo_new_passes",
                      [] { return change_stop(make_stop(1, QStringLiteral("S9")), S2); }, false,
                      std::nullopt},
        StopCheckCase{"change_stop_undo_old_passes",
                      [] { return change_stop(S2, make_stop(1, QStringLiteral("S9"))); }, true,
                      std::nullopt}),
    [](const ::testing::TestParamInfo<StopCheckCase>& case_info) {
        // The name becomes part of the test's name, so each case name must be unique and consist
        // of letters, digits and underscores.
        return std::string(case_info.param.name);
    });

} // namespace

// ---- train records --------------------------------------------------------------------

TEST(Events, KeysFollowDirection) {
    EXPECT_EQ(ChangeTrainNoteEvent(R, IN, T1, {}, {}).train_key(), "inbound_trains");
    EXPECT_EQ(ChangeTrainNoteEvent(R, IN, T1, {}, {}).order_key(), "inbound_trains_order");
    EXPECT_EQ(ChangeTrainNoteEvent(R, OUT, T1, {}, {}).train_key(), "outbound_trains");
    // A direction that is not inbound falls back to the outbound keys, even an unknown word such
    // as "up".
    EXPECT_EQ(ChangeTrainNoteEvent(R, "up", T1, {}, {}).order_key(), "outbound_trains_order");
}

TEST(Events, AddTrainRedoUndoAndContainerMade) {
    TramolaProject p = make_project();
    MasterTrain m;
    m.train_number = QStringLiteral("202");
    const QString t2 = QStringLiteral("T2");
    // C's order starts empty, so index 5 is far past its end and T2 lands at position 0.
    AddTrainEvent e(R, OUT, t2, QStringLiteral("C"), 5, make_d_train(t2), m);

    e.redo(p); // C has no container yet; index past the end appends
    // Must come before the first container(p, "C"), which would create the container and make this
    // check pass regardless of what redo did.
    ASSERT_TRUE(route(p).trains_by_diagram.contains(QStringLiteral("C")));
    EXPECT_EQ(container(p, "C").outbound_trains_order, QStringList{t2});
    EXPECT_TRUE(container(p, "C").outbound_trains.contains(t2));
    EXPECT_EQ(route(p).outbound_trains[t2].train_number, "202");

    // Undo has to clear three places: the order list and the record in the container, and the
    // master train on the route.
    e.undo(p);
    EXPECT_TRUE(container(p, "C").outbound_trains_order.isEmpty());
    EXPECT_FALSE(container(p, "C").outbound_trains.contains(t2));
    EXPECT_FALSE(route(p).outbound_trains.contains(t2));
}

// T1 is already in the fixture, so the event describes an addition that has happened and undo
// comes first. The event must hold its own copies of record and master, because undo erases the
// entries those references point to.
TEST(Events, AddTrainRedoWithoutMasterPutsItBack) {
    TramolaProject p = make_project();
    AddTrainEvent e(R, OUT, T1, QStringLiteral("A"), 0, record(p), master(p));
    e.undo(p);
    ASSERT_FALSE(route(p).outbound_trains.contains(T1));
    // The master train is gone at this point, yet redo must be allowed: it is redo that puts the
    // train back.
    ASSERT_NO_THROW(e.validate_redo(p));
    e.redo(p);
    EXPECT_EQ(master(p).train_number, "101");
    EXPECT_EQ(container(p, "A").outbound_trains_order, QStringList{T1});
}

// Calls redo and undo without validating first. With an unknown route both must do nothing, and
// above all not add an empty route through a map lookup.
TEST(Events, MissingRouteIsNeverMade) {
    TramolaProject p = make_project();
    AddTrainEvent e(QStringLiteral("gone"), OUT, T1, QStringLiteral("A"), 0, {}, {});
    e.redo(p);
    RemoveTrainEvent r(QStringLiteral("gone"), OUT, T1, {}, {});
    r.undo(p);
    EXPECT_FALSE(p.routes.contains(QStringLiteral("gone")));
    EXPECT_EQ(p.routes.size(), 1u);
}

TEST(Events, RemoveTrainInMapOrderWithoutDuplicates) {
    TramolaProject p = make_project();
    const QString t0 = QStringLiteral("T0");
    container(p, "B").outbound_trains[T1] = make_d_train(T1);
    container(p, "B").outbound_trains[t0] = make_d_train(t0);
    // T1 stands second here, so the position recorded for B below is 1 and undo has to bring it
    // back behind T0.
    container(p, "B").outbound_trains_order = {t0, T1};
    master(p)._diagram_ids = {QStringLiteral("A"), QStringLiteral("B")};

    DiagramTrainsByDiagram by_diagram;
    // The records are copied into the map before redo erases them; B is entered ahead of A on
    // purpose of the data, not of the expected result, which is the same for both containers.
    by_diagram.insert({QStringLiteral("B"), {1, record(p, "B")}});
    by_diagram.insert({QStringLiteral("A"), {0, record(p, "A")}});
    RemoveTrainEvent e(R, OUT, T1, by_diagram, master(p));
    e.redo(p);
    EXPECT_FALSE(route(p).outbound_trains.contains(T1));
    EXPECT_EQ(container(p, "B").outbound_trains_order, QStringList{t0});
    EXPECT_TRUE(container(p, "A").outbound_trains_order.isEmpty());
    EXPECT_FALSE(container(p, "A").outbound_trains.contains(T1));

    container(p, "A").outbound_trains_order.append(T1); // someone put it back already
    e.undo(p);
    // Undo has to notice that T1 is already listed; a plain insert at index 0 would leave T1 twice
    // in the order.
    EXPECT_EQ(container(p, "A").outbound_trains_order, QStringList{T1});
    EXPECT_EQ(container(p, "B").outbound_trains_order, (QStringList{t0, T1}));
    EXPECT_TRUE(container(p, "B").outbound_trains.contains(T1));
    // The list comes back with the master train stored in the event, which was copied while T1 ran
    // in both diagrams.
    EXPECT_EQ(master(p)._diagram_ids, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(Events, ReorderMovesAndFlagsConverted) {
    TramolaProject p = make_project();
    RouteDiagramTrains& a = container(p, "A");
    for (const char* id : {"P1", "P2"}) {
        DiagramTrain d = make_d_train(QString::fromLatin1(id));
        // Starts the two trains unflagged, so that the flag set by redo and cleared by undo can be
        // seen.
        d.to_be_saved = false;
        a.outbound_trains[d.train_id] = d;
        a.outbound_trains_order.append(d.train_id);
    }
    // Order T1, P1, P2; the user dragged T1 to the end, converting P1 and P2.
    ReorderTrainsEvent e(R, OUT, T1, QStringLiteral("A"), 0, 2,
                         {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("nope")});
    // The new index counts in the list without the moved train: taking T1 out leaves P1, P2, and
    // inserting at 2 puts it after both. Inserting before the old entry 2 would give P1, T1, P2
    // instead.
    e.redo(p);
    EXPECT_EQ(container(p, "A").outbound_trains_order, (QStringList{"P1", "P2", "T1"}));
    EXPECT_TRUE(container(p, "A").outbound_trains[QStringLiteral("P1")].to_be_saved);
    // An id in the converted list that has no record is skipped, not created by the lookup.
    EXPECT_FALSE(container(p, "A").outbound_trains.contains(QStringLiteral("nope")));

    e.undo(p);
    EXPECT_EQ(container(p, "A").outbound_trains_order, (QStringList{"T1", "P1", "P2"}));
    EXPECT_FALSE(container(p, "A").outbound_trains[QStringLiteral("P2")].to_be_saved);

    // T1 is not at new_index any more: nothing moves, the flags still flip.
    e.redo(p);
    container(p, "A").outbound_trains_order = {"T1", "P1", "P2"};
    e.undo(p);
    EXPECT_EQ(container(p, "A").outbound_trains_order, (QStringList{"T1", "P1", "P2"}));
    EXPECT_FALSE(container(p, "A").outbound_trains[QStringLiteral("P1")].to_be_saved);
}

TEST(Events, DiagramIdsSortedByDiagramsOrder) {
    // The train's diagram ids before and after it joins B. Joining appends nothing blindly; the
    // resulting order follows the project's diagrams_order, here A, B, C.
    struct Case {
        QStringList before;
        QStringList after;
    };
    // In the first case C, A and the new B have ranks 2, 0 and 1 in diagrams_order, which sorts
    // them to A, B, C.
    const Case cases[] = {
        {{"C", "A"}, {"A", "B", "C"}},
        {{"X", "C"}, {"B", "C", "X"}}, // X is no longer a diagram: after all others
        {{"B"}, {"B"}},                // already listed: unchanged
    };
    for (const Case& c : cases) {
        TramolaProject p = make_project();
        master(p)._diagram_ids = c.before;
        AddTrainDiagramEvent e(R, OUT, T1, QStringLiteral("B"), 0, make_d_train(T1));
        e.redo(p);
        EXPECT_EQ(master(p)._diagram_ids, c.after) << c.before.join(',').toStdString();
    }
}

TEST(Events, TrainDiagramAddAndRemove) {
    TramolaProject p = make_project();
    // The fixture gives B an empty container; it is removed so that undo has to make one.
    route(p).trains_by_diagram.erase(QStringLiteral("B"));
    RemoveTrainDiagramEvent e(R, OUT, T1, QStringLiteral("B"), 0, make_d_train(T1));
    e.undo(p); // no container for B: made
    EXPECT_EQ(container(p, "B").outbound_trains_order, QStringList{T1});
    // Putting the train back into B must also update the master's list of diagrams, and the redo
    // below must take B out of it again.
    EXPECT_EQ(master(p)._diagram_ids, (QStringList{"A", "B"}));
    e.redo(p);
    EXPECT_TRUE(container(p, "B").outbound_trains_order.isEmpty());
    EXPECT_FALSE(container(p, "B").outbound_trains.contains(T1));
    EXPECT_EQ(master(p)._diagram_ids, QStringList{"A"});
}

TEST(Events, IndexRules) {
    // Put and take treat an index outside the list differently, and the table fixes both. Put
    // accepts it: 9 appends, and -1 inserts before the last entry, giving x, n, y. Take ignores
    // it: with [x, y], neither 2, 9 nor -1 removes anything.
    struct Case {
        int index;
        QStringList after_put;  // destinations after the operation is put at index
        QStringList after_take; // after removing at index from [x, y]
    };
    const Case cases[] = {
        {0, {"n", "x", "y"}, {"y"}},       {1, {"x", "n", "y"}, {"x"}},
        {2, {"x", "y", "n"}, {"x", "y"}},  {9, {"x", "y", "n"}, {"x", "y"}},
        {-1, {"x", "n", "y"}, {"x", "y"}},
    };
    auto ids = [](const DiagramTrain& d) {
        QStringList out;
        for (const OperationAssignment& a : d.operations)
            out.append(a.operation_id.value_or(QString()));
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        TramolaProject p = make_project();
        OperationAssignment x, y, n;
        x.operation_id = QStringLiteral("x");
        y.operation_id = QStringLiteral("y");
        n.operation_id = QStringLiteral("n");
        // Set back to [x, y] before each step, so that each expected list depends on the one call
        // before it.
        record(p).operations = {x, y};
        AddTrainOperationEvent add(R, OUT, T1, QStringLiteral("A"), c.index, n);
        add.redo(p);
        EXPECT_EQ(ids(record(p)), c.after_put);
        record(p).operations = {x, y};
        // Taking goes by index and not by content: the list holds no n here, and at index 0 it is
        // x that is removed.
        add.undo(p);
        EXPECT_EQ(ids(record(p)), c.after_take);
        record(p).operations = {x, y};
        // Removing on redo must follow the same rules as undoing an addition, so it is compared
        // with the same expected list.
        RemoveTrainOperationEvent remove(R, OUT, T1, QStringLiteral("A"), c.index, n);
        remove.redo(p);
        EXPECT_EQ(ids(record(p)), c.after_take);
    }
}

TEST(Events, ValueChangesOnRecords) {
    TramolaProject p = make_project();
    ChangeTrainCarCountEvent cars(R, OUT, T1, QStringLiteral("A"), std::nullopt, 6);
    ChangeTrainDestinationEvent dest(R, OUT, T1, QStringLiteral("A"), std::nullopt,
                                     QStringLiteral("終点"));
    ChangeTrainTypeEvent type(R, OUT, T1, std::nullopt, QStringLiteral("ltd"));
    // Runs the opposite way to the type change, from a value to none, so both directions of an
    // optional are covered.
    ChangeTrainNamedNumberEvent named(R, OUT, T1, 3, std::nullopt);
    ChangeTrainNoteEvent note(R, OUT, T1, QString(), QStringLiteral("メモ"));
    ChangeTrainNumberEvent num(R, OUT, T1, QStringLiteral("101"), QStringLiteral("103"));
    // The element type is spelled out because pointers to different event classes in a plain
    // braced list give no common type to deduce.
    for (HistoryEvent* e :
         std::initializer_list<HistoryEvent*>{&cars, &dest, &type, &named, &note, &num})
        e->redo(p);
    EXPECT_EQ(record(p).car_count, 6);
    EXPECT_EQ(record(p).destination, QStringLiteral("終点"));
    EXPECT_EQ(master(p).train_type_id, QStringLiteral("ltd"));
    EXPECT_EQ(master(p).named_train_number, std::nullopt);
    EXPECT_EQ(master(p).note, QStringLiteral("メモ"));
    EXPECT_EQ(master(p).train_number, "103");
    for (HistoryEvent* e :
         std::initializer_list<HistoryEvent*>{&cars, &dest, &type, &named, &note, &num})
        e->undo(p);
    EXPECT_EQ(record(p).car_count, std::nullopt);
    EXPECT_EQ(record(p).destination, std::nullopt);
    EXPECT_EQ(master(p).train_type_id, std::nullopt);
    // The 3 comes from the event, not from the project: make_project() sets no named number, and
    // undo writes the event's old value without comparing it with the current one.
    EXPECT_EQ(master(p).named_train_number, 3);
    EXPECT_EQ(master(p).note, QString());
    EXPECT_EQ(master(p).train_number, "101");

    // A missing diagram record is skipped silently.
    container(p, "A").outbound_trains.erase(T1);
    cars.redo(p);
    // Uses contains() on the map, since record(p) would create the very entry that must stay
    // absent.
    EXPECT_FALSE(container(p, "A").outbound_trains.contains(T1));
}

// Guards the copies held by an event. If replay handed out its stored lists or records by
// reference, later edits of the project would change what the next redo puts back.
TEST(Events, ReplayPutsFreshCopies) {
    TramolaProject p = make_project();
    OperationAssignment op;
    op.operation_id = QStringLiteral("op1");
    const QList<OperationAssignment> before = record(p).operations;
    ChangeTrainOperationEvent e(R, OUT, T1, QStringLiteral("A"), before, {op});
    e.redo(p);
    // Edits the operation that redo placed in the project; neither the event's own list nor the
    // next redo may show this change.
    record(p).operations[0].formation_is_reversed = true; // a later edit of the project
    e.undo(p);
    e.redo(p);
    EXPECT_FALSE(record(p).operations[0].formation_is_reversed);
    EXPECT_FALSE(e.new_operations[0].formation_is_reversed);

    // undo, redo, undo leaves the project as after the first undo.
    AddTrainEvent add(R, OUT, T1, QStringLiteral("A"), 0, record(p), master(p));
    // T1 is already present, so the sequence starts with undo, as if the event had been carried
    // out earlier.
    add.undo(p);
    const QStringList order_after_first = container(p, "A").outbound_trains_order;
    add.redo(p);
    master(p).train_number = QStringLiteral("changed");
    add.undo(p);
    EXPECT_EQ(container(p, "A").outbound_trains_order, order_after_first);
    EXPECT_FALSE(route(p).outbound_trains.contains(T1));
    add.redo(p);
    // The edited number is lost with the undo, and redo restores 101 from the event's copy of the
    // master train.
    EXPECT_EQ(master(p).train_number, "101");
}

TEST(Events, SubsequentTrains) {
    TramolaProject p = make_project();
    SubsequentTrainLink link;
    link.route_id = R;
    link.train_id = QStringLiteral("T9");
    AddSubsequentTrainEvent add(R, OUT, T1, QStringLiteral("A"), 0, link);
    add.redo(p);
    ASSERT_EQ(record(p).subsequent_trains.size(), 1);
    EXPECT_EQ(record(p).subsequent_trains[0].train_id, QStringLiteral("T9"));
    RemoveSubsequentTrainEvent remove(R, OUT, T1, QStringLiteral("A"), 0, link);
    // Removes by position: index 0 is the link that was just added.
    remove.redo(p);
    EXPECT_TRUE(record(p).subsequent_trains.isEmpty());
    // A change replaces the whole list at once. The same link given twice is kept twice, so there
    // is no merging of duplicates, and undo sets the empty old list again.
    ChangeSubsequentTrainEvent change(R, OUT, T1, QStringLiteral("A"), {}, {link, link});
    change.redo(p);
    EXPECT_EQ(record(p).subsequent_trains.size(), 2);
    change.undo(p);
    EXPECT_TRUE(record(p).subsequent_trains.isEmpty());
}

// ---- stops ----------------------------------------------------------------------------

TEST(Events, PuttingAStopKeepsStopsSortedAndStopMapRight) {
    TramolaProject p = make_project();
    MasterTrain& m = master(p);
    // The list now holds stop_idx 2, 1, 0, so a stop cannot simply be inserted by assuming
    // ascending order; the sort has to happen as part of putting it.
    std::swap(m.stops[0], m.stops[2]); // S3, S2, S1: unsorted before
    // The swap bypassed the model, so the map is rebuilt to match the unsorted list before the
    // event runs.
    m.build_stop_map();

    Stop s = make_stop(1, QStringLiteral("S2"), QStringLiteral("10:15:00"));
    AddTrainStopEvent add(R, OUT, T1, 1, s);
    // Position 1 is already taken by the 10:10 stop. The new stop replaces it, so there are still
    // three stops, now sorted and with 10:15 at S2.
    add.redo(p);
    EXPECT_EQ(stations_of(master(p)), (QStringList{"S1", "S2", "S3"}));
    EXPECT_EQ(master(p).stop_by_idx(1)->departure_time, QStringLiteral("10:15:00"));
    // The map leads from stop_idx to the place in the list; with no gaps the two are equal, as
    // here.
    EXPECT_EQ(master(p)._stop_map->value(2), 2);

    // Undo removes the stop at stop_idx 1 and doesn't bring back the 10:10 stop that redo had
    // replaced.
    add.undo(p);
    EXPECT_EQ(stations_of(master(p)), (QStringList{"S1", "S3"}));
    EXPECT_FALSE(master(p)._stop_map->contains(1));
    // S3 keeps stop_idx 2 but moves up to list place 1 once S2 is gone, so a map left as it was
    // would point past the end.
    EXPECT_EQ(master(p)._stop_map->value(2), 1);
    EXPECT_EQ(master(p).stop_by_idx(2)->station_id, "S3");

    RemoveTrainStopEvent remove(R, OUT, T1, 1, s);
    remove.undo(p);
    EXPECT_EQ(stations_of(master(p)), (QStringList{"S1", "S2", "S3"}));
    EXPECT_EQ(master(p)._stop_map->value(1), 1);
}

TEST(Events, ChangeStopFindsItsPosition) {
    TramolaProject p = make_project();
    master(p).build_stop_map();
    Stop old_stop = master(p).stops[1];
    Stop new_stop = old_stop;
    new_stop.track_id = QStringLiteral("2");
    ChangeTrainStopEvent e(R, OUT, T1, 1, old_stop, new_stop);
    e.redo(p);
    EXPECT_EQ(master(p).stops[1].track_id, QStringLiteral("2"));
    // Reads the same stop through the map as well as by list place, so that a stale map would
    // show.
    EXPECT_EQ(master(p).stop_by_idx(1)->track_id, QStringLiteral("2"));
    e.undo(p);
    EXPECT_EQ(master(p).stops[1].track_id, std::nullopt);

    // No stop at the position: nothing changes.
    master(p).stops.removeAt(1);
    // Needed after removing by hand: the built map still leads from stop_idx 1 to list place 1,
    // which is now S3.
    master(p).refresh_stop_map();
    e.redo(p);
    EXPECT_EQ(stations_of(master(p)), (QStringList{"S1", "S3"}));
}

// ---- temporary stablings --------------------------------------------------------------

TEST(Events, StablingsByIndex) {
    TramolaProject p = make_project();
    // Looks the list up on each call and returns a reference, so it shows the project's current
    // state and not a copy.
    auto list = [&]() -> QList<TemporaryStabling>& {
        return p.diagrams[QStringLiteral("A")]
            .operations[QStringLiteral("op1")]
            .temporary_stabling_events;
    };
    auto locations = [&] {
        QStringList out;
        for (const TemporaryStabling& s : list())
            out.append(s.stabled_location);
        return out;
    };
    TemporaryStabling late;
    late.stabled_location = QStringLiteral("late");
    late.start_time = QStringLiteral("23:00:00");
    AddTemporaryStablingEvent add(QStringLiteral("A"), QStringLiteral("op1"), 0, late);
    // The 23:00 entry lands ahead of 10:00 because index 0 says so.
    add.redo(p); // not sorted again: positions by index
    EXPECT_EQ(locations(), (QStringList{"late", "10:00:00", "12:00:00"}));
    add.undo(p);
    EXPECT_EQ(locations(), (QStringList{"10:00:00", "12:00:00"}));

    RemoveTemporaryStablingEvent remove(QStringLiteral("A"), QStringLiteral("op1"), 5, late);
    remove.redo(p); // beyond the end: nothing
    EXPECT_EQ(locations().size(), 2);
    // Index 5 in a list of two appends, as with the operations above. Here undo therefore adds an
    // entry although the redo before it removed none.
    remove.undo(p);
    EXPECT_EQ(locations(), (QStringList{"10:00:00", "12:00:00", "late"}));

    ChangeTemporaryStablingEvent change(QStringLiteral("A"), QStringLiteral("op1"), 1, list()[1],
                                        late);
    // Replaces the entry at index 1; the old value given to the event is what undo writes back
    // there.
    change.redo(p);
    EXPECT_EQ(locations(), (QStringList{"10:00:00", "late", "late"}));
    change.undo(p);
    EXPECT_EQ(locations(), (QStringList{"10:00:00", "12:00:00", "late"}));
    ChangeTemporaryStablingEvent out_of_range(QStringLiteral("A"), QStringLiteral("op1"), 3, late,
                                              late);
    // With three entries the last index is 2, so 3 is just past the end. A change does nothing
    // there, whereas a put would append.
    out_of_range.redo(p);
    EXPECT_EQ(locations().size(), 3);
}

// The two diagram events take the same arguments, so a receiver has to go by the class. Neither
// may derive from the other, or the cast would match both.
TEST(Events, ReceiversTellClassesApart) {
    std::shared_ptr<HistoryEvent> add =
        std::make_shared<AddTrainDiagramEvent>(R, OUT, T1, QStringLiteral("A"), 0, DiagramTrain());
    std::shared_ptr<HistoryEvent> remove = std::make_shared<RemoveTrainDiagramEvent>(
        R, OUT, T1, QStringLiteral("A"), 0, DiagramTrain());
    EXPECT_EQ(std::dynamic_pointer_cast<AddTrainDiagramEvent>(remove), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<AddTrainDiagramEvent>(add), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<BaseEvent>(remove), nullptr);
    // Stabling events share HistoryEvent with the train events but not BaseEvent, so a cast to
    // BaseEvent separates the two groups.
    EXPECT_EQ(std::dynamic_pointer_cast<BaseEvent>(stabling_add()), nullptr);
}

TEST(Events, ScopeSaysWhatAnEventTouches) {
    using K = EventScope::Kind;
    OperationAssignment assignment, other, unset;
    assignment.operation_id = QStringLiteral("op1");
    other.operation_id = QStringLiteral("op2");
    // Expected scope per event. TrainOrder covers events that change which trains are listed or
    // their order, Train covers values of one train, and the stabling and operation kinds stand
    // apart.
    const struct {
        const char* name;
        std::shared_ptr<HistoryEvent> event;
        K kind;
        const char* diagram;
    } cases[] = {
        {"add train", add_train(), K::TrainOrder, "A"},
        {"remove train", remove_train(), K::TrainOrder, ""},
        {"reorder", reorder(), K::TrainOrder, "A"},
        {"join diagram",
         std::make_shared<AddTrainDiagramEvent>(R, OUT, T1, QStringLiteral("B"), 0, DiagramTrain()),
         K::TrainOrder, "B"},
        {"car count", car_count(), K::Train, "A"},
        {"number", number(), K::Train, ""},
        {"stop", add_stop(make_stop(0, QStringLiteral("S1"))), K::Train, ""},
        {"stabling", stabling_add(), K::Stablings, "A"},
        {"assignment added",
         std::make_shared<AddTrainOperationEvent>(R, OUT, T1, QStringLiteral("A"), 0, assignment),
         K::Train, "A"},
        {"assignments changed",
         std::make_shared<ChangeTrainOperationEvent>(R, OUT, T1, QStringLiteral("A"),
                                                     QList<OperationAssignment>{assignment, unset},
                                                     QList<OperationAssignment>{other, assignment}),
         K::TrainOperations, "A"},
    };
    // Expected operation ids for the cases that have them; the others are not in the map and get
    // an empty list from value(). For the changed assignments the old list comes first, then the
    // new one: op1, then op2 and op1. The assignment without an id is left out and the repeated
    // op1 stays.
    const QMap<QString, QStringList> named = {
        {"assignment added", {"op1"}},
        {"assignments changed", {"op1", "op2", "op1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EventScope scope = c.event->scope();
        EXPECT_EQ(scope.kind, c.kind);
        EXPECT_EQ(scope.diagram_id, QString::fromLatin1(c.diagram));
        EXPECT_EQ(scope.operation_ids, named.value(QString::fromLatin1(c.name)));
        if (c.kind == K::Stablings) {
            EXPECT_EQ(scope.operation_id, QStringLiteral("op1"));
            // A stabling belongs to a vehicle operation in a diagram, so its scope must not claim
            // a route's trains, not even when asked with a default route id.
            EXPECT_FALSE(scope.touches_trains_of(QString(), OUT));
        } else {
            EXPECT_EQ(scope.train_id, T1);
            EXPECT_TRUE(scope.touches_trains_of(R, OUT));
            // Direction is matched as for the keys: what isn't inbound counts as outbound.
            EXPECT_TRUE(scope.touches_trains_of(R, QStringLiteral("anything but inbound")));
            EXPECT_FALSE(scope.touches_trains_of(R, IN));
            EXPECT_FALSE(scope.touches_trains_of(QStringLiteral("R2"), OUT));
        }
    }
}
