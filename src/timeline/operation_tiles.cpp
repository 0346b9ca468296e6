/*
 * Turns vehicle operations into fixed-size rows of rich text beside the chart. The free functions
 * make the HTML and the colour, and OperationTile reads the operation through them in its
 * constructor without keeping the pointer, so a tile is a snapshot and a changed project needs the
 * list refilled. A press travels from the number label through the tile to the list, which adds
 * the operation id and emits it to its owner.
 */
#include "timeline/operation_tiles.h"

#include "common/gui_utils.h"
#include "common/widgets.h"
#include "core/clock_fields.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tramola {

namespace {

const QString GREY_SPAN = QStringLiteral("<span style='font-size: 10px; color: gray;'>(%1)</span>");

// "大宮<span ...>(3)</span>", "？" for an empty location.
QString depot_place(const QString& location, const OptString& track) {
    QString text = location.isEmpty() ? QStringLiteral("？") : location.toHtmlEscaped();
    // An empty track counts as no track, so empty brackets never appear. An unknown place with
    // track 3 still shows both parts, as ？(3).
    if (track && !track->isEmpty())
        text += GREY_SPAN.arg(track->toHtmlEscaped());
    return text.trimmed();
}

} // namespace

// A null operation gives an empty number over (0両). Both values go into one arg call, which
// substitutes in a single pass, so a number that contains %2 is not expanded again.
QString tile_number_html(const VehicleOperation* op) {
    const QString number = op ? op->operation_number : QString();
    const int cars = op ? op->car_count : 0;
    return QStringLiteral("<b style='font-size: 14px; text-decoration: underline;'>%1</b><br/>"
                          "<span style='font-size: 12px; color: gray;'>(%2両)</span>")
        .arg(number.toHtmlEscaped(), QString::number(cars));
}

QString tile_depot_html(const VehicleOperation* op) {
    static const VehicleOperation empty_op; // empty depot data
    const VehicleOperation& o = op ? *op : empty_op;
    return QStringLiteral("○%1<br/>△%2<br/>%3 - %4")
        .arg(depot_place(o.start_location, o.start_track), depot_place(o.end_location, o.end_track),
             clock_text_display(o.start_time), clock_text_display(o.end_time));
}

// The result goes straight into the number label's style sheet, so the stored text has to pass
// checked_color first.
QString tile_color(const VehicleOperation* op) {
    return checked_color(op ? op->main_color : QString(), DEFAULT_BACKGROUND_COLOR);
}

OperationTile::OperationTile(const VehicleOperation* op, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    number_ = new ClickableColorLabel(this);
    number_->setFixedWidth(TILE_NUMBER_WIDTH);
    number_->setAlignment(Qt::AlignCenter);
    number_->setTextFormat(Qt::RichText);
    number_->setText(tile_number_html(op));
    number_->setStyleSheet(QStringLiteral("background-color: %1;").arg(tile_color(op)));
    auto* depot = new QLabel(this);
    depot->setFixedWidth(TILE_DEPOT_WIDTH);
    depot->setAlignment(Qt::AlignCenter);
    depot->setTextFormat(Qt::RichText);
    depot->setText(tile_depot_html(op));
    depot->setStyleSheet(QStringLiteral("background-color: #f7f7f7;"));
    depot_ = depot;
    row->addWidget(number_);
    row->addWidget(depot);
    setFixedSize(TILE_WIDTH, TILE_HEIGHT);
    connect(number_, &ClickableColorLabel::clicked, this, &OperationTile::numberPressed);
}

OperationTileList::OperationTileList(QWidget* parent) : QListWidget(parent) {
    setFixedWidth(TILE_WIDTH);
    setFrameShape(QFrame::NoFrame);
    // Per-pixel scrolling makes the bar's value a pixel offset, the unit the chart's bar uses;
    // per-item scrolling would count rows. The hidden bars still hold their values and signal
    // changes.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setSpacing(0);
    // Holds only while add_tile gives each item the same size hint.
    setUniformItemSizes(true);
    setStyleSheet(QStringLiteral(
        "QListWidget { background-color: #ffffff; border: none; border-right: 1px solid #dddddd; }"
        " QListWidget::item { border-bottom: 1px solid #eeeeee; padding: 0px; }"));
}

void OperationTileList::set_bottom_margin(int margin) {
    setViewportMargins(0, 0, 0, margin);
}

OperationTile* OperationTileList::add_tile(const QString& operation_id,
                                           const VehicleOperation* op) {
    auto* item = new QListWidgetItem(this);
    // An item does not take its height from its widget, so without this hint the rows would not
    // match the chart's 70 px.
    item->setSizeHint(QSize(TILE_WIDTH, TILE_HEIGHT));
    auto* tile = new OperationTile(op);
    setItemWidget(item, tile);
    connect(tile, &OperationTile::numberPressed, this,
            [this, operation_id] { Q_EMIT tilePressed(operation_id); });
    return tile;
}

OperationTile* OperationTileList::tile(int row) const {
    return qobject_cast<OperationTile*>(itemWidget(item(row)));
}

} // namespace tramola
