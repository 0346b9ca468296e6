/*
 * Edits the list of trains that one train continues into, with a searchable popup for choosing
 * each of them. The dialog keeps no copy of the links: its handlers look the train's record up
 * again and edit it through change_links, which records an undo step, reports the change and,
 * where asked, rebuilds the boxes. Handlers know their link only by its position in the list, so
 * adding or deleting a link has to rebuild the boxes. Links still without a train are dropped when
 * the dialog closes.
 */
#include "subsequent_train_dialog.h"

#include "common/gui_utils.h"
#include "core/events.h"
#include "core/records.h"
#include "core/time_text.h"
#include "picker_support.h"
#include "timetable/grid/model.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tramola {

using picker_support::colored_span;

namespace {

const QString NO_NUMBER = QStringLiteral("(番号なし)");

// The first stop with a departure, in stop order.
const Stop* first_departure(const MasterTrain& train) {
    // The result points into the train's own stops, so it holds only while that list stays
    // unchanged; null means that no stop has a departure.
    for (const Stop& s : train.stops)
        if (is_set(s.departure_time))
            return &s;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------

QString TrainPicker::train_row_html(const TramolaProject& project, const MasterTrain& train,
                                    QString* search_text) {
    const QString number = train.train_number.isEmpty() ? NO_NUMBER : train.train_number;
    const TrainType* type =
        train.train_type_id ? project.train_type(*train.train_type_id) : nullptr;
    // Stays empty for a train without a type; a type without a short name shows its full name.
    QString short_text;
    if (type)
        short_text = !type->train_type_short_name.isEmpty() ? type->train_type_short_name
                                                            : type->train_type_name;
    const QString color = main_color_of(type);
    // The number is escaped here, but short_text is passed as it stands because colored_span
    // escapes it; escaping it here too would show entities in the row.
    QString html = number.toHtmlEscaped() + QLatin1Char(' ') + colored_span(short_text, color);
    // The search text is built from the unescaped parts and leaves out the departure time. Number
    // 101A, type Exp and first station Central give "101a exp central" once lowered.
    QString search = number + QLatin1Char(' ') + short_text;
    if (const Stop* first = first_departure(train)) {
        const QString name = station_display_name(project, first->station_id);
        // The departure can be dereferenced because first_departure returns only a stop that has
        // one. Name and time are filled in by a single arg() call, so a percent sign in a station
        // name is not taken for a placeholder.
        html += QLatin1Char(' ') +
                colored_span(
                    QStringLiteral("(%1 %2発)").arg(name, time_to_hhmm(*first->departure_time)),
                    QStringLiteral("#666666"));
        search += QLatin1Char(' ') + name;
    }
    // Lowered once here, so that the filter has to lower only what the user types. Callers that
    // just show the row, such as link_display_text, pass no pointer.
    if (search_text)
        *search_text = search.toLower();
    return html;
}

TrainPicker::TrainPicker(QWidget* parent, const TramolaProject& project, const QString& diagram_id,
                         const QString& route_id, const QString& direction,
                         const QSet<QString>& excluded_train_ids, const OptString& current_train_id,
                         const OptString& min_departure_time)
    : QDialog(parent, Qt::Popup) {
    setObjectName(QStringLiteral("TrainPicker"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QDialog#TrainPicker { background-color: #f7f7f7; }"
                                 "QLineEdit { background-color: white; }"
                                 "QListWidget { background-color: white; "
                                 "border: 1px solid #dddddd; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(2);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("列車番号で検索..."));
    layout->addWidget(search_);
    list_ = new QListWidget(this);
    // No row here sets a size hint, so the delegate falls back to the size its HTML base class
    // computes.
    list_->setItemDelegate(new picker_support::FixedRowHtmlDelegate(list_));
    layout->addWidget(list_, 1);

    // Compared as seconds: text order breaks for hours of 100 and more.
    const std::optional<int> minimum =
        time_fields_to_seconds(min_departure_time, TimeFields::TwoOrThree);
    QListWidgetItem* current = nullptr;
    // An unknown route, or one without a container for this diagram, leaves the list empty instead
    // of failing.
    const Route* route = project.route(route_id);
    const RouteDiagramTrains* rdt = route ? route->container(diagram_id) : nullptr;
    if (rdt) {
        const auto& records = rdt->trains(direction);
        for (const QString& id : rdt->order(direction)) {
            if (excluded_train_ids.contains(id))
                continue;
            const auto rec = records.find(id);
            const MasterTrain* train = route->master_train(direction, id);
            // The order list, the diagram's records and the master trains are looked up
            // separately, so an id missing from either of the last two is skipped. So is a blank
            // placeholder column, which is not marked to be saved.
            if (rec == records.end() || !train || !rec->second.to_be_saved)
                continue;
            if (minimum) {
                const Stop* first = first_departure(*train);
                const auto dep =
                    first ? time_fields_to_seconds(first->departure_time, TimeFields::TwoOrThree)
                          : std::nullopt;
                // Only a train known to leave too early is dropped. With a minimum of 10:00:00
                // (36000 s), a departure at 09:59:30 (35970 s) is left out and one at 10:00:00
                // stays; a train whose departure is absent or gives no seconds stays too.
                if (dep && *dep < *minimum)
                    continue;
            }
            QString search;
            auto* item = new QListWidgetItem(train_row_html(project, *train, &search));
            item->setData(TrainIdRole, id);
            item->setData(SearchTextRole, search);
            list_->addItem(item);
            // If the filters above dropped the current train, current stays null and the list
            // opens without a preselected row.
            if (current_train_id && *current_train_id == id)
                current = item;
        }
    }
    if (current) {
        list_->setCurrentItem(current);
        list_->scrollToItem(current);
    }
    if (min_departure_time) {
        auto* note = new QLabel(
            QStringLiteral("始発時刻がもとの列車の終着時刻より早い列車は表示されません"), this);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: gray; font-size: 12px;"));
        layout->addWidget(note);
    }
    // The parent is the button the popup opens under, so both get the same width. The extra 20 px
    // make room for the note about hidden trains.
    setFixedSize(parent ? parent->width() : 300, min_departure_time ? 240 : 220);
    connect(search_, &QLineEdit::textChanged, this, &TrainPicker::on_search_changed);
    connect(list_, &QListWidget::itemClicked, this, &TrainPicker::on_item_clicked);
    search_->setFocus();
}

// Rows are hidden rather than removed, so their ids and order survive any search. Every text
// contains the empty string, so clearing the field brings all rows back.
void TrainPicker::on_search_changed(const QString& text) {
    const QString needle = text.toLower();
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        item->setHidden(!item->data(SearchTextRole).toString().contains(needle));
    }
}

// The id must be in place before accept(), because open_train_picker reads it as soon as exec()
// returns.
void TrainPicker::on_item_clicked(QListWidgetItem* item) {
    selected_train_id = item->data(TrainIdRole).toString();
    accept();
}

// ---------------------------------------------------------------------------------------

SubsequentTrainDialog::SubsequentTrainDialog(QWidget* parent, TimetableModel& model_,
                                             const DiagramTrain& d_train,
                                             const MasterTrain& m_train, QString diagram_id_,
                                             QString route_id_, QString direction_)
    : QDialog(parent), model(model_), project(*model_.project), train_id(d_train.train_id),
      diagram_id(std::move(diagram_id_)), route_id(std::move(route_id_)),
      direction(std::move(direction_)) {
    setWindowTitle(QStringLiteral("連続する列車"));
    setFixedSize(480, 720);
    auto* layout = new QVBoxLayout(this);
    const QString number = m_train.train_number.isEmpty() ? NO_NUMBER : m_train.train_number;
    auto* label = new QLabel(
        QStringLiteral("列車 %1 から直接連続乗車可能な列車を選択してください。\n"
                       "編成が別々の列車に分割される場合は複数の列車を設定することもできます。")
            .arg(number),
        this);
    // The train number comes from the project; as plain text it cannot be read as markup, and the
    // line break in the message is kept.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    links_host_ = new QWidget(scroll);
    links_layout_ = new QVBoxLayout(links_host_);
    links_layout_->setAlignment(Qt::AlignTop);
    scroll->setWidget(links_host_);
    layout->addWidget(scroll, 1);

    // Without an OK button the dialog has no default button: Enter presses nothing.
    add_btn_ = new QPushButton(QStringLiteral("連続する列車を追加"), this);
    add_btn_->setAutoDefault(false);
    add_btn_->setFixedHeight(40);
    layout->addWidget(add_btn_);
    connect(add_btn_, &QPushButton::clicked, this, &SubsequentTrainDialog::add_link);

    // The first fill takes the same path as later rebuilds, so links_host_ and links_layout_ have
    // to exist by now.
    refill_links();
}

// Looked up on each call rather than kept, so every caller has to handle null for a route or
// record that is not there. The pointer should not be held across anything that may change the
// project, such as a nested event loop.
DiagramTrain* SubsequentTrainDialog::d_train() const {
    Route* route = project.route(route_id);
    return route ? route->diagram_train(diagram_id, direction, train_id) : nullptr;
}

MasterTrain* SubsequentTrainDialog::m_train() const {
    Route* route = project.route(route_id);
    return route ? route->master_train(direction, train_id) : nullptr;
}

// Searches from the last stop backwards and prefers the arrival to the departure of the same stop.
// If the last stop has no times and the one before it arrives at 10:20 and leaves at 10:21, the
// result is 10:20. A train without times gives null, and the picker then neither filters by time
// nor shows its note.
OptString SubsequentTrainDialog::minimum_time() const {
    const MasterTrain* m = m_train();
    if (!m)
        return std::nullopt;
    for (auto it = m->stops.crbegin(); it != m->stops.crend(); ++it) {
        if (is_set(it->arrival_time))
            return it->arrival_time;
        if (is_set(it->departure_time))
            return it->departure_time;
    }
    return std::nullopt;
}

// The result goes into a rich-text label. The checks follow the order of the lookups: the train id
// is dereferenced only once it is known to be set, and the train is sought only in a route that
// exists.
QString SubsequentTrainDialog::link_display_text(const SubsequentTrainLink& link) const {
    if (link.route_id.isEmpty() || link.direction.isEmpty() || !is_set(link.train_id))
        return colored_span(QStringLiteral("列車を選択してください"), QStringLiteral("#888888"));
    const Route* route = project.route(link.route_id);
    if (!route)
        return QStringLiteral("不明な運行系統");
    const MasterTrain* train = route->master_train(link.direction, *link.train_id);
    if (!train)
        return QStringLiteral("不明な列車");
    return TrainPicker::train_row_html(project, *train);
}

// Only direct children count. Boxes waiting for deletion are left out, because refill_links has
// already taken them from the host.
int SubsequentTrainDialog::link_box_count() const {
    return int(links_host_->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly).size());
}

void SubsequentTrainDialog::refill_links() {
    // The boxes may be running the handler that got us here: the event loop deletes them.
    while (QLayoutItem* item = links_layout_->takeAt(0)) {
        // takeAt hands the layout item over to the caller, hence the delete below. The stretch at
        // the end has no widget, so only its item is freed.
        if (QWidget* w = item->widget()) {
            w->hide();
            // Without its parent the old box is out of the host at once, although it is deleted
            // later; hiding it first keeps it from showing as a window of its own.
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const DiagramTrain* d = d_train();
    // A copy, so the loop holds no reference into the project's record. A missing record simply
    // gives no boxes.
    const QList<SubsequentTrainLink> links =
        d ? d->subsequent_trains : QList<SubsequentTrainLink>();
    for (int i = 0; i < int(links.size()); ++i) {
        const SubsequentTrainLink& link = links.at(i);
        auto* box = new QGroupBox(QStringLiteral("連続する列車%1").arg(i + 1), links_host_);
        auto* box_layout = new QVBoxLayout(box);

        auto* combos = new QHBoxLayout;
        auto* route_combo = new QComboBox(box);
        for (const QString& rid : project.routes_order) {
            const Route* r = project.route(rid);
            route_combo->addItem(name_or_id(r ? r->route_name : QString(), rid), rid);
        }
        // A route or direction that is not offered shows as no choice, so that every entry
        // can still be chosen.
        route_combo->setCurrentIndex(route_combo->findData(link.route_id));
        auto* direction_combo = new QComboBox(box);
        direction_combo->setFixedWidth(80);
        direction_combo->addItem(direction_label(false), direction_name(false));
        direction_combo->addItem(direction_label(true), direction_name(true));
        direction_combo->setCurrentIndex(direction_combo->findData(link.direction));
        combos->addWidget(route_combo, 1);
        combos->addWidget(direction_combo);
        box_layout->addLayout(combos);

        auto* train_btn = new QPushButton(box);
        train_btn->setAutoDefault(false);
        auto* btn_layout = new QHBoxLayout(train_btn);
        btn_layout->setContentsMargins(4, 2, 4, 2);
        // A push button draws only plain text, so the coloured row is a label laid over it. The
        // label lets mouse events through, or it would swallow the clicks meant for the button.
        auto* train_label = new QLabel(link_display_text(link), train_btn);
        train_label->setTextFormat(Qt::RichText);
        train_label->setAlignment(Qt::AlignCenter);
        train_label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        btn_layout->addWidget(train_label);
        // The height follows the label: its size hint plus 8 px, of which the layout's top and
        // bottom margins use 4.
        train_btn->setMinimumHeight(train_label->sizeHint().height() + 8);
        box_layout->addWidget(train_btn);

        auto* del = new QPushButton(QStringLiteral("この連続設定を削除"), box);
        del->setAutoDefault(false);
        make_link_button(del);
        box_layout->addWidget(del, 0, Qt::AlignRight);
        links_layout_->addWidget(box);

        // Connected after the initial choice, so that it fires no handler.
        connect(route_combo, &QComboBox::currentIndexChanged, this, [this, i, route_combo](int) {
            // The index is captured by value and stays right because adding or deleting a link in
            // this dialog makes new boxes with new handlers.
            set_link_route(i, route_combo->currentData().toString());
        });
        connect(direction_combo, &QComboBox::currentIndexChanged, this,
                [this, i, direction_combo](int) {
                    set_link_direction(i, direction_combo->currentData().toString());
                });
        // The button and label can be captured because choosing a train does not rebuild the
        // boxes: the picker opens under this button and the new text goes into this label.
        connect(train_btn, &QPushButton::clicked, this, [this, i, train_btn, train_label] {
            open_train_picker(i, train_btn, train_label);
        });
        connect(del, &QPushButton::clicked, this, [this, i] { delete_link(i); });
    }
    links_layout_->addStretch();
}

// The callback edits the record in place and returns whether it did. On false nothing is recorded,
// reported or rebuilt, so a callback must not return false after a change.
template <class F> void SubsequentTrainDialog::change_links(F&& change, bool refill) {
    DiagramTrain* d = d_train();
    if (!d)
        return;
    // Has to be copied before the callback runs, since the undo step needs the links from before
    // and after the edit.
    const QList<SubsequentTrainLink> old_links = d->subsequent_trains;
    if (!change(*d))
        return;
    model.push_step({std::make_shared<ChangeSubsequentTrainEvent>(
        route_id, direction, train_id, diagram_id, old_links, d->subsequent_trains)});
    report_change();
    // Comes last, because the rebuild reads the changed record and takes away the box whose
    // handler may still be running.
    if (refill)
        refill_links();
}

void SubsequentTrainDialog::report_change() {
    // Emptied before the report, so that whatever the report sets off cannot find destinations
    // cached from the old links.
    model.clear_destination_cache();
    model.report_change();
}

void SubsequentTrainDialog::add_link() {
    change_links(
        [this](DiagramTrain& d) {
            // A new link starts on this train's own route and direction but without a train, so
            // its button shows the prompt to choose one. If none is chosen, closing the dialog
            // drops the link again.
            SubsequentTrainLink link;
            link.route_id = route_id;
            link.direction = direction;
            d.subsequent_trains.append(link);
            return true;
        },
        true);
}

void SubsequentTrainDialog::set_link_route(int index, const QString& new_route) {
    set_link_target(index, &SubsequentTrainLink::route_id, new_route);
}

void SubsequentTrainDialog::set_link_direction(int index, const QString& new_direction) {
    set_link_target(index, &SubsequentTrainLink::direction, new_direction);
}

// The member pointer lets the route and the direction share one body. The rebuild afterwards is
// what makes the button show the prompt again once the train is cleared.
void SubsequentTrainDialog::set_link_target(int index, QString SubsequentTrainLink::*member,
                                            const QString& value) {
    change_links(
        [&](DiagramTrain& d) {
            // The bounds are tested before the link is read. An unchanged value returns false, so
            // it neither records a step nor clears the chosen train.
            if (index < 0 || index >= d.subsequent_trains.size() ||
                d.subsequent_trains[index].*member == value)
                return false;
            d.subsequent_trains[index].*member = value;
            // Another route or direction: the chosen train is no longer among its trains.
            d.subsequent_trains[index].train_id.reset();
            return true;
        },
        true);
}

// Later links move up: after deleting index 0 of three, the old index 1 becomes 0. The rebuild
// gives the remaining boxes matching titles and indexes.
void SubsequentTrainDialog::delete_link(int index) {
    change_links(
        [&](DiagramTrain& d) {
            if (index < 0 || index >= d.subsequent_trains.size())
                return false;
            d.subsequent_trains.removeAt(index);
            return true;
        },
        true);
}

// Needs no rebuild, as the number of links, their routes and their directions stay the same;
// open_train_picker refreshes the one label that changes.
void SubsequentTrainDialog::set_link_train(int index, const OptString& new_train) {
    change_links(
        [&](DiagramTrain& d) {
            if (index < 0 || index >= d.subsequent_trains.size())
                return false;
            d.subsequent_trains[index].train_id = new_train;
            // A link on a blank placeholder column would be lost at save: the column becomes
            // a real train, as it does when it gets an operation.
            if (is_set(new_train))
                d.to_be_saved = true;
            return true;
        },
        false);
}

void SubsequentTrainDialog::open_train_picker(int index, QPushButton* button, QLabel* label) {
    const DiagramTrain* d = d_train();
    if (!d || index < 0 || index >= d->subsequent_trains.size())
        return;
    // Copied, because exec() runs an event loop during which the record may move or change. For
    // the same reason the record is looked up again after the popup closes.
    const SubsequentTrainLink link = d->subsequent_trains.at(index);
    TrainPicker picker(button, project, diagram_id, link.route_id, link.direction,
                       excluded_for(index), link.train_id, minimum_time());
    picker.move(button->mapToGlobal(QPoint(0, button->height())));
    // Closing the popup without clicking a row leaves the link as it was.
    if (picker.exec() != QDialog::Accepted)
        return;
    set_link_train(index, picker.selected_train_id);
    if (const DiagramTrain* now = d_train(); now && index < now->subsequent_trains.size())
        label->setText(link_display_text(now->subsequent_trains.at(index)));
}

QSet<QString> SubsequentTrainDialog::excluded_for(int index) const {
    // The train itself and the trains of the other links are left out, but not the one this link
    // already has, so the picker can preselect it. For train T with links A and B, editing index 1
    // excludes T and A and still offers B.
    QSet<QString> excluded{train_id};
    if (const DiagramTrain* d = d_train())
        for (int i = 0; i < int(d->subsequent_trains.size()); ++i)
            if (i != index && is_set(d->subsequent_trains.at(i).train_id))
                excluded.insert(*d->subsequent_trains.at(i).train_id);
    return excluded;
}

void SubsequentTrainDialog::remove_unset_links() {
    DiagramTrain* d = d_train();
    if (!d || d->subsequent_trains.isEmpty())
        return;
    const qsizetype removed = d->subsequent_trains.removeIf(
        [](const SubsequentTrainLink& link) { return !is_set(link.train_id); });
    // Reported only when something went, so closing an unchanged dialog causes no update. Calling
    // this twice does no harm: the second call finds nothing to remove.
    if (removed > 0)
        report_change();
}

// accept() and reject() both end here, so Escape is covered as well. The links are tidied first,
// so the record is final by the time exec() returns.
void SubsequentTrainDialog::done(int result) {
    remove_unset_links();
    QDialog::done(result);
}

// The base class may go on to reject() and so to done(), which repeats the clean-up without
// effect.
void SubsequentTrainDialog::closeEvent(QCloseEvent* event) {
    remove_unset_links();
    QDialog::closeEvent(event);
}

} // namespace tramola
