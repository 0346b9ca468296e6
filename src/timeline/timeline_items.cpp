/*
 * Draws the pieces of a timeline row and turns mouse and menu input on them into calls on the
 * scene. Bars and boxes share a base class that holds the selection flag, paints the selection
 * pattern and the clipped text, and passes left-button presses to the scene and moves and releases
 * to its drag controller. Gaps stand apart from that base: they react to hovering and offer a menu
 * for adding something at their time span. The items edit nothing themselves; each menu choice
 * becomes a scene call made with identifiers and values held by the item. Text is measured in the
 * same font that later draws it, so the boxes used for centring and clipping match what appears.
 */
#include "timeline/timeline_items.h"

#include "core/records.h"
#include "timeline/timeline_scene.h"

#include <QBrush>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <algorithm>

namespace tramola {

namespace {

// Runs the menu; the chosen action's index, or -1.
int run_menu(QGraphicsSceneContextMenuEvent* event, const QStringList& entries) {
    QMenu menu;
    for (const QString& text : entries)
        menu.addAction(text);
    // Blocks in a nested event loop until the menu closes. A dismissed menu gives a null action,
    // hence -1, which matches none of the callers' branches. Actions are added in the order of the
    // entries, so the index found here is also the index into that list.
    QAction* chosen = menu.exec(event->screenPos());
    return chosen ? int(menu.actions().indexOf(chosen)) : -1;
}

// The operation's number, looked up in the shown diagram first (duplicated diagrams share
// operation identifiers), then in every diagram, a later one overriding.
QString operation_number(const TramolaProject& project, const QString& shown_diagram,
                         const QString& op_id) {
    // Gives nothing when the diagram lacks the operation, which lets the caller go on to the next
    // source.
    auto number_in = [&](const Diagram& d) -> std::optional<QString> {
        const auto it = d.operations.find(op_id);
        if (it == d.operations.end())
            return std::nullopt;
        return name_or_id(it->second.operation_number, op_id);
    };
    if (const Diagram* shown = project.diagram(shown_diagram))
        if (auto n = number_in(*shown))
            return *n;
    // Stays the bare identifier when no diagram holds the operation. The loop has no early exit,
    // which is what lets a later diagram win.
    QString number = op_id;
    for (const auto& [id, d] : project.diagrams)
        if (auto n = number_in(d))
            number = *n;
    return number;
}

} // namespace

QFont timeline_font(int pixel_size) {
    // The size is in pixels, not points, so text keeps its proportion to the bars whatever the
    // screen's DPI.
    QFont font;
    font.setPixelSize(pixel_size);
    return font;
}

TimelineTextBox measure_timeline_text(const QString& text, int pixel_size) {
    // Laid out as QGraphicsSimpleTextItem lays out its text, so that the chart looks as it
    // would with such items.
    QTextLayout layout(text, timeline_font(pixel_size));
    // Lines can only be created between beginLayout and endLayout. An invalid line means the text
    // is used up and ends the loop.
    layout.beginLayout();
    while (layout.createLine().isValid())
        ;
    layout.endLayout();
    TimelineTextBox box;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (i == 0)
            box.ascent = line.ascent();
        // Width is that of the widest line and height the sum of all lines, while the ascent is
        // taken from the first line alone.
        box.width = std::max(box.width, line.naturalTextWidth());
        box.height += line.height();
    }
    return box;
}

TimelineText::TimelineText(const QString& text_, int pixel_size_)
    : text(text_), pixel_size(pixel_size_), box(measure_timeline_text(text_, pixel_size_)),
      layout(text_) {
    // Without this, QStaticText guesses the format, and a number or name that looks like markup
    // would be rendered as rich text.
    layout.setTextFormat(Qt::PlainText);
}

void TimelineText::paint(QPainter* painter, const QPointF& top_left, const QColor& color) const {
    // Must be the font the box was measured with, or the text would no longer fit the size used
    // for centring and clipping. The given position is the top left corner, since drawStaticText
    // does not count from the baseline as drawText does for a point.
    painter->setFont(timeline_font(pixel_size));
    painter->setPen(color);
    painter->drawStaticText(top_left, layout);
}

TimelineTextItem::TimelineTextItem(TimelineLabel label_) : label(std::move(label_)) {
    // Above bars and gaps, which sit at 1, so a mark stays visible where they overlap.
    setZValue(2);
}

void TimelineTextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    label.paint(painter);
}

TimelineRectItem::TimelineRectItem(const QRectF& rect, QString operation_id_, TimelineScene* scene)
    : QGraphicsRectItem(rect), operation_id(std::move(operation_id_)), timeline_scene(scene) {
    setZValue(1);
}

void TimelineRectItem::set_timeline_selected(bool selected) {
    // An unchanged state returns early and so asks for no repaint.
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

// Accepting a left press makes this item the mouse grabber, so the moves and the release of a drag
// keep arriving here even when the pointer has left the bar. Other buttons take the default
// handling and never reach the scene's selection code.
void TimelineRectItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QGraphicsRectItem::mousePressEvent(event);
        return;
    }
    timeline_scene->handle_item_mouse_press(this, event);
    event->accept();
}

void TimelineRectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    timeline_scene->drag_controller().handle_mouse_move(event);
    event->accept();
}

void TimelineRectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QGraphicsRectItem::mouseReleaseEvent(event);
        return;
    }
    timeline_scene->drag_controller().handle_mouse_release(event);
    event->accept();
}

// Painted after the bar's own fill and before its text, so the pattern covers the colour but not
// the number.
void TimelineRectItem::paint_selection_pattern(QPainter* painter) {
    if (selected_)
        painter->fillRect(rect(), QBrush(QColor(0xee, 0xee, 0xee), Qt::DiagCrossPattern));
}

void TimelineRectItem::paint_bar_text(QPainter* painter, const QString& text, const QColor& color) {
    if (text.isEmpty())
        return;
    const TimelineText& shown = timeline_scene->chart_text(text, 12);
    const QRectF bar = rect();
    // Half the spare height goes above the text: a 20 px bar with 14 px text starts it 3 px down.
    // If the text is taller than the bar the offset turns negative, and the clip below trims top
    // and bottom equally.
    const QPointF top_left(bar.x() + 2, bar.y() + (bar.height() - shown.box.height) / 2);
    // Most numbers fit their bar; only longer ones need the clip.
    if (2 + shown.box.width <= bar.width() && shown.box.height <= bar.height()) {
        shown.paint(painter, top_left, color);
        return;
    }
    painter->save();
    // Intersecting keeps any clip already set on the painter, and the save and restore around it
    // stop this one from leaking into later drawing.
    painter->setClipRect(bar, Qt::IntersectClip);
    shown.paint(painter, top_left, color);
    painter->restore();
}

TrainTimelineItem::TrainTimelineItem(const QRectF& rect, const QString& op_id, TimelineScene* scene,
                                     TimelineTrain train_, const QColor& bg_color_, QString number,
                                     QString type_text_, QList<OperationAssignment> operations_,
                                     std::optional<TimelineLabel> station_label_)
    : TimelineRectItem(rect, op_id, scene), train(std::move(train_)), bg_color(bg_color_),
      tn_text(std::move(number)), type_text(std::move(type_text_)),
      operations(std::move(operations_)), station_label(std::move(station_label_)) {
    setBrush(bg_color);
    setPen(Qt::NoPen);
}

// Has to cover everything paint draws, including the initial under the bar, or Qt would leave
// stale pixels there when the item changes or goes. The shape still comes from the rectangle
// alone.
QRectF TrainTimelineItem::boundingRect() const {
    const QRectF bar = QGraphicsRectItem::boundingRect();
    return station_label ? bar.united(station_label->rect()) : bar;
}

void TrainTimelineItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                              QWidget* widget) {
    QGraphicsRectItem::paint(painter, option, widget);
    paint_selection_pattern(painter);
    paint_bar_text(painter, tn_text, Qt::white);
    if (station_label)
        station_label->paint(painter);
}

// Three lines: type and number, the operations joined by "+", then the first and last station with
// their times. The operation of this row is in bold, so numbers 12 and 15 seen from the row of 15
// give "12+15" with the 15 bold. Each user text is escaped before it meets the markup. Without a
// project the operations and the initials are left empty.
QString TrainTimelineItem::tool_tip_text() const {
    const TramolaProject* project = timeline_scene->project();
    QStringList numbers;
    if (project) {
        const QString diagram = timeline_scene->diagram_id().value_or(QString());
        for (const OperationAssignment& a : operations) {
            // Entries without an operation identifier have no number to show and would leave stray
            // "+" signs.
            if (!a.operation_id || a.operation_id->isEmpty())
                continue;
            const QString n = operation_number(*project, diagram, *a.operation_id).toHtmlEscaped();
            numbers.append(*a.operation_id == operation_id ? QStringLiteral("<b>%1</b>").arg(n)
                                                           : n);
        }
    }
    auto initial = [&](const QString& station) {
        return project ? station_initial(*project, station) : QString();
    };
    return (type_text + QLatin1Char(' ') + tn_text).toHtmlEscaped() + QStringLiteral("<br>") +
           numbers.join(QLatin1Char('+')) + QStringLiteral("<br>") +
           QStringLiteral("%1 %2 → %3 %4")
               .arg(initial(train.first_station), train.first_text, train.last_text,
                    initial(train.last_station))
               .toHtmlEscaped();
}

void TrainTimelineItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
    // The piece and the scene pointer are taken before the menu runs, so nothing is read from this
    // item afterwards, when a redraw may have deleted it.
    const TimelinePiece train_of_bar = piece();
    TimelineScene* scene = timeline_scene;
    if (run_menu(event, {QStringLiteral("この列車を除外")}) == 0)
        scene->exclude_train(train_of_bar);
}

TemporaryStablingItem::TemporaryStablingItem(const QRectF& rect, const QString& op_id,
                                             TimelineScene* scene, int index_,
                                             TemporaryStabling event_data_, int start_m_,
                                             int end_m_)
    : TimelineRectItem(rect, op_id, scene), index(index_), event_data(std::move(event_data_)),
      start_m(start_m_), end_m(end_m_) {
    setPen(QPen(QColor(0x88, 0x88, 0x88), 1));
    setBrush(Qt::NoBrush);
}

QColor TemporaryStablingItem::text_color() const {
    return event_data.formations_can_changed ? QColor(0xff, 0, 0) : QColor(Qt::black);
}

QString TemporaryStablingItem::tool_tip_text() const {
    QStringList lines = {event_data.stabled_location, timeline_hhmm(event_data.start_time) +
                                                          QStringLiteral(" - ") +
                                                          timeline_hhmm(event_data.end_time)};
    // An empty note is left out so that the tooltip does not end in a blank line.
    if (!event_data.note.isEmpty())
        lines.append(event_data.note);
    // Plain text: the location and note are the user's own.
    return QStringLiteral("<p style='white-space:pre'>%1</p>")
        .arg(lines.join(QLatin1Char('\n')).toHtmlEscaped());
}

void TemporaryStablingItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                                  QWidget* widget) {
    QGraphicsRectItem::paint(painter, option, widget);
    paint_selection_pattern(painter);
    paint_bar_text(painter, event_data.stabled_location, text_color());
}

void TemporaryStablingItem::open_stabling_dialog() {
    timeline_scene->edit_stabling(operation_id, index, event_data);
}

void TemporaryStablingItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        TimelineRectItem::mouseDoubleClickEvent(event);
        return;
    }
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
    setBrush(Qt::transparent);
    setPen(Qt::NoPen);
    setZValue(1);
    // Qt sends no hover events to an item unless it asks for them, and the hatching depends on
    // them.
    setAcceptHoverEvents(true);
}

void BlankSpaceItem::hoverEnterEvent(QGraphicsSceneHoverEvent*) {
    setBrush(QBrush(QColor(0xcc, 0xcc, 0xcc), Qt::BDiagPattern));
}

void BlankSpaceItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*) {
    setBrush(Qt::transparent);
}

void BlankSpaceItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
    // Runs before the check for a record, so a right click on a gap in a row without one still
    // clears the selection. Holding Ctrl or Shift keeps it.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        timeline_scene->clear_timeline_selection();
    if (!has_operation)
        return; // nothing to add to without the operation's record
    // Taken before the menu opens, since adding something may rebuild the chart and delete this
    // gap. A train needs only the gap's start, while a deadhead or a stabling gets both ends.
    const QString op_id = operation_id;
    const double start = start_m;
    const double end = end_m;
    TimelineScene* scene = timeline_scene;
    const int chosen = run_menu(event, {QStringLiteral("ここへ列車を登録"),
                                        QStringLiteral("ここへ時刻表にない回送を追加"),
                                        QStringLiteral("ここへ一時入庫を追加")});
    if (chosen == 0)
        scene->add_train_in_gap(op_id, start);
    else if (chosen == 1)
        scene->add_deadhead_in_gap(op_id, start, end);
    else if (chosen == 2)
        scene->add_stabling_in_gap(op_id, start, end);
}

} // namespace tramola
