#pragma once

// Points every settings store of the test process at a temporary folder of its own, before
// anything opens QSettings, so that no test reads or writes the user's real store.

#include <QSettings>
#include <QTemporaryDir>

namespace tramola::testing {

class IsolatedSettings {
public:
    IsolatedSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
        qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
    }
    bool is_valid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

} // namespace tramola::testing
