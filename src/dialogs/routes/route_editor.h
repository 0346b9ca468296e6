#pragma once

#include "common/widget_row_list.h"
#include "core/project.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tramola {

class ProjectWindow;

// Adds, renames, reorders and deletes routes and composes each route from segments of lines.
// Every change is written into the project at once and marks it modified on `window`;
// nothing is undoable. Editing, splitting and deleting a segment rewrite the stops of the
// route's master trains (core/segment_edits.h).
class RouteEditorDialog : public QDialog {
    Q_OBJECT

public:
    RouteEditorDialog(QWidget* parent, ProjectWindow& window, TramolaProject& project,
                      const OptString& initial_route_id = std::nullopt);

    QListWidget* route_list() const { return route_list_; }
    QStackedWidget* pages() const { return pages_; }
    QLineEdit* id_edit() const { return id_edit_; }
    QLineEdit* name_edit() const { return name_edit_; }
    QListWidget* segment_list() const { return segment_list_; }
    QLabel* direction_note() const { return direction_note_; }
    // The preview's station labels, top to bottom.
    QList<QLabel*> preview_labels() const;

    void _on_add_route();
    void _on_delete_route();
    void _on_add_segment();
    void _on_edit_segment(const LineSegment& segment_data, qsizetype index);
    void _on_split_segment(const LineSegment& segment_data, qsizetype index);
    void _on_delete_segment(qsizetype index);

private:
    QWidget* _build_sidebar();
    QWidget* _build_form_area(QWidget* parent);
    QWidget* _build_preview(QWidget* parent);
    void _populate_route_list();
    void _on_route_selected();
    void _on_route_name_changed(const QString& text);
    void _on_routes_reordered();
    void _on_segments_reordered();
    void _populate_segment_list();
    void _populate_station_preview();
    void _refresh_segments();
    QWidget* _make_segment_row(const LineSegment& segment, qsizetype index,
                               const QSet<QString>& ends);
    QString _selected_route_id() const;
    Route* _selected_route();

    ProjectWindow& window_;
    TramolaProject& project_;
    const QString initial_route_id_;
    QListWidget* route_list_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* id_edit_ = nullptr;
    QLineEdit* name_edit_ = nullptr;
    WidgetRowList* segment_list_ = nullptr;
    QLabel* direction_note_ = nullptr;
    QWidget* preview_rows_ = nullptr;
    QVBoxLayout* preview_rows_layout_ = nullptr;
};

} // namespace tramola
