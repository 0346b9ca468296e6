// Export of the grid shown to CSV: the file byte for byte, its options, destinations,
// time texts and the command's dialogs and messages.
#include "csv_fixture.h"
#include "widget_test_support.h"

#include "core/csv/csv.h"
#include "qt_print.h"
#include "timetable/csv/csv_dialogs.h"
#include "timetable/csv/csv_export.h"
#include "timetable/grid/model.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tramola;
using namespace tramola::testing;

namespace {

const QString R = QStringLiteral("r");
const QString WD = QStringLiteral("wd");

// A file that does not open fails the test here but does not stop it, because gtest's fatal ASSERT
// macros cannot be used in a function that returns a value. The caller then compares against no
// bytes.
QByteArray fixture_bytes(const char* name) {
    QFile f(QStringLiteral(TRAMOLA_FIXTURES "/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Holds a project, a model that points into it and scripted prompts, so an export runs with the
// options dialog as its only real window. `project` must stay declared before `model`: members are
// built in that order and destroyed in reverse, so the pointer stays valid for the model's whole
// life.
class Export : public ::testing::Test {
protected:
    TramolaProject project = csv_fixture::make_project();
    TimetableModel model{&project};
    FakePrompts prompts_;
    QTemporaryDir dir_;

    // Puts the model on a grid. The command refuses a model that was never given one, as the
    // Refusals test shows.
    void SetUp() override { model.update_data(R, WD, QStringLiteral("outbound")); }
    QList<QStringList> rows(const CsvExportOptions& o = {}) { return build_export_rows(model, o); }
    QStringList labels(const QList<QStringList>& rows) {
        QStringList out;
        for (const QStringList& r : rows)
            out << r.value(0);
        return out;
    }
    // Runs the command with the save dialog answering `path` and the options dialog
    // handled by `options` (accepted when it returns true).
    void run_command(const QString& path,
                     const std::function<bool(ExportCsvSettingsDialog*)>& options) {
        // With no answer queued, the save dialog counts as cancelled.
        if (!path.isEmpty())
            prompts_.save_answers.push_back({path, QString()});
        // The timer has to be set before the command runs, because the modal options dialog blocks
        // it; the dialog's own event loop then fires the timer. `options` is captured by value so
        // the callback does not depend on this function's reference.
        QTimer::singleShot(0, [options] {
            auto* dialog =
                qobject_cast<ExportCsvSettingsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (options(dialog))
                dialog->accept();
            else
                dialog->reject();
        });
        // Returns after the dialogs are closed, so callers can check the written file and the
        // recorded prompts at once.
        export_timetable_to_csv(nullptr, &model);
    }
};

} // namespace

TEST_F(Export, DefaultFileByteForByte) {
    const QString path = dir_.filePath("out.csv");
    run_command(path, [](ExportCsvSettingsDialog*) { return true; });
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), fixture_bytes("csv_export_default.csv"));
    // Two prompts are recorded: the save dialog, with its file filter as the text, and the closing
    // message. The options dialog is a real widget and leaves no record.
    ASSERT_EQ(prompts_.calls.size(), 2);
    EXPECT_EQ(prompts_.calls[0].title, "時刻表をCSVにエクスポート");
    EXPECT_EQ(prompts_.calls[0].text, "CSVファイル (*.csv)");
    EXPECT_EQ(prompts_.calls[1].kind, "information");
    EXPECT_EQ(prompts_.calls[1].title, "情報");
    EXPECT_EQ(prompts_.calls[1].text, "CSVエクスポートが完了しました。");
}

TEST_F(Export, OptionsVariantByteForByte) {
    const QString path = dir_.filePath("out.csv");
    // Ticks the two boxes that are off by default and clears seven of the thirteen that are on.
    // The other six keep their ticks, so this file is written with eight of the fifteen options
    // on.
    run_command(path, [](ExportCsvSettingsDialog* d) {
        for (QCheckBox* box : {d->chk_split_station(), d->chk_show_seconds()})
            box->setChecked(true);
        for (QCheckBox* box : {d->chk_over24(), d->chk_include_pass(), d->chk_resolve_destination(),
                               d->chk_in_service_only(), d->chk_car_count(), d->chk_named_number(),
                               d->chk_operation_number()})
            box->setChecked(false);
        return true;
    });
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), fixture_bytes("csv_export_split.csv"));
}

TEST_F(Export, DialogDefaultsAndLayout) {
    ExportCsvSettingsDialog d;
    EXPECT_EQ(d.windowTitle(), "エクスポートオプション");
    EXPECT_EQ(d.size(), QSize(320, 480));
    const QList<QCheckBox*> boxes = d.findChildren<QCheckBox*>();
    // Fatal, since the checks below index up to box 14.
    ASSERT_EQ(boxes.size(), 15);
    QStringList on;
    for (QCheckBox* b : boxes)
        if (b->isChecked())
            on << b->text();
    EXPECT_EQ(boxes[0]->text(), "営業列車以外も出力する");
    EXPECT_EQ(boxes[14]->text(), "24時以降の時刻表記を使用する");
    EXPECT_FALSE(d.chk_split_station()->isChecked());
    EXPECT_FALSE(d.chk_show_seconds()->isChecked());
    EXPECT_EQ(on.size(), 13);
}

TEST_F(Export, RowsWithoutAttributesAndGridsWithoutTrains) {
    // With the nine attribute rows off, the eight station rows from 青山 [発] to 深沢 [着] remain. In
    // the first one t2's 11:00:30 loses its seconds, and t3 has an empty cell because it starts at
    // 出島.
    CsvExportOptions bare;
    bare.train_number = bare.operation_day = bare.operation_number = bare.car_count = false;
    bare.train_type = bare.named_number = bare.destination = bare.subsequent = bare.note = false;
    const QList<QStringList> r = rows(bare);
    EXPECT_EQ(r.first(), (QStringList{"青山 [発]", "10:00", "11:00", ""}));
    EXPECT_EQ(r.size(), 8);

    // Only placeholder columns: every row with its label (and mark cell), no train columns.
    model.update_data(R, WD, QStringLiteral("inbound"));
    CsvExportOptions split;
    split.split_station = true;
    const QList<QStringList> empty = rows(split);
    // Seven attribute rows come above the stations, eight station rows follow, then the linked
    // trains and the note. Index 7 is therefore the first station row, and inbound it is 深沢, the
    // far end of the route.
    EXPECT_EQ(empty.size(), 7 + 8 + 2);
    EXPECT_EQ(empty[0], (QStringList{"列車番号", ""}));
    EXPECT_EQ(empty[7], (QStringList{"深沢", "発"}));
    for (const QStringList& row : empty)
        EXPECT_EQ(row.size(), 2);
}

TEST_F(Export, OnlyTrainsInServiceWhenAsked) {
    // Changed after SetUp without another update_data: the export has to see the type as it is
    // now.
    project.train_types[QStringLiteral("rapid")].is_in_service = false;
    CsvExportOptions o;
    o.all_trains = false;
    EXPECT_EQ(rows(o)[0],
              (QStringList{"列車番号", "101M"})); // t2 has no type, t3 is not in service
}

TEST(ExportTime, CellTexts) {
    struct Case {
        const char* stored;
        bool seconds, over24;
        const char* cell;
    };
    // Without `over24` the hour wraps at 24, so 25 becomes 01 and 24 becomes 00; with it even 101
    // stays. Seconds are cut off, not rounded: 09:05:59 gives 09:05. Single digits are padded,
    // while an empty text and "abc", which is no time, come back unchanged.
    const Case cases[] = {
        {"25:10:30", false, true, "25:10"},
        {"25:10:30", false, false, "01:10"},
        {"25:10:30", true, false, "01:10:30"},
        {"24:30:00", false, true, "24:30"},
        {"24:30:00", false, false, "00:30"},
        {"09:05:59", false, true, "09:05"},
        {"101:00:00", true, true, "101:00:00"},
        {"9:5:0", false, true, "09:05"},
        {"", false, true, ""},
        {"10:00", false, true, "10:00"},
        {"abc", true, false, "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_export_time(QString::fromLatin1(c.stored), c.seconds, c.over24),
                  QString::fromLatin1(c.cell))
            << c.stored;
}

TEST_F(Export, DestinationsThroughSubsequentTrains) {
    Route& r = project.routes[R];
    auto& wd = r.trains_by_diagram[WD].outbound_trains;
    const auto link = [](const QString& id) {
        SubsequentTrainLink l;
        l.route_id = QStringLiteral("r");
        l.train_id = id;
        return l;
    };
    // Looks both halves of the train up again on each call, so the link changes made between the
    // checks below take effect.
    const auto resolve = [&](const char* id) {
        const QString key = QString::fromLatin1(id);
        return resolve_destination_for_export(&wd[key], &r.outbound_trains[key], project, WD);
    };
    // Chain c1 -> c2 -> ... -> c6 without destinations: five links followed, the sixth's
    // terminal station wins; a seventh would not be reached.
    const char* stations[] = {"A", "B", "C", "D", "E", "F", "A"};
    // c6 stops at F and c7 at A, so following one link too many would give 青山 instead of 深沢. The
    // segment stays s1 even for E and F, which lie on s2: the station id alone supplies the name.
    for (int i = 1; i <= 7; ++i) {
        const QString id = QStringLiteral("c%1").arg(i);
        grid_fixture::add_train(project, id,
                                {grid_fixture::stop(csv_fixture::S1, stations[i - 1], std::nullopt,
                                                    QStringLiteral("12:00:00"))});
        if (i > 1)
            wd[QStringLiteral("c%1").arg(i - 1)].subsequent_trains << link(id);
    }
    EXPECT_EQ(resolve("c1"), "深沢");
    // A division: two links to trains ending at 青山 and 坂下, joined in link order.
    wd[QStringLiteral("t2")].subsequent_trains = {link("c1"), link("c2")};
    // Cuts the chain built above. Otherwise c1 and c2 would lead on to later trains instead of
    // ending at their own stations.
    wd[QStringLiteral("c1")].subsequent_trains.clear();
    wd[QStringLiteral("c2")].subsequent_trains.clear();
    EXPECT_EQ(resolve("t2"), "青山/坂下");
    // An own destination wins; a link to nothing falls back to the terminal station.
    wd[QStringLiteral("c2")].destination = QStringLiteral("臨時");
    EXPECT_EQ(resolve("t2"), "青山/臨時");
    // Neither id belongs to a train, so t2's own last stop, C, decides.
    wd[QStringLiteral("t2")].subsequent_trains = {link("gone"), link("gone2")};
    EXPECT_EQ(resolve("t2"), "千歳");
}

TEST_F(Export, Refusals) {
    // Never given a grid by update_data; the next call passes no model at all. Both must end in
    // the same warning before any dialog opens.
    TimetableModel nothing(&project);
    export_timetable_to_csv(nullptr, &nothing);
    export_timetable_to_csv(nullptr, nullptr);
    ASSERT_EQ(prompts_.calls.size(), 2);
    for (const PromptCall& c : prompts_.calls) {
        EXPECT_EQ(c.kind, "warning");
        EXPECT_EQ(c.title, "警告");
        EXPECT_EQ(c.text, "エクスポート対象の時刻表が表示されていません");
    }

    // Cancelling the file or the options dialog does nothing and says nothing.
    prompts_.calls.clear();
    // No save answer is queued and no timer is set, so nothing would close an options dialog here:
    // the command has to stop at the file dialog.
    export_timetable_to_csv(nullptr, &model);
    const QString path = dir_.filePath("never.csv");
    run_command(path, [](ExportCsvSettingsDialog*) { return false; });
    // Both counts are two, so the save dialogs are the only prompts and neither cancellation
    // showed a message.
    EXPECT_EQ(prompts_.of_kind("save").size(), 2);
    EXPECT_EQ(prompts_.calls.size(), 2);
    EXPECT_FALSE(QFile::exists(path));
}

// A name typed without ".csv" gets it, as Save As completes its own names; any other
// extension stays part of the name.
TEST_F(Export, NameWithoutTheExtensionGetsIt) {
    // The extension is recognised in either case, so "upper.CSV" is kept as typed.
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"plain", "plain.csv"},
                 {"dotted.csv", "dotted.csv"},
                 {"upper.CSV", "upper.CSV"},
                 {"notes.txt", "notes.txt.csv"},
                 {"時刻表", "時刻表.csv"}};
    for (const auto& c : cases) {
        run_command(dir_.filePath(QString::fromUtf8(c.typed)),
                    [](ExportCsvSettingsDialog*) { return true; });
        // QFile gives size 0 for a file that does not exist, so this also checks that the
        // completed name was written.
        EXPECT_EQ(QFile(dir_.filePath(QString::fromUtf8(c.written))).size(),
                  fixture_bytes("csv_export_default.csv").size())
            << c.written;
    }
    // One file per case, so nothing was left behind under the typed name.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), qsizetype(std::size(cases)));
    EXPECT_TRUE(prompts_.of_kind("question").isEmpty());

    // The completed name was not asked about by the file dialog: overwriting it is asked here.
    const QString kept = dir_.filePath("plain.csv");
    {
        // The inner block closes the file, so its four bytes are on disk before the command looks
        // at it.
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    prompts_.calls.clear();
    // Assigned, not appended, so no answer from the runs above is left in the queue.
    prompts_.save_answers = {{dir_.filePath("plain"), QString()}};
    prompts_.question_answers = {QMessageBox::No};
    export_timetable_to_csv(nullptr, &model);
    ASSERT_EQ(prompts_.of_kind("question").size(), 1);
    EXPECT_EQ(prompts_.texts({"question"}),
              QStringList{"確認|「plain.csv」は既に存在します。\n上書きしますか？"});
    EXPECT_EQ(prompts_.calls.size(), 2); // no options dialog, no message
    EXPECT_EQ(QFile(kept).size(), 4);
    prompts_.question_answers = {QMessageBox::Yes};
    // The same name with Yes: the four bytes are replaced by the full export.
    run_command(dir_.filePath("plain"), [](ExportCsvSettingsDialog*) { return true; });
    EXPECT_EQ(QFile(kept).size(), fixture_bytes("csv_export_default.csv").size());
}

TEST_F(Export, FailedWriteIsReportedAndLeavesNoFile) {
    // A folder cannot be replaced by the file.
    QDir(dir_.path()).mkdir("taken.csv");
    run_command(dir_.filePath("taken.csv"), [](ExportCsvSettingsDialog*) { return true; });
    ASSERT_EQ(prompts_.of_kind("critical").size(), 1);
    const PromptCall c = prompts_.of_kind("critical")[0];
    EXPECT_EQ(c.title, "エラー");
    // Just the fixed opening is compared; the cause after the line break is left open.
    EXPECT_TRUE(c.text.startsWith("CSVエクスポート中にエラーが発生しました:\n"))
        << c.text.toStdString();
    EXPECT_TRUE(prompts_.of_kind("information").isEmpty());
    EXPECT_TRUE(QFileInfo(dir_.filePath("taken.csv")).isDir());

    // The grid's route gone: the same box, and no file.
    prompts_.calls.clear();
    // The model still shows the erased route's grid, so the outcome is the error box and not the
    // warning for a grid that is not shown.
    project.routes.erase(R);
    const QString path = dir_.filePath("out.csv");
    run_command(path, [](ExportCsvSettingsDialog*) { return true; });
    ASSERT_EQ(prompts_.of_kind("critical").size(), 1);
    EXPECT_EQ(prompts_.of_kind("critical")[0].text,
              "CSVエクスポート中にエラーが発生しました:\n運行系統が見つかりません。");
    EXPECT_FALSE(QFile::exists(path));
}
