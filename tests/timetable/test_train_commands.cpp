// The grid's train commands, driven on the small two-diagram fixture (two_diagram_grid.h).
#include "core/io/project_io.h"
#include "timetable/commands/train_commands.h"
#include "two_diagram_grid.h"

#include <functional>

#include <gtest/gtest.h>

using namespace tramola;

namespace {

// Helpers read route R1 straight from the project and look records up anew on each call, so the
// tests see what a command, undo or redo left there and hold no pointer across one. The helpers
// cover outbound trains, and those with a diagram argument default to W.
class TrainCommands : public tramola::testing::TwoDiagramGrid {
protected:
    void SetUp() override {
        TwoDiagramGrid::SetUp();
        // Lets a question be asked when no answer is queued. The last delete test relies on this:
        // its final question has no queued answer, and the train is expected to stay.
        prompts.answer_default_when_out = true;
    }

    Route& route() { return *project.route(QStringLiteral("R1")); }
    QStringList& order(const QString& diagram = QStringLiteral("W")) {
        return route().trains_by_diagram[diagram].outbound_trains_order;
    }
    // Null when the diagram has no record for the train, which is how the tests check that a copy
    // stayed out of H. Callers that dereference the result need an id known to be in that diagram.
    DiagramTrain* record(const QString& id, const QString& diagram = QStringLiteral("W")) {
        auto& records = route().trains_by_diagram[diagram].outbound_trains;
        auto it = records.find(id);
        return it == records.end() ? nullptr : &it.value();
    }
    // Null once the train is gone from the route as a whole; a train removed from W but still
    // running in H keeps its entry here.
    MasterTrain* master(const QString& id) {
        auto it = route().outbound_trains.find(id);
        return it == route().outbound_trains.end() ? nullptr : &it.value();
    }
    // The saved trains of a diagram, in column order.
    QStringList saved(const QString& diagram = QStringLiteral("W")) {
        QStringList out;
        // Walking the order list rather than the records makes each comparison check column
        // positions too. Ids with no record, or whose record is not marked to_be_saved, are
        // skipped.
        for (const QString& id : order(diagram))
            if (const DiagramTrain* d = record(id, diagram); d && d->to_be_saved)
                out << id;
        return out;
    }
    QStringList numbers(const QStringList& ids) {
        QStringList out;
        for (const QString& id : ids)
            out << master(id)->train_number;
        return out;
    }
    // Gives nullopt both for a station the train has no stop at and for a stop without a departure
    // time, so tests that must tell these apart also look at the stops themselves.
    OptString departure(const QString& id, const QString& station) {
        for (const Stop& s : master(id)->stops)
            if (s.station_id == station)
                return s.departure_time;
        return std::nullopt;
    }
    // The grid row of a station's departure ("dep") or arrival ("arr") times.
    int row_of(const QString& station, const QString& type) {
        // A station may have a "dep" row, an "arr" row or both, so both station and type must
        // match. Station rows start below other grid rows, hence the added first_station_row(); -1
        // means the grid shows no such row.
        for (int i = 0; i < int(model->station_rows.size()); ++i) {
            const StationRow& r = model->station_rows.at(i);
            if (model->full_stop_configs.at(r.stop_idx).station_id == station && r.type == type)
                return model->first_station_row() + i;
        }
        return -1;
    }
    // Writes the link directly into the W record, bypassing the history. Undoing a command
    // therefore leaves the link in place, and it never counts as an undo step.
    void link(const QString& from, const QString& to) {
        SubsequentTrainLink l;
        l.route_id = QStringLiteral("R1");
        l.direction = QStringLiteral("outbound");
        l.train_id = to;
        record(from)->subsequent_trains.append(l);
    }
    QStringList links_of(const QString& id) {
        QStringList out;
        // A link without a train id is listed as an empty string, so it still counts in
        // comparisons.
        for (const SubsequentTrainLink& l : record(id)->subsequent_trains)
            out << l.train_id.value_or(QString());
        return out;
    }
};

// These are train ids. The upper-case string "T1" checked further down is a train type id,
// unrelated to this constant.
const QString T1 = QStringLiteral("t1");
const QString T2 = QStringLiteral("t2");
const QString T3 = QStringLiteral("t3");

TEST_F(TrainCommands, BlankTrainsGoLeftOrRightOfTheSelectionInOneStep) {
    // The selection is unsorted on purpose: three selected columns give three blanks, all left of
    // the lowest column, 0, so t1 to t3 move to columns 3 to 5.
    add_empty_trains(*model, {2, 0, 1}, QStringLiteral("left"));
    ASSERT_EQ(saved().size(), 6);
    EXPECT_EQ(saved().mid(3), (QStringList{T1, T2, T3}));
    for (const QString& id : saved().mid(0, 3)) {
        EXPECT_EQ(master(id)->train_number, QString());
        EXPECT_EQ(master(id)->_diagram_ids, QStringList{QStringLiteral("W")});
    }
    EXPECT_EQ(history.undo_stack().size(), 1u);

    // Columns 3 and 4 now hold t1 and t2. Two blanks go right of column 4, filling 5 and 6, so t2
    // stays at 4 and t3 moves from 5 to 7.
    add_empty_trains(*model, {3, 4}, QStringLiteral("right"));
    EXPECT_EQ(saved().indexOf(T2), 4);
    EXPECT_EQ(saved().indexOf(T3), 7);

    ASSERT_TRUE(history.undo(project));
    ASSERT_TRUE(history.undo(project));
    EXPECT_EQ(saved(), (QStringList{T1, T2, T3}));
    EXPECT_EQ(model->train_ids().size(), 3 + TimetableModel::PLACEHOLDER_COUNT);
}

TEST_F(TrainCommands, PlainDuplicateCopiesTheTrainRightAfterIt) {
    duplicate_trains(*model, {0});
    ASSERT_EQ(saved().size(), 4);
    const QString copy = saved().at(1);
    // This reference points into the project, so it must not be used after the undo below, which
    // removes the copy.
    const MasterTrain& m = *master(copy);
    EXPECT_EQ(m.train_number, QStringLiteral("101Mのコピー"));
    EXPECT_EQ(m.train_type_id, QStringLiteral("T1"));
    // The copy drops the named train number and the operations but keeps type, times and car
    // count. It joins the current diagram alone, although t1 runs in both W and H.
    EXPECT_EQ(m.named_train_number, std::nullopt);
    EXPECT_EQ(m._diagram_ids, QStringList{QStringLiteral("W")});
    EXPECT_EQ(departure(copy, QStringLiteral("A")), QStringLiteral("08:00:00"));
    EXPECT_EQ(record(copy)->car_count, 6);
    EXPECT_TRUE(record(copy)->operations.isEmpty());
    EXPECT_EQ(record(copy, QStringLiteral("H")), nullptr);

    ASSERT_TRUE(history.undo(project));
    EXPECT_EQ(saved(), (QStringList{T1, T2, T3}));
    EXPECT_EQ(master(copy), nullptr);
}

TEST_F(TrainCommands, RepetitionStopsAtTheLimitAndRenumbersEachPass) {
    // Shift by 30 minutes, leave links alone, raise the train number and the named train number by
    // 1 per pass, and stop at 10:00, given in seconds.
    duplicate_trains(*model, {0}, 30, false, 1, 1, 10 * 3600);
    const QStringList trains = saved();
    ASSERT_EQ(trains.size(), 7);
    EXPECT_EQ(numbers(trains.mid(1, 4)),
              (QStringList{QStringLiteral("102M"), QStringLiteral("103M"), QStringLiteral("104M"),
                           QStringLiteral("105M")}));
    QStringList starts;
    for (const QString& id : trains.mid(1, 4))
        starts << departure(id, QStringLiteral("A")).value_or(QString());
    // The limit is inclusive: 10:00 is still made, 10:30 is not. It applies to the start of the
    // train, since the last copy leaves C at 10:20 (08:20 plus two hours).
    EXPECT_EQ(starts, (QStringList{QStringLiteral("08:30:00"), QStringLiteral("09:00:00"),
                                   QStringLiteral("09:30:00"), QStringLiteral("10:00:00")}));
    // t1 has named train number 5, and the fourth pass adds 4.
    EXPECT_EQ(master(trains.at(4))->named_train_number, 9);
    EXPECT_EQ(history.undo_stack().size(), 1u);
    ASSERT_TRUE(history.undo(project));
    EXPECT_EQ(saved(), (QStringList{T1, T2, T3}));
}

TEST_F(TrainCommands, RepetitionMakesNoCopyWhenATrainPassesTheLimitFirst) {
    // t2 leaves at 09:40: 09:40 + 30 minutes is past 10:00 before the first pass.
    duplicate_trains(*model, {0, 1}, 30, false, 1, 0, 10 * 3600);
    // The pass is dropped as a whole: t1 at 08:30 would fit, yet it is not copied either.
    EXPECT_EQ(saved(), (QStringList{T1, T2, T3}));
    EXPECT_FALSE(history.can_undo());
}

TEST_F(TrainCommands, RepetitionOverTrainsWithoutTimesMakesOnePass) {
    // t3 has no times, so no shift could ever bring it to the limit; the repetition has to end
    // after one pass, giving 3 + 1 trains.
    duplicate_trains(*model, {2}, 30, false, 0, 0, 10 * 3600);
    EXPECT_EQ(saved().size(), 4);
}

TEST_F(TrainCommands, ChainsAreCopiedOncePerPass) {
    link(T1, T2);
    // t2 is reached twice, as a selected column and through the link from t1, but gets one copy:
    // five trains, not six.
    duplicate_trains(*model, {0, 1}, 0, true);
    QStringList trains = saved();
    ASSERT_EQ(trains.size(), 5);
    EXPECT_EQ(numbers(trains), (QStringList{QStringLiteral("101M"), QStringLiteral("103M"),
                                            QStringLiteral("101Mのコピー"),
                                            QStringLiteral("103Mのコピー"), QString()}));
    // The copied link leads to the copy of t2, not to t2 itself.
    EXPECT_EQ(links_of(trains.at(2)), QStringList{trains.at(3)});

    ASSERT_TRUE(history.undo(project));
    // t1 is still linked to t2 here, since the undo did not touch the link. With chain copying
    // off, the copies come out unlinked.
    duplicate_trains(*model, {0, 1}, 0, false);
    trains = saved();
    ASSERT_EQ(trains.size(), 5);
    EXPECT_TRUE(links_of(trains.at(2)).isEmpty());
}

TEST_F(TrainCommands, ATrainLinkedTwiceIsCopiedOnceAndLinkedFromTheFirst) {
    link(T1, T3);
    link(T2, T3);
    duplicate_trains(*model, {0, 1}, 0, true);
    const QStringList trains = saved();
    ASSERT_EQ(trains.size(), 6);
    // The roots go to columns 2 and 3; t3's copy, placed after t1's, is pushed behind the
    // second root.
    EXPECT_EQ(
        numbers(trains),
        (QStringList{QStringLiteral("101M"), QStringLiteral("103M"), QStringLiteral("101Mのコピー"),
                     QStringLiteral("103Mのコピー"), QStringLiteral("のコピー"), QString()}));
    const QString c1 = trains.at(2);
    const QString c2 = trains.at(3);
    const QString c3 = trains.at(4);
    // The first train to reach t3 takes its copy. The copy of t2 gets no link at all, rather than
    // one to the shared copy or back to the original t3.
    EXPECT_EQ(links_of(c1), QStringList{c3});
    EXPECT_TRUE(links_of(c2).isEmpty());
}

// The events that duplicating and splitting apply are the ones undo and redo replay: a redo
// gives back exactly what the command made, links, orders and stops included.
TEST_F(TrainCommands, RedoGivesBackWhatDuplicatingAndSplittingMade) {
    link(T1, T2);
    const auto file_text = [this] { return project_to_text(project, true); };
    // Compared separately from the project text. The list follows the order of outbound_trains, so
    // it also fails if redo puts the trains back in a different order.
    const auto diagram_ids = [this] {
        QStringList out;
        for (const auto& [id, m] : route().outbound_trains)
            out << id + QLatin1Char('=') + m._diagram_ids.join(QLatin1Char(','));
        return out;
    };
    const struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"chain",
         [&] {
             duplicate_trains(*model, {0, 2}, 0, true);
         }},
        {"passes",
         [&] {
             // t2, the later of the two at 09:40, still fits at 10:00 and 10:20 before the 11:00
             // limit, so this case covers linked copies over several passes.
             duplicate_trains(*model, {0, 1}, 20, true, 2, 1, 11 * 3600);
         }},
        {"split",
         [&] {
             prompts.question_answers = {QMessageBox::Yes};
             split_train_at_cell(&view, *model,
                                 model->index(row_of(QStringLiteral("C"), "dep"), 0));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = file_text();
        c.run();
        const std::string made = file_text();
        const QStringList made_ids = diagram_ids();
        // Without this check a command that did nothing would pass the undo and redo comparisons
        // below.
        ASSERT_NE(made, before);
        ASSERT_TRUE(history.undo(project));
        EXPECT_EQ(file_text(), before);
        ASSERT_TRUE(history.redo(project));
        EXPECT_EQ(file_text(), made);
        EXPECT_EQ(diagram_ids(), made_ids);
        // Returns the project to its starting state, so each case runs on the same trains with the
        // t1 to t2 link.
        ASSERT_TRUE(history.undo(project));
    }
}

TEST_F(TrainCommands, SplitRefusesCellsWithoutTimeAndTheEndStations) {
    struct Case {
        int column;
        QString station;
        QString type;
        QString warning;
    };
    // The first warning refuses a station where the train has no time entered; the second allows
    // splitting at intermediate stops only.
    const QString no_time =
        QStringLiteral("エラー|発着時刻が未入力の駅で列車を分割することはできません");
    const QString ends = QStringLiteral("エラー|列車は途中の停車駅でのみ分割可能です");
    const Case cases[] = {
        {1, QStringLiteral("B"), QStringLiteral("dep"), no_time},
        {0, QStringLiteral("A"), QStringLiteral("dep"), ends},
        {0, QStringLiteral("D"), QStringLiteral("arr"), ends},
        {1, QStringLiteral("D"), QStringLiteral("arr"), ends},
    };
    for (const Case& c : cases) {
        prompts.calls.clear();
        const int row = row_of(c.station, c.type);
        ASSERT_GE(row, 0);
        split_train_at_cell(&view, *model, model->index(row, c.column));
        // All three message kinds are collected, so an extra message of another kind fails the
        // case as well.
        EXPECT_EQ(prompts.texts({QStringLiteral("warning"), QStringLiteral("critical"),
                                 QStringLiteral("information")}),
                  QStringList{c.warning})
            << c.station.toStdString();
    }
    EXPECT_TRUE(prompts.texts({QStringLiteral("question")}).isEmpty());
    EXPECT_EQ(saved(), (QStringList{T1, T2, T3}));
    EXPECT_FALSE(history.can_undo());
}

TEST_F(TrainCommands, SplitInTwoDiagramsUndoesAndRedoesAsOneStep) {
    prompts.question_answers = {QMessageBox::Yes};
    split_train_at_cell(&view, *model, model->index(row_of(QStringLiteral("C"), "dep"), 0));
    EXPECT_EQ(prompts.texts({QStringLiteral("question")}),
              QStringList{QStringLiteral("確認|丙駅でこの列車を分割しますか？")});
    ASSERT_EQ(saved().size(), 4);
    const QString part = saved().at(1);
    // The stops belong to the master train, which W and H share, so the new part must follow t1 in
    // both diagrams; otherwise H would lose the run from C to D.
    EXPECT_EQ(saved(QStringLiteral("H")), (QStringList{T1, part}));
    EXPECT_EQ(links_of(T1), QStringList{part});
    EXPECT_EQ(master(part)->train_number, QStringLiteral("101M"));
    EXPECT_EQ(master(part)->_diagram_ids, (QStringList{QStringLiteral("W"), QStringLiteral("H")}));
    // C belongs to both parts: four stops A to D become A, B, C and C, D, that is 3 + 2.
    EXPECT_EQ(master(part)->stops.size(), 2);
    EXPECT_EQ(departure(part, QStringLiteral("C")), QStringLiteral("08:20:00"));
    EXPECT_EQ(master(T1)->stops.size(), 3);
    EXPECT_EQ(departure(T1, QStringLiteral("D")), std::nullopt);

    ASSERT_TRUE(history.undo(project));
    EXPECT_EQ(saved(), (QStringList{T1, T2, T3}));
    EXPECT_EQ(saved(QStringLiteral("H")), QStringList{T1});
    EXPECT_EQ(master(part), nullptr);
    EXPECT_EQ(master(T1)->stops.size(), 4);
    EXPECT_TRUE(links_of(T1).isEmpty());

    ASSERT_TRUE(history.redo(project));
    // Redo must bring the part back under the same id, as the links and column orders refer to it.
    EXPECT_EQ(saved(QStringLiteral("H")), (QStringList{T1, part}));
    EXPECT_EQ(master(T1)->stops.size(), 3);
}

TEST_F(TrainCommands, SplitAtAStationShowingArrivalsEndsTheFirstPartWithItsArrival) {
    prompts.question_answers = {QMessageBox::Yes};
    split_train_at_cell(&view, *model, model->index(row_of(QStringLiteral("B"), "arr"), 0));
    ASSERT_EQ(saved().size(), 4);
    const QString part = saved().at(1);
    const auto stop_of = [this](const QString& id, const QString& station) -> const Stop* {
        for (const Stop& s : master(id)->stops)
            if (s.station_id == station)
                return &s;
        return nullptr;
    };
    ASSERT_NE(stop_of(T1, QStringLiteral("B")), nullptr);
    // B has arrival 08:10 and departure 08:11. The first part keeps the arrival and the second the
    // departure, so neither time appears twice.
    EXPECT_EQ(stop_of(T1, QStringLiteral("B"))->arrival_time, QStringLiteral("08:10:00"));
    EXPECT_EQ(stop_of(T1, QStringLiteral("B"))->departure_time, std::nullopt);
    EXPECT_EQ(stop_of(T1, QStringLiteral("C")), nullptr);
    ASSERT_NE(stop_of(part, QStringLiteral("B")), nullptr);
    EXPECT_EQ(stop_of(part, QStringLiteral("B"))->arrival_time, std::nullopt);
    EXPECT_EQ(stop_of(part, QStringLiteral("B"))->departure_time, QStringLiteral("08:11:00"));
    EXPECT_EQ(stop_of(part, QStringLiteral("A")), nullptr);
    // Unlike a duplicate, a split part is the same service continued, so it keeps the named train
    // number, car count and operations.
    EXPECT_EQ(master(part)->named_train_number, 5);
    EXPECT_EQ(record(part)->car_count, 6);
    EXPECT_EQ(record(part)->operations.size(), 2);

    ASSERT_TRUE(history.undo(project));
    EXPECT_EQ(departure(T1, QStringLiteral("B")), QStringLiteral("08:11:00"));
    EXPECT_EQ(departure(T1, QStringLiteral("C")), QStringLiteral("08:20:00"));
}

TEST_F(TrainCommands, DeleteFromTheCurrentDiagramOnlyAndUndoRestoresThePosition) {
    // The first answer confirms the deletion, the second declines removing the train from other
    // diagrams.
    prompts.question_answers = {QMessageBox::Yes, QMessageBox::No};
    delete_trains(&view, *model, {0});
    EXPECT_EQ(prompts.texts({QStringLiteral("question")}),
              (QStringList{QStringLiteral("列車の削除|列車 101M を削除しますか？"),
                           QStringLiteral("他の運転ダイヤからの削除|他の運転ダイヤからも列車を削除"
                                          "しますか？")}));
    EXPECT_EQ(saved(), (QStringList{T2, T3}));
    ASSERT_NE(master(T1), nullptr);
    EXPECT_EQ(master(T1)->_diagram_ids, QStringList{QStringLiteral("H")});
    EXPECT_EQ(saved(QStringLiteral("H")), QStringList{T1});

    ASSERT_TRUE(history.undo(project));
    EXPECT_EQ(saved(), (QStringList{T1, T2, T3}));
    EXPECT_EQ(master(T1)->_diagram_ids, (QStringList{QStringLiteral("W"), QStringLiteral("H")}));
}

TEST_F(TrainCommands, DeleteFromAllDiagramsRemovesTheTrainAndUndoBringsItBack) {
    prompts.question_answers = {QMessageBox::Yes, QMessageBox::Yes};
    delete_trains(&view, *model, {0});
    EXPECT_EQ(saved(), (QStringList{T2, T3}));
    EXPECT_TRUE(saved(QStringLiteral("H")).isEmpty());
    // With no diagram left to run in, the master train goes too, so undo has to rebuild it along
    // with both diagram records.
    EXPECT_EQ(master(T1), nullptr);

    ASSERT_TRUE(history.undo(project));
    EXPECT_EQ(saved(), (QStringList{T1, T2, T3}));
    EXPECT_EQ(saved(QStringLiteral("H")), QStringList{T1});
    EXPECT_EQ(record(T1)->operations.size(), 2);
}

TEST_F(TrainCommands, DeleteAsksOnceForSeveralAndNothingForPlaceholders) {
    // Columns 0 to 2 hold the saved trains, so 5 and 6 are placeholders.
    delete_trains(&view, *model, {5, 6});
    EXPECT_TRUE(prompts.texts({QStringLiteral("question")}).isEmpty());
    EXPECT_EQ(model->train_ids().size(), 3 + TimetableModel::PLACEHOLDER_COUNT);

    prompts.question_answers = {QMessageBox::Yes};
    // Column 4 is a placeholder and is left out of the count, hence 2 in the message. t2 and t3
    // are not in H, and no second question follows.
    delete_trains(&view, *model, {2, 1, 4});
    EXPECT_EQ(prompts.texts({QStringLiteral("question")}),
              QStringList{QStringLiteral("列車の削除|選択中の 2 件の列車を削除しますか？")});
    EXPECT_EQ(saved(), QStringList{T1});

    prompts.calls.clear();
    // No answer is queued now. The default declines the first question, so the one about other
    // diagrams is never reached, although t1 also runs in H.
    delete_trains(&view, *model, {0});
    EXPECT_EQ(prompts.texts({QStringLiteral("question")}).size(), 1);
    EXPECT_EQ(saved(), QStringList{T1});
}

} // namespace
