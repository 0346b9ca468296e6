/*
 * Pushes steps of events onto a HistoryManager, replays them backwards and forwards, and checks
 * the return values, the signals and the order of the calls. Most tests use a fixture whose probe
 * events write to one shared log, so the log shows how far a replay got before a check failed. The
 * signal spies count over a whole test and are cleared where only later signals matter. The last
 * two tests replay real events on small projects that are built as if the step had just been
 * carried out, because pushing an event does not apply it.
 */
#include "core/history_manager.h"
#include "qt_print.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tramola;

namespace {

// Records every call into a shared log; its checks fail on demand (Check, Other), or only
// when redoing (RedoCheck, RedoOther) so that a step can first be undone cleanly.
class ProbeEvent final : public HistoryEvent {
public:
    // Check and RedoCheck throw HistoryExecutionError, whose own text reaches the user. Other and
    // RedoOther throw a plain std::runtime_error, for which the manager shows its general message
    // instead.
    enum class Failure { None, Check, Other, RedoCheck, RedoOther };

    // The log is borrowed, not owned, so it must outlive every replay of the event.
    ProbeEvent(QString name, QStringList* log, Failure failure = Failure::None)
        : name_(std::move(name)), log_(log), failure_(failure) {}

    // The validators hand over different words, so the text of an error tells which of the two
    // ran. They write nothing to the log: an event whose check fails leaves no trace there.
    void validate_undo(TramolaProject&) override { check(QStringLiteral("元に戻す"), false); }
    void validate_redo(TramolaProject&) override { check(QStringLiteral("やり直す"), true); }
    void undo(TramolaProject&) override { log_->append(name_ + QStringLiteral(" undo")); }
    void redo(TramolaProject&) override { log_->append(name_ + QStringLiteral(" redo")); }

private:
    // Check and Other fail in both directions. With RedoCheck, a call from validate_undo matches
    // neither condition and returns, while one from validate_redo throws.
    void check(const QString& form, bool redoing) {
        if (failure_ == Failure::Check || (redoing && failure_ == Failure::RedoCheck))
            throw HistoryExecutionError(name_ + form);
        if (failure_ == Failure::Other || (redoing && failure_ == Failure::RedoOther))
            throw std::runtime_error("unexpected shape");
    }
    QString name_;
    QStringList* log_;
    Failure failure_;
};

class History : public ::testing::Test {
protected:
    // Builds one step, that is, the events a single undo or redo replays together. The list order
    // is the order of doing, so undo starts at its end.
    EventList step(std::initializer_list<std::pair<const char*, ProbeEvent::Failure>> events) {
        EventList list;
        for (const auto& [name, failure] : events)
            list.push_back(std::make_shared<ProbeEvent>(QString::fromLatin1(name), &log, failure));
        return list;
    }
    EventList step(const char* name) { return step({{name, ProbeEvent::Failure::None}}); }

    TramolaProject project;
    QStringList log;
    HistoryManager history;
    // The spies are initialised from history and must stay declared below it. They are connected
    // before a test body runs, so their counts start at zero.
    QSignalSpy changed{&history, &HistoryManager::historyChanged};
    QSignalSpy undone{&history, &HistoryManager::undone};
    QSignalSpy redone{&history, &HistoryManager::redone};
    QSignalSpy errors{&history, &HistoryManager::errorMessage};
};

constexpr auto OK = ProbeEvent::Failure::None;
constexpr auto CHECK = ProbeEvent::Failure::Check;
constexpr auto OTHER = ProbeEvent::Failure::Other;
constexpr auto REDO_CHECK = ProbeEvent::Failure::RedoCheck;
constexpr auto REDO_OTHER = ProbeEvent::Failure::RedoOther;

} // namespace

TEST_F(History, EmptyPushChangesNothing) {
    history.push_events(step("a"));
    ASSERT_TRUE(history.undo(project));
    // Drops the signals of the push and the undo above, so that the count below belongs to the
    // empty push alone.
    changed.clear();
    // A step without events must not count as a new edit, or it would throw away the redo of "a".
    history.push_events({});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(history.can_redo());
    EXPECT_FALSE(history.can_undo());
}

// Having nothing to replay is not a failure: the result is false as after a failed check, but
// there is no message and no change signal.
TEST_F(History, EmptyStacksReturnFalseSilently) {
    EXPECT_FALSE(history.undo(project));
    EXPECT_FALSE(history.redo(project));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_FALSE(history.last_replay_was_partial());
}

TEST_F(History, AtMostHundredSteps) {
    // Pushes steps named "0" to "100", one more than the history holds. The temporary byte array
    // lives until the end of the statement, and step() has copied the name by then.
    for (int i = 0; i < 101; ++i)
        history.push_events(step(QByteArray::number(i).constData()));
    // The push that drops the oldest step still emits only once.
    EXPECT_EQ(changed.count(), 101);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(history.undo(project)) << i;
    EXPECT_FALSE(history.can_undo());
    EXPECT_EQ(log.first(), "100 undo");
    EXPECT_EQ(log.last(), "1 undo"); // step 0 was dropped
    // Undone steps are moved to the redo stack, so the 100 that were kept are all there.
    EXPECT_EQ(history.redo_stack().size(), 100u);
}

TEST_F(History, PushAfterUndoEmptiesRedo) {
    history.push_events(step("a"));
    history.undo(project);
    ASSERT_TRUE(history.can_redo());
    // A new edit starts from the state without "a", so "a" can no longer be redone on top of it.
    history.push_events(step("b"));
    EXPECT_FALSE(history.can_redo());
    EXPECT_TRUE(history.can_undo());
}

TEST_F(History, UndoAndRedoReplayInOrderAndEmitTheSameList) {
    // Three events in one step show the order inside a step, which a single event could not.
    const EventList pushed = step({{"a", OK}, {"b", OK}, {"c", OK}});
    QStringList order;
    // The slots refer to locals of this body while history belongs to the fixture, so history must
    // not emit once the body has returned.
    QObject::connect(&history, &HistoryManager::undone, [&](const EventList& events) {
        order.append(QStringLiteral("undone"));
        // The list arrives in the order it was pushed, although undo runs it from the back. The
        // comparison is of shared pointers, so these must be the same event objects and not equal
        // copies.
        EXPECT_EQ(events, pushed);
    });
    QObject::connect(&history, &HistoryManager::redone, [&](const EventList& events) {
        order.append(QStringLiteral("redone"));
        EXPECT_EQ(events, pushed);
    });
    QObject::connect(&history, &HistoryManager::historyChanged,
                     [&] { order.append(QStringLiteral("changed")); });

    history.push_events(pushed);
    EXPECT_TRUE(history.undo(project));
    EXPECT_TRUE(history.redo(project));
    EXPECT_EQ(log, (QStringList{"c undo", "b undo", "a undo", "a redo", "b redo", "c redo"}));
    // The first "changed" comes from the push. After that, undone and redone are each emitted
    // before the historyChanged of the same replay.
    EXPECT_EQ(order, (QStringList{"changed", "undone", "changed", "redone", "changed"}));
    ASSERT_EQ(undone.count(), 1);
    EXPECT_EQ(undone.at(0).at(0).value<EventList>(), pushed);
    EXPECT_TRUE(history.can_undo());
    EXPECT_FALSE(history.can_redo());
}

TEST_F(History, FailedCheckStopsReplayAndClearsEverything) {
    history.push_events(step("older"));
    // Undo goes from the back: "third" is undone, the check of "second" throws, and "first" is
    // never reached. Each event is therefore checked just before its own turn, not all of them up
    // front.
    history.push_events(step({{"first", OK}, {"second", CHECK}, {"third", OK}}));
    changed.clear();

    EXPECT_FALSE(history.undo(project));
    EXPECT_EQ(log, QStringList{"third undo"});
    ASSERT_EQ(errors.count(), 1);
    // The first argument of errorMessage is the title and the second the text, here the one thrown
    // by the probe.
    EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("エラー"));
    EXPECT_EQ(errors.at(0).at(1).toString(), QStringLiteral("second元に戻す"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(undone.count(), 0);
    EXPECT_EQ(redone.count(), 0);
    // The untouched step "older" is forgotten as well, since the project may no longer be in the
    // state it expects.
    EXPECT_FALSE(history.can_undo());
    EXPECT_FALSE(history.can_redo());
    // Partial, because "third" had already been undone when the check failed and is not redone.
    EXPECT_TRUE(history.last_replay_was_partial());
}

// A failure forgets the steps of the other stack too, not only the one replayed.
TEST_F(History, FailureEmptiesBothStacks) {
    history.push_events(step({{"undo_fails", CHECK}}));
    // "pending" lies on top, so the first undo moves it to the redo stack and the second one
    // reaches the failing step.
    history.push_events(step("pending"));
    ASSERT_TRUE(history.undo(project));
    ASSERT_TRUE(history.can_redo());
    EXPECT_FALSE(history.undo(project));
    EXPECT_FALSE(history.can_undo());
    EXPECT_FALSE(history.can_redo());
    EXPECT_TRUE(history.redo_stack().empty());
    EXPECT_FALSE(history.redo(project)); // nothing left to redo
    EXPECT_EQ(log, QStringList{"pending undo"});

    log.clear();
    history.push_events(step("done"));
    // The same from the other side. This step can be undone because its check fails only when
    // redoing, and being pushed last it is also the last to be redone.
    history.push_events(step({{"redo_fails", REDO_CHECK}}));
    ASSERT_TRUE(history.undo(project));
    ASSERT_TRUE(history.undo(project));
    ASSERT_TRUE(history.redo(project)); // "done" back on the undo stack
    ASSERT_TRUE(history.can_undo());
    EXPECT_FALSE(history.redo(project));
    EXPECT_FALSE(history.can_undo());
    EXPECT_FALSE(history.can_redo());
    EXPECT_FALSE(history.undo(project));
    EXPECT_EQ(log, (QStringList{"redo_fails undo", "done undo", "done redo"}));
}

TEST_F(History, FailureMessagesAndPartialFlag) {
    struct Case {
        const char* name;
        // The direction in which the replay is to fail. For a failing redo, the step is first
        // undone successfully.
        bool undo;
        EventList events;
        QString message;
        // True when at least one event was replayed before the failure.
        bool partial;
    };
    const QString undo_general =
        QStringLiteral("プロジェクトデータが変更されたためこれ以上操作を元に戻すことができません");
    const QString redo_general =
        QStringLiteral("プロジェクトデータが変更されたためこれ以上操作をやり直すことができません");
    // The position of the failing event decides the flag. In undo_other, "b" is undone before "a"
    // fails, so the replay is partial; in undo_first_fails, "b" comes first and fails, so nothing
    // was replayed. Redo runs forwards, so in redo_other "a" is redone before "b" fails, while in
    // redo_check "a" fails at once. A null event gives the general message too.
    const Case cases[] = {
        {"undo_other", true, step({{"a", OTHER}, {"b", OK}}), undo_general, true},
        {"undo_first_fails", true, step({{"a", OK}, {"b", OTHER}}), undo_general, false},
        {"redo_other", false, step({{"a", OK}, {"b", REDO_OTHER}}), redo_general, true},
        {"redo_check", false, step({{"a", REDO_CHECK}, {"b", OK}}), QStringLiteral("aやり直す"),
         false},
        {"null_event", true, EventList{nullptr}, undo_general, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The history is shared by all cases, so each starts from empty stacks and empty spies.
        history.clear();
        errors.clear();
        undone.clear();
        redone.clear();
        if (c.undo) {
            history.push_events(c.events);
            EXPECT_FALSE(history.undo(project));
        } else {
            history.push_events(c.events);
            ASSERT_TRUE(history.undo(project));
            EXPECT_FALSE(history.redo(project));
        }
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors.at(0).at(1).toString(), c.message);
        EXPECT_EQ(history.last_replay_was_partial(), c.partial);
        EXPECT_FALSE(history.can_undo());
        EXPECT_FALSE(history.can_redo());
        EXPECT_EQ(undone.count() + redone.count(), c.undo ? 0 : 1); // the preparing undo
    }
    // The next call resets the flag.
    EXPECT_FALSE(history.undo(project));
    EXPECT_FALSE(history.last_replay_was_partial());
}

TEST_F(History, ClearAlwaysEmits) {
    history.clear();
    // Clearing an already empty history emits too. The push then makes two signals and the second
    // clear three.
    EXPECT_EQ(changed.count(), 1);
    history.push_events(step("a"));
    history.clear();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(history.can_undo());
}

// A real step on a real project: a failed check in the middle leaves the earlier replay.
TEST(HistoryWithEvents, PartialReplayKeepsItsEffect) {
    TramolaProject p;
    Route route;
    route.route_id = QStringLiteral("R");
    MasterTrain m;
    // The train already carries the new number, as it would after the edit that the event records.
    m.train_number = QStringLiteral("new");
    route.outbound_trains[QStringLiteral("T")] = m;
    p.routes[route.route_id] = route;
    p.routes_order.append(route.route_id);

    HistoryManager history;
    QSignalSpy errors(&history, &HistoryManager::errorMessage);
    auto number = std::make_shared<ChangeTrainNumberEvent>(
        QStringLiteral("R"), QStringLiteral("outbound"), QStringLiteral("T"), QStringLiteral("old"),
        QStringLiteral("new"));
    auto gone =
        std::make_shared<ChangeTrainNoteEvent>(QStringLiteral("gone"), QStringLiteral("outbound"),
                                               QStringLiteral("T"), QString(), QStringLiteral("x"));
    // "number" stands last so that undo takes it first and succeeds. Then "gone" fails, because
    // the project has no route of that name.
    history.push_events({gone, number});

    EXPECT_FALSE(history.undo(p));
    // The replay is not rolled back: the number stays at "old" although the step as a whole
    // failed.
    EXPECT_EQ(p.routes[QStringLiteral("R")].outbound_trains[QStringLiteral("T")].train_number,
              "old");
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(1).toString(),
              QStringLiteral("運行系統情報が変更されたためこれ以上操作を元に戻すことができません"));
    EXPECT_TRUE(history.last_replay_was_partial());
}

// A time typed at S2 (a new stop at position 1), then the stations are moved so that the
// train's stops are numbered anew: S3 now stands at position 1. Neither undoing the typed
// time nor redoing a cleared one may take S3's stop.
TEST(HistoryWithEvents, ReindexedStopsRefuseAddUndoAndRemoveRedo) {
    const QString r = QStringLiteral("R"), t = QStringLiteral("T"),
                  out = QStringLiteral("outbound");
    auto stop = [](int idx, const char* station) {
        Stop s;
        s.segment_id = QStringLiteral("seg");
        s.station_id = QString::fromLatin1(station);
        s.stop_idx = idx;
        s.departure_time = QStringLiteral("10:00:00");
        return s;
    };
    // Writes the stops as station@index, for example "S1@0 S3@1 S2@2", so one comparison covers
    // both order and numbering. Every stop must have its index set.
    auto stations = [&](TramolaProject& p) {
        QStringList out_list;
        for (const Stop& s : p.routes[r].outbound_trains[t].stops)
            out_list.append(s.station_id + QLatin1Char('@') + QString::number(*s.stop_idx));
        return out_list.join(QLatin1Char(' '));
    };
    const QString station_undo =
        QStringLiteral("駅情報が変更されたためこれ以上操作を元に戻すことができません");
    const QString station_redo =
        QStringLiteral("駅情報が変更されたためこれ以上操作をやり直すことができません");
    for (const bool adding : {true, false}) {
        SCOPED_TRACE(adding ? "add undone" : "remove redone");
        TramolaProject p;
        for (const char* id : {"S1", "S2", "S3"}) {
            Station st;
            st.station_id = QString::fromLatin1(id);
            p.stations[st.station_id] = st;
        }
        Route route;
        route.route_id = r;
        route.outbound_trains[t].stops = {stop(0, "S1"), stop(1, "S2"), stop(2, "S3")};
        p.routes[r] = route;
        p.routes_order.append(r);

        HistoryManager history;
        QSignalSpy errors(&history, &HistoryManager::errorMessage);
        EventList step;
        if (adding) {
            // The project already holds S2 at position 1, which is what this event is taken to
            // have added.
            step.push_back(std::make_shared<AddTrainStopEvent>(r, out, t, 1, stop(1, "S2")));
        } else {
            // The time at S2 was cleared; undo puts it back before the stations move.
            p.routes[r].outbound_trains[t].stops.removeAt(1);
            step.push_back(std::make_shared<RemoveTrainStopEvent>(r, out, t, 1, stop(1, "S2")));
        }
        history.push_events(step);
        if (!adding) {
            // Brings S2 back and moves the step to the redo stack, where the removal waits to be
            // repeated.
            ASSERT_TRUE(history.undo(p));
        }

        // S2 moves behind S3.
        p.routes[r].outbound_trains[t].stops = {stop(0, "S1"), stop(1, "S3"), stop(2, "S2")};
        // Both events name position 1 and recorded S2 there, but S3 has taken that place. Going by
        // position alone would remove the stop of S3.
        EXPECT_FALSE(adding ? history.undo(p) : history.redo(p));
        EXPECT_EQ(stations(p), "S1@0 S3@1 S2@2");
        // The refusal names the station information as the cause, not the general project data.
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors.at(0).at(1).toString(), adding ? station_undo : station_redo);
    }
}
