/*
 * Paints the timetable grid's cells, turns mouse releases into pickers and runs the one-line
 * editor. A repaint looks up a column's records, asks the model for the cell's look, then layers
 * track box, panel, text, stop mark and frame in that order, so later layers cover earlier ones.
 * Between begin_paint and end_paint the records and the font check are shared through mutable
 * members. The pickers are hooks copied from the view's actions; a missing hook means that nothing
 * opens. Since a picker may run an event loop, what it needs is copied before it starts, and
 * results go back through the model or the hook itself.
 */
#include "delegate.h"

#include "common/gui_utils.h"
#include "core/time_text.h"
#include "grid_text.h"
#include "model.h"
#include "view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolTip>

namespace tramola {

namespace {

// The light grey draws the ordinary cell edges; the darker one draws the bottom edge where a block
// of rows ends.
const QColor kLine(0xdd, 0xdd, 0xdd);
const QColor kStrongLine(0x99, 0x99, 0x99);

// Screen position of a cell's bottom-left corner (or top-left), for the pickers.
QPoint cell_corner(const QModelIndex& index, QWidget* widget, bool bottom) {
    // An item view passes itself as the widget. For another widget its own top-left corner serves,
    // and without a widget the screen origin.
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    if (!view)
        return widget ? widget->mapToGlobal(QPoint()) : QPoint();
    // visualRect answers in viewport coordinates, so the mapping has to start from the viewport;
    // starting from the view would be off by its headers and frame.
    const QRect r = view->visualRect(index);
    return view->viewport()->mapToGlobal(bottom ? r.bottomLeft() : r.topLeft());
}

// An empty value becomes an invalid QVariant, which is still written to the model. That keeps "set
// to none" apart from a cancelled popup, which the callers report as nullopt.
QVariant optional_value(const OptString& v) {
    return v ? QVariant(*v) : QVariant();
}

// Opens a popup for the column's master train and writes its result with `role` when it is
// accepted. `open` copies what it reads from the train before its popup runs (the popup's
// event loop may change the project) and returns the value to write, or nothing.
template <class Open>
void edit_through_popup(const QModelIndex& index, TimetableModel* model, int role, Open open) {
    // The column is looked up before the popup opens, so a column without a master train shows no
    // popup at all.
    const MasterTrain* train = model ? model->master_train(index.column()) : nullptr;
    if (!train)
        return;
    // Only nullopt skips the write. An optional that holds an invalid QVariant counts as a value
    // and reaches setData.
    if (const std::optional<QVariant> value = open(*train))
        model->setData(index, *value, role);
}

// The actions of the view the delegate draws for (none outside a TimetableView). A copy: a
// popup's event loop may replace the view's set.
TimetableActions actions_of(QWidget* widget) {
    // The hooks are called from the returned copy, so a std::function stays alive while it runs
    // even if the view's actions are reassigned meanwhile.
    if (auto* view = qobject_cast<TimetableView*>(widget))
        return view->actions;
    return {};
}

// The painter comes in with the view's font, which the cell's texts use (the cell's own font
// is set when it differs); the pen and the font are put back when the cell is drawn.
class CellPainterState {
public:
    // Members are initialised in the order of their declaration, so font_ already holds the
    // painter's font when own_font_ compares it with the cell's. Moving own_font_ above font_
    // would compare an uninitialised font.
    CellPainterState(QPainter* painter, const QFont& cell_font)
        : painter_(painter), pen_(painter->pen()), font_(painter->font()),
          own_font_(font_ != cell_font) {
        if (own_font_)
            painter->setFont(cell_font);
    }
    // Runs on every way out of paint, including the early return for the subsequent row. Brush and
    // clipping are not covered; a step that changes them has to restore them itself.
    ~CellPainterState() {
        painter_->setPen(pen_);
        if (own_font_)
            painter_->setFont(font_);
    }
    // A copy would put the pen and font back a second time, at the end of its own scope.
    CellPainterState(const CellPainterState&) = delete;
    CellPainterState& operator=(const CellPainterState&) = delete;
    bool own_font() const { return own_font_; }

private:
    QPainter* painter_;
    const QPen pen_;
    const QFont font_;
    const bool own_font_;
};

// Null for a null model, for a row that is not a station row, and when the model finds no station
// for it, so callers need one check only.
const Station* station_of_row(const TimetableModel* m, int row) {
    const StationRow* srow = m ? m->station_row(row) : nullptr;
    return srow ? m->station_of(*srow) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Painting

void TimetableDelegate::paint_panel(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index, const QRect& rect,
                                    const QColor& background) const {
    // The style draws the selection, the focus frame and, in some styles, the hovered cell; a
    // plain cell is only its background.
    if (option.state &
        (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver)) {
        // initStyleOption loads the text from the model, so the text is cleared after it;
        // otherwise the style would draw it and paint_cell_text would draw it again on top.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.text.clear();
        // The narrowed rectangle keeps the style's panel off the track box, which is painted
        // before it.
        opt.rect = rect;
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        // `background` is not used on this branch: initStyleOption takes the brush from the
        // index's background role instead.
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    } else if (background.isValid()) {
        painter->fillRect(rect, background);
    }
}

void TimetableDelegate::paint_subsequent_row(QPainter* painter, const QStyleOptionViewItem& option,
                                             const QModelIndex& index, const TimetableModel* m,
                                             const TimetableModel::ColumnRecords& records) const {
    // A column without a train id gets an invalid colour, which paint_panel leaves unpainted.
    paint_panel(painter, option, index, option.rect,
                records.train_id ? m->background(records) : QColor());

    QList<QPair<QString, QColor>> lines;
    if (const DiagramTrain* d = records.train) {
        // The limit counts links, not drawn lines: with five links of which the second has no
        // train id, the first and third are drawn and the fourth is not moved up.
        for (qsizetype i = 0; i < d->subsequent_trains.size() && i < 3; ++i) {
            const SubsequentTrainLink& link = d->subsequent_trains[i];
            if (!link.train_id)
                continue;
            // A link stores ids only, so its route or train may no longer be found; such a link is
            // skipped rather than drawn as a blank line.
            const Route* route = m->project->route(link.route_id);
            if (!route)
                continue;
            const auto& map = route->master_trains(link.direction);
            auto it = map.find(*link.train_id);
            if (it == map.end())
                continue;
            const MasterTrain& t = it->second;
            const TrainType* type =
                t.train_type_id ? m->project->train_type(*t.train_type_id) : nullptr;
            // The colour is that of the linked train's type, not of this column's train;
            // main_color_of is given null when there is no type.
            lines << qMakePair(t.train_number.isEmpty() ? QStringLiteral("(番号なし)")
                                                        : t.train_number,
                               QColor(main_color_of(type)));
        }
    }
    const int lh = painter->fontMetrics().height();
    const QRect r = option.rect;
    // Centres the block of lines. Two lines of 16 pixels in a 60 pixel row start 14 below the top;
    // three of 20 in a 50 pixel row start 5 above it, so the overflow is shared by both ends.
    int y = r.top() + floor_div(r.height() - lh * int(lines.size()), 2);
    for (const auto& [text, color] : std::as_const(lines)) {
        painter->setPen(color);
        texts_.draw(painter, QRect(r.left(), y, r.width(), lh), Qt::AlignCenter, text);
        y += lh;
    }
    paint_lines(painter, r, kLine);
}

// QRect's right() and bottom() are the last pixels inside the rectangle, so the lines stay within
// the cell: with left 100 and width 50 the right edge is drawn at x 149.
void TimetableDelegate::paint_lines(QPainter* painter, const QRect& cell, const QColor& bottom) {
    // One-pixel fills: the same pixels as the lines, without a pen.
    painter->fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), kLine);
    if (bottom.isValid())
        painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), bottom);
}

// Has to be paired with end_paint. Clearing the flag makes the first cell compare the text cache's
// font again, since the view's font may have changed since the last repaint.
void TimetableDelegate::begin_paint() {
    painting_ = true;
    font_checked_ = false;
    columns_.clear();
}

// The records hold pointers into the project, so they must not outlive the repaint: an edit after
// it could leave them dangling.
void TimetableDelegate::end_paint() {
    painting_ = false;
    columns_.clear();
}

// The key is the column alone, so one repaint must stay with one model. The reference points into
// the hash and may be invalidated by a later insertion; paint therefore keeps a copy.
const TimetableModel::ColumnRecords& TimetableDelegate::records_of(const TimetableModel* m,
                                                                   int column) const {
    auto it = columns_.constFind(column);
    if (it == columns_.constEnd())
        it = columns_.insert(column, m->column_records(column));
    return *it;
}

void TimetableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const auto* m = qobject_cast<const TimetableModel*>(index.model());
    // An index of another model, such as a proxy, gets the standard drawing, because the rows
    // below have a meaning only for a TimetableModel.
    if (!m) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const int row = index.row();
    // The conditional yields a value on both branches, so the records stay valid for the whole
    // cell.
    const TimetableModel::ColumnRecords records =
        painting_ ? records_of(m, index.column()) : m->column_records(index.column());
    const QRect cell = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    const bool station = m->is_station_row(row);
    // Has to come before the font check: it puts the cell's font on the painter, and the text
    // cache is then matched to that font.
    const CellPainterState kept(painter, option.font);
    // Within a repaint the check is skipped while cells share the view's font. After a cell with
    // its own font the flag is false again, so the next cell switches the cache back; without that
    // it would be drawn with the other font's shapes.
    if (!painting_ || !font_checked_ || kept.own_font()) {
        texts_.use_font_of(painter);
        font_checked_ = painting_ && !kept.own_font();
    }
    // This row draws its own panel and lines and has no cell look, so the steps below are skipped.
    if (row == m->subsequent_row()) {
        paint_subsequent_row(painter, option, index, m, records);
        return;
    }
    const TimetableModel::CellLook look = m->cell_look(records, row, index.column());
    // Only panel and text use the narrowed rectangle; the stop mark and the frame are placed from
    // the full cell.
    const QRect text_rect = look.track_box ? paint_track_box(painter, option, look.track) : cell;
    paint_panel(painter, option, index, text_rect, look.background);
    paint_cell_text(painter, option, m, row, look, text_rect);
    // The focused cell leaves out the mark, so it does not run through the focus frame's area.
    if (station && !focused && look.stop_type)
        paint_stop_mark(painter, cell, *look.stop_type);
    paint_cell_frame(painter, cell, m, row, selected);
}

QRect TimetableDelegate::paint_track_box(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QString& track) {
    const QRect cell = option.rect;
    // A cell with left 100 and width 60 has its box at x 100 to 114, and the text rectangle starts
    // at 115 with 45 pixels left. The same constant is used by the click test, the tooltip and the
    // editor margin, which have to agree with it.
    const QRect box(cell.left(), cell.top(), TRACK_BOX_WIDTH, cell.height());
    painter->fillRect(box, QColor(0xf7, 0xf7, 0xf7));
    if (!track.isEmpty()) {
        QFont f = option.font;
        f.setPointSize(10);
        painter->setFont(f);
        painter->setPen(QColor(0x33, 0x33, 0x33));
        painter->drawText(box, Qt::AlignCenter, track);
        // The cell's font has to be back before paint_cell_text, which measures and draws with
        // whatever font the painter holds.
        painter->setFont(option.font);
    }
    QRect text_rect = cell;
    text_rect.setLeft(cell.left() + TRACK_BOX_WIDTH);
    return text_rect;
}

void TimetableDelegate::paint_cell_text(QPainter* painter, const QStyleOptionViewItem& option,
                                        const TimetableModel* m, int row,
                                        const TimetableModel::CellLook& look,
                                        const QRect& text_rect) const {
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus;
    // Without a model alignment the row's default holds.
    const bool is_header = row < m->header_row_count();
    const int align = look.alignment ? *look.alignment
                                     : (is_header ? int(Qt::AlignCenter)
                                                  : int(Qt::AlignRight | Qt::AlignVCenter));
    // The placeholder is centred in the whole cell, track box included. In a selected or focused
    // cell it gives way to the real text, if there is any.
    if (!look.placeholder.isEmpty() && !selected && !focused) {
        painter->setPen(QColor(Qt::gray));
        texts_.draw(painter, option.rect, Qt::AlignCenter, look.placeholder);
    } else if (!look.text.isEmpty()) {
        painter->setPen(look.foreground.isValid() ? look.foreground
                                                  : option.palette.color(QPalette::Text));
        // These two rows wrap over several lines, which the one-line text cache cannot do, so they
        // go straight to drawText. For the others a text exactly as wide as the rectangle still
        // counts as fitting.
        if (row == TimetableModel::DestinationRow || row == m->note_row())
            painter->drawText(text_rect, align | Qt::TextWordWrap, look.text);
        else if (texts_.advance(painter, look.text) <= text_rect.width())
            texts_.draw(painter, text_rect, align, look.text);
        else
            // Too wide for one line: its start is kept and the end elided (the full text is
            // in the tooltip); centring it would cut both ends and show a wrong number.
            painter->drawText(
                text_rect, (align & Qt::AlignVertical_Mask) | Qt::AlignLeft,
                painter->fontMetrics().elidedText(look.text, Qt::ElideRight, text_rect.width()));
    }
}

void TimetableDelegate::paint_stop_mark(QPainter* painter, const QRect& cell, int stop_type) {
    // Both marks lie around the same x: for a cell at 100 the solid bar covers 118 and 119, and
    // the dotted line, two pixels wide, is centred on 119. Other values draw nothing.
    if (stop_type == 0) {
        painter->fillRect(QRect(cell.left() + 18, cell.top(), 2, cell.height()), QColor(Qt::gray));
    } else if (stop_type == -1) {
        painter->setPen(QPen(QColor(Qt::gray), 2, Qt::DotLine));
        painter->drawLine(cell.left() + 19, cell.top(), cell.left() + 19, cell.bottom());
    }
}

void TimetableDelegate::paint_cell_frame(QPainter* painter, const QRect& cell,
                                         const TimetableModel* m, int row, bool selected) {
    // The last station row is recognised as the station row directly above the subsequent row, so
    // this depends on that row order.
    const bool last_station = m->is_station_row(row) && row == m->subsequent_row() - 1;
    if (row == TimetableModel::DestinationRow || last_station || row == m->note_row())
        paint_lines(painter, cell, kStrongLine);
    else
        paint_lines(painter, cell, row < TimetableModel::DestinationRow ? kLine : QColor());
    if (selected) {
        // The saved painter state does not include the brush, hence the manual restore. The frame
        // comes last, because it lies over the edge lines just drawn.
        const QBrush brush = painter->brush();
        painter->setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
        painter->setBrush(Qt::NoBrush);
        // The half pixel puts a one-pixel pen on pixel centres: for x 10 and width 50 the frame
        // runs from 10.5 to 59.5, which is the first and last pixel column of the cell.
        painter->drawRect(
            QRectF(cell.x() + 0.5, cell.y() + 0.5, cell.width() - 1, cell.height() - 1));
        painter->setBrush(brush);
    }
}

bool TimetableDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
    const auto* m = qobject_cast<const TimetableModel*>(index.model());
    const int row = index.row();
    // The excluded rows wrap their text or list several trains, so a one-line width says nothing
    // about whether their text is cut.
    if (event->type() == QEvent::ToolTip && m && row != TimetableModel::DestinationRow &&
        row != m->note_row() && row != m->subsequent_row()) {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        int width = option.rect.width();
        // Uses the width that remains beside the track box: in a 60 pixel cell a text 50 wide gets
        // a tooltip with the box (45 left) and none without it.
        if (const Station* st = station_of_row(m, row); st && st->show_track_name)
            width -= TRACK_BOX_WIDTH;
        if (!opt.text.isEmpty() && QFontMetrics(opt.font).horizontalAdvance(opt.text) > width) {
            QToolTip::showText(event->globalPos(), opt.text, view, option.rect);
            return true;
        }
    }
    // A text that fits still reaches the base class, which shows the model's own tooltip if it has
    // one.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QSize TimetableDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const auto* m = qobject_cast<const TimetableModel*>(index.model());
    if (!m)
        return size;
    // With a font height of 16 this is 24, giving 48 for the destination row, 72 for the
    // subsequent row, 96 for the note row and the minimum of 32 for the car count. The remaining
    // rows keep the base height.
    const int l = QFontMetrics(option.font).height() + 8;
    const int row = index.row();
    if (row == TimetableModel::CarCountRow)
        size.setHeight(std::max(l, 32));
    else if (row == TimetableModel::DestinationRow)
        size.setHeight(2 * l);
    else if (row == m->subsequent_row())
        size.setHeight(3 * l);
    else if (row == m->note_row())
        size.setHeight(4 * l);
    return size;
}

QString TimetableDelegate::_get_placeholder_symbol(const QModelIndex& index) const {
    const auto* m = qobject_cast<const TimetableModel*>(index.model());
    return m ? m->placeholder_symbol(index) : QString();
}

// ---------------------------------------------------------------------------------------
// Clicks and pickers

bool TimetableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    auto* m = qobject_cast<TimetableModel*>(model);
    // Acting on the release alone opens a picker once per click; the press and other events keep
    // their standard handling.
    if (!m || event->type() != QEvent::MouseButtonRelease || !index.isValid())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto* widget = const_cast<QWidget*>(option.widget);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int row = index.row();
    // The box is tested before the row pickers. With a left edge of 100, a click at 114 opens the
    // track menu and one at 115 falls through to the normal handling of a station cell.
    if (m->is_station_row(row) && mouse->position().x() < option.rect.left() + TRACK_BOX_WIDTH &&
        _is_track_editable(index, m)) {
        _show_track_menu(index, m, widget);
        return true;
    }
    if (row == TimetableModel::DiagramsRow)
        _show_diagram_picker_menu(index, m, widget);
    else if (row == TimetableModel::OperationNumberRow)
        _show_operation_picker_menu(index, m, widget);
    else if (row == TimetableModel::TrainTypeRow)
        _show_train_type_menu(index, m, widget);
    else if (row == m->subsequent_row())
        _show_subsequent_train_dialog(index, m, widget);
    else if (row == m->note_row())
        _show_note_popup(index, m, widget);
    else
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // Reports the click as handled even when the picker had no hook or was cancelled.
    return true;
}

void TimetableDelegate::_show_subsequent_train_dialog(const QModelIndex& index,
                                                      TimetableModel* model, QWidget* widget) {
    const auto hook = actions_of(widget).edit_subsequent_trains;
    // Both the diagram's record and the master train must exist, otherwise the dialog would have
    // no train to work on. The hook's result is not used, so changes are left to it.
    if (!hook || !model || !model->current_route() || !model->diagram_train(index.column()) ||
        !model->master_train(index.column()))
        return;
    // Copies: the dialog's event loop may change the order list and the model's members.
    const QString train_id = model->train_ids()[index.column()];
    // The QString temporaries live until the hook returns, so the call does not depend on the
    // model's members keeping their values.
    hook(widget, *model, train_id, QString(model->diagram_id), QString(model->route_id),
         QString(model->direction));
}

void TimetableDelegate::_show_train_type_menu(const QModelIndex& index, TimetableModel* model,
                                              QWidget* widget) {
    const auto hook = actions_of(widget).pick_train_type;
    if (!hook)
        return;
    edit_through_popup(
        index, model, Qt::EditRole, [&](const MasterTrain& train) -> std::optional<QVariant> {
            // Copied because `train` points into the project, which may change while the menu is
            // open.
            const OptString current = train.train_type_id;
            // There are two levels of optional: an empty outer one means cancelled and writes
            // nothing, an empty inner one means that no type was chosen and clears the value.
            if (const auto chosen =
                    hook(widget, *model->project, current, cell_corner(index, widget, true)))
                return optional_value(*chosen);
            return std::nullopt;
        });
}

void TimetableDelegate::_show_operation_picker_menu(const QModelIndex& index, TimetableModel* model,
                                                    QWidget* widget) {
    // The whole set is copied here because two hooks are needed: the picker itself and the editor
    // that it can open. `hook` refers into this local copy.
    const TimetableActions actions = actions_of(widget);
    const auto& hook = actions.pick_operations;
    // The column is checked against the order list before it is used as an index into it.
    if (!hook || !model || !model->current_route() || index.column() >= model->train_ids().size())
        return;
    const QString train_id = model->train_ids()[index.column()];
    hook(widget, *model, QString(model->diagram_id), QString(model->route_id),
         QString(model->direction), train_id, cell_corner(index, widget, true),
         actions.open_operation_editor);
}

void TimetableDelegate::_show_diagram_picker_menu(const QModelIndex& index, TimetableModel* model,
                                                  QWidget* widget) {
    const auto hook = actions_of(widget).pick_diagrams;
    if (!hook || !model || !model->current_route() || index.column() >= model->train_ids().size())
        return;
    // The grid as it was when the picker opened is rebuilt after it.
    const QString route = model->route_id;
    const QString diagram = model->diagram_id;
    const QString direction = model->direction;
    // Taken before the hook runs, since the order of the columns may differ afterwards.
    const QString train_id = model->train_ids()[index.column()];
    // False means nothing to refresh, so the grid is not rebuilt.
    if (hook(widget, *model, train_id, diagram, route, direction, cell_corner(index, widget, true)))
        model->update_data(route, diagram, direction);
}

void TimetableDelegate::_show_note_popup(const QModelIndex& index, TimetableModel* model,
                                         QWidget* widget) {
    const auto hook = actions_of(widget).edit_note;
    if (!hook)
        return;
    edit_through_popup(index, model, Qt::EditRole,
                       [&](const MasterTrain& train) -> std::optional<QVariant> {
                           const QString note = train.note;
                           // Starts 200 pixels above the cell's top edge: a corner at (500, 640)
                           // gives (500, 440).
                           const QPoint pos = cell_corner(index, widget, false) - QPoint(0, 200);
                           if (const auto text = hook(widget, note, pos))
                               return *text;
                           return std::nullopt;
                       });
}

bool TimetableDelegate::_is_track_editable(const QModelIndex& index,
                                           const TimetableModel* model) const {
    const Station* station = station_of_row(model, index.row());
    return station && station->show_track_name;
}

void TimetableDelegate::_show_track_menu(const QModelIndex& index, TimetableModel* model,
                                         QWidget* widget) {
    const auto hook = actions_of(widget).pick_track;
    const Station* station = station_of_row(model, index.row());
    if (!hook || !station)
        return;
    // station_row cannot be null here, because a station was found for the same row. The index is
    // kept as a number, so the popup does not depend on the row record.
    const int stop_idx = model->station_row(index.row())->stop_idx;
    // Writes through the track role, so the chosen id is not taken for text typed into the cell.
    edit_through_popup(index, model, TimetableModel::TrackIdRole,
                       [&](const MasterTrain& train) -> std::optional<QVariant> {
                           // The hook gets a copy of the station, because the original may be
                           // changed or removed while the menu is open.
                           const Station station_copy = *station;
                           OptString current;
                           // A train may have no stop record at this index; the menu then opens
                           // without a current track.
                           if (const Stop* s = TimetableModel::stop_at(train, stop_idx))
                               current = s->track_id;
                           if (const auto chosen = hook(widget, station_copy, current,
                                                        cell_corner(index, widget, true)))
                               return optional_value(*chosen);
                           return std::nullopt;
                       });
}

// ---------------------------------------------------------------------------------------
// The text editor

QWidget* TimetableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    const int row = index.row();
    // These rows are edited only through their pickers. A null editor tells the view not to open
    // one, for instance on a key press.
    if (row == TimetableModel::DiagramsRow || row == TimetableModel::OperationNumberRow ||
        row == TimetableModel::TrainTypeRow)
        return nullptr;
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        const QVariant align = index.data(Qt::TextAlignmentRole);
        if (align.isValid())
            line->setAlignment(Qt::Alignment(align.toInt()));
        // createEditor is const while a filter must be a mutable object, hence the cast. The
        // filter is what lets Enter reach eventFilter below.
        line->installEventFilter(const_cast<TimetableDelegate*>(this));
        const auto* m = qobject_cast<const TimetableModel*>(index.model());
        const Station* station = station_of_row(m, row);
        if (station && station->show_track_name)
            line->setTextMargins(TRACK_BOX_WIDTH, 0, 0, 0);
    }
    return editor;
}

void TimetableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // The base loads the text first; the cursor position below depends on its length.
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->deselect();
        line->setCursorPosition(int(line->text().size()));
    }
}

void TimetableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool TimetableDelegate::eventFilter(QObject* obj, QEvent* event) {
    auto* line = qobject_cast<QLineEdit*>(obj);
    if (line && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter gets its special handling only when the delegate's parent is the timetable view;
        // otherwise the base class handles the key.
        auto* view = qobject_cast<TimetableView*>(parent());
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && view) {
            // Row and column are read as plain numbers before the commit, because an index may no
            // longer be valid once the model is rebuilt.
            const QModelIndex current = view->currentIndex();
            const int r = current.row();
            const int c = current.column();
            // The commit has to precede the close: it reads the text from the editor, which
            // closing gives up.
            Q_EMIT commitData(line);
            Q_EMIT closeEditor(line, QAbstractItemDelegate::SubmitModelCache);
            // After the rebuild that the commit may have started, so the move lands in the
            // rebuilt grid.
            QTimer::singleShot(0, view, [view = QPointer<TimetableView>(view), r, c] {
                if (view)
                    view->move_to_next_cell_and_edit(r, c);
            });
            // Consumes the key, so the base filter does not commit and close the same editor
            // again.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(obj, event);
}

} // namespace tramola
