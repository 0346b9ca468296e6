/*
 * Keeps three scrolling views in step: the operation tiles, the chart beside them and the hour
 * ruler above. A refill starts from a diagram id, fills the group selector, and from the selected
 * group builds the tiles and redraws the chart, so the selector's current item decides what both
 * show. Scroll bars are tied together in pairs, and the margin sync keeps their ranges equal,
 * which the pairing relies on. Requests for the editor are posted to the event loop and leave as a
 * signal.
 */
#include "timeline/operations_page.h"

#include "common/gui_utils.h"
#include "core/settings.h"
#include "timeline/operation_tiles.h"
#include "timeline/timeline_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace tramola {

namespace {

// The text is only shown, while the key is what the settings store. Renaming a key makes a stored
// choice unknown, and the page then falls back to the standard width.
struct WidthEntry {
    const char16_t* text;
    const char* key;
    double scale_x;
};

constexpr WidthEntry WIDTHS[] = {
    {u"狭め", "narrow", 1.0},
    {u"標準", "standard", 2.0},
    {u"やや広め", "slightly_wide", 3.0},
    {u"広め", "wide", 4.0},
};
// Indexes both WIDTHS and the width selector, which is filled in table order, so it has to follow
// the standard entry if the table is reordered.
constexpr int STANDARD_INDEX = 1;
constexpr int BAR_HEIGHT = 40;

// The rule is bound to the object name so that the border and background apply to the bar alone
// and do not spread to the labels and combo boxes inside it.
QWidget* make_bar(const QString& name, QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(name);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        QStringLiteral("#%1 { background: #f7f7f7; border-bottom: 1px solid #dddddd; }").arg(name));
    bar->setFixedHeight(BAR_HEIGHT);
    return bar;
}

// The extra style is appended to the label's own declarations, so it must be bare declarations
// without a selector. The fixed width is the tile column's width, which keeps each heading over
// its column.
QLabel* make_header_label(const QString& text, int width, const QString& extra_style,
                          QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold;") + extra_style);
    return label;
}

const Diagram* find_diagram(const TramolaProject* project, const OptString& diagram_id) {
    return project && diagram_id ? project->diagram(*diagram_id) : nullptr;
}

} // namespace

double timeline_scale_x_for_key(const QString& key) {
    for (const WidthEntry& entry : WIDTHS)
        if (key == QLatin1String(entry.key))
            return entry.scale_x;
    return WIDTHS[STANDARD_INDEX].scale_x;
}

OperationsPage::OperationsPage(ProjectWindow& window, TramolaProject* project,
                               AppSettings* settings, QWidget* parent)
    : QWidget(parent), project_(project), settings_(settings) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_build_control_bar());
    column->addWidget(_build_header_bar());

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    op_list_widget_ = new OperationTileList(this);
    timeline_view_ = new TimelineView(window, this);
    body->addWidget(op_list_widget_);
    body->addWidget(timeline_view_, 1);
    column->addLayout(body, 1);

    // The bars are built first because the scale comes from the restored width selector and the
    // ruler is created with the header bar. The signals are connected last, so restoring the width
    // neither saves it again nor refills a page that has no diagram yet.
    const double scale = _get_timeline_scale_x();
    timeline_view_->scene()->set_scale_x(scale);
    timeline_header_view_->scene()->set_scale_x(scale);
    _connect_scrolling();

    connect(op_group_combo_, &QComboBox::currentIndexChanged, this,
            &OperationsPage::_on_operation_group_changed);
    connect(btn_edit_operations_, &QPushButton::clicked, this,
            &OperationsPage::_on_edit_operations_clicked);
    connect(timeline_width_combo_, &QComboBox::currentIndexChanged, this,
            &OperationsPage::_on_timeline_width_changed);
    connect(op_list_widget_, &OperationTileList::tilePressed, this,
            [this](const QString& op_id) { _request_editor(current_group_id(), op_id); });
}

QWidget* OperationsPage::_build_control_bar() {
    QWidget* bar = make_bar(QStringLiteral("operationsBar"), this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    op_group_combo_ = new QComboBox(bar);
    op_group_combo_->setFixedSize(280, 32);
    // Stays disabled until a diagram with at least one group is shown.
    op_group_combo_->setEnabled(false);
    btn_edit_operations_ = new QPushButton(QStringLiteral("編集"), bar);
    btn_edit_operations_->setFixedWidth(60);
    btn_edit_operations_->setStyleSheet(link_button_style(14));
    timeline_width_combo_ = new QComboBox(bar);
    timeline_width_combo_->setFixedWidth(80);
    for (const WidthEntry& entry : WIDTHS)
        timeline_width_combo_->addItem(QString::fromUtf16(entry.text),
                                       QString::fromLatin1(entry.key));
    const QString stored =
        settings_ ? settings_->load_timeline_width_scale() : QStringLiteral("standard");
    // findData gives -1 for a stored key that is not in the table, and the standard width is then
    // selected.
    const int index = timeline_width_combo_->findData(stored);
    timeline_width_combo_->setCurrentIndex(index >= 0 ? index : STANDARD_INDEX);
    auto* width_label = new QLabel(QStringLiteral("表示幅:"), bar);
    width_label->setStyleSheet(QStringLiteral("font-size: 14px;"));
    row->addWidget(op_group_combo_);
    row->addWidget(btn_edit_operations_);
    row->addStretch(1);
    row->addWidget(width_label);
    row->addWidget(timeline_width_combo_);
    return bar;
}

QWidget* OperationsPage::_build_header_bar() {
    QWidget* bar = make_bar(QStringLiteral("operationsHeader"), this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(
        make_header_label(QStringLiteral("運用番号"), TILE_NUMBER_WIDTH, QString(), bar));
    row->addWidget(make_header_label(QStringLiteral("出入庫"), TILE_DEPOT_WIDTH,
                                     QStringLiteral(" border-right: 1px solid #dddddd;"), bar));
    timeline_header_view_ = new TimelineHeaderView(bar);
    row->addWidget(timeline_header_view_, 1);
    return bar;
}

// Each pair is connected both ways. This does not loop, because a scroll bar emits valueChanged
// only when its value really changes. setValue clamps to the bar's range, so unequal ranges make
// the pair fight: a chart moved to 500 over a ruler that ends at 480 is pulled back to 480.
void OperationsPage::_connect_scrolling() {
    QScrollBar* tiles_v = op_list_widget_->verticalScrollBar();
    QScrollBar* chart_v = timeline_view_->verticalScrollBar();
    QScrollBar* chart_h = timeline_view_->horizontalScrollBar();
    QScrollBar* ruler_h = timeline_header_view_->horizontalScrollBar();
    connect(tiles_v, &QScrollBar::valueChanged, chart_v, &QScrollBar::setValue);
    connect(chart_v, &QScrollBar::valueChanged, tiles_v, &QScrollBar::setValue);
    connect(chart_h, &QScrollBar::valueChanged, ruler_h, &QScrollBar::setValue);
    connect(ruler_h, &QScrollBar::valueChanged, chart_h, &QScrollBar::setValue);
    // A changed range can mean that a chart scroll bar has appeared or gone, which changes the
    // space left for the tiles and the ruler.
    connect(chart_v, &QScrollBar::rangeChanged, this,
            &OperationsPage::_sync_op_list_viewport_margin);
    connect(chart_h, &QScrollBar::rangeChanged, this,
            &OperationsPage::_sync_op_list_viewport_margin);
}

void OperationsPage::set_history_manager(HistoryManager* history_manager) {
    timeline_view_->scene()->set_history_manager(history_manager);
}

OptString OperationsPage::current_group_id() const {
    if (op_group_combo_->currentIndex() < 0)
        return std::nullopt;
    // The item data is the group id, put there when the selector was filled; the visible text is
    // only the name and need not be unique.
    return op_group_combo_->currentData().toString();
}

void OperationsPage::_update_op_group_combo(const OptString& diagram_id) {
    diagram_id_ = diagram_id;
    const Diagram* diagram = find_diagram(project_, diagram_id_);
    // Has to be read before the selector is cleared, as the current item is the only record of the
    // group shown.
    const OptString remembered = current_group_id();
    {
        // Clearing, adding and selecting would each fire currentIndexChanged and refill the tiles.
        // The signals stay blocked for this scope, and a single refill follows after it.
        const QSignalBlocker blocker(op_group_combo_);
        op_group_combo_->clear();
        const QStringList order = diagram ? diagram->operation_groups_order : QStringList();
        op_group_combo_->setEnabled(!order.isEmpty());
        for (const QString& id : order) {
            // An id in the order list without a matching group still gets an entry, with an empty
            // name, so the selector keeps the diagram's order and count.
            const auto group = diagram->operation_groups.find(id);
            op_group_combo_->addItem(group != diagram->operation_groups.end()
                                         ? group->second.operation_group_name
                                         : QString(),
                                     id);
        }
        if (!order.isEmpty()) {
            // With groups A, B, C and B remembered, index 1 is selected again. If B is not among
            // the new diagram's groups, findData gives -1 and the first group is taken.
            const int index = remembered ? op_group_combo_->findData(*remembered) : -1;
            op_group_combo_->setCurrentIndex(index >= 0 ? index : 0);
        }
    }
    _update_op_list_widget();
}

void OperationsPage::_update_op_list_widget() {
    op_list_widget_->clear();
    const Diagram* diagram = find_diagram(project_, diagram_id_);
    const OptString group_id = current_group_id();
    if (diagram && group_id) {
        const auto group = diagram->operation_groups.find(*group_id);
        if (group != diagram->operation_groups.end()) {
            for (const QString& op_id : group->second.operations) {
                // An operation id that the diagram does not know still gets a tile, with empty
                // values. Leaving it out would shift the later tiles against their chart rows.
                const auto op = diagram->operations.find(op_id);
                op_list_widget_->add_tile(op_id,
                                          op != diagram->operations.end() ? &op->second : nullptr);
            }
        }
    }
    // The chart is updated even when there is nothing to show, so that it does not keep the
    // previous group's rows. A diagram id that cannot be resolved is passed on as no diagram.
    timeline_view_->update_timeline(project_, diagram ? diagram_id_ : std::nullopt, group_id);
    _sync_op_list_viewport_margin();
}

void OperationsPage::_sync_op_list_viewport_margin() {
    const QScrollBar* chart_h = timeline_view_->horizontalScrollBar();
    const bool h_shown = timeline_view_->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
                         chart_h->isVisible();
    // The tile viewport loses the height of the chart's horizontal bar. Otherwise the tiles would
    // have a shorter scroll range than the chart, and the last rows could not line up.
    op_list_widget_->set_bottom_margin(h_shown ? chart_h->sizeHint().height() : 0);

    const QScrollBar* chart_v = timeline_view_->verticalScrollBar();
    const Qt::ScrollBarPolicy v_policy = timeline_view_->verticalScrollBarPolicy();
    const int viewport_height = timeline_view_->viewport()->height();
    // Worked out from the sizes instead of the bar's visibility: a scene 700 px high in a viewport
    // of 600 px needs the bar. A viewport without height has not been laid out yet and counts as
    // no bar.
    const bool v_shown = v_policy == Qt::ScrollBarAlwaysOn ||
                         (v_policy != Qt::ScrollBarAlwaysOff && viewport_height > 0 &&
                          timeline_view_->scene()->sceneRect().height() > viewport_height);
    const int margin = v_shown ? chart_v->sizeHint().width() : 0;
    // This runs on each resize and range change, so the ruler is updated only when its margin or
    // total width differs. A timeline of 2880 px with a 16 px bar needs a ruler 2896 px wide.
    if (margin != timeline_header_view_->scene()->right_margin() ||
        timeline_header_view_->scene()->sceneRect().width() !=
            timeline_view_->scene()->timeline_width() + margin)
        timeline_header_view_->update_header(margin);
}

void OperationsPage::align_ruler() {
    // The value is clamped to the ruler's present range, so the ruler needs its final width before
    // this call.
    timeline_header_view_->horizontalScrollBar()->setValue(
        timeline_view_->horizontalScrollBar()->value());
}

double OperationsPage::_get_timeline_scale_x() const {
    if (!timeline_width_combo_)
        return timeline_scale_x_for_key(QString());
    // An empty selector gives an empty key, which also ends at the standard factor.
    return timeline_scale_x_for_key(timeline_width_combo_->currentData().toString());
}

void OperationsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new height can make the chart's vertical bar necessary or needless, and so change the
    // ruler's margin.
    _sync_op_list_viewport_margin();
}

void OperationsPage::_on_operation_group_changed(int) {
    _update_op_list_widget();
}

void OperationsPage::_on_timeline_width_changed(int) {
    const QString key = timeline_width_combo_->currentData().toString();
    if (settings_ && !key.isEmpty())
        settings_->save_timeline_width_scale(key);
    // Both scenes need the same factor before the refill, since the sync at its end compares their
    // widths. Going from standard to wide takes an hour from 120 px to 240 px on both.
    const double scale = _get_timeline_scale_x();
    timeline_view_->scene()->set_scale_x(scale);
    timeline_header_view_->scene()->set_scale_x(scale);
    _update_op_list_widget();
    _sync_op_list_viewport_margin();
}

void OperationsPage::_on_edit_operations_clicked() {
    if (!diagram_id_)
        return;
    // No operation id means that the request is for the group as a whole, not for one tile.
    _request_editor(current_group_id(), std::nullopt);
}

// The request leaves the click handler first: the editor's end refills the tiles, and the
// pressed tile must not be deleted under its own handler.
void OperationsPage::_request_editor(const OptString& group_id, const OptString& operation_id) {
    if (!diagram_id_)
        return;
    // The lambda runs later, so it holds copies of all three ids. The shown diagram may have
    // changed by then, and the references passed in may be gone.
    const QString diagram_id = *diagram_id_;
    // With this as the context object, the pending call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this, diagram_id, group_id, operation_id] {
        Q_EMIT operationEditorRequested(diagram_id, group_id, operation_id);
    });
}

} // namespace tramola
