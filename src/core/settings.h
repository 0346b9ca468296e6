#pragma once

// The user's settings that outlive a run, in the per-user store
// QSettings(ORGANIZATION_NAME, APP_NAME), native format, shared by every instance of the
// program. Nothing is cached: every load first takes up what any instance wrote to the
// store, every save is written out at once, and adding to a recent list reads, changes and
// writes the list under a lock that the other instances respect.

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tramola {

class AppSettings {
public:
    static constexpr int MAX_RECENT_FILES = 10;
    static constexpr int MAX_RECENT_COLORS = 10;

    AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // "main_window/geometry" and "main_window/windowState": the toolkit's opaque byte arrays
    // (QWidget::saveGeometry, QMainWindow::saveState). The core has no widgets, so the window
    // passes and restores them itself.
    void save_window_settings(const QByteArray& geometry, const QByteArray& state);
    // Empty when nothing is stored; the caller restores only a non-empty value, geometry first.
    QByteArray load_window_geometry() const;
    QByteArray load_window_state() const;

    // "recent_files/list": newest first, at most MAX_RECENT_FILES, each once (exact compare).
    void add_recent_file(const QString& filepath);
    QStringList load_recent_files() const;

    // "edit/auto_fill" and "edit/adjust_later"; false when nothing is stored.
    void save_auto_fill_enabled(bool enabled);
    bool load_auto_fill_enabled() const;
    void save_adjust_later_enabled(bool enabled);
    bool load_adjust_later_enabled() const;

    // "color_history/list": newest first, at most MAX_RECENT_COLORS, each once (exact compare).
    void add_recent_color(const QString& color_hex);
    QStringList load_recent_colors() const;

    // Scale keys ("narrow", "standard", "slightly_wide", "wide"), stored and returned as given;
    // "standard" when nothing is stored.
    void save_timeline_width_scale(const QString& scale_key);
    QString load_timeline_width_scale() const;
    void save_diagram_width_scale(const QString& scale_key);
    QString load_diagram_width_scale() const;
    void save_diagram_height_scale(const QString& scale_key);
    QString load_diagram_height_scale() const;

private:
    QVariant read(const QString& key) const;
    void write(const QString& key, const QVariant& value);
    QStringList load_list(const QString& key) const;
    void add_to_list(const QString& key, const QString& text, int max_count);
    bool load_option(const QString& key) const;
    QString load_scale(const QString& key) const;

    // Reading syncs with the store on disk, so even loads change the object.
    mutable QSettings settings_;
};

} // namespace tramola
