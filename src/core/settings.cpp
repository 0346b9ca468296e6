#include "settings.h"

#include "version.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMetaType>
#include <QVariant>

namespace tramola {

namespace {

const QString KEY_GEOMETRY = QStringLiteral("main_window/geometry");
const QString KEY_WINDOW_STATE = QStringLiteral("main_window/windowState");
const QString KEY_RECENT_FILES = QStringLiteral("recent_files/list");
const QString KEY_AUTO_FILL = QStringLiteral("edit/auto_fill");
const QString KEY_ADJUST_LATER = QStringLiteral("edit/adjust_later");
const QString KEY_RECENT_COLORS = QStringLiteral("color_history/list");
const QString KEY_TIMELINE_WIDTH = QStringLiteral("timeline/width_scale");
const QString KEY_DIAGRAM_WIDTH = QStringLiteral("diagram/width_scale");
const QString KEY_DIAGRAM_HEIGHT = QStringLiteral("diagram/height_scale");

const QString STANDARD_SCALE = QStringLiteral("standard");

// Each holder reads and writes one small file, but several instances queue behind one another
// and a loaded machine slows each of them; only a holder that hangs takes this long.
constexpr int LIST_LOCK_TIMEOUT_MS = 15000;

} // namespace

AppSettings::AppSettings()
    : settings_(QString::fromLatin1(ORGANIZATION_NAME), QString::fromLatin1(APP_NAME)) {}

QVariant AppSettings::read(const QString& key) const {
    // QSettings keeps what it read last; sync() takes up the file when it changed since.
    settings_.sync();
    return settings_.value(key);
}

void AppSettings::write(const QString& key, const QVariant& value) {
    settings_.setValue(key, value);
    settings_.sync(); // now, not when the event loop next runs: other instances read it
}

void AppSettings::save_window_settings(const QByteArray& geometry, const QByteArray& state) {
    settings_.setValue(KEY_GEOMETRY, geometry);
    write(KEY_WINDOW_STATE, state);
}

QByteArray AppSettings::load_window_geometry() const {
    return read(KEY_GEOMETRY).toByteArray();
}

QByteArray AppSettings::load_window_state() const {
    return read(KEY_WINDOW_STATE).toByteArray();
}

QStringList AppSettings::load_list(const QString& key) const {
    const QVariant value = read(key);
    if (!value.isValid() || value.isNull())
        return {};
    // Some store formats give back a single text for a list of one element.
    if (value.metaType().id() == QMetaType::QString)
        return {value.toString()};
    return value.toStringList();
}

void AppSettings::add_to_list(const QString& key, const QString& text, int max_count) {
    // Another instance adding at the same moment would otherwise write back its list without
    // this entry, or this one without its entry. QSettings takes "<file>.lock" itself while it
    // syncs, so this lock has a name of its own. Without it (no folder yet, or a holder that
    // does not let go) the add goes ahead unprotected: the store reports no failures.
    const QFileInfo store(settings_.fileName());
    QDir().mkpath(store.absolutePath());
    QLockFile lock(store.absoluteFilePath() + QStringLiteral(".lists.lock"));
    lock.tryLock(LIST_LOCK_TIMEOUT_MS);

    QStringList list = load_list(key);
    list.removeOne(text);
    list.prepend(text);
    while (list.size() > max_count)
        list.removeLast();
    write(key, list);
}

bool AppSettings::load_option(const QString& key) const {
    const QVariant value = read(key);
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        const QString text = value.toString().toLower();
        return text == QLatin1String("true") || text == QLatin1String("1");
    }
    case QMetaType::QStringList:
        return !value.toStringList().isEmpty();
    default:
        return value.toBool();
    }
}

QString AppSettings::load_scale(const QString& key) const {
    const QVariant value = read(key);
    return value.isValid() ? value.toString() : STANDARD_SCALE;
}

void AppSettings::add_recent_file(const QString& filepath) {
    add_to_list(KEY_RECENT_FILES, filepath, MAX_RECENT_FILES);
}

QStringList AppSettings::load_recent_files() const {
    return load_list(KEY_RECENT_FILES);
}

void AppSettings::save_auto_fill_enabled(bool enabled) {
    write(KEY_AUTO_FILL, enabled);
}

bool AppSettings::load_auto_fill_enabled() const {
    return load_option(KEY_AUTO_FILL);
}

void AppSettings::save_adjust_later_enabled(bool enabled) {
    write(KEY_ADJUST_LATER, enabled);
}

bool AppSettings::load_adjust_later_enabled() const {
    return load_option(KEY_ADJUST_LATER);
}

void AppSettings::add_recent_color(const QString& color_hex) {
    add_to_list(KEY_RECENT_COLORS, color_hex, MAX_RECENT_COLORS);
}

QStringList AppSettings::load_recent_colors() const {
    return load_list(KEY_RECENT_COLORS);
}

void AppSettings::save_timeline_width_scale(const QString& scale_key) {
    write(KEY_TIMELINE_WIDTH, scale_key);
}

QString AppSettings::load_timeline_width_scale() const {
    return load_scale(KEY_TIMELINE_WIDTH);
}

void AppSettings::save_diagram_width_scale(const QString& scale_key) {
    write(KEY_DIAGRAM_WIDTH, scale_key);
}

QString AppSettings::load_diagram_width_scale() const {
    return load_scale(KEY_DIAGRAM_WIDTH);
}

void AppSettings::save_diagram_height_scale(const QString& scale_key) {
    write(KEY_DIAGRAM_HEIGHT, scale_key);
}

QString AppSettings::load_diagram_height_scale() const {
    return load_scale(KEY_DIAGRAM_HEIGHT);
}

} // namespace tramola
