// The CSV commands of the File menu on a real window: export of the grid shown, import with
// the modified flag and refreshed pages, and the refusal away from the grid.
#include "app_test_support.h"

#include "timetable/csv/csv_dialogs.h"
#include "timetable/grid/model.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabBar>
#include <QTimer>

using namespace tramola;
using namespace tramola::testing;

namespace {

void accept_next_dialog(const std::function<void(QDialog*)>& setup = {}) {
    QTimer::singleShot(0, [setup] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (setup)
            setup(dialog);
        dialog->accept();
    });
}

} // namespace

TEST_F(WindowTest, CsvExportThenImportThroughTheMenu) {
    auto window = start_window(fixture("graph_small.tramola"));
    const QString path = dir_.filePath("grid.csv");
    prompts_.save_answers.push_back({path, QString()});
    accept_next_dialog();
    window->_on_export_csv();
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(prompts_.calls.last().text, "CSVエクスポートが完了しました。");
    EXPECT_FALSE(window->is_modified); // the export changes nothing

    // Imported again over the same trains, deleting them first.
    const int columns = window->timetable_model()->columnCount();
    const QString first_number =
        window->timetable_model()->data(window->timetable_model()->index(0, 0)).toString();
    window->history_manager->push_events({std::make_shared<NoopEvent>()});
    prompts_.open_answers.push_back(path);
    accept_next_dialog([](QDialog* d) {
        auto* options = qobject_cast<ImportCsvSettingsDialog*>(d);
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->lbl_target_info()->text(), "本線・港線直通 / 平日 下り");
        options->chk_delete_existing()->setChecked(true);
    });
    window->_on_import_csv();
    EXPECT_EQ(prompts_.calls.last().text, "CSVインポートが完了しました。");
    EXPECT_TRUE(window->is_modified);
    EXPECT_EQ(window->windowTitle(), "グラフ鉄道*" + kTitleSuffix);
    EXPECT_EQ(window->timetable_model()->columnCount(), columns);
    EXPECT_EQ(window->timetable_model()->data(window->timetable_model()->index(0, 0)).toString(),
              first_number);
    EXPECT_TRUE(window->history_manager->can_undo());

    // On the graph tab there is no grid to import into or export from.
    window->direction_tab_bar()->setCurrentIndex(2);
    prompts_.calls.clear();
    window->_on_import_csv();
    window->_on_export_csv();
    ASSERT_EQ(prompts_.calls.size(), 2);
    EXPECT_EQ(prompts_.calls[0].text, "インポート先の時刻表が表示されていません");
    EXPECT_EQ(prompts_.calls[1].text, "エクスポート対象の時刻表が表示されていません");
}
