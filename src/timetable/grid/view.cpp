/*
 * Draws the timetable grid and turns mouse, keyboard and menu input into calls on its
 * TimetableModel, its delegate and the replaceable actions. Setting a model wires up its signals,
 * and a reset of that model then restores row heights, current cell and selection. The place to
 * restore is held by train identifier in place_, refreshed on selection changes and used only
 * while route, diagram and direction stay the same. Dragging a column reorders the trains in the
 * model, after which a new column header replaces the dragged one, so that visual and model order
 * agree again.
 */
#include "view.h"

#include "common/gui_utils.h"
#include "core/time_text.h"
#include "delegate.h"
#include "grid_text.h"
#include "model.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace tramola {

// ---------------------------------------------------------------------------------------
// Row header

TimetableVerticalHeader::TimetableVerticalHeader(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent) {
    setMinimumSectionSize(24);
    setDefaultSectionSize(24);
    setStyleSheet(
        QStringLiteral("QHeaderView::section { padding: 0px 4px 0px 8px; margin: 0px; }"));
    setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TimetableVerticalHeader::paintSection(QPainter* painter, const QRect& rect,
                                           int logicalIndex) const {
    // Station rows and line colours come from TimetableModel, so with any other model the stock
    // painting is used.
    const auto* m = qobject_cast<const TimetableModel*>(model());
    if (!m) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    const auto* view = qobject_cast<const QTableView*>(parentWidget());
    // The highlight follows the view's current cell, which the header doesn't track itself;
    // setModel therefore repaints this header on each currentChanged.
    const bool current =
        view && view->currentIndex().isValid() && view->currentIndex().row() == logicalIndex;
    painter->fillRect(rect, current ? QColor(0xdd, 0xdd, 0xdd) : palette().color(QPalette::Button));
    painter->setPen(QColor(0xdd, 0xdd, 0xdd));
    painter->drawLine(rect.topRight(), rect.bottomRight());

    // Null for a row without a station: it gets no colour strip, and its text goes through the
    // plain branch at the end.
    const StationRow* srow = m->station_row(logicalIndex);
    if (srow)
        painter->fillRect(QRect(rect.left(), rect.top(), 6, rect.height()),
                          hex_color(srow->line_color, DEFAULT_LINE_COLOR));

    const QString text = m->headerData(logicalIndex, Qt::Vertical).toString().trimmed();
    const QVariant align_value = m->headerData(logicalIndex, Qt::Vertical, Qt::TextAlignmentRole);
    const Qt::Alignment align = align_value.isValid()
                                    ? Qt::Alignment(align_value.toInt())
                                    : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter);
    const QFontMetrics fm(painter->font());
    const int blank = fm.horizontalAdvance(QLatin1Char(' '));
    // Leaves room for the 6 px colour strip plus a 2 px gap on the left, and for 4 px plus one
    // blank on the right. With a width of 100 and a blank of 4 the text gets 84 px, starting 8 px
    // in.
    const QRect area(rect.left() + 8, rect.top(), rect.width() - 8 - 4 - blank, rect.height());

    QColor pen = palette().color(QPalette::ButtonText);
    const Station* station = srow ? m->station_of(*srow) : nullptr;
    if (station && station->is_signal_station)
        pen = QColor(Qt::gray);
    painter->setPen(pen);

    // Major stations have a bold name and a suffix in normal weight. One drawText call has one
    // font, so the text is split and the two parts are placed by hand. Without a suffix the whole
    // text counts as the name and is drawn bold.
    if (station && station->is_major_station) {
        QString name = text;
        QString suffix;
        for (const QString& s : {QStringLiteral("[発]"), QStringLiteral("[着]")}) {
            if (text.endsWith(s)) {
                // Cuts the suffix and then the blank before it: "A [着]" gives the name "A" and the
                // suffix "[着]".
                name = text.chopped(s.size()).trimmed();
                suffix = s;
            }
        }
        QFont bold = painter->font();
        bold.setBold(true);
        const int name_w = QFontMetrics(bold).horizontalAdvance(name);
        const int suffix_w = fm.horizontalAdvance(suffix);
        // The blank trimmed off above comes back as a gap, but only when there is something on
        // both sides of it.
        const int gap = !name.isEmpty() && !suffix.isEmpty() ? blank : 0;
        // QRect::right() is the last pixel inside, hence the + 1. For an area from 8 with width
        // 84, right() is 91; a name of 40, a gap of 4 and a suffix of 20 start at 92 - 64 = 28 and
        // end flush right.
        int x = area.right() + 1 - (name_w + gap + suffix_w);
        const QFont normal = painter->font();
        painter->setFont(bold);
        painter->drawText(QRect(x, area.top(), name_w, area.height()), Qt::AlignVCenter, name);
        x += name_w + gap;
        painter->setFont(normal);
        painter->drawText(QRect(x, area.top(), suffix_w, area.height()), Qt::AlignVCenter, suffix);
    } else {
        painter->drawText(area, int(align), text);
    }
    painter->restore();
}

// ---------------------------------------------------------------------------------------
// Column header

TimetableHorizontalHeader::TimetableHorizontalHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent),
      draggable_icon(QStringLiteral(":/assets/draggable.png")) {
    setFixedHeight(12);
    setDefaultSectionSize(60);
    setSectionResizeMode(QHeaderView::Fixed);
    // Dragging a section emits sectionMoved, which the view turns into a reorder of the trains.
    // The header itself only changes its visual order.
    setSectionsMovable(true);
    setSectionsClickable(true);
    connect(this, &QHeaderView::sectionClicked, this,
            &TimetableHorizontalHeader::_on_section_clicked);
}

void TimetableHorizontalHeader::_on_section_clicked(int logicalIndex) {
    if (auto* view = qobject_cast<QTableView*>(parentWidget()))
        view->selectColumn(logicalIndex);
}

void TimetableHorizontalHeader::paintSection(QPainter* painter, const QRect& rect,
                                             int /*logicalIndex*/) const {
    painter->save();
    painter->fillRect(rect, QColor(0xf7, 0xf7, 0xf7));
    painter->setPen(QColor(0xdd, 0xdd, 0xdd));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    // Centres the 10 x 8 px icon: in a section 60 wide and 12 high it sits 25 px from the left and
    // 2 px from the top.
    const int x = rect.left() + floor_div(rect.width() - 10, 2);
    const int y = rect.top() + floor_div(rect.height() - 8, 2);
    // Stretched to 10 x 8 px (QIcon::paint would keep the square shape).
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(QRect(x, y, 10, 8), draggable_icon.pixmap(QSize(32, 32)));
    painter->restore();
}

// ---------------------------------------------------------------------------------------
// View

TimetableView::TimetableView(QWidget* parent)
    : QTableView(parent), actions(default_timetable_actions()) {
    // Only the row header is made here. The column header comes from setup_horizontal_header,
    // which setModel and each reorder call.
    setVerticalHeader(new TimetableVerticalHeader(this));
    setItemDelegate(new TimetableDelegate(this));
}

// Null without a model or with one of another type, so callers test the result before using it.
TimetableModel* TimetableView::timetable_model() const {
    return qobject_cast<TimetableModel*>(model());
}

TimetableDelegate* TimetableView::timetable_delegate() const {
    return qobject_cast<TimetableDelegate*>(itemDelegate());
}

// Connections to the previous model and selection model go first, so that their signals no longer
// reach this view. The remembered place goes with them, because it describes the previous model's
// grid.
void TimetableView::setModel(QAbstractItemModel* model) {
    for (const auto& c : std::as_const(connections_))
        disconnect(c);
    connections_.clear();
    disconnect(reset_connection_);
    place_ = {};
    // The base class creates a new selection model here, so the connections to selectionModel()
    // below have to come after this call.
    QTableView::setModel(model);
    if (model)
        connections_ << connect(model, &QAbstractItemModel::layoutChanged, this,
                                &TimetableView::update_row_heights);
    setStyleSheet(QStringLiteral("QTableView, QHeaderView { font-size: 12px; }"));
    setShowGrid(false);
    if (QItemSelectionModel* selection = selectionModel()) {
        // Both signals are needed: the current cell can move while the selection stays, and the
        // selection can grow while the current cell stays.
        connections_ << connect(selection, &QItemSelectionModel::currentChanged, this,
                                [this] {
                                    verticalHeader()->viewport()->update();
                                    remember_place();
                                })
                     << connect(selection, &QItemSelectionModel::selectionChanged, this,
                                &TimetableView::remember_place);
    }
    setup_horizontal_header();
    update_row_heights();
}

// Heights are set anew before the place is restored, since a reset may have changed the number of
// rows and with it which ones are tall.
void TimetableView::on_model_reset() {
    update_row_heights();
    restore_place();
}

// Expects a valid index. In a column past the trains train_id stays empty, and the place is then
// known by its column number alone.
TimetableView::CellPlace TimetableView::place_of(const QModelIndex& index) const {
    const TimetableModel* m = timetable_model();
    CellPlace place{QString(), index.column(), index.row()};
    if (m && index.column() < m->train_ids().size())
        place.train_id = m->train_ids()[index.column()];
    return place;
}

// Finds the cell a place stands for now. A train remembered at column 5 that now sits at column 6
// gives column 6; if it is gone and 4 columns remain, min(5, 3) gives column 3. A default place
// (-1, -1) or an empty grid gives an invalid index.
QModelIndex TimetableView::index_of(const CellPlace& place) const {
    const TimetableModel* m = timetable_model();
    const int rows = m ? m->rowCount() : 0;
    const int columns = m ? m->columnCount() : 0;
    if (place.row < 0 || place.column < 0 || rows == 0 || columns == 0)
        return {};
    int column = place.train_id.isEmpty() ? -1 : int(m->train_ids().indexOf(place.train_id));
    if (column < 0)
        column = std::min(place.column, columns - 1); // the train went: the nearest column
    // The row is clamped as well: row 40 in a grid that now has 30 rows becomes row 29.
    return m->index(std::min(place.row, rows - 1), column);
}

void TimetableView::remember_place() {
    const TimetableModel* m = timetable_model();
    // With no current cell the last place is left as it is, so a reset that clears the current
    // cell doesn't erase what restore_place needs. The flag keeps restore_place's own selection
    // changes from being recorded half done.
    if (restoring_place_ || !m || !currentIndex().isValid())
        return;
    place_ = {m->route_id, m->diagram_id, m->direction, place_of(currentIndex()), {}};
    // Ranges are stored by their corners only, each corner with the identifier of its own train.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        place_.ranges.append({place_of(range.topLeft()), place_of(range.bottomRight())});
}

void TimetableView::restore_place() {
    const TimetableModel* m = timetable_model();
    // Another route, diagram or direction is another grid: nothing to keep.
    if (!m || place_.current.row < 0 || place_.route_id != m->route_id ||
        place_.diagram_id != m->diagram_id || place_.direction != m->direction)
        return;
    // Nothing is selected unless the current cell can be placed; index_of fails here only when the
    // grid has no rows or columns.
    const QModelIndex current = index_of(place_.current);
    if (!current.isValid())
        return;
    QItemSelection selection;
    for (const auto& [top_left, bottom_right] : std::as_const(place_.ranges)) {
        const QModelIndex a = index_of(top_left);
        const QModelIndex b = index_of(bottom_right);
        // Each corner follows its own train, so the two can change sides. For a range from train A
        // at column 2 to train B at column 4, moving A behind B puts B at 3 and A at 4; min and
        // max turn that into columns 3 to 4 again.
        if (a.isValid() && b.isValid())
            selection.select(
                m->index(std::min(a.row(), b.row()), std::min(a.column(), b.column())),
                m->index(std::max(a.row(), b.row()), std::max(a.column(), b.column())));
    }
    const GridPlace kept = place_;
    restoring_place_ = true;
    // NoUpdate moves the current cell without touching the selection, which the next call then
    // replaces as a whole.
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    restoring_place_ = false;
    place_ = kept;
    // If the remembered train was gone, the place now names the train in the cell that took over,
    // so the next reset follows that one. The ranges keep their earlier identifiers.
    place_.current = place_of(current);
}

void TimetableView::show_timetable(const QString& route_id, const QString& diagram_id,
                                   const QString& direction) {
    if (TimetableModel* m = timetable_model())
        m->update_data(route_id, diagram_id, direction);
}

void TimetableView::commit_open_editor() {
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget* editor = QApplication::focusWidget();
    // Cell editors are direct children of the viewport, but the focus may be in a widget nested
    // inside one, so this climbs to the child of the viewport. If the focus is outside the
    // viewport's children it ends at null and nothing is committed.
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (!editor)
        return;
    // Has to come before closeEditor, which with NoHint closes the editor without writing its
    // text, and opens no neighbouring cell either.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TimetableView::update_row_heights() {
    const TimetableModel* m = timetable_model();
    if (!m)
        return;
    // With the default section size of 24 the special rows become 48, 72 and 96 px high. Every row
    // gets the base height first, so that a row which used to be tall doesn't stay so.
    const int b = verticalHeader()->defaultSectionSize();
    const int rows = m->rowCount();
    for (int r = 0; r < rows; ++r)
        setRowHeight(r, b);
    setRowHeight(TimetableModel::DestinationRow, 2 * b);
    setRowHeight(m->subsequent_row(), 3 * b);
    setRowHeight(m->note_row(), 4 * b);
}

void TimetableView::setup_horizontal_header() {
    // A header keeps its own visual order once a section was dragged. A new one starts with visual
    // equal to logical; keeping the old one would apply the move twice, once in the model and once
    // on screen.
    auto* header = new TimetableHorizontalHeader(this);
    connect(header, &QHeaderView::sectionMoved, this, &TimetableView::_on_section_moved);
    setHorizontalHeader(header);
    // A child widget created after its parent became visible stays hidden until it is shown.
    header->show();
    // After the header's own reset, which clears the selection model it shares with the view,
    // so that the place put back stays.
    disconnect(reset_connection_);
    // Qt runs slots in the order they were connected, so the connection is dropped and made again
    // after each new header instead of once in setModel.
    if (model())
        reset_connection_ =
            connect(model(), &QAbstractItemModel::modelReset, this, &TimetableView::on_model_reset);
}

void TimetableView::_on_section_moved(int /*logicalIndex*/, int oldVisualIndex,
                                      int newVisualIndex) {
    // The visual positions serve as model columns: the header starts out in model order and is
    // replaced after each move, so dragging column 2 to position 5 leads to move_train(2, 5).
    if (oldVisualIndex == newVisualIndex)
        return;
    // Once the header has finished handling the drag; the header is replaced afterwards.
    QTimer::singleShot(0, this, [this, oldVisualIndex, newVisualIndex] {
        _perform_reorder(oldVisualIndex, newVisualIndex);
    });
}

void TimetableView::_perform_reorder(int old_index, int new_index) {
    if (TimetableModel* m = timetable_model())
        m->move_train(old_index, new_index);
    // Done whatever move_train made of the request, so the screen shows the model's order even if
    // the move had no effect there.
    setup_horizontal_header();
}

bool TimetableView::move_to_next_cell_and_edit(int row, int col) {
    const TimetableModel* m = timetable_model();
    if (!m)
        return false;
    QModelIndex next;
    // Without a full position the model picks the next cell from the current one. With one, it is
    // simply the row below, and past the last row the index is invalid and the result false.
    if (row < 0 || col < 0) {
        const QModelIndex current = currentIndex();
        if (!current.isValid())
            return false;
        next = m->_get_next_editable_index(current);
    } else {
        next = m->index(row + 1, col);
    }
    if (!next.isValid())
        return false;
    setCurrentIndex(next);
    // Only editable cells get an editor (the footers are reached without one).
    if (next.row() >= m->header_row_count() && (m->flags(next) & Qt::ItemIsEditable))
        edit(next);
    return true;
}

void TimetableView::paintEvent(QPaintEvent* event) {
    // Looked up once, so that begin_paint and end_paint go to the same delegate around one pass
    // over the cells.
    TimetableDelegate* d = timetable_delegate();
    if (d)
        d->begin_paint();
    QTableView::paintEvent(event);
    if (d)
        d->end_paint();
}

void TimetableView::keyPressEvent(QKeyEvent* event) {
    TimetableModel* m = timetable_model();
    if (!m) {
        QTableView::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QModelIndex current = currentIndex();
        TimetableDelegate* d = timetable_delegate();
        if (current.isValid() && d) {
            // Enter on these five kinds of row opens the matching picker, popup or dialog; on
            // other rows it moves on to the next cell.
            const int row = current.row();
            if (row == TimetableModel::DiagramsRow)
                d->_show_diagram_picker_menu(current, m, this);
            else if (row == TimetableModel::OperationNumberRow)
                d->_show_operation_picker_menu(current, m, this);
            else if (row == TimetableModel::TrainTypeRow)
                d->_show_train_type_menu(current, m, this);
            else if (row == m->subsequent_row())
                d->_show_subsequent_train_dialog(current, m, this);
            else if (row == m->note_row())
                d->_show_note_popup(current, m, this);
            // The key counts as handled whether or not the user chose something, so that Enter on
            // these rows doesn't also move the current cell.
            if (row == TimetableModel::DiagramsRow || row == TimetableModel::OperationNumberRow ||
                row == TimetableModel::TrainTypeRow || row == m->subsequent_row() ||
                row == m->note_row()) {
                event->accept();
                return;
            }
        }
        // False when there is no current cell or no next one; the base class then gets the key.
        if (move_to_next_cell_and_edit()) {
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
        return;
    }
    // The cells are cleared only for Delete, as the second operand runs after the key matched. If
    // nothing was cleared the key goes on to the base class.
    if (event->key() == Qt::Key_Delete && clear_selected_cells()) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool TimetableView::clear_selected_cells() {
    TimetableModel* m = timetable_model();
    if (!m || !m->project || m->route_id.isEmpty() || m->diagram_id.isEmpty())
        return false;
    const QModelIndexList cells = selectedIndexes();
    if (cells.isEmpty())
        return false;
    // The whole selection goes to the model in one call, and its answer decides whether Delete
    // counts as handled.
    return m->clear_cells(cells);
}

void TimetableView::select_train_column(int col) {
    if (!model())
        return;
    const QModelIndex ix = model()->index(TimetableModel::TrainNumberRow, col);
    // A column outside the grid gives an invalid index and leaves the current cell alone.
    if (!ix.isValid())
        return;
    setCurrentIndex(ix);
    scrollTo(ix, QAbstractItemView::PositionAtCenter);
}

int TimetableView::find_train(const QString& query) {
    const TimetableModel* m = timetable_model();
    if (!m)
        return -1;
    const QList<int> columns = m->matching_train_columns(query);
    if (columns.isEmpty())
        return -1;
    select_train_column(columns.front());
    return columns.front();
}

namespace {

// The train columns a context-menu command works on: the selected ones when the click was in
// the selection (ascending), else the clicked one.
QList<int> command_columns(const QModelIndexList& selected, bool in_selection, int clicked,
                           int train_count) {
    if (!in_selection)
        return {clicked};
    QList<int> columns;
    QSet<int> seen;
    // A column turns up once for each of its selected cells, hence the set. Cells in columns 3, 1,
    // 3 and 7 with 5 trains give 1 and 3: the duplicate goes, and 7 is past the trains.
    for (const QModelIndex& ix : selected)
        if (ix.column() < train_count && !seen.contains(ix.column())) {
            seen.insert(ix.column());
            columns << ix.column();
        }
    std::sort(columns.begin(), columns.end());
    return columns;
}

// The "客扱い情報" submenu, with the clicked cell's stop type checked.
QList<QPair<QAction*, int>> add_stop_type_menu(QMenu& menu, const QModelIndex& clicked) {
    QList<QPair<QAction*, int>> stop_types;
    QMenu* sub = menu.addMenu(QStringLiteral("客扱い情報"));
    auto* group = new QActionGroup(sub);
    group->setExclusive(true);
    const QVariant type_value = clicked.data(TimetableModel::StopTypeRole);
    // A cell that reports no stop type is shown as 停車, value 1.
    const int current = type_value.isValid() ? type_value.toInt() : 1;
    for (const auto& [text, value] :
         {std::pair{QStringLiteral("停車"), 1}, std::pair{QStringLiteral("通過"), 0},
          std::pair{QStringLiteral("運転停車"), -1}}) {
        QAction* a = sub->addAction(text);
        a->setCheckable(true);
        a->setChecked(value == current);
        group->addAction(a);
        stop_types << qMakePair(a, value);
    }
    // The pairs let the caller turn the chosen action back into its value. The actions belong to
    // the submenu, so the pairs can be used only while the menu exists.
    return stop_types;
}

} // namespace

void TimetableView::contextMenuEvent(QContextMenuEvent* event) {
    TimetableModel* m = timetable_model();
    const QModelIndex clicked = indexAt(event->pos());
    // Past this test the clicked column holds a train, so the columns handed to the commands are
    // never empty.
    if (!m || !clicked.isValid() || m->train_ids().isEmpty() || !m->current_route() ||
        clicked.column() >= m->train_ids().size()) {
        QTableView::contextMenuEvent(event);
        return;
    }
    const QModelIndexList selected = selectedIndexes();
    const bool in_selection = selectionModel() && selectionModel()->isSelected(clicked);
    const QList<int> columns =
        command_columns(selected, in_selection, clicked.column(), int(m->train_ids().size()));

    QMenu menu(this);
    QAction* add_left = menu.addAction(QStringLiteral("左に列車を追加"));
    QAction* add_right = menu.addAction(QStringLiteral("右に列車を追加"));
    QAction* duplicate = menu.addAction(QStringLiteral("この列車を複製"));
    QAction* duplicate_with = menu.addAction(QStringLiteral("条件を指定して列車を複製"));
    QAction* remove = menu.addAction(QStringLiteral("この列車を削除"));
    // Stays null outside station rows. The later comparison with it can't match then, because a
    // null choice has already returned.
    QAction* split = nullptr;
    QList<QPair<QAction*, int>> stop_types;
    if (m->is_station_row(clicked.row())) {
        menu.addSeparator();
        stop_types = add_stop_type_menu(menu, clicked);
        split = menu.addAction(QStringLiteral("この駅で列車を分割"));
    }

    // The menu runs through a hook too; with none set, nothing counts as chosen and no command
    // runs.
    QAction* chosen = actions.run_menu ? actions.run_menu(menu, event->globalPos()) : nullptr;
    if (!chosen)
        return;
    // A copy: an action may replace the view's set while it runs.
    const TimetableActions hooks = actions;
    if (chosen == add_left || chosen == add_right) {
        if (hooks.add_empty_trains)
            hooks.add_empty_trains(
                *m, columns, chosen == add_left ? QStringLiteral("left") : QStringLiteral("right"));
    } else if (chosen == duplicate) {
        if (hooks.duplicate_trains)
            hooks.duplicate_trains(*m, columns);
    } else if (chosen == duplicate_with) {
        if (hooks.duplicate_trains_with_conditions)
            hooks.duplicate_trains_with_conditions(*this, *m, columns);
    } else if (chosen == remove) {
        if (hooks.delete_trains)
            hooks.delete_trains(*this, *m, columns);
    } else if (chosen == split) {
        // Splitting takes the one clicked cell and ignores the rest of the selection, unlike the
        // commands above.
        if (hooks.split_train_at_cell)
            hooks.split_train_at_cell(*this, *m, clicked);
    } else {
        for (const auto& [action, value] : std::as_const(stop_types)) {
            if (action != chosen)
                continue;
            QModelIndexList targets;
            // A selection may also span rows that aren't stations; those are left out. A click
            // outside the selection changes the clicked cell only.
            if (in_selection)
                for (const QModelIndex& ix : selected)
                    if (m->is_station_row(ix.row()))
                        targets << ix;
            if (targets.isEmpty())
                targets << clicked;
            // Each cell is its own undo step.
            for (const QModelIndex& ix : std::as_const(targets))
                m->setData(ix, value, TimetableModel::StopTypeRole);
        }
    }
}

} // namespace tramola
