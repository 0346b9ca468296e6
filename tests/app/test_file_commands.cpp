/*
 * Drives the window's file commands (new, open, save, save as, close, recent projects and
 * properties) and checks the files written, the title, the modified mark and the stored settings.
 * Answers are placed in prompts_ before a command runs, and the command's questions and error
 * boxes are read back from prompts_.calls afterwards. That record grows through a test, so counts
 * are cumulative unless the test clears it. Small helpers look at the first bytes of a file to
 * tell the compressed form from the plain one.
 */
#include "app_test_support.h"
#include "core/history_manager.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>

using namespace tramola;
using namespace tramola::testing;

namespace {

const QString kCompressed = QStringLiteral("Tramolaプロジェクトファイル (*.trmd)");
const QString kPlain = QStringLiteral("非圧縮Tramolaプロジェクトファイル (*.tramola)");

// Gives at most `bytes` bytes, fewer for a short file and none when the file cannot be opened. A
// missing file therefore counts as neither gzip nor indented.
QByteArray file_head(const QString& path, int bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(bytes);
}

// Compares with the two bytes that start every gzip stream; the explicit length keeps the
// comparison to exactly those two.
bool is_gzip(const QString& path) {
    return file_head(path, 2) == QByteArray("\x1f\x8b", 2);
}
// An opening brace, a line break and four spaces make the six bytes read, so compact JSON does not
// match.
bool is_indented(const QString& path) {
    return file_head(path, 6) == QByteArray("{\n    ");
}

// Returns the actions in menu order. An empty history still gives one entry, the disabled
// placeholder text.
QList<QAction*> recent_entries(const MainWindow& window) {
    return window.recent_files_menu()->actions();
}

} // namespace

TEST_F(WindowTest, SaveAsNamesByFilterAndWritesTheMatchingForm) {
    struct Case {
        const char* typed;
        bool compressed_filter;
        const char* written;
        bool gzip;
    };
    // A known extension decides the form whatever the filter says, in any letter case, and stays
    // as typed: "plan.TrMd" with the plain filter is still compressed. Any other name gets the
    // filter's extension appended, so "plan.json" becomes "plan.json.trmd" or "plan.json.tramola".
    const Case cases[] = {
        {"plan", true, "plan.trmd", true},
        {"plan", false, "plan.tramola", false},
        {"plan.TRAMOLA", true, "plan.TRAMOLA", false},
        {"plan.TrMd", false, "plan.TrMd", true},
        {"plan.json", true, "plan.json.trmd", true},
        {"plan.json", false, "plan.json.tramola", false},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps files of earlier cases from causing an overwrite
        // question.
        QTemporaryDir folder;
        auto window = start_window(fixture("shell_plan.tramola"));
        window->set_modified(true);
        const QString typed = folder.filePath(QString::fromUtf8(c.typed));
        prompts_.save_answers = {{typed, c.compressed_filter ? kCompressed : kPlain}};
        window->_on_save_as_project();

        const QString written = folder.filePath(QString::fromUtf8(c.written));
        ASSERT_TRUE(QFileInfo::exists(written)) << c.written;
        EXPECT_EQ(is_gzip(written), c.gzip) << c.written;
        EXPECT_EQ(is_indented(written), !c.gzip) << c.written;
        EXPECT_EQ(window->filepath, written);
        EXPECT_FALSE(window->is_modified);
        EXPECT_EQ(window->windowTitle(), "湊川鉄道" + kTitleSuffix);
        // value(0) gives an empty string for an empty list, so a missing entry fails the
        // comparison instead of stopping the program.
        EXPECT_EQ(window->app_settings.load_recent_files().value(0), written);
        EXPECT_EQ(recent_entries(*window).value(0)->toolTip(), written);
    }
    // The calls of all six cases are still recorded; the first one stands for the title and
    // filters.
    const PromptCall dialog = prompts_.of_kind("save").value(0);
    EXPECT_EQ(dialog.title, "名前を付けて保存");
    EXPECT_EQ(dialog.text, kCompressed + ";;" + kPlain);
}

TEST_F(WindowTest, SaveAsAsksBeforeOverwritingANameItCompleted) {
    auto window = start_window(fixture("shell_plan.tramola"));
    const QString existing = dir_.filePath(QStringLiteral("plan.trmd"));
    {
        // The inner scope closes the file, so "keep" is on disk before Save As looks at it.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    window->set_modified(true);
    // The typed name "plan" does not exist, but the completed "plan.trmd" does. The file dialog
    // could not have asked about that one, so the window has to.
    prompts_.save_answers = {{dir_.filePath(QStringLiteral("plan")), kCompressed}};
    prompts_.question_answers = {QMessageBox::No};
    window->_on_save_as_project();
    ASSERT_EQ(prompts_.of_kind("question").size(), 1);
    EXPECT_EQ(prompts_.of_kind("question")[0].title, "確認");
    EXPECT_EQ(prompts_.of_kind("question")[0].default_button, QMessageBox::No);
    // After No, both the old content and the modified mark must be untouched.
    EXPECT_EQ(file_head(existing, 10), "keep");
    EXPECT_TRUE(window->is_modified);

    prompts_.save_answers = {{dir_.filePath(QStringLiteral("plan")), kCompressed}};
    prompts_.question_answers = {QMessageBox::Yes};
    window->_on_save_as_project();
    EXPECT_TRUE(is_gzip(existing));
    EXPECT_FALSE(window->is_modified);

    // a name typed with its extension was asked about by the file dialog itself
    prompts_.calls.clear();
    prompts_.save_answers = {{existing, kCompressed}};
    window->_on_save_as_project();
    EXPECT_TRUE(prompts_.of_kind("question").isEmpty());
}

TEST_F(WindowTest, FailedSaveKeepsTheMarkAndTheWindowOpen) {
    auto window = start_window(fixture("shell_plan.tramola"));
    window->show();
    window->set_modified(true);
    // The parent folders do not exist, so the file cannot be created.
    const QString unwritable = dir_.filePath(QStringLiteral("no/such/folder/plan.trmd"));
    prompts_.save_answers = {{unwritable, kCompressed}};
    window->_on_save_as_project();
    ASSERT_EQ(prompts_.of_kind("critical").size(), 1);
    const PromptCall box = prompts_.of_kind("critical")[0];
    EXPECT_EQ(box.title, "保存エラー");
    EXPECT_TRUE(box.text.startsWith("プロジェクトの保存中にエラーが発生しました:\n"));
    // Longer than the fixed first line means that some error detail follows it.
    EXPECT_GT(box.text.size(),
              QStringLiteral("プロジェクトの保存中にエラーが発生しました:\n").size());
    EXPECT_EQ(window->windowTitle(), "湊川鉄道*" + kTitleSuffix);
    EXPECT_EQ(window->filepath, fixture("shell_plan.tramola"));

    // closing asks again; Save fails again and the window stays open
    window->filepath = unwritable;
    // Save now writes straight to the stored path, which is the unwritable one, without a file
    // dialog.
    prompts_.question_answers = {QMessageBox::Save};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // Includes the box from the first attempt, so two means exactly one new failure.
    EXPECT_EQ(prompts_.of_kind("critical").size(), 2);
    // Geometry is stored only by a close that goes through; this one was stopped by the failed
    // save.
    EXPECT_TRUE(window->app_settings.load_window_geometry().isEmpty());
}

TEST_F(WindowTest, CloseQuestionAnswers) {
    struct Case {
        QMessageBox::StandardButton answer;
        bool closes;
        bool written;
    };
    // Escape has to behave like Cancel: the window stays and the file is not written.
    const Case cases[] = {
        {QMessageBox::Save, true, true},
        {QMessageBox::Discard, true, false},
        {QMessageBox::Cancel, false, false},
        {QMessageBox::Escape, false, false},
    };
    for (const Case& c : cases) {
        // Without this, geometry stored by the Save case would still be there when the Cancel case
        // expects none.
        clear_settings();
        prompts_.calls.clear();
        // Each case works on a copy because Save overwrites the file it was opened from.
        const QString path = copy_fixture("shell_plan.tramola");
        auto window = start_window(path);
        window->show();
        // Set directly on the project, so the flag has to be raised by hand on the next line. The
        // name serves as a marker to look for in the file.
        window->project.metadata.railroad_name = QStringLiteral("保存済み");
        window->set_modified(true);
        prompts_.question_answers = {c.answer};
        EXPECT_EQ(window->close(), c.closes) << c.answer;

        ASSERT_EQ(prompts_.of_kind("question").size(), 1);
        const PromptCall question = prompts_.of_kind("question")[0];
        EXPECT_EQ(question.title, "プロジェクトを保存しますか？");
        EXPECT_EQ(question.text, "Tramolaを閉じる前に現在のプロジェクトへの変更を保存しますか？");
        EXPECT_EQ(question.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        EXPECT_EQ(question.default_button, QMessageBox::Save);
        // Reads the file back from disk: the marker name is found only if the close really saved.
        EXPECT_EQ(load_project(path).metadata.railroad_name == "保存済み", c.written) << c.answer;
        EXPECT_EQ(!window->app_settings.load_window_geometry().isEmpty(), c.closes) << c.answer;
    }

    // unmodified: no question; a new project's Save runs Save As, and cancelling it keeps
    // the window open
    prompts_.calls.clear();
    auto clean = start_window(fixture("shell_plan.tramola"));
    clean->show();
    EXPECT_TRUE(clean->close());
    EXPECT_TRUE(prompts_.of_kind("question").isEmpty());

    // This window has no path, and no save answer is given, which acts as a cancelled file dialog.
    auto fresh = start_window();
    fresh->show();
    fresh->set_modified(true);
    prompts_.question_answers = {QMessageBox::Save};
    EXPECT_FALSE(fresh->close());
    EXPECT_EQ(prompts_.of_kind("save").size(), 1);
}

TEST_F(WindowTest, GeometryIsRestoredAtStart) {
    {
        // The inner scope ends the first window before the next one starts, so the size can only
        // come from the settings stored by close().
        auto window = start_window();
        window->show();
        window->resize(1100, 720);
        EXPECT_TRUE(window->close());
    }
    auto window = start_window();
    EXPECT_EQ(window->size(), QSize(1100, 720));
    clear_settings();
    // With the settings cleared, the default size applies.
    EXPECT_EQ(start_window()->size(), QSize(960, 640));
}

TEST_F(WindowTest, OpenLoadsHereOnlyIntoAnUntouchedNewWindow) {
    const QString plan = fixture("shell_plan.tramola");
    auto window = start_window();
    prompts_.open_answers = {plan};
    window->_on_open_project();
    EXPECT_EQ(prompts_.of_kind("open").value(0).title, "プロジェクトを開く");
    EXPECT_EQ(prompts_.of_kind("open").value(0).text,
              "Tramolaプロジェクトファイル (*.tramola *.trmd)");
    EXPECT_TRUE(prompts_.started_instances.isEmpty());
    EXPECT_EQ(window->filepath, plan);
    EXPECT_EQ(window->windowTitle(), "湊川鉄道" + kTitleSuffix);
    EXPECT_EQ(window->sidebar()->route_list()->currentRow(), 0);
    EXPECT_EQ(window->right_stack()->currentIndex(), 0);
    EXPECT_EQ(window->app_settings.load_recent_files(), QStringList({plan}));
    EXPECT_EQ(recent_entries(*window).value(0)->text(), "&1 shell_plan.tramola");

    // with a path, or with changes: a new instance gets the absolute path
    const QString previous_dir = QDir::currentPath();
    // The answer is a relative path, so it resolves only from the fixture folder. The working
    // directory belongs to the whole process and is put back before the first ASSERT can leave the
    // test.
    QDir::setCurrent(QStringLiteral(TRAMOLA_FIXTURES));
    prompts_.open_answers = {QStringLiteral("shell_unnamed.tramola")};
    window->_on_open_project();
    QDir::setCurrent(previous_dir);
    ASSERT_EQ(prompts_.started_instances.size(), 1);
    ASSERT_EQ(prompts_.started_instances[0].size(), 1);
    // The argument must be absolute, because a new process need not share this working directory.
    // Canonical paths are compared so that a different spelling of the same file still matches.
    const QFileInfo started(prompts_.started_instances[0][0]);
    EXPECT_TRUE(started.isAbsolute());
    EXPECT_EQ(started.canonicalFilePath(),
              QFileInfo(fixture("shell_unnamed.tramola")).canonicalFilePath());
    EXPECT_EQ(window->filepath, plan);

    auto changed = start_window();
    changed->set_modified(true);
    prompts_.open_answers = {plan};
    prompts_.start_succeeds = false;
    changed->_on_open_project();
    // The failed start is recorded too, so this is the second attempt.
    EXPECT_EQ(prompts_.started_instances.size(), 2);
    ASSERT_EQ(prompts_.of_kind("critical").size(), 1); // the start failure is reported
    EXPECT_EQ(prompts_.of_kind("critical")[0].title, "エラー");
    // When the start fails, the project is not loaded here instead, which would replace the
    // unsaved changes.
    EXPECT_FALSE(changed->filepath.has_value());

    prompts_.start_succeeds = true;
    changed->_on_new_project();
    // New passes no arguments, so the other instance is started without a file.
    EXPECT_EQ(prompts_.started_instances.last(), QStringList());
}

TEST_F(WindowTest, LoadIntoWindowClearsHistoryAndFailuresChangeNothing) {
    auto window = start_window(fixture("shell_unnamed.tramola"));
    window->set_modified(true);
    // Gives undo something to act on; otherwise the checks that history is kept or cleared would
    // prove nothing.
    window->history_manager->push_events({std::make_shared<NoopEvent>()});
    ASSERT_TRUE(window->undo_action()->isEnabled());

    // An unreadable file and an absent one must end in the same kind of box, and in exactly one
    // prompt.
    for (const char* bad : {"shell_broken.tramola", "shell_missing.tramola"}) {
        prompts_.calls.clear();
        window->_load_project_in_current_window(fixture(bad));
        ASSERT_EQ(prompts_.calls.size(), 1) << bad;
        EXPECT_EQ(prompts_.calls[0].parent, window.get());
        EXPECT_EQ(prompts_.calls[0].title, "エラー");
        EXPECT_TRUE(prompts_.calls[0].text.startsWith(
            "プロジェクトファイルの読み込み中にエラーが発生しました:\n"));
        EXPECT_TRUE(prompts_.calls[0].text.endsWith("\nファイルが破損している可能性があります。"));
    }
    prompts_.calls.clear();
    // A newer schema has its own text, without the hint about a damaged file.
    window->_load_project_in_current_window(fixture("shell_newer.tramola"));
    ASSERT_EQ(prompts_.calls.size(), 1);
    EXPECT_EQ(prompts_.calls[0].text, SchemaVersionError::box_text());
    // Checked after all three failures: path, mark and history are those from before the first
    // attempt.
    EXPECT_EQ(window->filepath, fixture("shell_unnamed.tramola"));
    EXPECT_TRUE(window->is_modified);
    EXPECT_TRUE(window->undo_action()->isEnabled());

    window->_load_project_in_current_window(fixture("shell_plan.tramola"));
    EXPECT_FALSE(window->is_modified);
    EXPECT_FALSE(window->undo_action()->isEnabled());
    EXPECT_FALSE(window->history_manager->can_undo());
    EXPECT_EQ(window->sidebar()->diagram_list()->count(), 2);
}

TEST_F(WindowTest, RecentProjectsMenu) {
    auto window = start_window();
    ASSERT_EQ(recent_entries(*window).size(), 1);
    EXPECT_EQ(recent_entries(*window)[0]->text(), "最近開いたプロジェクトはありません");
    EXPECT_FALSE(recent_entries(*window)[0]->isEnabled());

    // The latest addition comes first, so the plan is "&1" and the unnamed project "&2".
    window->app_settings.add_recent_file(fixture("shell_unnamed.tramola"));
    window->app_settings.add_recent_file(fixture("shell_plan.tramola"));
    // Changing the stored list does not touch the menu; it is rebuilt only on request.
    window->_update_recent_files_menu();
    ASSERT_EQ(recent_entries(*window).size(), 2);
    EXPECT_EQ(recent_entries(*window)[1]->text(), "&2 shell_unnamed.tramola");
    EXPECT_EQ(recent_entries(*window)[1]->data().toString(), fixture("shell_unnamed.tramola"));

    // modified: a new instance; unmodified: loaded here, even over another file
    window->set_modified(true);
    recent_entries(*window)[0]->trigger();
    EXPECT_EQ(prompts_.started_instances, QList<QStringList>({{fixture("shell_plan.tramola")}}));
    window->set_modified(false);
    // The entries are fetched again for each trigger because loading reorders them. Opening the
    // plan leaves it first, so [1] is still the unnamed project, which then moves to "&1".
    recent_entries(*window)[0]->trigger();
    EXPECT_EQ(window->filepath, fixture("shell_plan.tramola"));
    recent_entries(*window)[1]->trigger();
    EXPECT_EQ(window->filepath, fixture("shell_unnamed.tramola"));
    EXPECT_EQ(recent_entries(*window)[0]->text(), "&1 shell_unnamed.tramola");
}

TEST_F(WindowTest, SaveClearsTheMarkAndUpdatesOnlyTheStoredList) {
    const QString path = copy_fixture("shell_plan.tramola");
    auto window = start_window(path);
    window->set_modified(true);
    EXPECT_EQ(window->windowTitle(), "湊川鉄道*" + kTitleSuffix);
    window->_on_save_project();
    EXPECT_FALSE(window->is_modified);
    EXPECT_EQ(window->windowTitle(), "湊川鉄道" + kTitleSuffix);
    // The save stores the path, yet the menu still shows its placeholder: saving does not rebuild
    // it.
    EXPECT_EQ(window->app_settings.load_recent_files(), QStringList({path}));
    EXPECT_EQ(recent_entries(*window)[0]->text(), "最近開いたプロジェクトはありません");
    EXPECT_TRUE(is_indented(path));
}

TEST_F(WindowTest, AcceptedPropertiesMarkModifiedAndRetitle) {
    auto window = start_window(fixture("shell_plan.tramola"));
    window->set_modified(true);
    // Queued before the command, which blocks while its dialog is open.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>();
        // Selecting the old name first makes the typed text replace it rather than add to it.
        name->selectAll();
        type_text(name, QStringLiteral("新線"));
        dialog->accept();
    });
    window->_on_project_properties();
    EXPECT_EQ(window->project.metadata.railroad_name, "新線");
    EXPECT_EQ(window->windowTitle(), "新線*" + kTitleSuffix);

    // accepted without a change: still marked; cancelled: not
    window->set_modified(false);
    QTimer::singleShot(0,
                       [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->accept(); });
    window->_on_project_properties();
    // Accepting counts as a change even when the fields are the same, since the mark was cleared
    // just before.
    EXPECT_TRUE(window->is_modified);
    window->set_modified(false);
    QTimer::singleShot(0,
                       [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
    window->_on_project_properties();
    EXPECT_FALSE(window->is_modified);
}
