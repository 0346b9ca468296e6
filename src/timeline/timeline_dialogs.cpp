/*
 * Collects the input for stabling a formation, adding a deadhead train, choosing a coupling
 * position and giving a train to an operation. The first and third only hold the answer for their
 * caller, while the other two change the project from try_accept, push the resulting events to the
 * history manager if there is one, and close. When their input cannot be used they stay open and
 * push nothing. Combo boxes and lists refer to entries by index into a member list, so the widgets
 * and that list have to be refilled together.
 */
#include "timeline/timeline_dialogs.h"

#include "common/html_delegate.h"
#include "common/prompts.h"
#include "common/widgets.h"
#include "core/clock_fields.h"
#include "core/time_text.h"
#include "core/timeline_rows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace tramola {

namespace {

// Builds an hour and a minute box in the given row and links them so that stepping the minutes
// past either end carries into the hours. The parent owns the boxes; the returned ClockBoxes only
// points to them, and so does the copy in the lambda.
ClockBoxes clock_row(QWidget* parent, QHBoxLayout* row) {
    ClockBoxes boxes{new QSpinBox(parent), new RolloverMinuteSpinBox(parent)};
    // The hour may go past 23, so a time after midnight can be entered as a continuation of the
    // same day.
    boxes.hour->setRange(0, 99);
    row->addWidget(boxes.hour);
    row->addWidget(new QLabel(QStringLiteral("時"), parent));
    row->addWidget(boxes.minute);
    row->addWidget(new QLabel(QStringLiteral("分"), parent));
    QObject::connect(boxes.minute, &QSpinBox::valueChanged, parent, [boxes](int value) {
        // The minute box can step to -1 or 60, and carry_minute turns that into the pair to show.
        // A minute that comes back unchanged needs no write.
        const ClockFields carried = carry_minute({boxes.hour->value(), value},
                                                 boxes.hour->maximum(), BeforeHourZero::Stays);
        if (carried.minute == value)
            return;
        // Without the block, writing the carried minute would enter this handler again before the
        // hour has been updated.
        const QSignalBlocker block(boxes.minute);
        boxes.minute->setValue(carried.minute);
        boxes.hour->setValue(carried.hour);
    });
    return boxes;
}

void read_clock(ClockBoxes& boxes, const OptString& text) {
    const ClockFields f = parse_clock_fields(text);
    // A negative field marks a time that is missing or could not be read, and the boxes then start
    // at 0:00.
    if (f.hour < 0 || f.minute < 0)
        boxes.set(0, 0);
    else
        boxes.set(f.hour, f.minute);
}

} // namespace

RolloverMinuteSpinBox::RolloverMinuteSpinBox(QWidget* parent) : QSpinBox(parent) {
    // One step beyond 0 to 59 at each end. A plain 0 to 59 range would stop at its limits, and the
    // handler in clock_row would have nothing to carry.
    setRange(-1, 60);
}

// The two extra values are shown as the minutes they roll over to, so neither -1 nor 60 ever
// appears in the box. Other values are padded to two digits: 5 becomes 05.
QString RolloverMinuteSpinBox::textFromValue(int value) const {
    if (value < 0)
        return QStringLiteral("59");
    if (value > 59)
        return QStringLiteral("00");
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The minute's signal is blocked so that loading a time does not run the carry. It can be const
// because it changes the boxes and not the pointers to them.
void ClockBoxes::set(int h, int m) const {
    const QSignalBlocker block(minute);
    hour->setValue(h);
    minute->setValue(m);
}

QString ClockBoxes::text() const {
    int m = minute->value();
    // Maps the two extra values just as the box displays them and leaves the hour alone: hour 0
    // with minute -1 is written as 0:59.
    m = m < 0 ? 59 : (m > 59 ? 0 : m);
    return hour_minute_time(hour->value(), m);
}

// ---------------------------------------------------------------------------------------

TemporaryStablingDialog::TemporaryStablingDialog(QWidget* parent,
                                                 const std::optional<TemporaryStabling>& initial,
                                                 const OptString& default_start_time,
                                                 const OptString& default_end_time)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("一時入庫の設定"));
    resize(400, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->addWidget(new QLabel(QStringLiteral("入庫場所名:"), this));
    location_edit_ = new QLineEdit(this);
    layout->addWidget(location_edit_);
    layout->addWidget(new QLabel(QStringLiteral("入庫時刻:"), this));
    auto* start_row = new QHBoxLayout;
    start_ = clock_row(this, start_row);
    start_row->addStretch();
    layout->addLayout(start_row);
    layout->addWidget(new QLabel(QStringLiteral("出庫時刻:"), this));
    auto* end_row = new QHBoxLayout;
    end_ = clock_row(this, end_row);
    end_row->addStretch();
    layout->addLayout(end_row);
    can_change_check_ = new QCheckBox(QStringLiteral("編成の差し替えが可能"), this);
    layout->addWidget(can_change_check_);
    layout->addWidget(new QLabel(QStringLiteral("備考:"), this));
    note_edit_ = new QPlainTextEdit(this);
    layout->addWidget(note_edit_);
    layout->addStretch();
    QPushButton* ok =
        add_accept_cancel_row(this, layout, QStringLiteral("OK"),
                              {.accept_is_default = false, .cancel_auto_default = true});
    // The scene that opened the dialog writes the stabling and marks the project modified.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // An existing stabling fills the whole form and the default times are ignored. For a new one
    // only the times are preset; place and note stay empty and the check box stays off.
    if (initial) {
        location_edit_->setText(initial->stabled_location);
        read_clock(start_, initial->start_time);
        read_clock(end_, initial->end_time);
        can_change_check_->setChecked(initial->formations_can_changed);
        note_edit_->setPlainText(initial->note);
    } else {
        read_clock(start_, default_start_time);
        read_clock(end_, default_end_time);
    }
}

// Reads the widgets as they stand, without checking that the place is filled in or that the times
// are in order. The caller receives what was entered.
TemporaryStabling TemporaryStablingDialog::get_data() const {
    TemporaryStabling s;
    s.stabled_location = location_edit_->text();
    s.start_time = start_.text();
    s.end_time = end_.text();
    s.formations_can_changed = can_change_check_->isChecked();
    s.note = note_edit_->toPlainText();
    return s;
}

// ---------------------------------------------------------------------------------------

AddDeadheadDialog::AddDeadheadDialog(QWidget* parent, TramolaProject* project, QString diagram_id,
                                     QString operation_id, double default_start_m,
                                     double default_end_m, HistoryManager* history_manager)
    : QDialog(parent), project_(project), diagram_id_(std::move(diagram_id)),
      operation_id_(std::move(operation_id)), history_manager_(history_manager) {
    setWindowTitle(QStringLiteral("回送の追加"));
    resize(400, 500);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->addWidget(new QLabel(QStringLiteral("列車番号:"), this));
    number_edit_ = new QLineEdit(this);
    layout->addWidget(number_edit_);
    layout->addWidget(new QLabel(QStringLiteral("種別:"), this));
    type_combo_ = new QComboBox(this);
    layout->addWidget(type_combo_);
    layout->addWidget(new QLabel(QStringLiteral("登録先運行系統:"), this));
    route_combo_ = new QComboBox(this);
    layout->addWidget(route_combo_);
    auto* radios = new QHBoxLayout;
    outbound_radio_ = new QRadioButton(direction_label(false), this);
    inbound_radio_ = new QRadioButton(direction_label(true), this);
    outbound_radio_->setChecked(true);
    radios->addWidget(outbound_radio_);
    radios->addWidget(inbound_radio_);
    radios->addStretch();
    layout->addLayout(radios);
    // Builds one station and time group and hands its widgets back through the pointers, so the
    // start and end groups stay identical. The clock's parent is the group box, which is also the
    // context of the carry connection.
    auto station_group = [&](const QString& title, QComboBox** combo, ClockBoxes* clock) {
        auto* box = new QGroupBox(title, this);
        auto* v = new QVBoxLayout(box);
        auto* station_row = new QHBoxLayout;
        station_row->addWidget(new QLabel(QStringLiteral("駅:"), box));
        *combo = new QComboBox(box);
        station_row->addWidget(*combo, 1);
        v->addLayout(station_row);
        auto* time_row = new QHBoxLayout;
        time_row->addWidget(new QLabel(QStringLiteral("時刻:"), box));
        *clock = clock_row(box, time_row);
        time_row->addStretch();
        v->addLayout(time_row);
        layout->addWidget(box);
    };
    station_group(QStringLiteral("始発"), &start_station_combo_, &start_);
    station_group(QStringLiteral("終着"), &end_station_combo_, &end_);
    reversed_check_ = new QCheckBox(QStringLiteral("方反"), this);
    layout->addWidget(reversed_check_);
    layout->addStretch();
    QPushButton* ok =
        add_accept_cancel_row(this, layout, QStringLiteral("OK"),
                              {.accept_is_default = false, .cancel_auto_default = true});
    // Goes to try_accept instead of accept, because the project may refuse the train and the
    // dialog must then stay open.
    connect(ok, &QPushButton::clicked, this, &AddDeadheadDialog::try_accept);

    if (project_) {
        int deadhead = -1;
        for (const QString& id : project_->train_types_order) {
            const TrainType* type = project_->train_type(id);
            const QString name = type ? type->train_type_name : id;
            // The count before adding is the index this item will get, so the 回送 type can be
            // selected after the loop. A type id that cannot be resolved is listed under the id
            // itself.
            if (type && type->train_type_name == QStringLiteral("回送"))
                deadhead = type_combo_->count();
            type_combo_->addItem(name, id);
        }
        // Without a 回送 type the first type is taken. In an empty selector this selects nothing,
        // and try_accept then leaves the type id unset.
        type_combo_->setCurrentIndex(deadhead >= 0 ? deadhead : 0);
        for (const QString& id : project_->routes_order) {
            const Route* route = project_->route(id);
            route_combo_->addItem(route ? route->route_name : id, id);
        }
    }
    // Times arrive as minutes with fractions and are cut down to whole minutes: 605.7 becomes 605,
    // shown as 10:05.
    const int s = static_cast<int>(std::floor(default_start_m));
    start_.set(s / 60, s % 60);
    // An end of 0 stands for no suggestion, and the end clock then starts at the same time as the
    // start clock.
    if (default_end_m != 0) {
        const int e = static_cast<int>(std::floor(default_end_m));
        end_.set(e / 60, e % 60);
    } else {
        end_.set(s / 60, s % 60);
    }
    // The first fill is made by hand. Connecting only afterwards keeps the filling of the route
    // selector from rebuilding the stations early.
    fill_stations();
    connect(route_combo_, &QComboBox::currentIndexChanged, this, &AddDeadheadDialog::fill_stations);
    // The two radio buttons exclude each other, so the outbound one toggles on each change of
    // direction and one connection is enough.
    connect(outbound_radio_, &QRadioButton::toggled, this, &AddDeadheadDialog::fill_stations);
}

QString AddDeadheadDialog::direction() const {
    return direction_name(inbound_radio_->isChecked());
}

// The station sequence depends on both route and direction, so a change to either rebuilds it and
// resets the chosen stations. Without a project the list is empty.
void AddDeadheadDialog::fill_stations() {
    entries_ = project_ ? route_station_sequence(*project_, route_combo_->currentData().toString(),
                                                 direction())
                        : QList<RouteStationEntry>();
    for (QComboBox* combo : {start_station_combo_, end_station_combo_}) {
        const QSignalBlocker block(combo);
        combo->clear();
        // Both selectors list all entries in the order of entries_, so a selector's current index
        // is also an index into entries_; try_accept relies on this.
        for (int i = 0; i < entries_.size(); ++i)
            combo->addItem(entries_[i].display_name, i);
    }
    // Preselects the whole route: with five stations, 0 and 4. An empty sequence gives -1 for
    // both, which try_accept rejects.
    start_station_combo_->setCurrentIndex(entries_.isEmpty() ? -1 : 0);
    end_station_combo_->setCurrentIndex(int(entries_.size()) - 1);
}

void AddDeadheadDialog::try_accept() {
    const int from = start_station_combo_->currentIndex();
    const int to = end_station_combo_->currentIndex();
    // Missing stations end the attempt without a message. The upper bounds protect the lookups in
    // entries_ below.
    if (!project_ || from < 0 || to < 0 || from >= entries_.size() || to >= entries_.size())
        return;
    DeadheadRequest request;
    request.diagram_id = diagram_id_;
    request.operation_id = operation_id_;
    request.route_id = route_combo_->currentData().toString();
    request.direction = direction();
    request.start = entries_[from];
    request.end = entries_[to];
    request.start_time = start_.text();
    request.end_time = end_.text();
    request.train_number = number_edit_->text();
    if (type_combo_->count() > 0)
        request.train_type_id = type_combo_->currentData().toString();
    request.formation_is_reversed = reversed_check_->isChecked();
    // The order of stations and times is judged in add_deadhead and not here; this method only
    // translates the refusal. The result is not const because its events are moved out further
    // down.
    DeadheadResult result = add_deadhead(*project_, request);
    switch (result.refusal) {
    case DeadheadRefusal::StationOrder:
        prompts().warning(this, QStringLiteral("エラー"),
                          QStringLiteral("始発駅と終着駅の位置関係が%1の並び順に一致しません")
                              .arg(direction_label(inbound_radio_->isChecked())));
        return;
    // There is no message for this case; the dialog just stays open.
    case DeadheadRefusal::NoRoute:
        return;
    case DeadheadRefusal::TimeOrder:
        prompts().warning(this, QStringLiteral("エラー"),
                          QStringLiteral("始発時刻と終着時刻が矛盾しています"));
        return;
    case DeadheadRefusal::None:
        break;
    }
    // Reached only when nothing was refused. The history manager is optional, and without one the
    // events are dropped while the dialog still accepts.
    if (history_manager_)
        history_manager_->push_events(std::move(result.events));
    accept();
}

// ---------------------------------------------------------------------------------------

SelectCouplingPositionDialog::SelectCouplingPositionDialog(
    QWidget* parent, const TramolaProject* project, const QString& diagram_id,
    const QList<OperationAssignment>& operations_list)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("連結位置の選択"));
    setFixedSize(200, 400);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(5);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(8);
    auto* hint =
        new QLabel(QStringLiteral("追加する運用が連結される位置を選択してください"), content);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* front = new QLabel(QStringLiteral("▲ 編成の前位側"), content);
    front->setStyleSheet(QStringLiteral("font-weight: bold; color: #555555;"));
    layout->addWidget(front);
    // Each button stands for an insertion index. The click handler runs after the constructor has
    // returned, so it captures the position by value, and it stores the answer before accept ends
    // the caller's exec.
    auto add_button = [&](int position) {
        auto* button = new QPushButton(QStringLiteral("ここに追加"), content);
        connect(button, &QPushButton::clicked, this, [this, position] {
            selected_ = position;
            accept();
        });
        layout->addWidget(button);
    };
    // The buttons alternate with the labels, so n coupled operations give n + 1 places. With two,
    // 0 is in front of the first, 1 between them and 2 behind the last.
    add_button(0);
    const Diagram* diagram = project ? project->diagram(diagram_id) : nullptr;
    for (int i = 0; i < operations_list.size(); ++i) {
        // An operation that cannot be found still gets its label, with the id as its number and ?両
        // as its cars. Skipping it would hide a position, and the buttons would no longer match
        // the list. An empty operation number also falls back to the id.
        const QString id = operations_list[i].operation_id.value_or(QString());
        QString number = id;
        QString cars = QStringLiteral("?両");
        if (diagram) {
            const auto it = diagram->operations.find(id);
            if (it != diagram->operations.end()) {
                if (!it->second.operation_number.isEmpty())
                    number = it->second.operation_number;
                cars = QString::number(it->second.car_count) + QStringLiteral("両");
            }
        }
        auto* label = new QLabel(QStringLiteral("%1 (%2)").arg(number, cars), content);
        // The number is project text; plain format keeps characters such as < from being read as
        // markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        add_button(i + 1);
    }
    layout->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll);
}

// ---------------------------------------------------------------------------------------

AddTrainToOperationDialog::AddTrainToOperationDialog(QWidget* parent, TramolaProject* project,
                                                     QString diagram_id, QString target_op_id,
                                                     double start_m, OptString prev_last_station_id,
                                                     HistoryManager* history_manager)
    : QDialog(parent), project_(project), diagram_id_(std::move(diagram_id)),
      target_op_id_(std::move(target_op_id)), start_m_(start_m),
      prev_last_station_id_(std::move(prev_last_station_id)), history_manager_(history_manager) {
    setWindowTitle(QStringLiteral("列車の登録"));
    setFixedSize(300, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    search_edit_ = new QLineEdit(this);
    search_edit_->setPlaceholderText(QStringLiteral("列車番号で絞り込み"));
    layout->addWidget(search_edit_);
    candidate_list_ = new QListWidget(this);
    // The candidates are written as HTML, which the default delegate would show as raw tags.
    candidate_list_->setItemDelegate(new HtmlDelegate(candidate_list_));
    layout->addWidget(candidate_list_);
    show_assigned_check_ =
        new QCheckBox(QStringLiteral("既に運用を割り当て済みの列車も表示する"), this);
    layout->addWidget(show_assigned_check_);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    reversed_check_ = new QCheckBox(QStringLiteral("方反"), this);
    layout->addWidget(reversed_check_);
    QPushButton* ok =
        add_accept_cancel_row(this, layout, QStringLiteral("OK"),
                              {.accept_is_default = false, .cancel_auto_default = true});
    connect(ok, &QPushButton::clicked, this, &AddTrainToOperationDialog::try_accept);
    // A double click acts like OK. The clicked item is not used as an argument, since try_accept
    // reads the list's current item.
    connect(candidate_list_, &QListWidget::itemDoubleClicked, this,
            &AddTrainToOperationDialog::try_accept);
    connect(search_edit_, &QLineEdit::textChanged, this,
            &AddTrainToOperationDialog::fill_candidates);
    connect(show_assigned_check_, &QCheckBox::toggled, this,
            &AddTrainToOperationDialog::fill_candidates);
    // Called once here because the connected signals fire only on later changes, and the list
    // would otherwise open empty.
    fill_candidates();
}

// Runs again for each change of the search text or the check box and asks for the candidates anew.
// The earlier selection is not kept.
void AddTrainToOperationDialog::fill_candidates() {
    candidate_list_->clear();
    // List and candidates_ are emptied together before the early return, so no row can point at an
    // old candidate.
    candidates_.clear();
    if (!project_ || diagram_id_.isEmpty())
        return;
    CandidateQuery query;
    query.target_op_id = target_op_id_;
    query.start_m = start_m_;
    query.prev_last_station_id = prev_last_station_id_;
    query.include_assigned = show_assigned_check_->isChecked();
    query.text = search_edit_->text();
    candidates_ = train_candidates(*project_, diagram_id_, query);
    for (int i = 0; i < candidates_.size(); ++i) {
        const TrainCandidate& c = candidates_[i];
        // A candidate may have no type, or one the project does not know. Both give a null type,
        // and main_color_of supplies the colour for it.
        const TrainType* type = c.train_type_id ? project_->train_type(*c.train_type_id) : nullptr;
        const QString color = main_color_of(type);
        // The project texts are escaped because the delegate renders HTML. One arg call fills all
        // six places in a single pass, so a % sign in a train number is not taken for a
        // placeholder.
        const QString text =
            QStringLiteral(
                "<b style='color:%1'>%2</b> <span style='color:#888888'>%3%4 - %5%6</span>")
                .arg(color, c.train_number.toHtmlEscaped(),
                     station_initial(*project_, c.first_station_id).toHtmlEscaped(),
                     c.first_time_hhmm.toHtmlEscaped(), c.last_time_hhmm.toHtmlEscaped(),
                     station_initial(*project_, c.last_station_id).toHtmlEscaped());
        auto* item = new QListWidgetItem(text, candidate_list_);
        // Ties the row to its entry in candidates_, which is how try_accept gets back from the
        // selected item to the train.
        item->setData(Qt::UserRole, i);
    }
    // Selecting the first row lets OK work at once, for example after a search that leaves one
    // train. With no rows there is no current item, and try_accept does nothing.
    if (candidate_list_->count() > 0)
        candidate_list_->setCurrentRow(0);
}

void AddTrainToOperationDialog::try_accept() {
    QListWidgetItem* current = candidate_list_->currentItem();
    if (!current || !project_)
        return;
    // The reference points into candidates_, so fill_candidates must not run before assign_train
    // has used it.
    const TrainCandidate& c = candidates_[current->data(Qt::UserRole).toInt()];
    const Route* route = project_->route(c.route_id);
    // The candidate carries only ids, so the train is looked up again by route, diagram, direction
    // and id. If it is not found, the dialog stays open.
    const DiagramTrain* train =
        route ? route->diagram_train(diagram_id_, c.direction, c.train_id) : nullptr;
    if (!train)
        return;
    OperationAssignment entry;
    entry.operation_id = target_op_id_;
    entry.formation_is_reversed = reversed_check_->isChecked();
    int position = 0;
    // A train without operations has just one possible place, so the question is skipped and
    // position 0 is used.
    if (!train->operations.isEmpty()) {
        SelectCouplingPositionDialog ask(this, project_, diagram_id_, train->operations);
        // Cancelling the position question returns to this dialog with its selection intact and
        // nothing assigned.
        if (ask.exec() != QDialog::Accepted || !ask.get_selected_index())
            return;
        position = *ask.get_selected_index();
    }
    // The chosen position goes along with the entry: for a train that already has operations A and
    // B, position 1 asks for a place between them.
    EventList events = assign_train(*project_, diagram_id_, c, entry, position);
    if (history_manager_)
        history_manager_->push_events(std::move(events));
    accept();
}

} // namespace tramola
