#pragma once

// The timetable grid's view with its row and column headers.

#include <QHeaderView>
#include <QIcon>
#include <QMetaObject>
#include <QTableView>

#include <utility>

#include "timetable/actions.h"

namespace tramola {

class TimetableModel;
class TimetableDelegate;

class TimetableVerticalHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit TimetableVerticalHeader(QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

class TimetableHorizontalHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit TimetableHorizontalHeader(QWidget* parent = nullptr);

    QIcon draggable_icon;

    void _on_section_clicked(int logicalIndex);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

class TimetableView : public QTableView {
    Q_OBJECT

public:
    // Installs a TimetableVerticalHeader and a TimetableDelegate of its own.
    explicit TimetableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    TimetableModel* timetable_model() const;
    TimetableDelegate* timetable_delegate() const;

    // Gives the grid its route, diagram and direction (the central refresh).
    void show_timetable(const QString& route_id, const QString& diagram_id,
                        const QString& direction);

    void update_row_heights();
    void setup_horizontal_header();
    void _on_section_moved(int logicalIndex, int oldVisualIndex, int newVisualIndex);
    void _perform_reorder(int old_index, int new_index);
    // Moves the current cell one row down (below (row, col) when given) and opens its editor
    // on station rows and below; true when it moved.
    bool move_to_next_cell_and_edit(int row = -1, int col = -1);
    bool clear_selected_cells();
    // Writes the text of an open cell editor into the model and closes it, so that saving,
    // closing or switching pages never drops what the user typed.
    void commit_open_editor();

    // Train-number search: makes row 0 of `col` the current cell and centres it.
    void select_train_column(int col);
    // Selects the first train whose number contains `query`; the column, or -1.
    int find_train(const QString& query);

    // What clicks and the context menu run (default_timetable_actions() to start with).
    TimetableActions actions;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Where the user is, by train identifier and row, so that a rebuild of the same grid
    // (which the toolkit follows by clearing the current cell) can put it back.
    struct CellPlace {
        QString train_id;
        int column = -1;
        int row = -1;
    };
    struct GridPlace {
        QString route_id, diagram_id, direction;
        CellPlace current;
        QList<std::pair<CellPlace, CellPlace>> ranges; // top-left and bottom-right corners
    };
    CellPlace place_of(const QModelIndex& index) const;
    QModelIndex index_of(const CellPlace& place) const;
    void remember_place();
    void restore_place();
    void on_model_reset();

    GridPlace place_;
    bool restoring_place_ = false;
    QList<QMetaObject::Connection> connections_;
    QMetaObject::Connection reset_connection_; // made after the horizontal header's
};

} // namespace tramola
