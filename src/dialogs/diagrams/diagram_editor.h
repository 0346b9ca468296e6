/*
 * Declares a dialog that works directly on a project it does not own: the window and the project
 * are held by reference and must outlive it. The constructor builds the widgets and fills them,
 * and from then on the private slots carry each edit into the project. One holiday cache belongs
 * to the dialog and is lent to its calendar tab.
 */
#pragma once

// The diagram editor: the diagram list with its form (add, duplicate, rename, recolour,
// reorder, delete) and the calendar tab. Every change is written into the project at once,
// without undo, and marks the project modified on the window the editor works for.

#include "core/calendar.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace tramola {

class CalendarTab;
class ColorPickerWidget;
class ProjectWindow;
class TramolaProject;

class DiagramEditorDialog : public QDialog {
    Q_OBJECT

public:
    DiagramEditorDialog(QWidget* parent, ProjectWindow& window, TramolaProject& project,
                        const std::optional<QString>& initial_diagram_id = std::nullopt);

    QTabWidget* tabs() const { return tabs_; }
    QListWidget* diagram_list() const { return diagram_list_; }
    QStackedWidget* page_stack() const { return stack_; }
    QLineEdit* id_edit() const { return id_edit_; }
    QLineEdit* name_edit() const { return name_edit_; }
    QLineEdit* initial_edit() const { return initial_edit_; }
    ColorPickerWidget* color_picker() const { return color_picker_; }
    QPushButton* add_button() const { return add_button_; }
    QPushButton* duplicate_button() const { return duplicate_button_; }
    QPushButton* delete_button() const { return delete_button_; }
    CalendarTab* calendar_tab() const { return calendar_tab_; }
    const HolidayCache& holiday_sets() const { return holiday_sets_; }

    // Each of these opens a modal dialog and returns without a change when the user cancels or
    // declines. Duplicate and delete also do nothing without a selected row.
    void _on_add_diagram();
    void _on_duplicate_diagram();
    void _on_delete_diagram();

private:
    QWidget* build_diagram_tab();
    QWidget* build_sidebar(QWidget* parent);
    QWidget* build_edit_page(QWidget* parent);
    void _populate_diagram_list();
    void _set_editing_enabled(bool enabled);
    void _on_diagram_selected();
    void _on_name_changed(const QString& text);
    void _on_initial_changed(const QString& text);
    void _on_color_changed(const QString& color);
    void _on_diagrams_reordered();
    void _refresh_calendar_tab();
    void select_diagram(const QString& diagram_id);
    QString selected_diagram_id() const;
    // Null when nothing is selected. The item is deleted when _populate_diagram_list() clears the
    // list, so the pointer must not be kept across a rebuild.
    QListWidgetItem* selected_item() const;

    ProjectWindow& window_;
    TramolaProject& project_;
    // Consulted at every rebuild of the list, not just when the dialog opens.
    const std::optional<QString> initial_diagram_id_;
    HolidayCache holiday_sets_;

    // Created during construction and owned by their Qt parents, so the dialog does not delete
    // them itself.
    QTabWidget* tabs_ = nullptr;
    QListWidget* diagram_list_ = nullptr;
    QPushButton* add_button_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLineEdit* id_edit_ = nullptr;
    QLineEdit* name_edit_ = nullptr;
    QLineEdit* initial_edit_ = nullptr;
    ColorPickerWidget* color_picker_ = nullptr;
    QPushButton* duplicate_button_ = nullptr;
    QPushButton* delete_button_ = nullptr;
    CalendarTab* calendar_tab_ = nullptr;
};

} // namespace tramola
