/*
 * Checks what AppSettings saves, loads and shares with other running instances, using a throwaway
 * store. main() points QSettings at a temporary directory before any test runs, and the fixture
 * empties that store before each test. Tests go around AppSettings with raw_store() to plant
 * values or to see which keys were written. For the multi-instance tests the binary starts itself
 * again with CHILD_FLAG; main() then hands over to run_instance(), which works through the
 * commands and prints lines for the parent to compare. Parent and child meet in one store because
 * the directory is passed on in an environment variable.
 */
#include "core/settings.h"
#include "core/version.h"
#include "qt_print.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace tramola;

namespace {

// The store of the test run lives in a temporary directory, never in the user's own.
QTemporaryDir* g_store_dir = nullptr;

// Writes raw values the way another store format, or an older program, would have.
QSettings raw_store() {
    // QSettings cannot be copied, so the object is built directly in the caller. It usually lives
    // for one statement only; QSettings objects on the same file within a process see each other's
    // changes at once, so a value set through one temporary is there for the next.
    return QSettings(QString::fromLatin1(ORGANIZATION_NAME), QString::fromLatin1(APP_NAME));
}

class Settings : public ::testing::Test {
protected:
    // Runs before each test, so checks on the exact content, such as those on allKeys(), do not
    // depend on test order or on what a failed test left behind.
    void SetUp() override { raw_store().clear(); }
};

// ---- another instance of the program ---------------------------------------------------

// This test binary, started again as "another instance": it runs the commands given on its
// command line against the same store and prints what they load, one line each.
const char CHILD_FLAG[] = "--settings-instance";
// main() sets this variable to the temporary directory. run_other_instance() gives QProcess no
// environment of its own, so the child inherits the variable and opens the same store.
const char STORE_ENV[] = "TRAMOLA_TEST_SETTINGS_STORE";

// Commands come in pairs of name and argument and run strictly in order on one AppSettings, so a
// "print" shows the store as it is at that point, before later pairs change it. A last name
// without an argument is ignored by the loop condition.
int run_instance(const QStringList& commands) {
    AppSettings settings;
    // The stream buffers its text and flushes it when destroyed, so the lines reach the parent on
    // either return below.
    QTextStream out(stdout);
    for (qsizetype i = 0; i + 1 < commands.size(); i += 2) {
        const QString& command = commands[i];
        const QString& arg = commands[i + 1];
        // Polls at most 10000 times with sleeps of 500 microseconds, so for at least 5 seconds.
        // After that the instance goes on with its next command even if the file never appeared.
        if (command == QLatin1String("wait-for")) {
            // Starts many instances at one moment: every one waits for this file.
            for (int n = 0; n < 10000 && !QFileInfo::exists(arg); ++n)
                QThread::usleep(500);
        } else if (command == QLatin1String("add-file")) {
            settings.add_recent_file(arg);
        } else if (command == QLatin1String("add-color")) {
            settings.add_recent_color(arg);
        } else if (command == QLatin1String("auto-fill")) {
            // Only the exact lower-case "true" switches the option on; other text saves false.
            settings.save_auto_fill_enabled(arg == QLatin1String("true"));
        } else if (command == QLatin1String("adjust-later")) {
            settings.save_adjust_later_enabled(arg == QLatin1String("true"));
        } else if (command == QLatin1String("timeline-width")) {
            settings.save_timeline_width_scale(arg);
        } else if (command == QLatin1String("diagram-width")) {
            settings.save_diagram_width_scale(arg);
        } else if (command == QLatin1String("diagram-height")) {
            settings.save_diagram_height_scale(arg);
        } else if (command == QLatin1String("print")) {
            // The bools go out as digits, so auto fill on and adjust later off print "10". An
            // empty list prints an empty line, which run_other_instance() drops from its result.
            // An unknown argument prints nothing and is not an error.
            if (arg == QLatin1String("files"))
                out << settings.load_recent_files().join(QLatin1Char('|')) << '\n';
            else if (arg == QLatin1String("colors"))
                out << settings.load_recent_colors().join(QLatin1Char('|')) << '\n';
            else if (arg == QLatin1String("options"))
                out << settings.load_auto_fill_enabled() << settings.load_adjust_later_enabled()
                    << '\n';
            else if (arg == QLatin1String("scales"))
                out << settings.load_timeline_width_scale() << ' '
                    << settings.load_diagram_width_scale() << ' '
                    << settings.load_diagram_height_scale() << '\n';
        } else {
            // An unknown command ends the instance with a code other than 0, so a mistyped command
            // fails the exit code check in run_other_instance() instead of passing unnoticed.
            return 3;
        }
    }
    return 0;
}

// The flag has to come first: main() looks for it in argv[1] and passes on what follows it.
QStringList instance_args(const QStringList& commands) {
    return QStringList{QString::fromLatin1(CHILD_FLAG)} + commands;
}

// Runs another instance to its end; its printed lines.
QStringList run_other_instance(const QStringList& commands) {
    // Blocks until the child has ended, so its writes are done before the caller looks at the
    // store. The checks are EXPECTs, so after a failure the caller still gets whatever was
    // printed, possibly an empty list.
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), instance_args(commands));
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // The child's error text is read only when this check fails, to show it in the message.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

// The other tests rely on this one's result: the fixture clears whatever store raw_store() opens,
// so that store has to lie inside the temporary directory.
TEST_F(Settings, StoreIsIsolated) {
    AppSettings settings;
    settings.add_recent_file(QStringLiteral("/x.tramola"));
    const QString file = raw_store().fileName();
    EXPECT_TRUE(QFileInfo(file).absoluteFilePath().startsWith(g_store_dir->path()))
        << file.toStdString();
}

// With no key present the lists and window data are empty, both options are off, and the three
// scales fall back to "standard".
TEST_F(Settings, EmptyStoreDefaults) {
    AppSettings settings;
    EXPECT_TRUE(settings.load_recent_files().isEmpty());
    EXPECT_TRUE(settings.load_recent_colors().isEmpty());
    EXPECT_FALSE(settings.load_auto_fill_enabled());
    EXPECT_FALSE(settings.load_adjust_later_enabled());
    EXPECT_EQ(settings.load_timeline_width_scale(), "standard");
    EXPECT_EQ(settings.load_diagram_width_scale(), "standard");
    EXPECT_EQ(settings.load_diagram_height_scale(), "standard");
    EXPECT_TRUE(settings.load_window_geometry().isEmpty());
    EXPECT_TRUE(settings.load_window_state().isEmpty());
}

// Runs the same steps on both lists through member pointers. Adding v0 to v9 gives v9 first and v0
// last; v3 moves to the front without growing the list; "new" pushes out v0; "V3" is a new entry
// beside "v3" and pushes out v1.
TEST_F(Settings, RecentListsMoveToFrontAndKeepTen) {
    struct Case {
        const char* key;
        void (AppSettings::*add)(const QString&);
        QStringList (AppSettings::*load)() const;
    };
    const Case cases[] = {
        {"recent_files/list", &AppSettings::add_recent_file, &AppSettings::load_recent_files},
        {"color_history/list", &AppSettings::add_recent_color, &AppSettings::load_recent_colors},
    };
    // The loop count and the expected sizes below are written out for ten entries. A changed
    // maximum stops the build here, where the reason is plain.
    static_assert(AppSettings::MAX_RECENT_FILES == 10 && AppSettings::MAX_RECENT_COLORS == 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // SetUp() runs once per test, not once per case, so each case empties the store itself.
        raw_store().clear();
        AppSettings settings;
        for (int i = 0; i < 10; ++i)
            (settings.*c.add)(QStringLiteral("v%1").arg(i));
        QStringList list = (settings.*c.load)();
        // An ASSERT, because first() and last() must not be called on an empty list.
        ASSERT_EQ(list.size(), 10);
        EXPECT_EQ(list.first(), "v9");
        EXPECT_EQ(list.last(), "v0");

        (settings.*c.add)(QStringLiteral("v3")); // already there: to the front, same length
        list = (settings.*c.load)();
        EXPECT_EQ(list.size(), 10);
        EXPECT_EQ(list.first(), "v3");
        EXPECT_EQ(list.count(QStringLiteral("v3")), 1);

        (settings.*c.add)(QStringLiteral("new")); // an eleventh: the oldest goes
        list = (settings.*c.load)();
        EXPECT_EQ(list.size(), 10);
        EXPECT_EQ(list.first(), "new");
        EXPECT_FALSE(list.contains(QStringLiteral("v0")));

        (settings.*c.add)(QStringLiteral("V3")); // compared exactly: letter case counts
        EXPECT_EQ((settings.*c.load)().mid(0, 3), (QStringList{"V3", "new", "v3"}));

        // Another AppSettings (another window or instance) reads what this one wrote.
        AppSettings other;
        EXPECT_EQ((other.*c.load)(), (settings.*c.load)());
    }
}

// A plain string under a list key has to load as a list with one entry; the INI format of
// QSettings also gives a one-entry list back as a string when it reads the file. The add at the
// end shows that such an entry is kept, behind the new one.
TEST_F(Settings, SingleTextReadsAsListOfOne) {
    raw_store().setValue(QStringLiteral("recent_files/list"), QStringLiteral("/one.tramola"));
    raw_store().setValue(QStringLiteral("color_history/list"), QStringLiteral("#112233"));
    AppSettings settings;
    EXPECT_EQ(settings.load_recent_files(), QStringList{"/one.tramola"});
    EXPECT_EQ(settings.load_recent_colors(), QStringList{"#112233"});
    settings.add_recent_color(QStringLiteral("#445566"));
    EXPECT_EQ(settings.load_recent_colors(), (QStringList{"#445566", "#112233"}));
}

// "true" in these letter cases and "1" switch an option on, and other text does not. The "yes" row
// matters: QVariant::toBool() would make it true, so the loads cannot rely on that conversion for
// strings. The numbers 2 and 0 give true and false.
TEST_F(Settings, OptionsFromStoredValues) {
    struct Case {
        QVariant stored;
        bool expected;
    };
    const Case cases[] = {
        {QStringLiteral("TRUE"), true},
        {QStringLiteral("True"), true},
        {QStringLiteral("1"), true},
        {QStringLiteral("yes"), false},
        {QStringLiteral("0"), false},
        {QStringLiteral("false"), false},
        {true, true},
        {false, false},
        {2, true},
        {0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        raw_store().setValue(QStringLiteral("edit/auto_fill"), c.stored);
        raw_store().setValue(QStringLiteral("edit/adjust_later"), c.stored);
        AppSettings settings;
        EXPECT_EQ(settings.load_auto_fill_enabled(), c.expected);
        EXPECT_EQ(settings.load_adjust_later_enabled(), c.expected);
    }
}

// The two options always hold opposite values, so a mix-up of their keys would show, and both are
// then flipped to prove that true and false can each be overwritten. Loading through fresh
// AppSettings objects makes the values come from the store.
TEST_F(Settings, OptionsRoundTrip) {
    AppSettings settings;
    settings.save_auto_fill_enabled(true);
    settings.save_adjust_later_enabled(false);
    EXPECT_TRUE(AppSettings().load_auto_fill_enabled());
    EXPECT_FALSE(AppSettings().load_adjust_later_enabled());
    settings.save_auto_fill_enabled(false);
    settings.save_adjust_later_enabled(true);
    EXPECT_FALSE(AppSettings().load_auto_fill_enabled());
    EXPECT_TRUE(AppSettings().load_adjust_later_enabled());
}

// Three different values reveal a scale saved under another one's key. Neither saving nor loading
// checks the text, so users of these values have to cope with unknown ones.
TEST_F(Settings, ScaleKeysStoredAsGiven) {
    AppSettings settings;
    settings.save_timeline_width_scale(QStringLiteral("wide"));
    settings.save_diagram_width_scale(QStringLiteral("huge")); // unknown keys stay as they are
    settings.save_diagram_height_scale(QStringLiteral("narrow"));
    AppSettings other;
    EXPECT_EQ(other.load_timeline_width_scale(), "wide");
    EXPECT_EQ(other.load_diagram_width_scale(), "huge");
    EXPECT_EQ(other.load_diagram_height_scale(), "narrow");
    EXPECT_EQ(raw_store().value(QStringLiteral("diagram/width_scale")).toString(), "huge");
}

TEST_F(Settings, WindowSettingsUnderTheirKeys) {
    // The lengths are given because the data holds zero bytes. Without them QByteArray would stop
    // at the first zero, leaving four bytes of the geometry and none of the state.
    const QByteArray geometry("\x01\xd9\xd0\xcb\x00\x03", 6);
    const QByteArray state("\x00\x00\x00\xff", 4);
    AppSettings().save_window_settings(geometry, state);
    AppSettings settings;
    EXPECT_EQ(settings.load_window_geometry(), geometry);
    EXPECT_EQ(settings.load_window_state(), state);
    EXPECT_EQ(raw_store().value(QStringLiteral("main_window/geometry")).toByteArray(), geometry);
    EXPECT_EQ(raw_store().value(QStringLiteral("main_window/windowState")).toByteArray(), state);
}

// Every key under its own name: a value saved is found under the literal key, and a value
// stored under the literal key is what the load returns.
TEST_F(Settings, EveryValueUnderItsKey) {
    // std::function gives the rows one type although the saves take texts and bools and the loads
    // return lists, bools and texts; each load is turned into one string for comparison.
    struct Case {
        const char* key;
        std::function<void(AppSettings&)> save;
        std::function<QString(AppSettings&)> load;
        QVariant stored; // stored raw under the key, then loaded
        QString loaded;
    };
    auto text = [](bool b) { return b ? QStringLiteral("on") : QStringLiteral("off"); };
    const Case cases[] = {
        {"recent_files/list", [](AppSettings& s) { s.add_recent_file(QStringLiteral("/a")); },
         [](AppSettings& s) { return s.load_recent_files().join(','); }, QStringList{"/x", "/y"},
         "/x,/y"},
        {"color_history/list", [](AppSettings& s) { s.add_recent_color(QStringLiteral("#a")); },
         [](AppSettings& s) { return s.load_recent_colors().join(','); }, QStringList{"#1", "#2"},
         "#1,#2"},
        {"edit/auto_fill", [](AppSettings& s) { s.save_auto_fill_enabled(true); },
         [&](AppSettings& s) { return text(s.load_auto_fill_enabled()); }, true, "on"},
        {"edit/adjust_later", [](AppSettings& s) { s.save_adjust_later_enabled(true); },
         [&](AppSettings& s) { return text(s.load_adjust_later_enabled()); }, true, "on"},
        {"timeline/width_scale",
         [](AppSettings& s) { s.save_timeline_width_scale(QStringLiteral("wide")); },
         [](AppSettings& s) { return s.load_timeline_width_scale(); }, "narrow", "narrow"},
        {"diagram/width_scale",
         [](AppSettings& s) { s.save_diagram_width_scale(QStringLiteral("wide")); },
         [](AppSettings& s) { return s.load_diagram_width_scale(); }, "narrow", "narrow"},
        {"diagram/height_scale",
         [](AppSettings& s) { s.save_diagram_height_scale(QStringLiteral("wide")); },
         [](AppSettings& s) { return s.load_diagram_height_scale(); }, "narrow", "narrow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        raw_store().clear();
        AppSettings settings;
        c.save(settings);
        // Comparing the whole key list also proves that a save writes nothing besides its own key.
        EXPECT_EQ(raw_store().allKeys(), QStringList{key});
        raw_store().clear();
        // The object that just saved now has to load a value planted behind its back. In the list
        // and scale rows this differs from the saved one, so a remembered value would fail.
        raw_store().setValue(key, c.stored);
        EXPECT_EQ(c.load(settings), c.loaded);
    }
    // One call writes two keys here, which does not fit the table of single keys above.
    raw_store().clear();
    AppSettings().save_window_settings("g", "s");
    EXPECT_EQ(raw_store().allKeys(),
              (QStringList{"main_window/geometry", "main_window/windowState"}));
}

// A window keeps its AppSettings for its whole life; what another instance of the program
// wrote meanwhile is what its next load returns, and its next add keeps it.
TEST_F(Settings, ListsSharedWithAnotherInstance) {
    // "add" is the child's command name and "what" its argument to "print"; the member pointers do
    // the same work in this process.
    struct Case {
        const char* what;
        const char* add;
        void (AppSettings::*add_to)(const QString&);
        QStringList (AppSettings::*load)() const;
    };
    const Case cases[] = {
        {"files", "add-file", &AppSettings::add_recent_file, &AppSettings::load_recent_files},
        {"colors", "add-color", &AppSettings::add_recent_color, &AppSettings::load_recent_colors},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raw_store().clear();
        AppSettings window;
        (window.*c.add_to)(QStringLiteral("X"));
        // Open Y in another window, which is another instance; it sees X.
        EXPECT_EQ(run_other_instance({c.add, "Y", "print", c.what}), QStringList{"Y|X"});
        // The window itself added only X, so Y can come only from reading the store again.
        EXPECT_EQ((window.*c.load)(), (QStringList{"Y", "X"}));
        (window.*c.add_to)(QStringLiteral("X"));
        // If the add worked from the window's own earlier list, Y would be lost here; instead X
        // moves in front of it.
        EXPECT_EQ((window.*c.load)(), (QStringList{"X", "Y"}));
        EXPECT_EQ(run_other_instance({"print", c.what}), QStringList{"X|Y"});
    }
}

TEST_F(Settings, OptionsAndScalesSharedWithAnotherInstance) {
    AppSettings window;
    window.save_auto_fill_enabled(true);
    window.save_timeline_width_scale(QStringLiteral("narrow"));
    // The child prints first and changes afterwards, so its two lines show what the window saved,
    // with defaults for the rest. The checks that follow then see the child's later writes through
    // the window's older object.
    EXPECT_EQ(run_other_instance({"print", "options", "print", "scales", "adjust-later", "true",
                                  "auto-fill", "false", "diagram-width", "wide", "diagram-height",
                                  "slightly_wide", "timeline-width", "wide"}),
              (QStringList{"10", "narrow standard standard"}));
    EXPECT_FALSE(window.load_auto_fill_enabled());
    EXPECT_TRUE(window.load_adjust_later_enabled());
    EXPECT_EQ(window.load_timeline_width_scale(), "wide");
    EXPECT_EQ(window.load_diagram_width_scale(), "wide");
    EXPECT_EQ(window.load_diagram_height_scale(), "slightly_wide");
}

// Instances adding at the same moment: each add reads, changes and writes the list under a
// lock, so no instance writes back a list without another's entry.
TEST_F(Settings, InstancesAddingAtOnceLoseNothing) {
    const QString go = g_store_dir->filePath(QStringLiteral("go"));
    // The directory lasts for the whole run, so when tests are repeated a file left from the last
    // round would let the instances start without waiting.
    QFile::remove(go);
    // QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> instances;
    QStringList expected;
    // Five instances with two files each make ten paths, exactly MAX_RECENT_FILES. With more,
    // entries would drop off the end of the list and could not be told from lost ones.
    for (int i = 0; i < 5; ++i) {
        QStringList commands{"wait-for", go};
        for (int j = 0; j < 2; ++j) {
            const QString path = QStringLiteral("/plan-%1-%2.tramola").arg(i).arg(j);
            commands << QStringLiteral("add-file") << path;
            expected << path;
        }
        auto process = std::make_unique<QProcess>();
        process->start(QCoreApplication::applicationFilePath(), instance_args(commands));
        ASSERT_TRUE(process->waitForStarted(30000));
        instances.push_back(std::move(process));
    }
    QThread::msleep(300); // every instance is waiting by now
    QFile go_file(go);
    // Creating the file is the start signal; the instances test only that it exists, so it stays
    // empty.
    ASSERT_TRUE(go_file.open(QIODevice::WriteOnly));
    go_file.close();
    for (const auto& process : instances) {
        ASSERT_TRUE(process->waitForFinished(30000));
        EXPECT_EQ(process->exitCode(), 0);
    }
    QStringList stored = AppSettings().load_recent_files();
    EXPECT_EQ(stored.size(), 10) << stored.join(' ').toStdString();
    // The order in the list depends on which instance got its turn first, so both lists are sorted
    // and only their content is compared.
    stored.sort();
    expected.sort();
    EXPECT_EQ(stored, expected);
}

int main(int argc, char** argv) {
    // Before the application object exists, so that nothing ever reads the user's store.
    // Another instance started by a test uses the store of the test run.
    if (argc > 1 && qstrcmp(argv[1], CHILD_FLAG) == 0) {
        // setPath() affects only QSettings objects created later, so it comes before
        // run_instance() builds its AppSettings. Both formats are redirected, whichever one is
        // used.
        const QString store = qEnvironmentVariable(STORE_ENV);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store);
        QCoreApplication app(argc, argv);
        return run_instance(QCoreApplication::arguments().mid(2));
    }
    // Owned by main(), so the directory outlives all tests and is removed on return; g_store_dir
    // only borrows it.
    auto dir = std::make_unique<QTemporaryDir>();
    // Without a temporary directory the run ends here, before a test could clear some other store.
    if (!dir->isValid())
        return 2;
    g_store_dir = dir.get();
    // On Unix systems QSettings looks up the user's directory through this variable; child
    // processes inherit it as well.
    qputenv("XDG_CONFIG_HOME", dir->path().toLocal8Bit());
    qputenv(STORE_ENV, dir->path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir->path());
    // Needed before the tests run, because run_other_instance() asks QCoreApplication for the path
    // of this binary.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Reset before the directory object is destroyed, so the global does not point to a dead
    // object.
    g_store_dir = nullptr;
    return result;
}
