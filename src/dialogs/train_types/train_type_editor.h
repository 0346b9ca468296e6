#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

namespace tramola {

class ColorPickerWidget;
class LineSampleWidget;
class ProjectWindow;
class TramolaProject;
struct TrainType;

// Asks for a new train type's name, nickname and short name; refuses an empty name or
// short name and stays open.
class AddTrainTypeDialog : public QDialog {
    Q_OBJECT

public:
    explicit AddTrainTypeDialog(QWidget* parent = nullptr);

    QLineEdit* name_edit() const { return name_edit_; }
    QLineEdit* nickname_edit() const { return nickname_edit_; }
    QLineEdit* short_name_edit() const { return short_name_edit_; }
    QPushButton* add_button() const { return add_button_; }

private:
    void _on_add_clicked();

    QLineEdit* name_edit_ = nullptr;
    QLineEdit* nickname_edit_ = nullptr;
    QLineEdit* short_name_edit_ = nullptr;
    QPushButton* add_button_ = nullptr;
};

// Adds, edits, duplicates, reorders and deletes train types. Every change is written into
// the project at once and marks it modified on `window`; nothing is undoable.
class TrainTypeEditorDialog : public QDialog {
    Q_OBJECT

public:
    TrainTypeEditorDialog(QWidget* parent, ProjectWindow& window, TramolaProject& project);

    QListWidget* type_list() const { return type_list_; }
    QStackedWidget* pages() const { return pages_; }
    QLineEdit* name_edit() const { return name_edit_; }
    QLineEdit* nickname_edit() const { return nickname_edit_; }
    QLineEdit* short_name_edit() const { return short_name_edit_; }
    QCheckBox* in_service_box() const { return in_service_box_; }
    ColorPickerWidget* main_color_picker() const { return main_color_picker_; }
    ColorPickerWidget* background_color_picker() const { return background_color_picker_; }
    QComboBox* weight_combo() const { return weight_combo_; }
    QComboBox* style_combo() const { return style_combo_; }
    LineSampleWidget* line_sample() const { return line_sample_; }
    QPushButton* duplicate_button() const { return duplicate_button_; }
    QPushButton* delete_button() const { return delete_button_; }

    void _on_add_train_type();
    void _on_duplicate_train_type();
    void _on_delete_train_type();

    // The rich text of a type's list item: its display name in its main colour.
    static QString item_html(const TrainType& type);

private:
    QWidget* _build_list_panel();
    QWidget* _build_editor_page();
    void _populate_list();
    void _select_row(int row);
    void _on_selection_changed();
    void _on_train_type_form_changed();
    void _on_main_color_changed(const QString& color);
    void _on_background_color_changed(const QString& color);
    void _on_rows_moved();
    void _show_placeholder();
    void _update_preview(const TrainType& type);
    TrainType* _selected_type();
    QListWidgetItem* _selected_item() const;

    ProjectWindow& window_;
    TramolaProject& project_;
    QListWidget* type_list_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* name_edit_ = nullptr;
    QLineEdit* nickname_edit_ = nullptr;
    QLineEdit* short_name_edit_ = nullptr;
    QCheckBox* in_service_box_ = nullptr;
    ColorPickerWidget* main_color_picker_ = nullptr;
    ColorPickerWidget* background_color_picker_ = nullptr;
    QComboBox* weight_combo_ = nullptr;
    QComboBox* style_combo_ = nullptr;
    LineSampleWidget* line_sample_ = nullptr;
    QPushButton* duplicate_button_ = nullptr;
    QPushButton* delete_button_ = nullptr;
};

} // namespace tramola
