#pragma once

// Draws the timetable grid's cells, opens the pickers on clicks and provides the one-line
// editor of the typed cells (Enter commits and moves one row down).

#include "line_text.h"
#include "model.h"

#include <QHash>
#include <QStyledItemDelegate>

namespace tramola {

class TimetableDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int TRACK_BOX_WIDTH = 15;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Text too wide for its cell shows in full as the tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // The view offers an event here before it considers opening an editor; returning true marks it
    // as handled, so no editor opens for it.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    void _show_subsequent_train_dialog(const QModelIndex& index, TimetableModel* model,
                                       QWidget* widget);
    void _show_train_type_menu(const QModelIndex& index, TimetableModel* model, QWidget* widget);
    void _show_operation_picker_menu(const QModelIndex& index, TimetableModel* model,
                                     QWidget* widget);
    void _show_diagram_picker_menu(const QModelIndex& index, TimetableModel* model,
                                   QWidget* widget);
    void _show_note_popup(const QModelIndex& index, TimetableModel* model, QWidget* widget);
    bool _is_track_editable(const QModelIndex& index, const TimetableModel* model) const;
    void _show_track_menu(const QModelIndex& index, TimetableModel* model, QWidget* widget);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    QString _get_placeholder_symbol(const QModelIndex& index) const;

    // One repaint of the view (its paintEvent brackets it): each column's records are looked
    // up once for all its cells; outside it every cell looks its records up.
    void begin_paint();
    void end_paint();

protected:
    // Qt installs the delegate as event filter on the editors it opens, so their key presses
    // arrive here before the editor sees them.
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void paint_panel(QPainter* painter, const QStyleOptionViewItem& option,
                     const QModelIndex& index, const QRect& rect, const QColor& background) const;
    void paint_subsequent_row(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index, const TimetableModel* model,
                              const TimetableModel::ColumnRecords& records) const;
    // The steps of one cell: the track box (giving the rectangle left for the text), the
    // text or placeholder mark, the stop-type mark, and the lines with the selection frame.
    static QRect paint_track_box(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QString& track);
    void paint_cell_text(QPainter* painter, const QStyleOptionViewItem& option,
                         const TimetableModel* m, int row, const TimetableModel::CellLook& look,
                         const QRect& text_rect) const;
    static void paint_stop_mark(QPainter* painter, const QRect& cell, int stop_type);
    static void paint_cell_frame(QPainter* painter, const QRect& cell, const TimetableModel* m,
                                 int row, bool selected);
    // The right edge, and the bottom edge in `bottom` unless it is invalid.
    static void paint_lines(QPainter* painter, const QRect& cell, const QColor& bottom);
    const TimetableModel::ColumnRecords& records_of(const TimetableModel* m, int column) const;

    bool painting_ = false;
    mutable bool font_checked_ = false;
    mutable QHash<int, TimetableModel::ColumnRecords> columns_;
    mutable LineTextCache texts_;
};

} // namespace tramola
