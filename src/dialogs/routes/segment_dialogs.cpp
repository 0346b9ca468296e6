/*
 * Lets the user pick a stretch of a line as a segment, and pick the station at which a segment is
 * divided. In the first dialog the line choice refills both station combos, and a change at either
 * end reruns a check that only warns; pressing OK runs a stricter check that can keep the dialog
 * open. The combos carry identifiers as item data, and results are read back from there rather
 * than from the displayed names. Neither dialog changes the project: the caller runs it and then
 * asks for the result.
 */
#include "segment_dialogs.h"

#include "core/records.h"
#include "dialogs/adding_support.h"

#include "common/prompts.h"
#include "common/widgets.h"
#include "core/segment_edits.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tramola {

namespace {

// The display name is only the text; the station id goes into the item data, where findData() and
// currentData() look for it.
void add_station_items(QComboBox* combo, const TramolaProject& project,
                       const QStringList& station_ids) {
    for (const QString& sid : station_ids)
        combo->addItem(station_display_name(project, sid), sid);
}

// An empty or unknown value leaves the combo as it is, so the default chosen while filling it
// stays in force.
void select_data(QComboBox* combo, const QString& value) {
    if (value.isEmpty())
        return;
    const int index = combo->findData(value);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

} // namespace

// ---------------------------------------------------------------------------------------
// SelectSegmentDialog

SelectSegmentDialog::SelectSegmentDialog(QWidget* parent, const TramolaProject& project,
                                         bool is_add, const QString& initial_line,
                                         const QString& initial_start, const QString& initial_end,
                                         const QList<LineSegment>& existing_segments,
                                         qsizetype editing_segment_index)
    : QDialog(parent), project_(project), existing_(existing_segments),
      editing_index_(editing_segment_index) {
    setWindowTitle(QStringLiteral("路線と区間の選択"));
    setFixedSize(480, 320);
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;

    line_combo_ = new QComboBox(this);
    line_combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (const QString& id : project_.lines_order) {
        const Line* line = project_.line(id);
        // An id without a line, or a line with fewer than two stations, is not offered, since no
        // segment with two different ends could be made from it.
        if (!line || line->station_list.size() < 2)
            continue;
        line_combo_->addItem(name_or_id(line->line_name, id), id);
    }
    form->addRow(QStringLiteral("路線:"), line_combo_);

    start_combo_ = new QComboBox(this);
    end_combo_ = new QComboBox(this);
    auto* ends = new QHBoxLayout;
    ends->addWidget(start_combo_, 1);
    ends->addWidget(new QLabel(QStringLiteral("〜"), this));
    ends->addWidget(end_combo_, 1);
    form->addRow(QStringLiteral("区間:"), ends);

    swap_button_ = new QPushButton(QStringLiteral("起点と終点の反転"), this);
    swap_button_->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; text-decoration: underline; background: transparent; }"));
    swap_button_->setCursor(Qt::PointingHandCursor);
    auto* swap_row = new QVBoxLayout;
    swap_row->setContentsMargins(0, 10, 0, 10);
    swap_row->addWidget(swap_button_, 0, Qt::AlignHCenter);
    form->addRow(swap_row);

    warning_label_ = new QLabel(this);
    warning_label_->setTextFormat(Qt::PlainText);
    warning_label_->setStyleSheet(QStringLiteral("color: orange;"));
    warning_label_->setFixedHeight(50);
    warning_label_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    warning_label_->setWordWrap(true);
    form->addRow(warning_label_);
    column->addLayout(form);

    auto* note =
        new QLabel(QStringLiteral("区間を逆向きに設定することで、上り列車が別路線に下り列車と"
                                  "して直通するような運行系統を設定できます"),
                   this);
    note->setStyleSheet(QStringLiteral("color: #888888; font-size: 12px;"));
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch();

    ok_button_ = add_accept_cancel_row(this, column,
                                       is_add ? QStringLiteral("追加") : QStringLiteral("決定"));

    // Connected only after line_combo_ has been filled, so adding the lines does not trigger a
    // refill while the other widgets do not exist yet.
    connect(line_combo_, &QComboBox::currentIndexChanged, this,
            &SelectSegmentDialog::_fill_station_combos);
    connect(start_combo_, &QComboBox::currentIndexChanged, this,
            &SelectSegmentDialog::_validate_segment);
    connect(end_combo_, &QComboBox::currentIndexChanged, this,
            &SelectSegmentDialog::_validate_segment);
    connect(swap_button_, &QPushButton::clicked, this, &SelectSegmentDialog::_swap_ends);
    connect(ok_button_, &QPushButton::clicked, this, &SelectSegmentDialog::_on_ok_clicked);

    select_data(line_combo_, initial_line);
    // Called explicitly because select_data() emits nothing when the initial line is empty,
    // unknown or already current. The initial stations must be selected after this, as filling
    // clears both combos and resets the ends to the whole line.
    _fill_station_combos();
    select_data(start_combo_, initial_start);
    select_data(end_combo_, initial_end);
    _validate_segment();
}

// Offers the stations of the current line in line order in both combos. The first item added to an
// empty combo becomes current, so the start defaults to the first station and the end is moved to
// the last: with five stations the indexes are 0 and 4. Without a line both combos stay empty.
void SelectSegmentDialog::_fill_station_combos() {
    start_combo_->clear();
    end_combo_->clear();
    const Line* line = project_.line(line_combo_->currentData().toString());
    if (!line)
        return;
    QStringList ids;
    for (const LineStation& ls : line->station_list)
        ids << ls.station_id;
    add_station_items(start_combo_, project_, ids);
    add_station_items(end_combo_, project_, ids);
    if (ids.size() >= 2)
        end_combo_->setCurrentIndex(int(ids.size()) - 1);
}

// Exchanging indexes works because both combos hold the same stations in the same order. From 1
// and 4 the pair passes through 4 and 4 before reaching 4 and 1; _validate_segment() runs on the
// middle state too and returns early for equal ends.
void SelectSegmentDialog::_swap_ends() {
    const int start = start_combo_->currentIndex();
    start_combo_->setCurrentIndex(end_combo_->currentIndex());
    end_combo_->setCurrentIndex(start);
}

// Leaves segment_id unset; get_data() fills it in. An empty combo yields an empty string, which
// _validate_segment() tests for.
LineSegment SelectSegmentDialog::_chosen() const {
    LineSegment segment;
    segment.line_id = line_combo_->currentData().toString();
    segment.start_station = start_combo_->currentData().toString();
    segment.end_station = end_combo_->currentData().toString();
    return segment;
}

void SelectSegmentDialog::_validate_segment() {
    const LineSegment chosen = _chosen();
    // Cleared before the early return, so a warning about an earlier choice does not linger. The
    // OK button is not disabled by a warning.
    warning_label_->clear();
    if (chosen.line_id.isEmpty() || chosen.start_station.isEmpty() ||
        chosen.end_station.isEmpty() || chosen.start_station == chosen.end_station)
        return;
    if (!inner_stations_in(project_, chosen, segment_end_stations(existing_, editing_index_))
             .isEmpty())
        warning_label_->setText(
            QStringLiteral("選択中の区間の途中に他の区間の末端駅が含まれます。\n"
                           "分岐駅が存在する場合はその駅で区間を分割してください。"));
}

void SelectSegmentDialog::_on_ok_clicked() {
    const QString title = QStringLiteral("エラー");
    // Both refusals return with the dialog still open, so the user can correct the choice; only
    // None reaches accept().
    switch (check_segment_choice(project_, _chosen(), existing_, editing_index_)) {
    case SegmentRefusal::SameStation:
        prompts().warning(this, title,
                          QStringLiteral("区間の起点と終点に同じ駅を設定することはできません。"));
        return;
    case SegmentRefusal::Overlap:
        prompts().warning(this, title,
                          QStringLiteral("この区間は、既に登録されている他の区間と重複しています。"
                                         "方向が同じ区間は重複できません。"));
        return;
    case SegmentRefusal::None:
        break;
    }
    accept();
}

LineSegment SelectSegmentDialog::get_data() const {
    LineSegment segment = _chosen();
    // An index of -1, one past the list, or an edited segment with an empty id all count as a new
    // segment. With two existing segments, index 1 keeps that segment's id and extra, while index
    // 2 draws a new id and leaves extra at its default.
    const bool editing = editing_index_ >= 0 && editing_index_ < existing_.size() &&
                         !existing_[editing_index_].segment_id.isEmpty();
    segment.segment_id =
        editing ? existing_[editing_index_].segment_id : generate_random_id(SEGMENT_ID_LENGTH);
    if (editing)
        segment.extra = existing_[editing_index_].extra;
    return segment;
}

// ---------------------------------------------------------------------------------------
// SplitSegmentDialog

SplitSegmentDialog::SplitSegmentDialog(QWidget* parent, const TramolaProject& project,
                                       const QString& line_id, const QString& start_sid,
                                       const QString& end_sid)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("区間の分割"));
    setFixedSize(400, 150);
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    station_combo_ = new QComboBox(this);
    const QStringList stations = stations_in_segment(project, line_id, start_sid, end_sid);
    // Drops the first and last station, because a split there would leave one part without length.
    // For A, B, C, D it offers B and C; for A, B the count is 0, the combo stays empty and
    // get_selected_station_id() returns an empty string.
    add_station_items(station_combo_, project, stations.mid(1, stations.size() - 2));
    form->addRow(QStringLiteral("分割点とする駅:"), station_combo_);
    column->addLayout(form);
    column->addStretch();
    QPushButton* split = add_accept_cancel_row(this, column, QStringLiteral("分割"));
    connect(split, &QPushButton::clicked, this, &QDialog::accept);
}

QString SplitSegmentDialog::get_selected_station_id() const {
    return station_combo_->currentData().toString();
}

} // namespace tramola
