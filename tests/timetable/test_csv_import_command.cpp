// The import command: its refusals, options dialog, messages and all-or-nothing run, and a
// file exported from one route imported into an empty one.
#include "csv_fixture.h"
#include "widget_test_support.h"

#include "core/history_manager.h"
#include "qt_print.h"
#include "timetable/csv/csv_dialogs.h"
#include "timetable/csv/csv_export.h"
#include "timetable/csv/csv_import_command.h"
#include "timetable/grid/model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tramola;
using namespace tramola::testing;

namespace {

const QString WD = QStringLiteral("wd");
const QString HD = QStringLiteral("hd");
const QString OUT = QStringLiteral("outbound");

class NoopEvent : public HistoryEvent {
public:
    void undo(TramolaProject&) override {}
    void redo(TramolaProject&) override {}
};

class ImportCommand : public ::testing::Test {
protected:
    TramolaProject project = csv_fixture::make_project();
    HistoryManager history;
    TimetableModel model{&project, &history};
    FakePrompts prompts_;
    QTemporaryDir dir_;
    int imported_calls = 0;

    void SetUp() override {
        // An empty route "e" over the same segments as "r".
        Route e = project.routes[QStringLiteral("r")];
        e.route_id = QStringLiteral("e");
        e.route_name = QStringLiteral("支線");
        e.outbound_trains.clear();
        e.inbound_trains.clear();
        e.trains_by_diagram.clear();
        project.routes.insert({e.route_id, e});
        project.routes_order << e.route_id;
        model.update_data(QStringLiteral("e"), WD, OUT);
    }

    QString write(const QByteArray& bytes) {
        const QString path = dir_.filePath(QStringLiteral("in%1.csv").arg(++files_));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Runs the command on `path` with the options dialog set up by `options` and accepted.
    bool run(const QString& path,
             const std::function<void(ImportCsvSettingsDialog*)>& options = {}) {
        prompts_.open_answers.push_back(path);
        QTimer::singleShot(0, [options] {
            auto* d = qobject_cast<ImportCsvSettingsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            if (options)
                options(d);
            d->accept();
        });
        return import_timetable_from_csv(nullptr, &model, QStringLiteral("支線"),
                                         QStringLiteral("平日"), [this] { ++imported_calls; });
    }

    QStringList saved_ids(const QString& route, const QString& diagram) {
        QStringList out;
        const Route* r = project.route(route);
        const RouteDiagramTrains* c = r ? r->container(diagram) : nullptr;
        if (c)
            for (const QString& id : c->order(OUT))
                if (const DiagramTrain* t = r->diagram_train(diagram, OUT, id); t && t->to_be_saved)
                    out << id;
        return out;
    }

private:
    int files_ = 0;
};

QString render(const QList<Stop>& stops) {
    QStringList out;
    for (const Stop& s : stops)
        out << s.station_id + "@" + s.segment_id + " " + s.arrival_time.value_or("-") + "/" +
                   s.departure_time.value_or("-") + (s.stop_type == 0 ? "?" : "");
    return out.join(", ");
}

} // namespace

TEST_F(ImportCommand, OptionsDialog) {
    ImportCsvSettingsDialog d(QStringLiteral("本線"), QStringLiteral("平日"),
                              QStringLiteral("上り"));
    EXPECT_EQ(d.windowTitle(), "インポートオプション");
    EXPECT_EQ(d.size(), QSize(420, 280));
    EXPECT_EQ(d.lbl_target_info()->text(), "本線 / 平日 上り");
    EXPECT_EQ(d.lbl_target_info()->font().pixelSize(), 16);
    EXPECT_EQ(d.lbl_target_info()->indent(), 10);
    ASSERT_EQ(d.combo_encoding()->count(), 2);
    EXPECT_EQ(d.combo_encoding()->currentText(), "UTF-8");
    EXPECT_EQ(d.combo_encoding()->itemText(1), "Shift-JIS");
    EXPECT_EQ(d.chk_delete_existing()->text(), "既存の列車を全て削除してからインポート");
    EXPECT_EQ(d.chk_skip_duplicate_number()->text(), "既存の列車と列車番号が重複する列車を除外");

    d.chk_skip_duplicate_number()->setChecked(true);
    d.chk_delete_existing()->setChecked(true);
    EXPECT_FALSE(d.chk_skip_duplicate_number()->isEnabled());
    EXPECT_TRUE(d.chk_skip_duplicate_number()->isChecked()); // keeps its tick
    EXPECT_FALSE(d.choice().skip_duplicate_numbers);
    d.chk_delete_existing()->setChecked(false);
    EXPECT_TRUE(d.chk_skip_duplicate_number()->isEnabled());
    EXPECT_TRUE(d.choice().skip_duplicate_numbers);
    d.combo_encoding()->setCurrentIndex(1);
    EXPECT_EQ(d.choice().encoding, CsvEncoding::ShiftJis);
}

TEST_F(ImportCommand, Refusals) {
    TimetableModel nothing(&project);
    EXPECT_FALSE(import_timetable_from_csv(nullptr, &nothing, "", ""));
    EXPECT_FALSE(import_timetable_from_csv(nullptr, nullptr, "", ""));
    ASSERT_EQ(prompts_.calls.size(), 2);
    EXPECT_EQ(prompts_.calls[0].title, "警告");
    EXPECT_EQ(prompts_.calls[0].text, "インポート先の時刻表が表示されていません");

    prompts_.calls.clear();
    EXPECT_FALSE(import_timetable_from_csv(nullptr, &model, "", "")); // file dialog cancelled
    ASSERT_EQ(prompts_.calls.size(), 1);
    EXPECT_EQ(prompts_.calls[0].kind, "open");
    EXPECT_EQ(prompts_.calls[0].title, "時刻表をCSVからインポート");
    EXPECT_EQ(prompts_.calls[0].text, "CSVファイル (*.csv)");

    prompts_.calls.clear();
    prompts_.open_answers.push_back(write("列番,1\n"));
    QTimer::singleShot(0,
                       [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
    EXPECT_FALSE(import_timetable_from_csv(nullptr, &model, "", ""));
    EXPECT_EQ(prompts_.calls.size(), 1);
    EXPECT_TRUE(saved_ids("e", WD).isEmpty());
}

TEST_F(ImportCommand, EveryOtherEndLeavesTheProjectAsItWas) {
    struct Case {
        QByteArray bytes;
        bool shift_jis;
        const char* kind;
        const char* title;
        const char* text; // the start of the message
    };
    const Case cases[] = {
        {QByteArray(), false, "warning", "警告", "CSVファイルが空です。"},
        {QByteArray("\xEF\xBB\xBF"), false, "warning", "警告", "CSVファイルが空です。"},
        {QByteArray("\n\n\r\n"), false, "information", "情報",
         "インポートする列車データが見つかりませんでした。"},
        {QByteArray("\x97\xf1\x94\xd4,1\n"), false, "critical", "エラー",
         "CSVインポート中にエラーが発生しました:\nファイルの 1 バイト目が UTF-8 として"},
        {QByteArray("\x87\x40,1\n"), true, "critical", "エラー",
         "CSVインポート中にエラーが発生しました:\nファイルの 1 バイト目が Shift-JIS として"},
        {QByteArray("列番,\"1\n青山,10:00\n"), false, "critical", "エラー",
         "CSVインポート中にエラーが発生しました:\n1 行目で始まる引用符が閉じられていません。"},
        {QByteArray("x,1\0\n", 5), false, "critical", "エラー",
         "CSVインポート中にエラーが発生しました:\n1 行目に NUL 文字があります。"},
    };
    history.push_events({std::make_shared<NoopEvent>()});
    const Json before = project.to_dict();
    for (const Case& c : cases) {
        prompts_.calls.clear();
        EXPECT_FALSE(run(write(c.bytes), [&](ImportCsvSettingsDialog* d) {
            d->combo_encoding()->setCurrentIndex(c.shift_jis ? 1 : 0);
        })) << c.text;
        ASSERT_EQ(prompts_.calls.size(), 2) << c.text;
        EXPECT_EQ(prompts_.calls[1].kind, c.kind) << c.text;
        EXPECT_EQ(prompts_.calls[1].title, c.title) << c.text;
        EXPECT_TRUE(prompts_.calls[1].text.startsWith(QString::fromUtf8(c.text)))
            << prompts_.calls[1].text.toStdString();
        EXPECT_EQ(project.to_dict(), before) << c.text;
    }
    EXPECT_EQ(imported_calls, 0);
    EXPECT_EQ(history.undo_stack().size(), 1u);
}

TEST_F(ImportCommand, ImportsIntoTheGridAndLeavesTheHistoryAlone) {
    history.push_events({std::make_shared<NoopEvent>()});
    EXPECT_TRUE(run(write("列番,1,2\n青山,10:00,11:00\n千歳,10:10,11:10\n")));
    EXPECT_EQ(imported_calls, 1);
    ASSERT_EQ(prompts_.calls.size(), 2);
    EXPECT_EQ(prompts_.calls[1].kind, "information");
    EXPECT_EQ(prompts_.calls[1].title, "情報");
    EXPECT_EQ(prompts_.calls[1].text, "CSVインポートが完了しました。");
    EXPECT_EQ(model.columnCount(), 2 + TimetableModel::PLACEHOLDER_COUNT);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "2");
    EXPECT_EQ(model.data(model.index(grid_fixture::ROW_C, 0)).toString(), "10:10");
    EXPECT_EQ(history.undo_stack().size(), 1u);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(w) && w->isVisible()); // the busy dialog
}

// What an export of route r's grid brings back when imported into the empty route e.
TEST_F(ImportCommand, ExportThenImportIntoAnEmptyRoute) {
    TimetableModel source(&project);
    source.update_data(QStringLiteral("r"), WD, OUT);
    const QString path = dir_.filePath("roundtrip.csv");
    write_export_file(path, build_export_rows(source, CsvExportOptions()));
    ASSERT_TRUE(run(path));

    const QStringList ids = saved_ids("e", WD);
    ASSERT_EQ(ids.size(), 3);
    Route& e = project.routes[QStringLiteral("e")];
    const auto m = [&](int i) -> MasterTrain& { return e.outbound_trains[ids[i]]; };
    const auto d = [&](int i, const QString& diagram = WD) -> DiagramTrain& {
        return *e.diagram_train(diagram, OUT, ids[i]);
    };

    // Back as they were: numbers, timed stops, car count, named number, diagrams, the
    // operation in the grid's diagram, destinations and notes as written.
    EXPECT_EQ(m(0).train_number, "101M");
    EXPECT_EQ(m(1).train_number, "");
    EXPECT_EQ(m(2).train_number, "103");
    EXPECT_EQ(d(0).car_count, 6);
    EXPECT_EQ(m(0).named_train_number, 12);
    EXPECT_EQ(m(0)._diagram_ids, (QStringList{WD, HD}));
    EXPECT_EQ(m(1)._diagram_ids, QStringList{WD});
    EXPECT_EQ(m(2)._diagram_ids, QStringList{WD});
    ASSERT_EQ(d(0).operations.size(), 1);
    EXPECT_EQ(d(0).operations[0].operation_id, QString("op4"));
    EXPECT_EQ(d(2).destination, QString("とても長い行き先の名前です"));
    EXPECT_EQ(m(2).note, "注意, \"引用\"");
    EXPECT_EQ(m(0).train_type_id, QString("local")); // by its short name 普
    EXPECT_EQ(render(m(2).stops), "D@s2 -/23:50:00, E@s2 24:10:00/24:10:00, F@s2 24:30:00/-");

    // Not back, by rule:
    // - the passing time at 千歳 was written "|10:10", which reads as no time: the stop is gone;
    EXPECT_EQ(render(m(0).stops),
              "A@s1 -/10:00:00, B@s1 10:05:00/10:06:00, D@s1 10:20:00/-, D@s2 -/10:22:00, "
              "E@s2 10:30:00/10:30:00, F@s2 10:40:00/-");
    // - times are written without seconds;
    EXPECT_EQ(render(m(1).stops), "A@s1 -/11:00:00, C@s1 11:15:00/11:15:00");
    // - a type with a nickname is written "快速 はやて", which names no type: a new one;
    const TrainType* made = project.train_type(*m(2).train_type_id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->train_type_name, "快速 はやて");
    // - a train without a type gets the default type 普通;
    EXPECT_EQ(m(1).train_type_id, QString("local"));
    // - resolved destinations come back as the trains' own destinations;
    EXPECT_EQ(d(0).destination, QString("とても長い行き先の名前です"));
    EXPECT_EQ(d(1).destination, QString("千歳"));
    // - line feeds of notes were written as blanks;
    EXPECT_EQ(m(0).note, "一行目 二行目");
    // - the operation text applies to every diagram of the train: A1 is made in hd too;
    ASSERT_EQ(d(0, HD).operations.size(), 1);
    EXPECT_EQ(
        project.diagrams[HD].operations[*d(0, HD).operations[0].operation_id].operation_number,
        "A1");
    // - links are looked for in every route: the 103 of route r departs at the same time as
    //   the new one and comes first in route order, so it wins;
    ASSERT_EQ(d(0).subsequent_trains.size(), 1);
    EXPECT_EQ(d(0).subsequent_trains[0].route_id, "r");
    EXPECT_EQ(d(0).subsequent_trains[0].train_id, QString("t3"));
    // - a link whose train was never chosen is not written.
    EXPECT_TRUE(d(1).subsequent_trains.isEmpty());
}
