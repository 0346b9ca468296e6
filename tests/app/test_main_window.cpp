/*
 * Tests the main window from the outside: start-up paths, title, sidebar, tabs, undo and saved
 * options. Each test builds its window with start_window, acts through the window's own actions
 * and widgets, and then reads the widgets and the project behind them. Message boxes go to the
 * fixture's prompts_, which records them for later checks. LoggingEvent lets the undo test see
 * which events were replayed and in what order, since it writes its trace into the project itself.
 */
#include "app_test_support.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

using namespace tramola;
using namespace tramola::testing;

namespace {

// An event that logs its replay into the project's description, and can fail its check.
class LoggingEvent : public HistoryEvent {
public:
    // With `fails` set, both validate calls throw; undo() and redo() themselves do not fail.
    LoggingEvent(QString name, bool fails) : name_(std::move(name)), fails_(fails) {}
    void validate_undo(TramolaProject&) override { check(); }
    void validate_redo(TramolaProject&) override { check(); }
    void undo(TramolaProject& project) override { log(project, QStringLiteral("undo ")); }
    void redo(TramolaProject& project) override { log(project, QStringLiteral("redo ")); }

private:
    // The exception's text is what the undo test later expects to read in the warning box.
    void check() const {
        if (fails_)
            throw HistoryExecutionError(QStringLiteral("運行系統が削除されています"));
    }
    // Appends, so the description keeps the order of replays: undoing and then redoing "a" leaves
    // "undo a;redo a;". A project without a description starts from an empty one.
    void log(TramolaProject& project, const QString& what) const {
        project.metadata.description =
            project.metadata.description.value_or(QString()) + what + name_ + QLatin1Char(';');
    }
    QString name_;
    bool fails_;
};

} // namespace

TEST_F(WindowTest, StartupPathRules) {
    // args[0] is the program name and args[1] the path; anything after that is ignored, as the
    // third case shows.
    struct Case {
        QStringList args;
        bool loaded;
        QString box_text; // empty: no box
    };
    const QString broken_text = QStringLiteral("このファイルは破損しています");
    const Case cases[] = {
        {{"tramola"}, false, {}},
        {{"tramola", ""}, false, {}},
        {{"tramola", fixture("shell_plan.tramola"), "ignored"}, true, {}},
        {{"tramola", fixture("shell_missing.tramola")}, false, broken_text},
        {{"tramola", fixture("shell_broken.tramola")}, false, broken_text},
        {{"tramola", fixture("shell_newer.tramola")}, false, SchemaVersionError::box_text()},
    };
    for (const Case& c : cases) {
        // Boxes from the case before are dropped, so the count of one below belongs to this case.
        prompts_.calls.clear();
        const StartupProject start = load_startup_project(c.args);
        const QString label = c.args.join(QLatin1Char(' '));
        EXPECT_EQ(start.filepath.has_value(), c.loaded) << label.toStdString();
        // A project that was not loaded has no routes, so a failed load must not leave part of the
        // file behind.
        EXPECT_EQ(start.project.routes.empty(), !c.loaded) << label.toStdString();
        if (c.box_text.isEmpty()) {
            EXPECT_TRUE(prompts_.calls.isEmpty()) << label.toStdString();
            continue;
        }
        // Stops the test before calls[0] is read from an empty list.
        ASSERT_EQ(prompts_.calls.size(), 1) << label.toStdString();
        EXPECT_EQ(prompts_.calls[0].kind, "critical");
        // No window exists yet at this stage, so the box has no parent.
        EXPECT_EQ(prompts_.calls[0].parent, nullptr);
        EXPECT_EQ(prompts_.calls[0].title, "エラー");
        EXPECT_EQ(prompts_.calls[0].text, c.box_text);
    }
}

TEST_F(WindowTest, StartupPathRelativeToTheWorkingFolderIsKeptAbsolute) {
    // The working folder belongs to the whole process, so it is put back right after the window
    // has started; later tests would otherwise run in another folder.
    const QString previous_dir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(TRAMOLA_FIXTURES));
    auto window = start_window(QStringLiteral("shell_plan.tramola"));
    QDir::setCurrent(previous_dir);
    ASSERT_TRUE(window->filepath.has_value());
    EXPECT_TRUE(QFileInfo(*window->filepath).isAbsolute());
    // Canonical paths resolve links and "..", so two spellings of the same file compare equal.
    EXPECT_EQ(QFileInfo(*window->filepath).canonicalFilePath(),
              QFileInfo(fixture("shell_plan.tramola")).canonicalFilePath());

    // a Save from another working folder writes that file and lists it usably
    const QString copy = copy_fixture("shell_plan.tramola", QStringLiteral("relative.tramola"));
    // The window starts in the copy's folder and saves after the process has left it. A path kept
    // relative would then point into the wrong folder.
    QDir::setCurrent(QFileInfo(copy).absolutePath());
    auto saved = start_window(QStringLiteral("relative.tramola"));
    QDir::setCurrent(previous_dir);
    saved->set_modified(true);
    saved->_on_save_project();
    EXPECT_FALSE(saved->is_modified);
    EXPECT_EQ(saved->app_settings.load_recent_files(),
              QStringList({QFileInfo(copy).absoluteFilePath()}));
}

TEST_F(WindowTest, EmptyStartShowsPlaceholderAndDefaultTitle) {
    auto window = start_window();
    EXPECT_EQ(window->windowTitle(), "路線系統名未設定" + kTitleSuffix);
    // Page 1 of the right stack is the placeholder and page 0 the timetable.
    EXPECT_EQ(window->right_stack()->currentIndex(), 1);
    EXPECT_EQ(window->sidebar()->route_list()->count(), 0);
    EXPECT_EQ(window->sidebar()->diagram_list()->count(), 0);
    EXPECT_FALSE(window->undo_action()->isEnabled());
    EXPECT_FALSE(window->redo_action()->isEnabled());
    EXPECT_FALSE(window->search_bar()->undo_button()->isEnabled());
    EXPECT_FALSE(window->search_bar()->next_button()->isEnabled());
    EXPECT_FALSE(window->_current_grid_target().route_id.has_value());

    window->set_modified(true);
    EXPECT_EQ(window->windowTitle(), "路線系統名未設定*" + kTitleSuffix);

    // The hint wraps: it does not hold the window as wide as its one line.
    auto* hint = qobject_cast<QLabel*>(window->placeholder_page());
    ASSERT_NE(hint, nullptr);
    window->show();
    QCoreApplication::processEvents();
    // The width the hint would need without wrapping, used as the yardstick for the checks below.
    const int one_line = hint->fontMetrics().horizontalAdvance(hint->text());
    EXPECT_LT(hint->minimumSizeHint().width(), one_line / 4);
    // Squeezes the window to its smallest width; the hint must then be narrower than its text and
    // at least two lines high.
    window->resize(window->minimumSizeHint().width(), 480);
    QCoreApplication::processEvents();
    EXPECT_LT(hint->width(), one_line);
    EXPECT_GE(hint->heightForWidth(hint->width()), 2 * hint->fontMetrics().lineSpacing());
}

TEST_F(WindowTest, ProjectStartFillsSidebarAndSelectsFirstEntries) {
    // The first route, the first diagram and the outbound direction are selected without any
    // click, and together they form the grid's target.
    auto window = start_window(fixture("shell_plan.tramola"));
    EXPECT_EQ(window->windowTitle(), "湊川鉄道" + kTitleSuffix);
    EXPECT_EQ(list_texts(window->sidebar()->route_list()), QStringList({"本線", "支線"}));
    EXPECT_EQ(list_texts(window->sidebar()->diagram_list()), QStringList({"平日", "休日"}));
    EXPECT_EQ(window->sidebar()->route_list()->currentRow(), 0);
    EXPECT_EQ(window->sidebar()->diagram_list()->currentRow(), 0);
    EXPECT_EQ(window->right_stack()->currentIndex(), 0);
    const GridTarget target = window->_current_grid_target();
    EXPECT_EQ(target.route_id, "main");
    EXPECT_EQ(target.diagram_id, "weekday");
    EXPECT_EQ(target.direction, "outbound");
    // the start-up path is not a recent project
    EXPECT_TRUE(window->app_settings.load_recent_files().isEmpty());

    // routes without diagrams: placeholder; no railroad name: the file's base name
    auto unnamed = start_window(fixture("shell_unnamed.tramola"));
    EXPECT_EQ(unnamed->right_stack()->currentIndex(), 1);
    EXPECT_EQ(unnamed->windowTitle(), "shell_unnamed.tramola" + kTitleSuffix);
}

TEST_F(WindowTest, TabsSwitchPagesRouteListAndDirection) {
    auto window = start_window(fixture("shell_plan.tramola"));
    struct Case {
        int tab;
        int content_page;
        bool route_list_enabled;
        const char* direction;
    };
    // The order matters: the tab bar starts on 0, and setting the current index again would signal
    // nothing, so tab 0 is tested last, as a return from tab 3. Tabs 0 and 1 share content page 0
    // and differ in direction.
    const Case cases[] = {
        {1, 0, true, "inbound"},
        {2, 1, true, "outbound"},
        {3, 2, false, "outbound"},
        {0, 0, true, "outbound"},
    };
    for (const Case& c : cases) {
        window->direction_tab_bar()->setCurrentIndex(c.tab);
        EXPECT_EQ(window->timetable_content_stack()->currentIndex(), c.content_page) << c.tab;
        EXPECT_EQ(window->sidebar()->route_list()->isEnabled(), c.route_list_enabled) << c.tab;
        EXPECT_EQ(window->_current_grid_target().direction, c.direction) << c.tab;
    }
    // the current route is still used while the list is disabled
    window->direction_tab_bar()->setCurrentIndex(3);
    // A disabled list refuses the user's clicks but still takes a row set from code.
    window->sidebar()->route_list()->setCurrentRow(1);
    EXPECT_EQ(window->_current_grid_target().route_id, "branch");
}

TEST_F(WindowTest, ReorderingSidebarRewritesOrderAndMarksModified) {
    auto window = start_window(fixture("shell_plan.tramola"));
    // Moves row 1 in front of row 0, so main, branch becomes branch, main.
    ASSERT_TRUE(
        window->sidebar()->route_list()->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0));
    EXPECT_EQ(window->project.routes_order, QStringList({"branch", "main"}));
    EXPECT_EQ(window->windowTitle(), "湊川鉄道*" + kTitleSuffix);

    // The last argument is the row to insert before, counted before the move. With two rows, 2
    // means the end; 1 would leave row 0 where it is, and Qt refuses such a move.
    ASSERT_TRUE(
        window->sidebar()->diagram_list()->model()->moveRow(QModelIndex(), 0, QModelIndex(), 2));
    EXPECT_EQ(window->project.diagrams_order, QStringList({"holiday", "weekday"}));
}

TEST_F(WindowTest, UndoAndRedoMarkModifiedAndReportFailures) {
    auto window = start_window(fixture("shell_plan.tramola"));
    window->project.metadata.description = QString();
    // The list passed to push_events is one undo step, however many events it holds.
    window->history_manager->push_events({std::make_shared<LoggingEvent>("a", false)});
    EXPECT_TRUE(window->undo_action()->isEnabled());
    EXPECT_TRUE(window->search_bar()->undo_button()->isEnabled());
    EXPECT_FALSE(window->redo_action()->isEnabled());

    window->undo_action()->trigger();
    EXPECT_EQ(window->project.metadata.description, "undo a;");
    EXPECT_TRUE(window->is_modified);
    EXPECT_TRUE(window->redo_action()->isEnabled());
    EXPECT_FALSE(window->search_bar()->undo_button()->isEnabled());
    // Cleared so that the mark seen after the redo comes from the redo and not from the undo
    // before it.
    window->set_modified(false);
    window->search_bar()->redo_button()->click();
    EXPECT_EQ(window->project.metadata.description, "undo a;redo a;");
    EXPECT_TRUE(window->is_modified);

    // a failed check before anything was replayed: warning box, nothing marked
    window->set_modified(false);
    // The check of "b" throws before its undo() runs, so the project stays untouched.
    window->history_manager->push_events({std::make_shared<LoggingEvent>("b", true)});
    window->_on_undo();
    ASSERT_EQ(prompts_.of_kind("warning").size(), 1);
    EXPECT_EQ(prompts_.of_kind("warning")[0].title, "エラー");
    EXPECT_EQ(prompts_.of_kind("warning")[0].text, "運行系統が削除されています");
    EXPECT_EQ(prompts_.of_kind("warning")[0].parent, window.get());
    EXPECT_FALSE(window->is_modified);
    // The step that failed is not offered for another undo.
    EXPECT_FALSE(window->undo_action()->isEnabled());

    // a step that failed part-way has changed the project: it is marked modified
    window->history_manager->push_events(
        {std::make_shared<LoggingEvent>("c", true), std::make_shared<LoggingEvent>("d", false)});
    // Events of a step are undone last to first, each checked just before its turn: "d" passes and
    // logs "undo d;", then the check of "c" throws. The project has changed by then, although the
    // step did not finish.
    window->_on_undo();
    EXPECT_TRUE(window->project.metadata.description->endsWith("undo d;"));
    EXPECT_TRUE(window->is_modified);
    EXPECT_EQ(window->windowTitle(), "湊川鉄道*" + kTitleSuffix);
}

TEST_F(WindowTest, EditOptionsPersistForLaterWindows) {
    {
        // This window is gone before the next one starts, so the options can reach the later
        // window through the settings alone.
        auto window = start_window();
        EXPECT_FALSE(window->auto_fill_action()->isChecked());
        EXPECT_FALSE(window->adjust_later_action()->isChecked());
        // The setting is written as soon as the action is triggered, and the other option keeps
        // its value.
        window->auto_fill_action()->trigger();
        EXPECT_TRUE(window->app_settings.load_auto_fill_enabled());
        EXPECT_FALSE(window->app_settings.load_adjust_later_enabled());
    }
    auto later = start_window();
    EXPECT_TRUE(later->auto_fill_action()->isChecked());
    // Triggering toggles: adjust-later goes from off to on and auto-fill from on to off, so both
    // directions are covered.
    later->adjust_later_action()->trigger();
    later->auto_fill_action()->trigger();
    EXPECT_TRUE(later->app_settings.load_adjust_later_enabled());
    EXPECT_FALSE(later->app_settings.load_auto_fill_enabled());
}
