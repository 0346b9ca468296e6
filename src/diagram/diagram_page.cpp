/*
 * Lays out the graph page and keeps its ruler, station column and chart on one target, one pair of
 * scales and one scroll position. The combo boxes hold the current choice, and the drawing code
 * reads it back from them. A change by the user only saves a scale key, where there is one, and
 * emits a signal; drawing happens when update_diagram_view is called. The target list starts empty
 * and is filled by update_diagram_line_combo.
 */
#include "diagram/diagram_page.h"

#include "core/records.h"
#include "core/settings.h"
#include "diagram/diagram_header.h"
#include "diagram/diagram_station.h"
#include "diagram/diagram_view.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tramola {

namespace {

// The kind and the scale key can share Qt::UserRole because they sit on different combo boxes.
constexpr int TARGET_KIND_ROLE = Qt::UserRole;
constexpr int TARGET_LINE_ROLE = Qt::UserRole + 1;
constexpr int SCALE_KEY_ROLE = Qt::UserRole;

// scale_x is pixels per minute and scale_y pixels per second of running time. At 6.0 and 1/3, an
// hour is 360 px wide and 1200 px high.
struct ScaleEntry {
    const char16_t* text;
    const char* key;
    double scale_x;
    double scale_y;
};

// Both scale combos list these rows in this order. The keys are what the settings store, so
// changing one makes a saved choice fall back to the standard scale.
constexpr ScaleEntry SCALES[] = {
    {u"狭め", "narrow", 3.0, 1.0 / 6.0},
    {u"標準", "standard", 6.0, 1.0 / 3.0},
    {u"やや広め", "slightly_wide", 15.0, 0.5},
    {u"広め", "wide", 30.0, 1.0},
};
// Serves as index into SCALES and as combo index, so it must follow the standard row if the table
// is reordered.
constexpr int STANDARD_INDEX = 1;

// An empty or unknown key gives the standard entry, so callers need no check of their own.
const ScaleEntry& scale_entry(const QString& key) {
    for (const ScaleEntry& entry : SCALES) {
        if (key == QLatin1String(entry.key))
            return entry;
    }
    return SCALES[STANDARD_INDEX];
}

QComboBox* make_scale_combo(QWidget* parent, const QString& stored_key) {
    auto* combo = new QComboBox(parent);
    combo->setFixedWidth(80);
    for (const ScaleEntry& entry : SCALES)
        combo->addItem(QString::fromUtf16(entry.text), QString::fromLatin1(entry.key));
    // addItem stores its data under Qt::UserRole, the role searched here. An unknown stored key
    // gives -1 and selects the standard item.
    const int index = combo->findData(stored_key, SCALE_KEY_ROLE);
    combo->setCurrentIndex(index >= 0 ? index : STANDARD_INDEX);
    return combo;
}

QLabel* make_bar_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    return label;
}

} // namespace

double diagram_scale_x_for_key(const QString& key) {
    return scale_entry(key).scale_x;
}
double diagram_scale_y_for_key(const QString& key) {
    return scale_entry(key).scale_y;
}

// settings may be null: the standard scales are then used and later choices are not saved.
// Otherwise the pointer is kept for the change handlers and has to stay valid as long as they can
// run.
DiagramPage::DiagramPage(AppSettings* settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("diagramBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The selector names the bar itself, so the background and border do not spread to the combos
    // and labels inside it.
    bar->setStyleSheet(
        QStringLiteral("#diagramBar { background: #f7f7f7; border-bottom: 1px solid #dddddd; }"));
    bar->setFixedHeight(40);
    auto* bar_layout = new QHBoxLayout(bar);
    bar_layout->setContentsMargins(10, 0, 10, 0);
    bar_layout->setSpacing(10);

    line_combo_ = new QComboBox(bar);
    line_combo_->setFixedWidth(280);
    const QString width_key =
        settings_ ? settings_->load_diagram_width_scale() : QStringLiteral("standard");
    const QString height_key =
        settings_ ? settings_->load_diagram_height_scale() : QStringLiteral("standard");
    width_combo_ = make_scale_combo(bar, width_key);
    height_combo_ = make_scale_combo(bar, height_key);
    bar_layout->addWidget(line_combo_);
    bar_layout->addStretch(1);
    bar_layout->addWidget(make_bar_label(QStringLiteral("表示幅:"), bar));
    bar_layout->addWidget(width_combo_);
    bar_layout->addWidget(make_bar_label(QStringLiteral("表示高さ:"), bar));
    bar_layout->addWidget(height_combo_);

    header_view_ = new DiagramHeaderView(this);
    station_view_ = new DiagramStationView(this);
    diagram_view_ = new DiagramView(this);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // The top-left cell stays empty, which puts the ruler above the chart and the column beside
    // it; spare space goes to the chart's row and column.
    grid->addWidget(header_view_, 0, 1);
    grid->addWidget(station_view_, 1, 0);
    grid->addWidget(diagram_view_, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addLayout(grid, 1);

    // The ruler and the column have no bars of their own; they follow the chart's.
    QScrollBar* chart_h = diagram_view_->horizontalScrollBar();
    QScrollBar* header_h = header_view_->horizontalScrollBar();
    QScrollBar* chart_v = diagram_view_->verticalScrollBar();
    QScrollBar* station_v = station_view_->verticalScrollBar();
    // Linked both ways, so scrolling over the ruler or the column moves the chart too. This does
    // not loop, because setValue emits valueChanged only when the value really changes.
    connect(chart_h, &QScrollBar::valueChanged, header_h, &QScrollBar::setValue);
    connect(header_h, &QScrollBar::valueChanged, chart_h, &QScrollBar::setValue);
    connect(chart_v, &QScrollBar::valueChanged, station_v, &QScrollBar::setValue);
    connect(station_v, &QScrollBar::valueChanged, chart_v, &QScrollBar::setValue);

    // Connected after the scale combos got their stored choice, so building the page neither saves
    // a key nor emits a signal.
    connect(line_combo_, &QComboBox::currentIndexChanged, this,
            &DiagramPage::_on_diagram_line_combo_changed);
    connect(width_combo_, &QComboBox::currentIndexChanged, this,
            &DiagramPage::_on_diagram_width_changed);
    connect(height_combo_, &QComboBox::currentIndexChanged, this,
            &DiagramPage::_on_diagram_height_changed);
}

// Refills the list while keeping the shown line if it still exists. The result tells the caller
// whether the graph now shows the selected route.
bool DiagramPage::update_diagram_line_combo(const TramolaProject& project) {
    const bool had_choice = line_combo_->count() > 0;
    // Read before clear(), which discards the item data it comes from.
    const DiagramTarget previous = current_target();
    {
        // Refilling changes the index several times; with signals blocked, no targetChanged goes
        // out, and the caller relies on the return value instead.
        const QSignalBlocker blocker(line_combo_);
        line_combo_->clear();
        line_combo_->addItem(QStringLiteral("選択中の運行系統"));
        line_combo_->setItemData(0, int(DiagramTarget::Kind::Route), TARGET_KIND_ROLE);
        for (const QString& line_id : project.lines_order) {
            // An identifier in the order list without a line record still gets an item, with an
            // empty name passed to name_or_id.
            const auto line = project.lines.find(line_id);
            const QString name = name_or_id(
                line != project.lines.end() ? line->second.line_name : QString(), line_id);
            const int index = line_combo_->count();
            line_combo_->addItem(name);
            line_combo_->setItemData(index, int(DiagramTarget::Kind::Line), TARGET_KIND_ROLE);
            line_combo_->setItemData(index, line_id, TARGET_LINE_ROLE);
        }
        // Item 0 is the selected route, so a line that has disappeared falls back to it, and the
        // search begins at 1.
        int keep = 0;
        if (had_choice && !previous.is_route()) {
            for (int i = 1; i < line_combo_->count(); ++i) {
                if (line_combo_->itemData(i, TARGET_LINE_ROLE).toString() == previous.line_id) {
                    keep = i;
                    break;
                }
            }
        }
        line_combo_->setCurrentIndex(keep);
    }
    return shows_selected_route();
}

DiagramTarget DiagramPage::current_target() const {
    const int index = line_combo_->currentIndex();
    // An empty combo has index -1 and counts as the selected route.
    if (index < 0 ||
        line_combo_->itemData(index, TARGET_KIND_ROLE).toInt() != int(DiagramTarget::Kind::Line))
        return DiagramTarget::route();
    return DiagramTarget::line(line_combo_->itemData(index, TARGET_LINE_ROLE).toString());
}

bool DiagramPage::shows_selected_route() const {
    return current_target().is_route();
}

double DiagramPage::_get_diagram_scale_x() const {
    return diagram_scale_x_for_key(width_combo_->currentData(SCALE_KEY_ROLE).toString());
}

double DiagramPage::_get_diagram_scale_y() const {
    return diagram_scale_y_for_key(height_combo_->currentData(SCALE_KEY_ROLE).toString());
}

// Redraws all three views from the combos' current state. The rows are returned so that the caller
// can tell a chart that could not be placed (nullopt) from one without stations.
ChartResult DiagramPage::update_diagram_view(const TramolaProject& project,
                                             const OptString& route_id,
                                             const OptString& diagram_id) {
    const double sx = _get_diagram_scale_x();
    // The scales are set before update_diagram so that chart and ruler are drawn with the same sx.
    diagram_view_->scene()->set_scales(sx, _get_diagram_scale_y());
    header_view_->scene()->set_scale_x(sx);
    ChartResult rows =
        diagram_view_->update_diagram(&project, current_target(), route_id, diagram_id);
    header_view_->update_header();
    // The column gets the very rows the chart returned, so its labels use the same y values as the
    // station lines.
    station_view_->update_stations(&project, rows);
    // 4:00 at the left edge; the vertical position stays.
    const int x = int(240 * sx);
    // 240 minutes at the standard 6.0 is 1440 px. The ruler is set as well, because a chart bar
    // already at x emits no change to carry it along.
    diagram_view_->horizontalScrollBar()->setValue(x);
    header_view_->horizontalScrollBar()->setValue(x);
    return rows;
}

void DiagramPage::_on_diagram_line_combo_changed(int) {
    Q_EMIT targetChanged(shows_selected_route());
}

void DiagramPage::_on_diagram_width_changed(int) {
    const QString key = width_combo_->currentData(SCALE_KEY_ROLE).toString();
    // Saved before the signal, so a listener that reads the settings finds the new key.
    if (settings_ && !key.isEmpty())
        settings_->save_diagram_width_scale(key);
    Q_EMIT scalesChanged();
}

void DiagramPage::_on_diagram_height_changed(int) {
    const QString key = height_combo_->currentData(SCALE_KEY_ROLE).toString();
    if (settings_ && !key.isEmpty())
        settings_->save_diagram_height_scale(key);
    Q_EMIT scalesChanged();
}

} // namespace tramola
