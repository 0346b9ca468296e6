/*
 * Runs the CSV import command for the shown grid. It asks for a file and settings, passes a
 * request to import_csv_into while a busy dialog is up, and then reports the outcome. Only a
 * completed import refreshes the grid, calls on_imported and returns true; a refusal, a cancel, an
 * error or a file without usable data returns false.
 */
#include "csv_import_command.h"

#include "csv_dialogs.h"

#include "common/prompts.h"
#include "core/csv/csv_import.h"
#include "timetable/grid/model.h"

#include <QApplication>
#include <QProgressDialog>

#include <memory>

namespace tramola {

namespace {

// Takes the import target from the grid itself rather than from the names shown in the dialog. The
// encoding is not part of the request; it is passed to import_csv_into separately.
CsvImportRequest request_for(const TimetableModel& grid, const CsvImportChoice& choice) {
    CsvImportRequest request;
    request.route_id = grid.route_id;
    request.diagram_id = grid.diagram_id;
    request.direction = grid.direction;
    request.delete_existing = choice.delete_existing;
    request.skip_duplicate_numbers = choice.skip_duplicate_numbers;
    request.positions = grid.full_stop_configs;
    return request;
}

std::unique_ptr<QProgressDialog> show_busy_dialog(QWidget* window) {
    // A range of 0 to 0 makes the bar a busy indicator without a percentage. The caller's
    // unique_ptr deletes the dialog on every way out, which also detaches it from its parent
    // window.
    auto busy = std::make_unique<QProgressDialog>(
        QStringLiteral("CSVからデータをインポートしています..."), QString(), 0, 0, window);
    busy->setWindowTitle(QStringLiteral("インポート中"));
    busy->setCancelButton(nullptr);
    busy->setWindowModality(Qt::WindowModal);
    busy->setMinimumDuration(0);
    busy->show();
    // The import runs on this same thread, so pending events are processed now to let the dialog
    // paint before the work starts.
    QCoreApplication::processEvents();
    return busy;
}

} // namespace

bool import_timetable_from_csv(QWidget* window, TimetableModel* shown_grid,
                               const QString& route_name, const QString& diagram_name,
                               const std::function<void()>& on_imported) {
    if (!shown_grid || shown_grid->route_id.isEmpty() || shown_grid->diagram_id.isEmpty()) {
        prompts().warning(window, QStringLiteral("警告"),
                          QStringLiteral("インポート先の時刻表が表示されていません"));
        return false;
    }
    const QString path =
        prompts().open_file_name(window, QStringLiteral("時刻表をCSVからインポート"), QString(),
                                 QStringLiteral("CSVファイル (*.csv)"));
    if (path.isEmpty())
        return false;
    ImportCsvSettingsDialog dialog(route_name, diagram_name,
                                   direction_label(is_inbound(shown_grid->direction)), window);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const CsvImportChoice choice = dialog.choice();

    std::unique_ptr<QProgressDialog> busy = show_busy_dialog(window);
    CsvImportResult result;
    try {
        // The callback lets the import process events while it works, which keeps the busy dialog
        // drawn.
        result = import_csv_into(*shown_grid->project, request_for(*shown_grid, choice), path,
                                 choice.encoding, [] { QCoreApplication::processEvents(); });
    } catch (const std::exception& error) {
        const QString description = QString::fromUtf8(error.what());
        qWarning().noquote() << "CSV import failed:" << description;
        // Each outcome closes the busy dialog before opening its message box, so the two are not
        // on screen together.
        busy->close();
        prompts().critical(window, QStringLiteral("エラー"),
                           QStringLiteral("CSVインポート中にエラーが発生しました:\n") +
                               description);
        return false;
    }
    if (result.outcome == CsvImportOutcome::EmptyFile) {
        busy->close();
        prompts().warning(window, QStringLiteral("警告"), QStringLiteral("CSVファイルが空です。"));
        return false;
    }
    if (result.outcome == CsvImportOutcome::NoTrainData) {
        busy->close();
        prompts().information(window, QStringLiteral("情報"),
                              QStringLiteral("インポートする列車データが見つかりませんでした。"));
        return false;
    }

    // The grid is refreshed first, so on_imported runs against the new trains. The callback may be
    // empty.
    shown_grid->refresh();
    if (on_imported)
        on_imported();
    busy->close();
    prompts().information(window, QStringLiteral("情報"),
                          QStringLiteral("CSVインポートが完了しました。"));
    return true;
}

} // namespace tramola
