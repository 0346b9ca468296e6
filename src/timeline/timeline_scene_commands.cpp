// Selection, dragging and the edits of the timeline scene.

#include "common/project_window.h"
#include "common/prompts.h"
#include "core/timeline_edits.h"
#include "timeline/timeline_dialogs.h"
#include "timeline/timeline_items.h"
#include "timeline/timeline_scene.h"

#include <QGraphicsSceneMouseEvent>

#include <algorithm>
#include <cmath>

namespace tramola {

namespace {

const QString MIXED_SELECTION = QStringLiteral("複数の車両運用に跨って選択することはできません");

// No is the default button, so pressing Enter declines, and any answer other than Yes counts as a
// refusal.
bool ask(QWidget* parent, const QString& text) {
    return prompts().question(parent, QStringLiteral("確認"), text,
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Dragging

void TimelineDragController::handle_mouse_press(TimelineRectItem*,
                                                QGraphicsSceneMouseEvent* event) {
    // A press only arms the drag. Which items move is read from the scene's selection once the
    // drag starts, so the pressed item is not needed here.
    mouse_press_pos_ = event->scenePos();
    is_dragging_ = false;
    dragged_items_.clear();
    initial_positions_.clear();
    current_dy_ = 0.0;
}

void TimelineDragController::handle_mouse_move(QGraphicsSceneMouseEvent* event) {
    // Also true after a redraw in the middle of a drag: reset has dropped the press position, and
    // further moves are ignored until the next press.
    if (!mouse_press_pos_)
        return;
    const QPointF delta = event->scenePos() - *mouse_press_pos_;
    if (!is_dragging_) {
        // Small movements still count as a click. An offset of (3, 4) does nothing, while (6, 0)
        // starts a drag even though the items do not follow sideways.
        if (std::abs(delta.y()) < 5 && std::abs(delta.x()) < 5)
            return;
        is_dragging_ = true;
        dragged_items_ = scene_->selected_items();
        // A bar's station label is part of its drawing and moves with it.
        for (TimelineRectItem* item : dragged_items_) {
            // Every move is computed from these starting positions, not from the previous move,
            // and the release uses them to put the items back.
            initial_positions_.insert(item, item->pos());
            // Lifts the dragged bars above the others; the release sets the value back to 1.
            item->setZValue(10);
        }
    }
    current_dy_ = delta.y();
    for (auto it = initial_positions_.begin(); it != initial_positions_.end(); ++it)
        it.key()->setPos(it.value() + QPointF(0, current_dy_));
}

void TimelineDragController::handle_mouse_release(QGraphicsSceneMouseEvent*) {
    mouse_press_pos_.reset();
    if (!is_dragging_)
        return;
    is_dragging_ = false;
    // The items return to their places before the move is tried, so a move that is declined or
    // leads outside the rows leaves the chart as it was. A move that goes through redraws it.
    for (auto it = initial_positions_.begin(); it != initial_positions_.end(); ++it)
        it.key()->setPos(it.value());
    for (TimelineRectItem* item : dragged_items_)
        item->setZValue(1);
    dragged_items_.clear();
    initial_positions_.clear();
    // The row count must be taken before current_dy_ is zeroed. All drag state is empty by the
    // time move_selected_items runs, because that call can open a question box and redraw the
    // chart, which discards the items held here.
    const int delta = drag_row_delta(current_dy_);
    current_dy_ = 0.0;
    if (delta != 0)
        scene_->move_selected_items(delta);
}

// Unlike a release, this neither puts the items back nor touches them, as they may already be out
// of the scene.
void TimelineDragController::reset() {
    is_dragging_ = false;
    mouse_press_pos_.reset();
    dragged_items_.clear();
    initial_positions_.clear();
    current_dy_ = 0.0;
}

// ---------------------------------------------------------------------------------------
// Selection

void TimelineScene::clear_timeline_selection() {
    for (TimelineRectItem* item : selected_items_)
        item->set_timeline_selected(false);
    selected_items_.clear();
}

QList<TimelineRectItem*> TimelineScene::get_row_rect_items(const QString& op_id) const {
    QList<TimelineRectItem*> rects;
    // The row's list also holds the start and end marks, which the cast filters out.
    for (QGraphicsItem* item : row_items_.value(op_id))
        if (auto* rect = dynamic_cast<TimelineRectItem*>(item))
            rects.append(rect);
    // Rows are drawn trains first and stablings after, and the stable sort keeps that order where
    // start and end are both equal. Otherwise the start decides, then the end: (480, 510) comes
    // before (480, 540).
    std::stable_sort(rects.begin(), rects.end(), [](TimelineRectItem* a, TimelineRectItem* b) {
        const TimelinePiece pa = a->piece();
        const TimelinePiece pb = b->piece();
        return std::pair(pa.start_m, pa.end_m) < std::pair(pb.start_m, pb.end_m);
    });
    return rects;
}

// Leaves nothing selected, which upholds the rule that a selection lies within one operation.
// move_selected_items depends on it when it takes the source row from the first selected item.
bool TimelineScene::_refuse_mixed_selection() {
    prompts().information(window_.dialog_parent(), QStringLiteral("情報"), MIXED_SELECTION);
    clear_timeline_selection();
    return false;
}

void TimelineScene::handle_item_mouse_press(TimelineRectItem* item,
                                            QGraphicsSceneMouseEvent* event) {
    auto select = [&](TimelineRectItem* it) {
        if (!it->is_timeline_selected()) {
            it->set_timeline_selected(true);
            selected_items_.append(it);
        }
    };
    // Checking the first item is enough, since all selected items share one operation.
    const bool other_operation =
        !selected_items_.isEmpty() && selected_items_.first()->operation_id != item->operation_id;
    if (event->modifiers() & Qt::ControlModifier) {
        if (item->is_timeline_selected()) {
            item->set_timeline_selected(false);
            selected_items_.removeAll(item);
        } else if (other_operation) {
            // Returning here skips the drag controller, so no drag is armed by a refused press.
            _refuse_mixed_selection();
            return;
        } else {
            select(item);
        }
    } else if (event->modifiers() & Qt::ShiftModifier) {
        if (other_operation) {
            _refuse_mixed_selection();
            return;
        }
        // Shift selects everything between the pressed bar and the outermost selected ones, in
        // time order. With positions 2 and 5 selected, pressing 3 gives 2 to 5; with only 1
        // selected, pressing 4 gives 1 to 4.
        const QList<TimelineRectItem*> row = get_row_rect_items(item->operation_id);
        qsizetype lo = row.indexOf(item);
        qsizetype hi = lo;
        bool any = false;
        for (TimelineRectItem* s : selected_items_) {
            const qsizetype at = row.indexOf(s);
            if (at >= 0) {
                any = true;
                lo = std::min(lo, at);
                hi = std::max(hi, at);
            }
        }
        // Without an earlier selection in this row, or if the pressed item is not in the row's
        // list (lo is then -1), only the pressed item is added.
        if (any && lo >= 0)
            for (qsizetype i = lo; i <= hi; ++i)
                select(row[i]);
        else
            select(item);
    } else if (!item->is_timeline_selected()) {
        // Reached only for an unselected bar. A plain press on a selected one keeps the whole
        // selection, so that several bars can be dragged together.
        clear_timeline_selection();
        select(item);
    }
    drag_controller_.handle_mouse_press(item, event);
}

void TimelineScene::handle_rubber_band_selection(const QList<QGraphicsItem*>& items) {
    QList<TimelineRectItem*> rects;
    for (QGraphicsItem* item : items)
        if (auto* rect = dynamic_cast<TimelineRectItem*>(item); rect && !rects.contains(rect))
            rects.append(rect);
    // Cleared before the empty check, so a band drawn over no bars deselects everything.
    clear_timeline_selection();
    if (rects.isEmpty())
        return;
    // All bars are checked before the first is selected, so a band across two operations selects
    // none of them.
    for (TimelineRectItem* r : rects) {
        if (r->operation_id != rects.first()->operation_id) {
            _refuse_mixed_selection();
            return;
        }
    }
    for (TimelineRectItem* r : rects) {
        r->set_timeline_selected(true);
        selected_items_.append(r);
    }
}

// ---------------------------------------------------------------------------------------
// Edits

void TimelineScene::_finish_edit(EventList events, bool rebuild_grid, bool modified) {
    // The callers have already changed the project; the events only record the change for undo,
    // and an empty list adds no step. The redraw comes afterwards because it reads the project as
    // it is now. Adding, editing or deleting a stabling passes false for rebuild_grid.
    if (history_manager_ && !events.empty())
        history_manager_->push_events(std::move(events));
    clear_timeline_selection();
    refresh();
    if (rebuild_grid)
        window_.refresh_timetable_grid();
    if (modified)
        window_.mark_modified();
}

void TimelineScene::move_selected_items(int row_delta) {
    if (selected_items_.isEmpty() || !project_ || !diagram_id_ || !operation_group_id_)
        return;
    const QStringList rows = shown_operation_ids();
    const QString source = selected_items_.first()->operation_id;
    const qsizetype from = rows.indexOf(source);
    const qsizetype to = from + row_delta;
    // A drop outside the rows is ignored without a message. Among 5 rows, moving from row 1 by 2
    // leads to row 3, but by -2 to -1, which ends here.
    if (from < 0 || to < 0 || to >= rows.size() || to == from)
        return;
    const QString target = rows.at(to);
    // Both rows are taken as piece values, not items, before the question box opens, so the edit
    // does not depend on items that a redraw may discard meanwhile.
    QList<TimelinePiece> moved;
    for (TimelineRectItem* item : selected_items_)
        moved.append(item->piece());
    QList<TimelinePiece> target_row;
    for (TimelineRectItem* item : get_row_rect_items(target))
        target_row.append(item->piece());
    // The target row's pieces that clash in time go to move_pieces along with the moved ones once
    // the user agrees to the swap. Declining leaves both rows and the selection unchanged.
    const QList<TimelinePiece> overlapping = overlapping_pieces(moved, target_row);
    if (!overlapping.isEmpty() &&
        !ask(window_.dialog_parent(),
             QStringLiteral("移動先の運用には同じ時間に別の列車・一時入庫が登録されています。\n"
                            "移動元の運用と列車・一時入庫を入れ替えますか？")))
        return;
    // A move can change nothing (a train that already names the target stays as it is); then
    // the project is not marked modified.
    EventList events = move_pieces(*project_, *diagram_id_, source, target, moved, overlapping);
    // Has to be read before the next call, which moves the events away.
    const bool changed = !events.empty();
    _finish_edit(std::move(events), changed, changed);
}

void TimelineScene::delete_selected_items() {
    if (selected_items_.isEmpty() || !project_ || !diagram_id_)
        return;
    if (!ask(window_.dialog_parent(),
             QStringLiteral("選択されている %1 件の列車・一時入庫を運用表から除外しますか？")
                 .arg(selected_items_.size())))
        return;
    QList<TimelinePiece> pieces;
    for (TimelineRectItem* item : selected_items_)
        pieces.append(item->piece());
    // All pieces go through one remove_pieces call, so the history receives their events in a
    // single push.
    _finish_edit(remove_pieces(*project_, *diagram_id_, pieces), true);
}

void TimelineScene::exclude_train(const TimelinePiece& train) {
    if (!project_ || !diagram_id_)
        return;
    if (!ask(window_.dialog_parent(),
             QStringLiteral("この列車を運用から除外しますか？\n"
                            "この操作で列車そのものが削除されることはありません。")))
        return;
    // Looked up after the question, because the project can change while the box is open; a train
    // that is gone by then ends the edit.
    const Route* route = project_->route(train.route_id);
    if (!route || !route->diagram_train(*diagram_id_, train.direction, train.train_id))
        return;
    // The namespace is spelled out because the member function of the same name hides the free
    // one.
    _finish_edit(tramola::exclude_train(*project_, *diagram_id_, train), true);
}

void TimelineScene::edit_stabling(const QString& op_id, int index, const TemporaryStabling& shown) {
    if (!project_ || !diagram_id_)
        return;
    TemporaryStablingDialog dialog(window_.dialog_parent(), shown);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The record is found again by value: the list may have changed while the dialog was open.
    const Diagram* diagram = project_->diagram(*diagram_id_);
    // Without a diagram this is a default iterator that must not be compared or read, so the test
    // below checks diagram first.
    const auto op =
        diagram ? diagram->operations.find(op_id) : OrderedMap<VehicleOperation>::const_iterator();
    EventList events;
    if (diagram && op != diagram->operations.end()) {
        const auto& list = op->second.temporary_stabling_events;
        // The given index is tried first, so that among equal records the one at that position is
        // edited. The value -1 starts the search below.
        int at =
            index >= 0 && index < list.size() && same_stabling(list[index], shown) ? index : -1;
        // If the record stood at index 2 and an earlier one was deleted meanwhile, it is found
        // here at 1. With no match, events stays empty and nothing is edited.
        for (int i = 0; at < 0 && i < list.size(); ++i)
            if (same_stabling(list[i], shown))
                at = i;
        if (at >= 0)
            events = tramola::edit_stabling(*project_, *diagram_id_, op_id, at, dialog.get_data());
    }
    _finish_edit(std::move(events), false);
}

void TimelineScene::delete_stabling(const TimelinePiece& stabling) {
    if (!project_ || !diagram_id_)
        return;
    if (!ask(window_.dialog_parent(), QStringLiteral("この一時入庫(%1)を削除しますか？")
                                          .arg(stabling.stabling.stabled_location)))
        return;
    _finish_edit(remove_stabling(*project_, *diagram_id_, stabling), false);
}

void TimelineScene::add_stabling_in_gap(const QString& op_id, double start_m, double end_m) {
    if (!project_ || !diagram_id_)
        return;
    // No existing record is passed; the ends of the gap go in as time texts instead, so a gap from
    // minute 480 to 540 gives the texts for 8 and 9 o'clock.
    TemporaryStablingDialog dialog(window_.dialog_parent(), std::nullopt,
                                   minutes_to_time_text(start_m), minutes_to_time_text(end_m));
    if (dialog.exec() != QDialog::Accepted)
        return;
    _finish_edit(add_stabling(*project_, *diagram_id_, op_id, dialog.get_data()), false);
}

void TimelineScene::add_train_in_gap(const QString& op_id, double start_m) {
    if (!project_ || !diagram_id_)
        return;
    AddTrainToOperationDialog dialog(
        window_.dialog_parent(), project_, *diagram_id_, op_id, start_m,
        previous_last_station(*project_, *diagram_id_, op_id, start_m), history_manager_);
    // The dialog was given the history manager, and no events come back from it to push here. The
    // empty list leaves _finish_edit to redraw the chart, refresh the timetable grid and mark the
    // project modified.
    if (dialog.exec() == QDialog::Accepted)
        _finish_edit({}, true);
}

void TimelineScene::add_deadhead_in_gap(const QString& op_id, double start_m, double end_m) {
    if (!project_ || !diagram_id_)
        return;
    AddDeadheadDialog dialog(window_.dialog_parent(), project_, *diagram_id_, op_id, start_m, end_m,
                             history_manager_);
    // As with an added train, the events list is empty because the dialog has the history manager
    // itself; cancelling skips the redraw.
    if (dialog.exec() == QDialog::Accepted)
        _finish_edit({}, true);
}

} // namespace tramola
