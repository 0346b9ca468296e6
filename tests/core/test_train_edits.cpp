/*
 * Runs the train edits of a route direction on a fixture with two diagrams and checks the records,
 * the column orders and the events they return. A train has one master record with number and
 * stops, plus a record and a place in the order for each diagram it runs in, and the edits must
 * keep these in step. Placeholders are records not marked for saving, and new trains are placed
 * with regard to them. The edit functions change the project directly; the closing test pushes
 * their events to a HistoryManager and compares the project before and after undo and redo.
 */
#include "core/history_manager.h"
#include "core/io/project_io.h"
#include "core/train_edits.h"
#include "qt_print.h"
#include "timeline_plan.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace tramola;
using tramola::testing::timeline_plan;

namespace {

const QString R = QStringLiteral("R");
const QString OUT = QStringLiteral("outbound");
const QString D = tramola::testing::TIMELINE_DIAGRAM;
const QString H = QStringLiteral("H");

// Route R over X - Y - Z - W in diagrams D and H: t1 (101M, X 08:00 - Y 08:10/08:11 - Z
// 08:20/08:21 - W 08:30) runs in both, t2 (103M, X 09:40 - W 10:10) in D only. Each diagram
// ends in two placeholders, p1 p2 in D and q1 q2 in H.
class TrainEdits : public ::testing::Test {
protected:
    // Tests with several cases also call this directly to start over. That works because the whole
    // project is replaced first and everything else is built from it; pointers and references into
    // the old project must not be used afterwards.
    void SetUp() override {
        p = timeline_plan();
        Diagram h;
        h.diagram_id = H;
        p.diagrams.insert({H, h});
        p.diagrams_order.append(H);
        add_train("t1", "101M",
                  {{"X", "", "08:00:00"},
                   {"Y", "08:10:00", "08:11:00"},
                   {"Z", "08:20:00", "08:21:00"},
                   {"W", "08:30:00", ""}},
                  {D, H});
        add_train("t2", "103M", {{"X", "", "09:40:00"}, {"W", "10:10:00", ""}}, {D});
        add_train("p1", "", {}, {D}, false);
        add_train("p2", "", {}, {D}, false);
        add_train("q1", "", {}, {H}, false);
        add_train("q2", "", {}, {H}, false);
    }

    // An empty text means that the stop has no such time. The pointers themselves must not be
    // null, as add_train reads their first character.
    struct Time {
        const char* station;
        const char* arrival;
        const char* departure;
    };

    // Makes one master record and, for each named diagram, a record and an entry at the end of the
    // order. The order of the calls in SetUp therefore decides the columns. With saved off, the
    // records are placeholders.
    void add_train(const char* id, const char* number, const QList<Time>& times,
                   const QStringList& diagrams, bool saved = true) {
        Route& route = *p.route(R);
        MasterTrain m;
        m.train_number = QString::fromUtf8(number);
        m._diagram_ids = diagrams;
        const QStringList stations = {"X", "Y", "Z", "W"};
        for (const Time& t : times) {
            Stop s;
            s.segment_id = "s1";
            s.station_id = QString::fromLatin1(t.station);
            // The index is the station's place on the route and not in the train's own list: the
            // two stops of t2 get 0 and 3.
            s.stop_idx = int(stations.indexOf(s.station_id));
            if (*t.arrival)
                s.arrival_time = QString::fromLatin1(t.arrival);
            if (*t.departure)
                s.departure_time = QString::fromLatin1(t.departure);
            m.stops.append(s);
        }
        route.outbound_trains.insert({QString::fromLatin1(id), m});
        for (const QString& d : diagrams) {
            DiagramTrain t;
            t.train_id = QString::fromLatin1(id);
            t.to_be_saved = saved;
            // A value that a new record does not have, so tests can tell a copied record from a
            // blank one.
            t.car_count = 6;
            RouteDiagramTrains& c = route.container_made(d);
            c.outbound_trains.insert({t.train_id, t});
            c.outbound_trains_order.append(t.train_id);
        }
    }

    Route& route() { return *p.route(R); }
    QStringList& order(const QString& diagram) {
        return route().container_made(diagram).outbound_trains_order;
    }
    // Null when the train does not run in the diagram, which the split test uses as its check.
    const DiagramTrain* record(const QString& id, const QString& diagram) {
        return route().diagram_train(diagram, OUT, id);
    }
    // Null once a train is deleted from the route. The two helpers below dereference it, so they
    // need ids that still exist.
    MasterTrain* master(const QString& id) { return route().master_train(OUT, id); }
    QStringList numbers(const QStringList& ids) {
        QStringList out;
        for (const QString& id : ids)
            out << master(id)->train_number;
        return out;
    }
    QStringList departures(const QString& id) {
        QStringList out;
        for (const Stop& s : master(id)->stops)
            out << s.departure_time.value_or(QStringLiteral("-"));
        return out;
    }

    TramolaProject p;
};

TEST(PlaceholderPosition, InFrontOfTheFirstPlaceholderOrAfterTheLastSavedTrain) {
    // S a saved record, P a placeholder, X an identifier without a record. The grid, pickers
    // and CSV import insert in front of the first placeholder; a deadhead after the last saved.
    const struct {
        // One character per column, left to right; the other two fields are the expected insert
        // positions.
        const char* order;
        int in_front;
        int after_saved;
    } cases[] = {
        {"", 0, 0},    {"SS", 2, 2}, {"SPP", 1, 1}, {"PP", 0, 0},
        {"PSP", 0, 2}, {"XP", 1, 0}, {"SX", 2, 1},  {"SSPSP", 2, 4},
    };
    // In "PSP" the first placeholder is at 0, while the last saved train is at 1, so a deadhead
    // goes to 2. In "SX" no placeholder exists and the first position is the end, 2; the column
    // without a record is not a saved train, so the second is 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        RouteDiagramTrains container;
        for (int i = 0; c.order[i]; ++i) {
            const QString id = QString::number(i);
            container.order(OUT).append(id);
            // The identifier is already in the order, but no record follows it.
            if (c.order[i] == 'X')
                continue;
            DiagramTrain t;
            t.train_id = id;
            t.to_be_saved = c.order[i] == 'S';
            container.trains(OUT).insert({id, t});
        }
        EXPECT_EQ(placeholder_position(container, OUT), c.in_front);
        EXPECT_EQ(after_last_saved_position(container, OUT), c.after_saved);
        EXPECT_EQ(placeholder_position(container, QStringLiteral("inbound")), 0);
        EXPECT_EQ(after_last_saved_position(container, QStringLiteral("inbound")), 0);
    }
}

TEST_F(TrainEdits, ChosenDiagramsGainTheTrainInFrontOfTheirPlaceholdersAndLoseTheUnticked) {
    // The list names the other diagrams in which the train shall run. D, where the choice is made,
    // is not part of it and is kept.
    DiagramChoice added = set_train_diagrams(p, R, OUT, "t2", D, {H});
    EXPECT_TRUE(added.changed);
    ASSERT_EQ(added.events.size(), 1u);
    const auto* event = dynamic_cast<const AddTrainDiagramEvent*>(added.events[0].get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->diagram_id, H);
    // H held t1, q1, q2; the first placeholder is at 1, so t2 goes there.
    EXPECT_EQ(event->index, 1);
    EXPECT_EQ(order(H), (QStringList{"t1", "t2", "q1", "q2"}));
    EXPECT_EQ(record("t2", H)->car_count, std::nullopt); // a blank record, nothing copied
    EXPECT_EQ(master("t2")->_diagram_ids, (QStringList{D, H}));

    // An empty list removes t1 from H. The event keeps the removed record and its index, from
    // which undo can rebuild the column.
    DiagramChoice removed = set_train_diagrams(p, R, OUT, "t1", D, {});
    ASSERT_EQ(removed.events.size(), 1u);
    const auto* gone = dynamic_cast<const RemoveTrainDiagramEvent*>(removed.events[0].get());
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->index, 0);
    EXPECT_EQ(gone->d_train.car_count, 6);
    EXPECT_EQ(order(H), (QStringList{"t2", "q1", "q2"}));
    EXPECT_EQ(master("t1")->_diagram_ids, QStringList{D});

    // A diagram without containers gets them, and the train at the end.
    Diagram e;
    e.diagram_id = "E";
    p.diagrams.insert({"E", e});
    // Put in front of D on purpose: the train's diagram list must follow the project's order,
    // giving E before D although E was added last.
    p.diagrams_order.prepend("E");
    EXPECT_EQ(set_train_diagrams(p, R, OUT, "t1", D, {"E"}).events.size(), 1u);
    EXPECT_EQ(order("E"), QStringList{"t1"});
    EXPECT_EQ(master("t1")->_diagram_ids, (QStringList{"E", D}));

    EXPECT_TRUE(set_train_diagrams(p, "nope", OUT, "t1", D, {H}).events.empty());
}

TEST_F(TrainEdits, ChoosingDiagramsOnAPlaceholderOnlyMakesItRealUnrecorded) {
    const DiagramChoice choice = set_train_diagrams(p, R, OUT, "p2", D, {});
    EXPECT_TRUE(choice.changed);
    // No event means that undo cannot reach this change, so "changed" is the one sign that the
    // project is different.
    EXPECT_TRUE(choice.events.empty());
    EXPECT_TRUE(record("p2", D)->to_be_saved);
    EXPECT_FALSE(record("p1", D)->to_be_saved); // the placeholder to its left stays one

    const DiagramChoice again = set_train_diagrams(p, R, OUT, "p2", D, {});
    EXPECT_FALSE(again.changed);
}

TEST_F(TrainEdits, BlankTrainsGoAtTheClampedPositionRunningInTheDiagram) {
    // Two trains from position 1 on: t1, a, b, t2, followed by the placeholders.
    const EventList events = add_blank_trains(p, R, OUT, D, 1, 2);
    ASSERT_EQ(events.size(), 2u);
    const QString a = order(D).at(1);
    const QString b = order(D).at(2);
    EXPECT_EQ(order(D).at(3), "t2");
    for (const QString& id : {a, b}) {
        EXPECT_EQ(id.size(), 16);
        EXPECT_TRUE(record(id, D)->to_be_saved);
        EXPECT_EQ(master(id)->_diagram_ids, QStringList{D});
        EXPECT_TRUE(master(id)->stops.isEmpty());
    }
    EXPECT_NE(a, b);
    // The index counts the train inserted just before it, so replaying the events in order gives
    // the same columns.
    EXPECT_EQ(dynamic_cast<const AddTrainEvent&>(*events[1]).index, 2);

    // A position past the end becomes the end, even behind the placeholders, and a negative one
    // becomes the front.
    add_blank_trains(p, R, OUT, D, 999, 1);
    EXPECT_EQ(order(D).size(), 7);
    EXPECT_TRUE(record(order(D).last(), D)->to_be_saved);
    add_blank_trains(p, R, OUT, D, -5, 1);
    EXPECT_TRUE(master(order(D).first())->train_number.isEmpty());
}

TEST_F(TrainEdits, RepeatedCopiesStopAtTheLimit) {
    const struct {
        const char* name;
        int offset;
        std::optional<int> until;
        QStringList trains;
        QStringList numbers;
        QString first_departure; // of the first copy
    } cases[] = {
        {"up to the limit", 30, 10 * 3600, {"t1"}, {"102M", "103M", "104M", "105M"}, "08:30:00"},
        {"a minute short", 30, 10 * 3600 - 60, {"t1"}, {"102M", "103M", "104M"}, "08:30:00"},
        {"no offset", 0, 10 * 3600, {"t1"}, {"102M"}, "08:00:00"},
        {"earlier, once", -30, std::nullopt, {"t1"}, {"102M"}, "07:30:00"},
        {"one train past it", 30, 10 * 3600, {"t1", "t2"}, {}, ""},
        {"no times", 30, 10 * 3600, {"p1"}, {"1"}, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        DuplicateOptions options;
        options.offset_minutes = c.offset;
        options.train_num_inc = 1;
        options.repeat_until_seconds = c.until;
        master("p1")->train_number = "0";
        // The copies go behind the column at index 1, so they start at index 2.
        const EventList events = duplicate_trains(p, R, OUT, D, c.trains, 1, options);
        ASSERT_EQ(events.size(), size_t(c.numbers.size()));
        const QStringList copies = order(D).mid(2, c.numbers.size());
        EXPECT_EQ(numbers(copies), c.numbers);
        if (!copies.isEmpty()) {
            EXPECT_EQ(departures(copies.first()).value(0, "-"), c.first_departure);
            EXPECT_EQ(master(copies.first())->_diagram_ids, QStringList{D});
            EXPECT_TRUE(record(copies.first(), D)->operations.isEmpty());
        }
    }
}

TEST_F(TrainEdits, CopiedChainsFollowTheirFirstCopyLinked) {
    SubsequentTrainLink link;
    link.route_id = R;
    link.train_id = "t2";
    // The link is set in the record of D, since the following train belongs to a diagram and not
    // to the master record.
    route().container_made(D).outbound_trains.at("t1").subsequent_trains = {link};
    DuplicateOptions options;
    options.duplicate_subsequent = true;
    const EventList events = duplicate_trains(p, R, OUT, D, {"t1"}, 0, options);
    ASSERT_EQ(events.size(), 2u);
    const QString t1_copy = order(D).at(1);
    const QString t2_copy = order(D).at(2); // right after the copy it continues
    EXPECT_EQ(numbers({t1_copy, t2_copy}), (QStringList{"101Mのコピー", "103Mのコピー"}));
    ASSERT_EQ(record(t1_copy, D)->subsequent_trains.size(), 1);
    // The copy has to lead to the copied t2. Keeping the link to the original would join the new
    // chain to the old one.
    EXPECT_EQ(record(t1_copy, D)->subsequent_trains[0].train_id, OptString(t2_copy));
    EXPECT_TRUE(record(t2_copy, D)->subsequent_trains.isEmpty());
}

TEST_F(TrainEdits, SplitsOnlyAtATimedMiddleStation) {
    const MasterTrain& t1 = *master("t1");
    Stop untimed = t1.stops[1];
    // The arrival is left in place, so the case shows that a click on the departure needs a
    // departure and does not fall back on the other time.
    untimed.departure_time.reset();
    const struct {
        const char* name;
        const Stop* clicked;
        bool arrival;
        QString station;
        SplitRefusal expected;
    } cases[] = {
        {"middle departure", &t1.stops[1], false, "Y", SplitRefusal::None},
        {"middle arrival", &t1.stops[2], true, "Z", SplitRefusal::None},
        {"no stop", nullptr, false, "Y", SplitRefusal::NoTime},
        {"no departure", &untimed, false, "Y", SplitRefusal::NoTime},
        {"first timed", &t1.stops[0], false, "X", SplitRefusal::NotMidRoute},
        {"last timed", &t1.stops[3], true, "W", SplitRefusal::NotMidRoute},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split_refusal(t1, c.clicked, c.arrival, c.station), c.expected);
    }
}

TEST_F(TrainEdits, TheLaterPartRunsAfterTheSourceWhereverItIsSaved) {
    // As a placeholder in H, t1 is not saved there, so the new part must not appear in H either.
    route().container_made(H).outbound_trains.at("t1").to_be_saved = false;
    SplitResult split = split_train(p, R, OUT, "t1", 1);
    ASSERT_EQ(split.train_id.size(), 16);
    EXPECT_EQ(order(D), (QStringList{"t1", split.train_id, "t2", "p1", "p2"}));
    EXPECT_EQ(record(split.train_id, H), nullptr);
    EXPECT_EQ(master(split.train_id)->_diagram_ids, QStringList{D});
    // The split at index 1 leaves Y in both parts. The later part starts there with the 08:11
    // departure and no arrival, and the source ends there and still has its 08:11.
    EXPECT_EQ(departures(split.train_id), (QStringList{"08:11:00", "08:21:00", "-"}));
    EXPECT_EQ(master(split.train_id)->stops[0].arrival_time, std::nullopt);
    EXPECT_EQ(departures("t1"), (QStringList{"08:00:00", "08:11:00"}));
    ASSERT_EQ(record("t1", D)->subsequent_trains.size(), 1);
    EXPECT_EQ(record("t1", D)->subsequent_trains[0].train_id, OptString(split.train_id));
    EXPECT_EQ(record(split.train_id, D)->car_count, 6);
}

TEST_F(TrainEdits, DeletingLeavesOtherDiagramsUnlessAllAreMeant) {
    // Placeholders drop out, and the order of the request is kept. An unknown id stays in this
    // list but yields no event when the deletion runs.
    EXPECT_EQ(deletable_trains(p, R, OUT, D, {"p1", "t2", "t1", "gone"}),
              (QStringList{"t2", "t1", "gone"}));
    EXPECT_FALSE(runs_in_several_diagrams(p, R, OUT, {"t2", "p1"}));
    EXPECT_TRUE(runs_in_several_diagrams(p, R, OUT, {"t2", "t1"}));

    EventList only_here = delete_trains(p, R, OUT, D, {"t1", "t2", "gone"}, false);
    ASSERT_EQ(only_here.size(), 2u);
    // Train t1 still runs in H and loses only its record in D. Train t2 runs nowhere else, so its
    // master record goes too, with a different event.
    EXPECT_NE(dynamic_cast<const RemoveTrainDiagramEvent*>(only_here[0].get()), nullptr);
    const auto& t2_gone = dynamic_cast<const RemoveTrainEvent&>(*only_here[1]);
    // The index is 0 and not the 1 it had at first, because t1 was already gone when t2 was
    // removed. The events are thus correct only when undone from last to first.
    EXPECT_EQ(t2_gone.d_trains_by_diagram.at(D).first, 0);
    EXPECT_EQ(order(D), (QStringList{"p1", "p2"}));
    EXPECT_EQ(order(H), (QStringList{"t1", "q1", "q2"}));
    EXPECT_EQ(master("t1")->_diagram_ids, QStringList{H});
    EXPECT_EQ(master("t2"), nullptr);

    SetUp();
    EventList everywhere = delete_trains(p, R, OUT, D, {"t1"}, true);
    ASSERT_EQ(everywhere.size(), 1u);
    // One event carries the records of both diagrams, so a single undo can restore them together.
    EXPECT_EQ(dynamic_cast<const RemoveTrainEvent&>(*everywhere[0]).d_trains_by_diagram.size(), 2u);
    EXPECT_EQ(master("t1"), nullptr);
    EXPECT_EQ(order(H), (QStringList{"q1", "q2"}));
}

// What each edit changes is what its events replay: undo gives back the saved text and the
// memory-only lists of before, redo those of after. Undoing a deletion puts the master record
// back at the end of the route's map, so there only the lists are compared.
TEST_F(TrainEdits, EveryEditUndoesAndRedoesToTheSameProject) {
    // Collects what the saved text does not show: the diagrams listed on each master record and
    // the column orders.
    const auto lists = [this] {
        QStringList out;
        for (const auto& [id, m] : route().outbound_trains)
            out << id + QLatin1Char('=') + m._diagram_ids.join(QLatin1Char(','));
        // Sorted because undoing a deletion changes the order of the map. The diagram lines are
        // added afterwards and keep the project's own order.
        std::sort(out.begin(), out.end());
        for (const QString& d : p.diagrams_order)
            out << d + QLatin1Char(':') + order(d).join(QLatin1Char(','));
        return out;
    };
    DuplicateOptions passes;
    // With steps of 20 minutes and a limit of 11:00, t2 from 09:40 allows four passes, the last
    // leaving at 11:00 exactly.
    passes.offset_minutes = 20;
    passes.train_num_inc = 2;
    passes.repeat_until_seconds = 11 * 3600;
    const struct {
        const char* name;
        bool same_text;
        // Stored as a function so that the edit runs after the SetUp of its own case and not while
        // the table is built.
        std::function<EventList()> run;
    } cases[] = {
        {"blank", true, [&] { return add_blank_trains(p, R, OUT, D, 1, 3); }},
        {"copies", true,
         [&] {
             return duplicate_trains(p, R, OUT, D, {"t1", "t2"}, 1, passes);
         }},
        {"split", true, [&] { return split_train(p, R, OUT, "t1", 2).events; }},
        {"diagrams", true, [&] { return set_train_diagrams(p, R, OUT, "t2", D, {H}).events; }},
        {"delete here", false,
         [&] {
             return delete_trains(p, R, OUT, D, {"t1", "t2"}, false);
         }},
        {"delete all", false,
         [&] {
             return delete_trains(p, R, OUT, D, {"t1", "t2"}, true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        HistoryManager history;
        const std::string text_before = project_to_text(p, true);
        const QStringList before = lists();
        history.push_events(c.run());
        const std::string text_after = project_to_text(p, true);
        const QStringList after = lists();
        // An edit that did nothing would pass the undo and redo checks below without proving
        // anything.
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.undo(p));
        EXPECT_EQ(lists(), before);
        if (c.same_text) {
            EXPECT_EQ(project_to_text(p, true), text_before);
        }
        ASSERT_TRUE(history.redo(p));
        EXPECT_EQ(lists(), after);
        if (c.same_text) {
            EXPECT_EQ(project_to_text(p, true), text_after);
        }
    }
}

} // namespace
