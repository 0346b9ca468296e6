/*
 * Builds the widgets of the line and station editor and connects them to their handlers. The lines
 * stand in a panel on the left; on the right a stack shows either a hint to add a line or two
 * tabs, one for stations and one for the line itself. Each builder stores the widgets that are
 * needed later in members and returns the container for its caller to place. The constructor runs
 * the builders first, then makes the connections, and last fills the line list, so the order of
 * these three stages must stay.
 */
#include "line_station_editor.h"

#include "common/html_delegate.h"
#include "common/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tramola {

namespace {

const QString READ_ONLY_STYLE = QStringLiteral("background-color: #eeeeee; color: #888888;");
const QString DELETE_LINK_STYLE =
    QStringLiteral("QPushButton { color: #cc3333; border: none; text-decoration: underline; "
                   "background-color: transparent; }");

// The two markers are filled in turn, so the defaults give "color: #888888; font-size: 12px;". The
// text wraps, which lets long notes fit the narrow panels.
QLabel* note_label(const QString& text, QWidget* parent, const QString& color = "#888888",
                   int px = 12) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(color).arg(px));
    return label;
}

QLabel* centred_label(const QString& text, QWidget* parent, const QString& color, int px) {
    QLabel* label = note_label(text, parent, color, px);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A real button drawn as an underlined link, so it keeps its clicked signal and keyboard focus.
QPushButton* delete_link(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFixedSize(120, 30);
    button->setStyleSheet(DELETE_LINK_STYLE);
    button->setCursor(Qt::PointingHandCursor);
    // Push buttons in a QDialog are auto-default unless told otherwise. Left that way, Enter in a
    // text field could press this button and start a deletion.
    button->setAutoDefault(false);
    return button;
}

// Read-only and not disabled, so the text can still be selected and copied. The grey style is set
// by hand because Qt doesn't grey a read-only field by itself.
QLineEdit* read_only_field(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setStyleSheet(READ_ONLY_STYLE);
    return field;
}

QPushButton* plain_button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // Enter in a field must not press a button of this dialog.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Keeps references to the window and the project, so both must outlive the dialog.
LineStationEditorDialog::LineStationEditorDialog(QWidget* parent, ProjectWindow& window,
                                                 TramolaProject& project)
    : QDialog(parent), window_(window), project_(project) {
    setWindowTitle(QStringLiteral("路線・駅情報"));
    setFixedSize(960, 640);

    auto* halves = new QHBoxLayout(this);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    halves->addWidget(_build_line_panel());

    right_stack_ = new QStackedWidget(this);
    // The placeholder is added first and so becomes page 0, the one shown at the start; the tabs
    // are page 1. Code that switches the stack by index depends on this order.
    auto* placeholder = new QWidget(right_stack_);
    auto* placeholder_column = new QVBoxLayout(placeholder);
    placeholder_column->addWidget(
        centred_label(QStringLiteral("まずは路線を追加してください"), placeholder, "#888888", 18));
    right_stack_->addWidget(placeholder);
    tabs_ = new QTabWidget(right_stack_);
    tabs_->addTab(_build_station_tab(), QStringLiteral("駅情報"));
    tabs_->addTab(_build_line_tab(), QStringLiteral("路線情報"));
    right_stack_->addWidget(tabs_);
    halves->addWidget(right_stack_, 1);

    // Must follow the builders, because it uses the lists, fields and models they create; before
    // that the members are still null.
    _connect_writes();
    // Both forms are put into their empty state first, so the dialog is consistent even when the
    // project has no line to select.
    _set_line_form_enabled(false);
    _empty_station_form();
    // Asks for the first line in the project's order: with the lines a and b it passes a, and with
    // none it passes no identifier. The connections already exist at this point, so a change of
    // selection can reach _on_line_selected().
    _fill_line_list(project_.lines_order.isEmpty()
                        ? std::nullopt
                        : std::optional<QString>(project_.lines_order.first()));
}

QWidget* LineStationEditorDialog::_build_line_panel() {
    const auto [panel, column] = make_side_panel(this, QStringLiteral("linePanel"), 200, false);
    column->addWidget(new QLabel(QStringLiteral("<b>路線の一覧</b>"), panel));
    line_list_ = make_reorderable_list(panel);
    line_list_->setStyleSheet(QStringLiteral("QListWidget { font-size: 14px; }"));
    // A view does not take ownership of its delegate, so the list is handed to the delegate as
    // well, to be its parent.
    line_list_->setItemDelegate(new HtmlDelegate(line_list_));
    column->addWidget(line_list_, 1);
    auto* add_line_button = plain_button(QStringLiteral("路線の追加"), panel);
    connect(add_line_button, &QPushButton::clicked, this, &LineStationEditorDialog::_on_add_line);
    column->addWidget(add_line_button);
    column->addSpacing(10);
    column->addWidget(
        note_label(QStringLiteral("路線や駅はドラッグ操作で並び替え可能です"), panel));
    return panel;
}

// Puts the stations of the line on the left and a stack on the right, with the station form as
// page 0 and the hint for a line without stations as page 1.
QWidget* LineStationEditorDialog::_build_station_tab() {
    auto* tab = new QWidget(this);
    auto* row = new QHBoxLayout(tab);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    const auto [panel, column] = make_side_panel(tab, QStringLiteral("stationPanel"), 180);
    station_heading_ = new QLabel(QStringLiteral("<b>駅</b>"), panel);
    // The heading is read as HTML whatever it contains. A line name placed in it must therefore be
    // escaped, or a name containing "<" would be taken for a tag.
    station_heading_->setTextFormat(Qt::RichText);
    column->addWidget(station_heading_);
    station_list_ = make_reorderable_list(panel);
    column->addWidget(station_list_, 1);
    add_station_button_ = plain_button(QStringLiteral("駅の追加"), panel);
    connect(add_station_button_, &QPushButton::clicked, this,
            &LineStationEditorDialog::_on_add_station);
    column->addWidget(add_station_button_);
    row->addWidget(panel);

    station_stack_ = new QStackedWidget(tab);
    station_stack_->addWidget(_build_station_form());
    auto* empty_line = new QWidget(station_stack_);
    auto* empty_column = new QVBoxLayout(empty_line);
    empty_column->addStretch();
    empty_column->addWidget(
        centred_label(QStringLiteral("駅を追加してください"), empty_line, "#888888", 18));
    empty_column->addWidget(centred_label(QStringLiteral("路線情報は路線情報タブで編集できます"),
                                          empty_line, "#aaaaaa", 14));
    empty_column->addStretch();
    station_stack_->addWidget(empty_line);
    row->addWidget(station_stack_, 1);
    return tab;
}

QWidget* LineStationEditorDialog::_build_station_form() {
    // Has to exist before the two group builders below are called, since they use station_form_ as
    // the parent of their group boxes.
    station_form_ = new QWidget(this);
    auto* column = new QVBoxLayout(station_form_);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(15);
    column->addWidget(_build_station_basics());
    column->addWidget(_build_line_station_group());
    column->addStretch();
    delete_station_button_ = delete_link(QStringLiteral("この駅を削除"), station_form_);
    connect(delete_station_button_, &QPushButton::clicked, this,
            &LineStationEditorDialog::_on_delete_station);
    column->addWidget(delete_station_button_, 0, Qt::AlignRight);
    return station_form_;
}

// Holds the fields of the station itself. A station may be listed by several lines, so what is
// edited here concerns each of them, unlike the fields of _build_line_station_group().
QWidget* LineStationEditorDialog::_build_station_basics() {
    auto* group = new QGroupBox(QStringLiteral("駅基本情報"), station_form_);
    auto* form = new QFormLayout(group);
    // Lines refer to their stations by this identifier, so changing it here would cut the station
    // off from their lists.
    station_id_edit_ = read_only_field(group);
    form->addRow(QStringLiteral("駅ID(変更不可):"), station_id_edit_);
    station_name_edit_ = new QLineEdit(group);
    form->addRow(QStringLiteral("駅名:"), station_name_edit_);
    station_kana_edit_ = new QLineEdit(group);
    form->addRow(QStringLiteral("駅名(ひらがな):"), station_kana_edit_);

    auto* columns = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    auto* initial_row = new QHBoxLayout();
    initial_row->addWidget(new QLabel(QStringLiteral("駅の1文字表記:"), group));
    // No maximum length is set, so longer text can stand here while the user types;
    // _cut_station_initial() is called when editing finishes.
    station_initial_edit_ = new QLineEdit(group);
    station_initial_edit_->setFixedWidth(80);
    initial_row->addWidget(station_initial_edit_);
    initial_row->addStretch();
    left->addLayout(initial_row);
    left->addWidget(note_label(QStringLiteral("1文字表記はその駅を始発・終着とする列車が設定されて"
                                              "いる駅と路線の分岐駅で必須です"),
                               group));
    left->addSpacing(20);
    major_check_ = new QCheckBox(QStringLiteral("主要駅"), group);
    signal_check_ = new QCheckBox(QStringLiteral("信号場"), group);
    arrival_check_ = new QCheckBox(QStringLiteral("着時刻を表示"), group);
    track_name_check_ = new QCheckBox(QStringLiteral("発着番線を表示"), group);
    for (QCheckBox* box : {major_check_, signal_check_, arrival_check_, track_name_check_})
        left->addWidget(box);
    left->addStretch();
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout();
    right->addWidget(new QLabel(QStringLiteral("発着番線:"), group));
    track_list_ = make_reorderable_list(group);
    track_list_->setMaximumHeight(120);
    right->addWidget(track_list_);
    auto* buttons = new QHBoxLayout();
    // These three buttons stay local: the layout and the group keep them alive, and nothing
    // outside this method needs them.
    auto* edit = plain_button(QStringLiteral("編集"), group);
    auto* add = plain_button(QStringLiteral("追加"), group);
    auto* remove = plain_button(QStringLiteral("削除"), group);
    connect(edit, &QPushButton::clicked, this, &LineStationEditorDialog::_on_edit_track);
    connect(add, &QPushButton::clicked, this, &LineStationEditorDialog::_on_add_track);
    connect(remove, &QPushButton::clicked, this, &LineStationEditorDialog::_on_delete_track);
    // A double click runs the same command as the edit button. The signal carries the clicked
    // item, but the handler takes no argument, so Qt drops it.
    connect(track_list_, &QListWidget::itemDoubleClicked, this,
            &LineStationEditorDialog::_on_edit_track);
    buttons->addWidget(edit);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    right->addLayout(buttons);
    columns->addLayout(right, 1);
    // A row given as one layout spans both the caption and the field column, which gives the two
    // halves the full width of the form.
    form->addRow(columns);
    return group;
}

// Holds what belongs to the station's place on one line: its number, its running time from the
// first station and its main tracks. The same station can have other values on another line.
QWidget* LineStationEditorDialog::_build_line_station_group() {
    line_station_group_ = new QGroupBox(QStringLiteral("路線に関連する駅情報"), station_form_);
    auto* column = new QVBoxLayout(line_station_group_);
    auto* columns = new QHBoxLayout();
    auto* left = new QFormLayout();
    station_number_edit_ = new QLineEdit(line_station_group_);
    station_number_edit_->setFixedWidth(80);
    left->addRow(QStringLiteral("駅番号:"), station_number_edit_);
    running_time_spin_ = new QSpinBox(line_station_group_);
    // The upper limit is one day, 24 × 60 × 60 = 86400 seconds. The minimum of -1 lies outside the
    // real times and stands for "not set".
    running_time_spin_->setRange(-1, 86400);
    running_time_spin_->setSuffix(QStringLiteral(" 秒"));
    // A spin box shows this text in place of its minimum, without the suffix: -1 appears as "未設定",
    // while 0 appears as "0 秒" and remains a valid time. Raising the minimum to 0 would make the
    // two impossible to tell apart.
    running_time_spin_->setSpecialValueText(QStringLiteral("未設定"));
    left->addRow(QStringLiteral("起点駅からの基準運転時分:"), running_time_spin_);
    columns->addLayout(left, 1);
    auto* right = new QFormLayout();
    // Both combos start empty, as the tracks to choose from depend on the station being shown.
    inbound_track_combo_ = new QComboBox(line_station_group_);
    outbound_track_combo_ = new QComboBox(line_station_group_);
    right->addRow(QStringLiteral("上り本線:"), inbound_track_combo_);
    right->addRow(QStringLiteral("下り本線:"), outbound_track_combo_);
    columns->addLayout(right, 1);
    column->addLayout(columns);
    column->addWidget(
        note_label(QStringLiteral("基準運転時分は入力済みの時刻表から自動算出することもできます"),
                   line_station_group_));
    return line_station_group_;
}

QWidget* LineStationEditorDialog::_build_line_tab() {
    line_form_ = new QWidget(this);
    auto* column = new QVBoxLayout(line_form_);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addWidget(new QLabel(QStringLiteral("路線ID(変更不可):"), line_form_));
    // The project finds its lines by this identifier, and its line order lists the same
    // identifiers, so it is shown but can't be edited.
    line_id_edit_ = read_only_field(line_form_);
    column->addWidget(line_id_edit_);
    column->addWidget(new QLabel(QStringLiteral("路線名:"), line_form_));
    line_name_edit_ = new QLineEdit(line_form_);
    column->addWidget(line_name_edit_);
    column->addWidget(new QLabel(QStringLiteral("路線の色:"), line_form_));
    // The default colour is only a starting value for the picker, before the form shows a line.
    line_color_picker_ = new ColorPickerWidget(DEFAULT_LINE_COLOR, line_form_);
    column->addWidget(line_color_picker_);
    column->addWidget(new QLabel(QStringLiteral("路線記号等:"), line_form_));
    line_symbol_edit_ = new QLineEdit(line_form_);
    line_symbol_edit_->setFixedWidth(80);
    column->addWidget(line_symbol_edit_);
    column->addSpacing(20);
    direction_check_ =
        new QCheckBox(QStringLiteral("編成の前位向きと列車の上り向きが一致する"), line_form_);
    column->addWidget(direction_check_);
    column->addSpacing(40);
    calc_button_ = plain_button(QStringLiteral("この路線の基準運転時分を自動算出"), line_form_);
    calc_button_->setCursor(Qt::PointingHandCursor);
    // A fixed style sheet also replaces the usual look of a disabled button, so the disabled
    // colour needs a rule of its own.
    calc_button_->setStyleSheet(
        QStringLiteral("QPushButton { border: none; text-decoration: underline; "
                       "background-color: transparent; text-align: left; }"
                       "QPushButton:disabled { color: #aaaaaa; }"));
    connect(calc_button_, &QPushButton::clicked, this,
            &LineStationEditorDialog::_on_calc_running_time);
    column->addWidget(calc_button_, 0, Qt::AlignLeft);
    column->addStretch();
    delete_line_button_ = delete_link(QStringLiteral("この路線を削除"), line_form_);
    connect(delete_line_button_, &QPushButton::clicked, this,
            &LineStationEditorDialog::_on_delete_line);
    column->addWidget(delete_line_button_, 0, Qt::AlignRight);
    return line_form_;
}

// Called once, after the builders. The handlers here take no more than the signals offer, mostly
// nothing, so they have to read the widgets and the selection themselves.
void LineStationEditorDialog::_connect_writes() {
    // This signal is also sent when the selection becomes empty, for example when a list with a
    // selected item is cleared, so the handlers can't count on a selected item.
    connect(line_list_, &QListWidget::itemSelectionChanged, this,
            &LineStationEditorDialog::_on_line_selected);
    connect(station_list_, &QListWidget::itemSelectionChanged, this,
            &LineStationEditorDialog::_on_station_selected);
    // The model sends rowsMoved after the rows have taken their new places, so a handler can read
    // the new order straight from the list. Clearing or refilling a list inserts and removes rows
    // and doesn't send it.
    connect(line_list_->model(), &QAbstractItemModel::rowsMoved, this,
            &LineStationEditorDialog::_on_lines_reordered);
    connect(station_list_->model(), &QAbstractItemModel::rowsMoved, this,
            &LineStationEditorDialog::_on_stations_reordered);
    connect(track_list_->model(), &QAbstractItemModel::rowsMoved, this,
            &LineStationEditorDialog::_on_tracks_reordered);

    // Unlike textEdited, textChanged is also sent when code sets the text. Filling a form from the
    // project therefore runs the write handlers too, unless signals are blocked.
    connect(line_name_edit_, &QLineEdit::textChanged, this,
            &LineStationEditorDialog::_write_line_name);
    connect(line_color_picker_, &ColorPickerWidget::colorChanged, this,
            &LineStationEditorDialog::_write_line_color);
    connect(line_symbol_edit_, &QLineEdit::textChanged, this,
            &LineStationEditorDialog::_write_line_symbol);
    connect(direction_check_, &QCheckBox::stateChanged, this,
            &LineStationEditorDialog::_write_direction);

    // Seven widgets share one handler without arguments, so it can't tell which of them changed.
    for (QLineEdit* field : {station_name_edit_, station_kana_edit_, station_initial_edit_})
        connect(field, &QLineEdit::textChanged, this, &LineStationEditorDialog::_write_station);
    for (QCheckBox* box : {major_check_, signal_check_, arrival_check_, track_name_check_})
        connect(box, &QCheckBox::stateChanged, this, &LineStationEditorDialog::_write_station);
    // Sent on Enter or when the field loses focus. _write_station() has by then already been
    // called for the longer text, once for each change.
    connect(station_initial_edit_, &QLineEdit::editingFinished, this,
            &LineStationEditorDialog::_cut_station_initial);

    connect(station_number_edit_, &QLineEdit::textChanged, this,
            &LineStationEditorDialog::_write_station_number);
    // With Qt's default keyboard tracking the value is reported at each keystroke: typing 120 into
    // an emptied field sends 1, 12 and 120, so the handler must accept the values in between.
    connect(running_time_spin_, &QSpinBox::valueChanged, this,
            &LineStationEditorDialog::_write_running_time);
    // The flag tells the shared handler which combo changed: true for "上り本線", false for "下り本線".
    // The signal is also sent when code clears a combo, with index -1, and when the first entry
    // goes into an empty one, with index 0.
    connect(inbound_track_combo_, &QComboBox::currentIndexChanged, this,
            [this] { _write_main_track(true); });
    connect(outbound_track_combo_, &QComboBox::currentIndexChanged, this,
            [this] { _write_main_track(false); });
}

} // namespace tramola
