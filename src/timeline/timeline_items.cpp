/*
 * Draws the bars, boxes and gaps of a timeline row and turns mouse input on them into calls on the
 * scene. Bars and boxes share a base that sends left presses to the scene, passes moves and
 * releases to its drag controller, and paints a hatch while selected. Menus and double clicks
 * start the scene's edits with identifiers and records rather than the item itself. A redraw can
 * remove an item while its menu is open, so the menu handlers copy what they need first.
 */
#include "timeline/timeline_items.h"

#include "timeline/timeline_scene.h"

#include <QBrush>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QPen>

namespace tramola {

namespace {

QFont pixel_font(int px) {
    QFont font;
    font.setPixelSize(px);
    return font;
}

QGraphicsSimpleTextItem* bar_text(QGraphicsItem* parent, const QRectF& rect, const QString& text,
                                  const QColor& color) {
    // The parent owns the text and deletes it with itself.
    auto* item = new QGraphicsSimpleTextItem(text, parent);
    item->setFont(pixel_font(12));
    item->setBrush(color);
    // The bars are built with their rect in scene coordinates and their own position at the
    // origin, so the same numbers work as child coordinates. Text 16 px high in a 24 px bar starts
    // 4 px below the bar's top.
    item->setPos(rect.x() + 2, rect.y() + (rect.height() - item->boundingRect().height()) / 2);
    item->setZValue(2);
    return item;
}

// Runs the menu; the chosen action's index, or -1.
int run_menu(QGraphicsSceneContextMenuEvent* event, const QStringList& entries) {
    QMenu menu;
    for (const QString& text : entries)
        menu.addAction(text);
    // exec() runs its own event loop until the menu closes, so timers and redraws can happen
    // meanwhile. It returns null when the menu is dismissed, which becomes -1 below.
    QAction* chosen = menu.exec(event->screenPos());
    return chosen ? int(menu.actions().indexOf(chosen)) : -1;
}

} // namespace

TimelineRectItem::TimelineRectItem(const QRectF& rect, QString operation_id_, TimelineScene* scene)
    : QGraphicsRectItem(rect), operation_id(std::move(operation_id_)), timeline_scene(scene) {
    // Cuts a long number or location off at the bar's edge instead of letting it run over the
    // neighbouring bar.
    setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    setZValue(1);
}

void TimelineRectItem::set_timeline_selected(bool selected) {
    if (selected_ == selected)
        return;
    // This flag is separate from Qt's own item selection. Changing it alone repaints nothing,
    // hence the update().
    selected_ = selected;
    update();
}

void TimelineRectItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Other buttons get Qt's default handling, so a right press neither changes the selection nor
    // starts a drag here.
    if (event->button() != Qt::LeftButton) {
        QGraphicsRectItem::mousePressEvent(event);
        return;
    }
    timeline_scene->handle_item_mouse_press(this, event);
    // Accepting the press makes this item the mouse grabber, which is why the following moves and
    // the release arrive here even when the cursor has left the bar.
    event->accept();
}

void TimelineRectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    timeline_scene->drag_controller.handle_mouse_move(event);
    event->accept();
}

void TimelineRectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QGraphicsRectItem::mouseReleaseEvent(event);
        return;
    }
    timeline_scene->drag_controller.handle_mouse_release(event);
    event->accept();
}

// Called after the base class has painted the rectangle, so the hatch lies over the fill. The text
// is a child item and is painted later still, on top of the hatch.
void TimelineRectItem::paint_selection_pattern(QPainter* painter) {
    if (selected_)
        painter->fillRect(rect(), QBrush(QColor(0xee, 0xee, 0xee), Qt::DiagCrossPattern));
}

TrainTimelineItem::TrainTimelineItem(const QRectF& rect, const QString& op_id, TimelineScene* scene,
                                     TimelineTrain train_, const QColor& bg_color_,
                                     const QString& number)
    : TimelineRectItem(rect, op_id, scene), train(std::move(train_)), bg_color(bg_color_),
      tn_text(bar_text(this, rect, number, Qt::white)) {
    setBrush(bg_color);
    setPen(Qt::NoPen);
}

void TrainTimelineItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                              QWidget* widget) {
    QGraphicsRectItem::paint(painter, option, widget);
    paint_selection_pattern(painter);
}

void TrainTimelineItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
    // Taken before the menu opens, because a redraw during the menu's event loop can delete this
    // item. Nothing after run_menu() may read a member.
    const TimelinePiece train_of_bar = piece();
    TimelineScene* scene = timeline_scene;
    if (run_menu(event, {QStringLiteral("この列車を除外")}) == 0)
        scene->exclude_train(train_of_bar);
}

// The text's initializer reads the member event_data, not the moved-from parameter. This works
// because event_data is declared before text_item in the class, so keep that order.
TemporaryStablingItem::TemporaryStablingItem(const QRectF& rect, const QString& op_id,
                                             TimelineScene* scene, int index_,
                                             TemporaryStabling event_data_, int start_m_,
                                             int end_m_)
    : TimelineRectItem(rect, op_id, scene), index(index_), event_data(std::move(event_data_)),
      start_m(start_m_), end_m(end_m_),
      text_item(
          bar_text(this, rect, event_data.stabled_location,
                   event_data.formations_can_changed ? QColor(0xff, 0, 0) : QColor(Qt::black))) {
    setPen(QPen(QColor(0x88, 0x88, 0x88), 1));
    setBrush(Qt::NoBrush);
    // The lines are joined with newlines, which white-space:pre keeps as line breaks. The tooltip
    // has two lines, or three when there is a note.
    QStringList lines = {event_data.stabled_location, timeline_hhmm(event_data.start_time) +
                                                          QStringLiteral(" - ") +
                                                          timeline_hhmm(event_data.end_time)};
    if (!event_data.note.isEmpty())
        lines.append(event_data.note);
    // Plain text: the location and note are the user's own.
    setToolTip(QStringLiteral("<p style='white-space:pre'>%1</p>")
                   .arg(lines.join(QLatin1Char('\n')).toHtmlEscaped()));
}

void TemporaryStablingItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                                  QWidget* widget) {
    QGraphicsRectItem::paint(painter, option, widget);
    paint_selection_pattern(painter);
}

void TemporaryStablingItem::open_stabling_dialog() {
    timeline_scene->edit_stabling(operation_id, index, event_data);
}

void TemporaryStablingItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        TimelineRectItem::mouseDoubleClickEvent(event);
        return;
    }
    // The base handler is left out for the left button because Qt's default treats a double click
    // as another press, which would reach the selection and drag code again.
    open_stabling_dialog();
}

void TemporaryStablingItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
    // Copies first: the edit redraws the chart and removes this item.
    const QString op_id = operation_id;
    const int at = index;
    const TemporaryStabling record = event_data;
    const TimelinePiece box = piece();
    TimelineScene* scene = timeline_scene;
    const int chosen = run_menu(
        event, {QStringLiteral("一時入庫の設定を変更"), QStringLiteral("この一時入庫を削除")});
    if (chosen == 0)
        scene->edit_stabling(op_id, at, record);
    else if (chosen == 1)
        scene->delete_stabling(box);
}

BlankSpaceItem::BlankSpaceItem(const QRectF& rect, double start_m_, double end_m_,
                               QString operation_id_, bool has_operation_, TimelineScene* scene)
    : QGraphicsRectItem(rect), start_m(start_m_), end_m(end_m_),
      operation_id(std::move(operation_id_)), has_operation(has_operation_), timeline_scene(scene) {
    // Invisible until hovered. The item's shape is the whole rectangle whatever the brush, so the
    // gap still receives hover and menu events.
    setBrush(Qt::transparent);
    setPen(Qt::NoPen);
    setZValue(1);
    // Qt sends hover events only to items that ask for them.
    setAcceptHoverEvents(true);
}

void BlankSpaceItem::hoverEnterEvent(QGraphicsSceneHoverEvent*) {
    setBrush(QBrush(QColor(0xcc, 0xcc, 0xcc), Qt::BDiagPattern));
}

void BlankSpaceItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*) {
    setBrush(Qt::transparent);
}

void BlankSpaceItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
    // A plain right click drops the selection, while Ctrl or Shift keeps it. This comes before the
    // record check, so it also happens in rows that offer no menu.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        timeline_scene->clear_timeline_selection();
    if (!has_operation)
        return; // nothing to add to without the operation's record
    // Copied for the same reason as in the other menus: the item may be gone once the menu closes.
    const QString op_id = operation_id;
    const double start = start_m;
    const double end = end_m;
    TimelineScene* scene = timeline_scene;
    const int chosen = run_menu(event, {QStringLiteral("ここへ列車を登録"),
                                        QStringLiteral("ここへ時刻表にない回送を追加"),
                                        QStringLiteral("ここへ一時入庫を追加")});
    // The numbers follow the order of the entries above, so reorder both together. A dismissed
    // menu gives -1 and matches no branch.
    if (chosen == 0)
        scene->add_train_in_gap(op_id, start);
    else if (chosen == 1)
        scene->add_deadhead_in_gap(op_id, start, end);
    else if (chosen == 2)
        scene->add_stabling_in_gap(op_id, start, end);
}

} // namespace tramola
