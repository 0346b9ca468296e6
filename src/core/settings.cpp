#include "settings.h"

#include "version.h"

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

} // namespace

AppSettings::AppSettings()
    : settings_(QString::fromLatin1(ORGANIZATION_NAME), QString::fromLatin1(APP_NAME)) {}

void AppSettings::save_window_settings(const QByteArray& geometry, const QByteArray& state) {
    settings_.setValue(KEY_GEOMETRY, geometry);
    settings_.setValue(KEY_WINDOW_STATE, state);
}

QByteArray AppSettings::load_window_geometry() const {
    return settings_.value(KEY_GEOMETRY).toByteArray();
}

QByteArray AppSettings::load_window_state() const {
    return settings_.value(KEY_WINDOW_STATE).toByteArray();
}

QStringList AppSettings::load_list(const QString& key) const {
    const QVariant value = settings_.value(key);
    if (!value.isValid() || value.isNull())
        return {};
    // Some store formats give back a single text for a list of one element.
    if (value.metaType().id() == QMetaType::QString)
        return {value.toString()};
    return value.toStringList();
}

void AppSettings::add_to_list(const QString& key, const QString& text, int max_count) {
    QStringList list = load_list(key);
    list.removeOne(text);
    list.prepend(text);
    while (list.size() > max_count)
        list.removeLast();
    settings_.setValue(key, list);
}

bool AppSettings::load_option(const QString& key) const {
    const QVariant value = settings_.value(key);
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
    return settings_.value(key, STANDARD_SCALE).toString();
}

void AppSettings::add_recent_file(const QString& filepath) {
    add_to_list(KEY_RECENT_FILES, filepath, MAX_RECENT_FILES);
}

QStringList AppSettings::load_recent_files() const {
    return load_list(KEY_RECENT_FILES);
}

void AppSettings::save_auto_fill_enabled(bool enabled) {
    settings_.setValue(KEY_AUTO_FILL, enabled);
}

bool AppSettings::load_auto_fill_enabled() const {
    return load_option(KEY_AUTO_FILL);
}

void AppSettings::save_adjust_later_enabled(bool enabled) {
    settings_.setValue(KEY_ADJUST_LATER, enabled);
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
    settings_.setValue(KEY_TIMELINE_WIDTH, scale_key);
}

QString AppSettings::load_timeline_width_scale() const {
    return load_scale(KEY_TIMELINE_WIDTH);
}

void AppSettings::save_diagram_width_scale(const QString& scale_key) {
    settings_.setValue(KEY_DIAGRAM_WIDTH, scale_key);
}

QString AppSettings::load_diagram_width_scale() const {
    return load_scale(KEY_DIAGRAM_WIDTH);
}

void AppSettings::save_diagram_height_scale(const QString& scale_key) {
    settings_.setValue(KEY_DIAGRAM_HEIGHT, scale_key);
}

QString AppSettings::load_diagram_height_scale() const {
    return load_scale(KEY_DIAGRAM_HEIGHT);
}

} // namespace tramola
