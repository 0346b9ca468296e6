#include "core/settings.h"
#include "core/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace tramola;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The store of the test run lives in a temporary directory, never in the user's own.
QTemporaryDir* g_store_dir = nullptr;

// Writes raw values the way another store format, or an older program, would have.
QSettings raw_store() {
    return QSettings(QString::fromLatin1(ORGANIZATION_NAME), QString::fromLatin1(APP_NAME));
}

class Settings : public ::testing::Test {
protected:
    void SetUp() override { raw_store().clear(); }
};

} // namespace

TEST_F(Settings, StoreIsIsolated) {
    AppSettings settings;
    settings.add_recent_file(QStringLiteral("/x.tramola"));
    const QString file = raw_store().fileName();
    EXPECT_TRUE(QFileInfo(file).absoluteFilePath().startsWith(g_store_dir->path()))
        << file.toStdString();
}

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
    static_assert(AppSettings::MAX_RECENT_FILES == 10 && AppSettings::MAX_RECENT_COLORS == 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        raw_store().clear();
        AppSettings settings;
        for (int i = 0; i < 10; ++i)
            (settings.*c.add)(QStringLiteral("v%1").arg(i));
        QStringList list = (settings.*c.load)();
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

TEST_F(Settings, SingleTextReadsAsListOfOne) {
    raw_store().setValue(QStringLiteral("recent_files/list"), QStringLiteral("/one.tramola"));
    raw_store().setValue(QStringLiteral("color_history/list"), QStringLiteral("#112233"));
    AppSettings settings;
    EXPECT_EQ(settings.load_recent_files(), QStringList{"/one.tramola"});
    EXPECT_EQ(settings.load_recent_colors(), QStringList{"#112233"});
    settings.add_recent_color(QStringLiteral("#445566"));
    EXPECT_EQ(settings.load_recent_colors(), (QStringList{"#445566", "#112233"}));
}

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
    const QByteArray geometry("\x01\xd9\xd0\xcb\x00\x03", 6);
    const QByteArray state("\x00\x00\x00\xff", 4);
    AppSettings().save_window_settings(geometry, state);
    AppSettings settings;
    EXPECT_EQ(settings.load_window_geometry(), geometry);
    EXPECT_EQ(settings.load_window_state(), state);
    EXPECT_EQ(raw_store().value(QStringLiteral("main_window/geometry")).toByteArray(), geometry);
    EXPECT_EQ(raw_store().value(QStringLiteral("main_window/windowState")).toByteArray(), state);
}

int main(int argc, char** argv) {
    // Before the application object exists, so that nothing ever reads the user's store.
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        return 2;
    g_store_dir = dir.get();
    qputenv("XDG_CONFIG_HOME", dir->path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir->path());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    g_store_dir = nullptr;
    return result;
}
