#pragma once

#include <QDialog>
#include <QSet>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tramola {

struct Station;

// Asks for a new track of a station. Until the user types into the name or the short-name
// field, that field follows the identifier (the short name takes its first two characters).
class AddTrackDialog : public QDialog {
    Q_OBJECT

public:
    AddTrackDialog(QWidget* parent, const Station& station);

    // The trimmed texts.
    QString track_id() const;
    QString track_name() const;
    QString track_short_name() const;

    QLineEdit* id_edit() const { return id_edit_; }
    QLineEdit* name_edit() const { return name_edit_; }
    QLineEdit* short_name_edit() const { return short_name_edit_; }
    QLabel* error_label() const { return error_label_; }
    QPushButton* add_button() const { return add_button_; }

private:
    void _on_id_changed(const QString& text);
    void _on_add();

    QSet<QString> used_ids_;
    bool name_typed_ = false;
    bool short_name_typed_ = false;
    QLineEdit* id_edit_ = nullptr;
    QLineEdit* name_edit_ = nullptr;
    QLineEdit* short_name_edit_ = nullptr;
    QLabel* error_label_ = nullptr;
    QPushButton* add_button_ = nullptr;
};

// Edits the names of a track; its identifier stays.
class EditTrackDialog : public QDialog {
    Q_OBJECT

public:
    EditTrackDialog(QWidget* parent, const QString& track_id, const QString& track_name,
                    const QString& track_short_name);

    // The trimmed texts.
    QString track_name() const;
    QString track_short_name() const;

    QLineEdit* id_edit() const { return id_edit_; }
    QLineEdit* name_edit() const { return name_edit_; }
    QLineEdit* short_name_edit() const { return short_name_edit_; }
    QPushButton* ok_button() const { return ok_button_; }

private:
    void _on_ok();

    QLineEdit* id_edit_ = nullptr;
    QLineEdit* name_edit_ = nullptr;
    QLineEdit* short_name_edit_ = nullptr;
    QPushButton* ok_button_ = nullptr;
};

// Cuts the field to its first two characters when it holds more.
void cut_short_name(QLineEdit* field);

} // namespace tramola
