// File commands, the modified flag, the title and closing.
#include "main_window.h"

#include "sidebar.h"

#include "timetable/csv/csv_export.h"
#include "timetable/csv/csv_import_command.h"
#include "timetable/grid/view.h"

#include "common/busy_work.h"
#include "common/prompts.h"
#include "core/version.h"
#include "dialogs/about.h"
#include "dialogs/project_meta.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>

namespace tramola {

namespace {

// Builds the menu bar and carries a project between disk and window. Loading and writing run under
// run_busy, and questions and errors go through prompts(). The commands share is_modified and
// filepath: a successful load or save sets the path and clears the flag, and closing or opening
// another project consults the flag first. Saving, closing and the CSV commands begin by
// committing an open grid editor, so timetable_view_ must exist before they run. A path joins the
// recent files only after its load or save has succeeded.
const char* const kOpenFilter = "Tramolaプロジェクトファイル (*.tramola *.trmd)";
const char* const kCompressedFilter = "Tramolaプロジェクトファイル (*.trmd)";
const char* const kPlainFilter = "非圧縮Tramolaプロジェクトファイル (*.tramola)";

QString error_description(const std::exception& error) {
    // The pointer form of dynamic_cast gives null for other exception types, which then fall back
    // to what(), read as UTF-8.
    if (const auto* project_error = dynamic_cast<const ProjectError*>(&error))
        return project_error->message();
    return QString::fromUtf8(error.what());
}

// The grid model while the grid is the page shown, else null.
TimetableModel* shown_grid(const MainWindow& window) {
    // Index 0 is RightPage::Timetable in the outer stack and ContentPage::Grid in the inner one.
    // With the graph shown the inner index is 1, so the caller gets null even though the model
    // still exists.
    if (!window.right_stack() || !window.timetable_content_stack() ||
        window.right_stack()->currentIndex() != 0 ||
        window.timetable_content_stack()->currentIndex() != 0)
        return nullptr;
    return window.timetable_model();
}

QString current_text(const QListWidget* list) {
    // A null list and a list without a current row both end as an empty string.
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    return item ? item->text() : QString();
}

} // namespace

// Needs history_manager to exist already, since the menu connects to its signal. The slot behind
// that signal also uses search_bar_, so the bar must be there before the first historyChanged
// arrives.
void MainWindow::_init_menu_bar() {
    QMenu* file_menu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file_menu->addAction(QStringLiteral("新規プロジェクト(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N),
                         this, &MainWindow::_on_new_project);
    file_menu->addAction(QStringLiteral("プロジェクトを開く(&O)"),
                         QKeySequence(Qt::CTRL | Qt::Key_O), this, &MainWindow::_on_open_project);
    file_menu->addSeparator();
    file_menu->addAction(QStringLiteral("上書き保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S), this,
                         &MainWindow::_on_save_project);
    file_menu->addAction(QStringLiteral("名前を付けて保存(&A)"),
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this,
                         &MainWindow::_on_save_as_project);
    file_menu->addAction(QStringLiteral("時刻表をCSVからインポート"), this,
                         &MainWindow::_on_import_csv);
    file_menu->addAction(QStringLiteral("時刻表をCSVにエクスポート"), this,
                         &MainWindow::_on_export_csv);
    file_menu->addSeparator();
    file_menu->addAction(QStringLiteral("プロジェクトのプロパティ"), this,
                         &MainWindow::_on_project_properties);
    file_menu->addSeparator();
    recent_files_menu_ = file_menu->addMenu(QStringLiteral("最近開いたプロジェクト(&R)"));
    // QMenu hides the tooltips of its actions by default, and the full path of a recent file is
    // shown only there.
    recent_files_menu_->setToolTipsVisible(true);
    _update_recent_files_menu();
    file_menu->addSeparator();
    file_menu->addAction(QStringLiteral("終了(&Q)"), QKeySequence(Qt::CTRL | Qt::Key_Q), this,
                         &MainWindow::close);

    QMenu* edit_menu = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    undo_action_ =
        edit_menu->addAction(QStringLiteral("元に戻す(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                             this, &MainWindow::_on_undo);
    // Stays disabled until _update_undo_redo_actions finds something to undo.
    undo_action_->setEnabled(false);
    redo_action_ =
        edit_menu->addAction(QStringLiteral("やり直し(&R)"), QKeySequence(Qt::CTRL | Qt::Key_Y),
                             this, &MainWindow::_on_redo);
    redo_action_->setEnabled(false);
    edit_menu->addSeparator();
    auto_fill_action_ = edit_menu->addAction(QStringLiteral("同じ種別の列車から時刻を補完"));
    auto_fill_action_->setCheckable(true);
    // setChecked does not emit triggered, so restoring the stored option neither applies it to the
    // grid nor saves it again.
    auto_fill_action_->setChecked(app_settings.load_auto_fill_enabled());
    connect(auto_fill_action_, &QAction::triggered, this, &MainWindow::_on_auto_fill_triggered);
    edit_menu->addSeparator();
    adjust_later_action_ =
        edit_menu->addAction(QStringLiteral("発着時刻の変更時に後の駅の発着時刻も増減"));
    adjust_later_action_->setCheckable(true);
    adjust_later_action_->setChecked(app_settings.load_adjust_later_enabled());
    connect(adjust_later_action_, &QAction::triggered, this,
            &MainWindow::_on_adjust_later_triggered);
    connect(history_manager, &HistoryManager::historyChanged, this,
            &MainWindow::_update_undo_redo_actions);

    QMenu* help_menu = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help_menu->addAction(QString::fromUtf8(APP_NAME) + QStringLiteral("について(&A)"), this,
                         &MainWindow::_on_about);
}

void MainWindow::set_modified(bool modified) {
    // With an unchanged flag the title is not rebuilt, so code that changes filepath or the
    // railroad name must call _update_window_title itself.
    if (is_modified == modified)
        return;
    is_modified = modified;
    _update_window_title();
}

void MainWindow::_update_window_title() {
    // The railroad name wins, then the file name, then a fixed text for a project with neither. A
    // modified, unnamed project stored as abc.trmd gives "abc.trmd* - ", followed by the
    // application name and version.
    QString name = project.metadata.railroad_name.value_or(QString());
    if (name.isEmpty())
        name = filepath ? QFileInfo(*filepath).fileName() : QStringLiteral("路線系統名未設定");
    setWindowTitle(name + (is_modified ? QStringLiteral("*") : QString()) + QStringLiteral(" - ") +
                   QString::fromUtf8(APP_NAME) + QStringLiteral(" v") +
                   QString::fromUtf8(APP_VERSION));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Comes before the flag is tested, because committing the cell can change the grid and so set
    // is_modified.
    timetable_view_->commit_open_editor();
    if (is_modified) {
        const QMessageBox::StandardButton answer = prompts().question(
            this, QStringLiteral("プロジェクトを保存しますか？"),
            QString::fromUtf8(APP_NAME) +
                QStringLiteral("を閉じる前に現在のプロジェクトへの変更を保存しますか？"),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        if (answer == QMessageBox::Save) {
            _on_save_project();
            // _on_save_project returns nothing, so the flag tells the outcome: still set means
            // that the save failed or its file dialog was cancelled, and the window must stay
            // open.
            if (is_modified) {
                event->ignore();
                return;
            }
        } else if (answer != QMessageBox::Discard) {
            event->ignore();
            return;
        }
    }
    // Reached only when the window really closes; a cancelled close stores nothing.
    _store_window_settings();
    event->accept();
}

void MainWindow::_store_window_settings() {
    app_settings.save_window_settings(saveGeometry(), saveState());
}

void MainWindow::_update_recent_files_menu() {
    // An entry may be the sender of the trigger that got us here (a load from the submenu,
    // which the menu still refers to afterwards): delete the old entries later.
    const QList<QAction*> old_entries = recent_files_menu_->actions();
    for (QAction* entry : old_entries) {
        recent_files_menu_->removeAction(entry);
        entry->deleteLater();
    }
    const QStringList paths = app_settings.load_recent_files();
    if (paths.isEmpty()) {
        // The disabled entry keeps the submenu from being empty and cannot be triggered.
        recent_files_menu_->addAction(QStringLiteral("最近開いたプロジェクトはありません"))
            ->setEnabled(false);
        return;
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        // an ampersand in a file name is text, not a mnemonic
        QString name = QFileInfo(path).fileName();
        // The first entry for a file named A&B.trmd gets the text "&1 A&&B.trmd", shown as "1
        // A&B.trmd" with 1 as its access key. The name is inserted by the last arg call, so a
        // percent marker inside it is not replaced.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action =
            recent_files_menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        action->setToolTip(path);
        action->setData(path);
        // The path is captured by value because the list it comes from is gone when the entry is
        // triggered.
        connect(action, &QAction::triggered, this, [this, path] { _open_recent_file(path); });
    }
}

void MainWindow::_open_recent_file(const QString& path) {
    // Unsaved changes keep this window's project in place, and the file opens in another instance.
    // The path is made absolute so that it does not depend on that instance's working directory.
    if (is_modified)
        _start_new_instance({QFileInfo(path).absoluteFilePath()});
    else
        _load_project_in_current_window(path);
}

void MainWindow::_start_new_instance(const QStringList& arguments) {
    if (!prompts().start_instance(arguments))
        prompts().critical(this, QStringLiteral("エラー"),
                           QStringLiteral("新しいウィンドウを起動できませんでした。"));
}

void MainWindow::_on_new_project() {
    // Without arguments the new instance gets no file to open, and this window's project is left
    // alone.
    _start_new_instance({});
}

void MainWindow::_on_open_project() {
    const QString path = prompts().open_file_name(this, QStringLiteral("プロジェクトを開く"),
                                                  QString(), QString::fromUtf8(kOpenFilter));
    if (path.isEmpty())
        return;
    // This window is reused only while it has neither a file nor changes. A saved, unmodified
    // project therefore stays open here and the chosen file goes to a new instance, whereas
    // _open_recent_file would replace it.
    if (!filepath && !is_modified)
        _load_project_in_current_window(path);
    else
        _start_new_instance({QFileInfo(path).absoluteFilePath()});
}

void MainWindow::_load_project_in_current_window(const QString& path) {
    // Loading fills a local project, so both error paths return with the current project, path and
    // history untouched.
    TramolaProject loaded;
    try {
        run_busy(this, [&] { loaded = load_project(path); });
    } catch (const SchemaVersionError&) {
        // A schema version error brings its own title and text, without the hint at a damaged file
        // given below.
        prompts().critical(nullptr, SchemaVersionError::box_title(),
                           SchemaVersionError::box_text());
        return;
    } catch (const std::exception& error) {
        prompts().critical(
            this, QStringLiteral("エラー"),
            QStringLiteral("プロジェクトファイルの読み込み中にエラーが発生しました:\n") +
                error_description(error) +
                QStringLiteral("\nファイルが破損している可能性があります。"));
        return;
    }

    project = std::move(loaded);
    // The recorded steps belong to the replaced project and must not be replayed on the new one.
    history_manager->clear();
    _on_project_replaced();
    filepath = path;
    set_modified(false);
    // Needed although set_modified comes just before: when the flag was already false that call
    // returns early, and the title would keep the old name.
    _update_window_title();
    // The lists are filled before their first entries are selected, and the refresh comes last
    // because its grid target is taken from the sidebar's current entries.
    _populate_route_list();
    _populate_diagram_list();
    _select_first_entries();
    _on_timetable_settings_changed();
    app_settings.add_recent_file(path);
    _update_recent_files_menu();
}

// Reports a failure to the user itself and returns false. It changes neither filepath nor the
// modified flag; the callers do that, and only after true.
bool MainWindow::_save_project_to_path(const QString& path) {
    try {
        // The copy is written while the window goes on painting.
        const TramolaProject copy = project;
        run_busy(this, [&] { copy.save_project(path); });
        return true;
    } catch (const std::exception& error) {
        prompts().critical(this, QStringLiteral("保存エラー"),
                           QStringLiteral("プロジェクトの保存中にエラーが発生しました:\n") +
                               error_description(error));
        return false;
    }
}

void MainWindow::_on_save_project() {
    timetable_view_->commit_open_editor();
    // A project that has never been stored has no path to overwrite, so the command becomes "save
    // as", which does its own bookkeeping.
    if (!filepath) {
        _on_save_as_project();
        return;
    }
    if (!_save_project_to_path(*filepath))
        return;
    app_settings.add_recent_file(*filepath);
    set_modified(false);
}

void MainWindow::_on_save_as_project() {
    timetable_view_->commit_open_editor();
    const QString compressed = QString::fromUtf8(kCompressedFilter);
    // Goes in as the preselected filter and comes back as the chosen one, which decides the
    // extension passed on below: .trmd for the compressed filter, .tramola otherwise.
    QString selected = compressed;
    QString path = prompts().save_file_name(
        this, QStringLiteral("名前を付けて保存"), QString(),
        compressed + QStringLiteral(";;") + QString::fromUtf8(kPlainFilter), &selected);
    if (path.isEmpty())
        return;

    path = with_extension(this, path, {QStringLiteral(".tramola"), QStringLiteral(".trmd")},
                          selected == compressed ? QStringLiteral(".trmd")
                                                 : QStringLiteral(".tramola"));
    // with_extension can also end the command by returning an empty path; nothing has been written
    // or changed by then.
    if (path.isEmpty())
        return;

    if (!_save_project_to_path(path))
        return;
    // Set only after the write succeeded, so a failed "save as" leaves the former file as the
    // target of the next save.
    filepath = path;
    set_modified(false);
    // Saving an unmodified project under another name leaves the flag unchanged, so the new file
    // name needs this explicit update.
    _update_window_title();
    app_settings.add_recent_file(path);
    _update_recent_files_menu();
}

// The CSV exchange reports its own refusals and results.
void MainWindow::_on_import_csv() {
    timetable_view_->commit_open_editor();
    // The model is null unless the grid is the page shown, and the names are empty when nothing is
    // selected.
    import_timetable_from_csv(this, shown_grid(*this), current_text(sidebar_->route_list()),
                              current_text(sidebar_->diagram_list()), [this] {
                                  // Passed as a callback, so the project is marked and the pages
                                  // re-read it only when the import calls back.
                                  set_modified(true);
                                  refresh_pages();
                              });
}

void MainWindow::_on_export_csv() {
    // Puts a cell still being edited into the model before the export reads it.
    timetable_view_->commit_open_editor();
    export_timetable_to_csv(this, shown_grid(*this));
}

void MainWindow::_on_project_properties() {
    ProjectPropertiesDialog dialog(this, project);
    // Leaving the dialog without accepting it does not mark the project modified.
    if (dialog.exec() != QDialog::Accepted)
        return;
    set_modified(true);
    // A changed railroad name shows at once, also when the flag was already set.
    _update_window_title();
}

void MainWindow::_on_about() {
    AboutDialog dialog(this);
    dialog.exec();
}

} // namespace tramola
