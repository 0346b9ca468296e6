#pragma once

#include "diagram/chart_rows.h"

#include <QWidget>

class QComboBox;

namespace tramola {

class AppSettings;
class DiagramHeaderView;
class DiagramStationView;
class DiagramView;

// Factors of the graph's scale keys ("narrow", "standard", "slightly_wide", "wide"); any
// other key gives the standard factors.
double diagram_scale_x_for_key(const QString& key); // px per minute of clock time
double diagram_scale_y_for_key(const QString& key); // px per second of standard running time

// The "ダイヤグラム" page: the target selector and the two scale selectors above the chart,
// with the hour ruler over it and the station column to its left, scrolled together.
//
// The window drives it: on every central refresh on this tab it calls
// update_diagram_line_combo (and enables the sidebar route list exactly when that returns
// true), then update_diagram_view with the sidebar's route and diagram. The page emits
// targetChanged when the user picks another target and scalesChanged after it stored a new
// scale key; the window redraws on both. Refilling emits nothing.
class DiagramPage : public QWidget {
    Q_OBJECT
public:
    // The scale keys are restored from settings before any slot is connected, so that
    // restoring draws nothing. Without settings nothing is restored or stored.
    explicit DiagramPage(AppSettings* settings, QWidget* parent = nullptr);

    QComboBox* diagram_line_combo() const { return line_combo_; }
    QComboBox* diagram_width_combo() const { return width_combo_; }
    QComboBox* diagram_height_combo() const { return height_combo_; }
    DiagramHeaderView* diagram_header_view() const { return header_view_; }
    DiagramStationView* diagram_station_view() const { return station_view_; }
    DiagramView* diagram_view() const { return diagram_view_; }

    // Refills the target selector from the project's lines, keeping the choice; a chosen
    // line that is gone falls back to the selected route. Emits nothing. Returns
    // shows_selected_route().
    bool update_diagram_line_combo(const TramolaProject& project);
    // True when the selector shows "選択中の運行系統" (or is still empty).
    bool shows_selected_route() const;
    DiagramTarget current_target() const;

    // Factors of the two combos' current keys.
    double _get_diagram_scale_x() const;
    double _get_diagram_scale_y() const;

    // Redraws chart, ruler and station column for the sidebar's route and diagram (the
    // route is unused while a line is shown) and scrolls the chart to 4:00.
    ChartResult update_diagram_view(const TramolaProject& project, const OptString& route_id,
                                    const OptString& diagram_id);

Q_SIGNALS:
    void targetChanged(bool shows_selected_route);
    void scalesChanged();

private:
    void _on_diagram_line_combo_changed(int index);
    void _on_diagram_width_changed(int index);
    void _on_diagram_height_changed(int index);

    AppSettings* settings_;
    QComboBox* line_combo_;
    QComboBox* width_combo_;
    QComboBox* height_combo_;
    DiagramHeaderView* header_view_;
    DiagramStationView* station_view_;
    DiagramView* diagram_view_;
};

} // namespace tramola
