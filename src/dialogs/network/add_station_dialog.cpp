/*
 * Lets the user either type a new station or pick one from another line, with two radio buttons
 * switching between two stacked pages. Both pages are built once and keep their contents while
 * hidden, so is_new_station() decides which of the getters hold the answer. On the second page the
 * line list drives the station list, which is refilled at each change of line. The add button
 * checks the visible page alone and closes the dialog when that page passes.
 */
#include "add_station_dialog.h"

#include "core/records.h"
#include "dialogs/adding_support.h"
#include "network_texts.h"

#include "common/prompts.h"
#include "common/widgets.h"
#include "core/project.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tramola {

AddStationDialog::AddStationDialog(QWidget* parent, const TramolaProject& project,
                                   const QString& line_id)
    : QDialog(parent), project_(project), line_id_(line_id) {
    setWindowTitle(QStringLiteral("駅の追加"));
    setFixedSize(480, 480);

    auto* column = new QVBoxLayout(this);
    new_radio_ = new QRadioButton(QStringLiteral("このプロジェクトでは未登録の駅を追加する"), this);
    existing_radio_ = new QRadioButton(QStringLiteral("既に別路線に登録済みの駅を追加する"), this);
    new_radio_->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(new_radio_);
    group->addButton(existing_radio_);
    column->addWidget(new_radio_);
    column->addWidget(existing_radio_);
    column->addSpacing(10);

    pages_ = new QStackedWidget(this);
    // The order of the pages matters: index 0 is the new station and index 1 the existing one, as
    // the radio button's handler below expects.
    pages_->addWidget(_build_new_page());
    pages_->addWidget(_build_existing_page());
    column->addWidget(pages_);
    column->addStretch();
    add_button_ = add_accept_cancel_row(this, column, QStringLiteral("追加"));

    // This has to come after the pages are built, because it counts the entries of line_combo_.
    // With no other line to offer, the second choice is greyed out. A line without stations still
    // counts, so _on_add() has to deal with an empty station list.
    existing_radio_->setEnabled(line_combo_->count() > 0);
    // The two buttons exclude each other, so each switch toggles new_radio_ exactly once and one
    // connection is enough. It was checked before this connection existed, which does no harm as
    // the stack starts on page 0.
    connect(new_radio_, &QRadioButton::toggled, this,
            [this](bool on) { pages_->setCurrentIndex(on ? 0 : 1); });
    connect(add_button_, &QPushButton::clicked, this, &AddStationDialog::_on_add);
    // The radio buttons come first in the tab order; typing starts in the identifier, as in
    // the other adding dialogs.
    id_edit_->setFocus();
}

QWidget* AddStationDialog::_build_new_page() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    id_edit_ =
        add_captioned_field(page, column, QStringLiteral("駅ID:"), QStringLiteral("例) osaka"));
    error_label_ = add_error_line(page, column, id_edit_);
    name_edit_ =
        add_captioned_field(page, column, QStringLiteral("駅名:"), QStringLiteral("例) 大阪"));
    kana_edit_ = add_captioned_field(page, column, QStringLiteral("駅名(ひらがな):"),
                                     QStringLiteral("例) おおさか"));
    column->addSpacing(20);
    auto_tracks_check_ = new QCheckBox(QStringLiteral("発着番線の自動設定"), page);
    auto_tracks_check_->setChecked(true);
    column->addWidget(auto_tracks_check_);
    column->addSpacing(10);

    // The track fields sit in a widget of their own so that the check box can enable or disable
    // them together through their parent.
    track_row_ = new QWidget(page);
    auto* row = new QHBoxLayout(track_row_);
    row->setContentsMargins(0, 0, 0, 0);
    first_spin_ = new QSpinBox(track_row_);
    first_spin_->setRange(0, 99);
    first_spin_->setValue(1);
    last_spin_ = new QSpinBox(track_row_);
    last_spin_->setRange(0, 99);
    last_spin_->setValue(2);
    suffix_edit_ = new QLineEdit(QStringLiteral("番"), track_row_);
    suffix_edit_->setFixedWidth(60);
    row->addWidget(first_spin_);
    row->addWidget(new QLabel(QStringLiteral("〜"), track_row_));
    row->addWidget(last_spin_);
    row->addWidget(suffix_edit_);
    row->addWidget(new QLabel(QStringLiteral("線"), track_row_));
    row->addStretch();
    column->addWidget(track_row_);

    // The box starts checked and the row starts enabled, so they agree without a first signal.
    // Disabling keeps the values, and they come back unchanged when the box is ticked again.
    connect(auto_tracks_check_, &QCheckBox::toggled, track_row_, &QWidget::setEnabled);
    return page;
}

QWidget* AddStationDialog::_build_existing_page() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("路線の選択:"), page));
    line_combo_ = new QComboBox(page);
    // Follows the project's own order of lines and skips identifiers without a record. With the
    // order a, b, c and b being edited, the list offers a and c. The identifier travels as item
    // data because the shown text may be a name.
    for (const QString& id : project_.lines_order) {
        const Line* line = project_.line(id);
        if (line && id != line_id_)
            line_combo_->addItem(held_name_or_id(line->line_name, id), id);
    }
    column->addWidget(line_combo_);
    column->addWidget(new QLabel(QStringLiteral("駅の選択:"), page));
    station_combo_ = new QComboBox(page);
    column->addWidget(station_combo_);
    column->addStretch();
    // The first line became current while the list was being filled, before the connection below
    // existed, so the first station list has to be filled by hand.
    _fill_station_combo();
    connect(line_combo_, &QComboBox::currentIndexChanged, this,
            &AddStationDialog::_fill_station_combo);
    return page;
}

// Clears before the lookup, so a line that can't be found leaves an empty list and not the
// stations of the previous one.
void AddStationDialog::_fill_station_combo() {
    station_combo_->clear();
    const Line* line = project_.line(line_combo_->currentData().toString());
    if (!line)
        return;
    for (const LineStation& entry : line->station_list) {
        const Station* station = project_.station(entry.station_id);
        // A station without a record is still listed, under its bare identifier.
        station_combo_->addItem(station ? held_name_or_id(station->station_name, entry.station_id)
                                        : entry.station_id,
                                entry.station_id);
    }
}

bool AddStationDialog::is_new_station() const {
    return new_radio_->isChecked();
}

QString AddStationDialog::station_id() const {
    return id_edit_->text().trimmed();
}

QString AddStationDialog::station_name() const {
    return name_edit_->text().trimmed();
}

QString AddStationDialog::station_name_kana() const {
    return kana_edit_->text().trimmed();
}

// The numbers are returned even when the box is off, so the first member has to be read before the
// rest. Untouched fields give true, 1, 2 and "番". The suffix is returned as typed, without the
// trimming the names get.
TrackBatch AddStationDialog::track_batch() const {
    return {auto_tracks_check_->isChecked(), first_spin_->value(), last_spin_->value(),
            suffix_edit_->text()};
}

QString AddStationDialog::chosen_station_id() const {
    return station_combo_->currentIndex() < 0 ? QString()
                                              : station_combo_->currentData().toString();
}

// For a new station only the identifier can stop the dialog; empty names pass and reach the caller
// as empty texts.
void AddStationDialog::_on_add() {
    if (is_new_station()) {
        // Takes away the mark and message of an earlier failed attempt, so that they show again
        // only if this attempt fails too.
        set_field_marked(id_edit_, false);
        error_label_->clear();
        const QString id = station_id();
        const QString error =
            identifier_error(id, project_.stations.contains(id),
                             {QStringLiteral("駅IDを入力してください。"),
                              QStringLiteral("IDには半角英数字とアンダーバーのみ使用可能です。"),
                              QStringLiteral("この駅IDは既に使用されています。")});
        if (!error.isEmpty()) {
            show_field_error(error_label_, id_edit_, error);
            return;
        }
    } else if (chosen_station_id().isEmpty()) {
        // Reached when the chosen line has no stations, since the station list then has no current
        // entry.
        prompts().warning(this, QStringLiteral("エラー"),
                          QStringLiteral("追加する駅を選択してください。"));
        return;
    }
    accept();
}

} // namespace tramola
