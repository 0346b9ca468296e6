#pragma once

// Editing of a train's subsequent trains (the trains its passengers continue on) and the
// popup list that picks the train of one link.

#include "core/project.h"

#include <QDialog>
#include <QSet>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;

namespace tramola {

class TimetableModel;

// Popup list of the saved trains of one route, direction and diagram, with a search field.
// Result: selected_train_id (null until a click).
class TrainPicker : public QDialog {
    Q_OBJECT

public:
    static constexpr int TrainIdRole = Qt::UserRole;
    static constexpr int SearchTextRole = Qt::UserRole + 1;

    // `min_departure_time`: trains whose first departure is earlier are left out.
    TrainPicker(QWidget* parent, const TramolaProject& project, const QString& diagram_id,
                const QString& route_id, const QString& direction,
                const QSet<QString>& excluded_train_ids, const OptString& current_train_id = {},
                const OptString& min_departure_time = {});

    OptString selected_train_id;

    QLineEdit* search_field() const { return search_; }
    QListWidget* list() const { return list_; }

    // The row text of a train (rich text, project texts escaped) and its search text.
    static QString train_row_html(const TramolaProject& project, const MasterTrain& train,
                                  QString* search_text = nullptr);

private:
    void on_search_changed(const QString& text);
    void on_item_clicked(QListWidgetItem* item);

    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
};

// Edits the subsequent-train links of one train in one diagram; every change is written at
// once and is one undo step. exec() always ends rejected; unset links are dropped on close.
class SubsequentTrainDialog : public QDialog {
    Q_OBJECT

public:
    // Only the train's identifier is kept from d_train; m_train is read for the label.
    // Every change is recorded on `model` and reported.
    SubsequentTrainDialog(QWidget* parent, TimetableModel& model, const DiagramTrain& d_train,
                          const MasterTrain& m_train, QString diagram_id, QString route_id,
                          QString direction);

    TimetableModel& model;
    TramolaProject& project;
    QString train_id;
    QString diagram_id;
    QString route_id;
    QString direction;

    DiagramTrain* d_train() const;
    MasterTrain* m_train() const;

    // The latest time of the train: the arrival, else the departure, of its last timed stop.
    OptString minimum_time() const;
    // The trains the picker of link `index` leaves out: this train and those of other links.
    QSet<QString> excluded_for(int index) const;
    // The text shown on a link's train button (rich text).
    QString link_display_text(const SubsequentTrainLink& link) const;

    // Actions of the dialog's controls, public so that tests can drive them.
    void add_link();
    void set_link_route(int index, const QString& route_id);
    void set_link_direction(int index, const QString& direction);
    void delete_link(int index);
    void set_link_train(int index, const OptString& train_id);

    QPushButton* add_button() const { return add_btn_; }
    int link_box_count() const;

public Q_SLOTS:
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refill_links();
    // A link's route or direction (`member`); its train is chosen again afterwards.
    void set_link_target(int index, QString SubsequentTrainLink::*member, const QString& value);
    void open_train_picker(int index, QPushButton* button, QLabel* label);
    // Applies `change` to the links as one recorded step.
    template <class F> void change_links(F&& change, bool refill);
    void report_change();
    void remove_unset_links();

    QVBoxLayout* links_layout_ = nullptr;
    QWidget* links_host_ = nullptr;
    QPushButton* add_btn_ = nullptr;
};

} // namespace tramola
