#pragma once

// The grid on the small two-diagram plan (cmd_two_diagrams.tramola), showing route R1's
// outbound trains of diagram W: trains t1 (101M, in 平日 W and 休日 H, A 08:00 - B 08:10/08:11
// - C 08:20 - D 08:30), t2 (103M, W only, A 09:40 - D 10:10) and t3 (no number, no times,
// W only).

#include "core/history_manager.h"
#include "core/project.h"
#include "timetable/grid/model.h"
#include "widget_test_support.h"

#include <QTableView>
#include <gtest/gtest.h>

namespace tramola::testing {

class TwoDiagramGrid : public ::testing::Test {
protected:
    void SetUp() override {
        project = load_project(fixture("cmd_two_diagrams.tramola"));
        model = new TimetableModel(&project, &history, &view);
        view.setModel(model);
        model->update_data(QStringLiteral("R1"), QStringLiteral("W"), QStringLiteral("outbound"));
    }

    TramolaProject project;
    HistoryManager history;
    QTableView view;
    TimetableModel* model = nullptr;
    FakePrompts prompts;
};

} // namespace tramola::testing
