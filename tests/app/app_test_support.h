#pragma once

#include "app/main_window.h"
#include "app/search_bar.h"
#include "app/sidebar.h"
#include "app/startup.h"
#include "widget_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace tramola::testing {

inline const QString kTitleSuffix = QStringLiteral(" - ") + app_name_and_version();

// A window started as the program starts it, on a path or on none.
inline std::unique_ptr<MainWindow> start_window(const QString& path = QString()) {
    StartupProject start =
        load_startup_project(path.isNull() ? QStringList{"tramola"} : QStringList{"tramola", path});
    return std::make_unique<MainWindow>(std::move(start.project), std::move(start.filepath));
}

class NoopEvent : public HistoryEvent {
public:
    void undo(TramolaProject&) override {}
    void redo(TramolaProject&) override {}
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { clear_settings(); }

    // A writable copy of a fixture in the test's own folder.
    QString copy_fixture(const char* name, const QString& as = QString()) {
        const QString target = dir_.filePath(as.isEmpty() ? QString::fromUtf8(name) : as);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(fixture(name), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    FakePrompts prompts_;
    QTemporaryDir dir_;
};

} // namespace tramola::testing
