/*
 * Builds the popups that choose a train type, a track or the diagrams of a train, or that edit a
 * note. The two list pickers share a base class: its constructor makes the list, add_choice adds
 * the rows, and finish comes last because it needs the final row count and the remembered current
 * row. The diagram picker writes to the project when accepted, while the list and note popups only
 * hold a result for the caller to read.
 */
#include "pickers.h"

#include "common/gui_utils.h"
#include "core/records.h"
#include "core/train_edits.h"
#include "picker_support.h"
#include "timetable/grid/model.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tramola {

using picker_support::colored_span;

namespace {

const QString NO_CHOICE_TEXT = QStringLiteral("設定しない");

// Zero margins and spacing let the list fill the popup, so its 1 px border is the popup's visible
// frame; finish adds 2 px for that border.
QListWidget* make_popup_list(QDialog* popup) {
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* list = new QListWidget(popup);
    list->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid #dddddd; }"));
    layout->addWidget(list);
    return list;
}

// How wide the text of a rich-text entry may be in `list` when the list is `width` px wide: the
// frame, the style's text margin on either side and the document's own margins taken off.
qreal rich_text_width(QListWidget* list, int width, int row_height) {
    list->ensurePolished(); // the frame comes from the style sheet
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.widget = list;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.rect = QRect(0, 0, width - 2 * list->frameWidth(), row_height);
    const QRect text = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
    // The right margin is taken to equal the left one. For a 200 px list with a 1 px frame, a text
    // offset of 3 and a document margin of 4, that leaves 198 - 6 - 8 = 184 px.
    return option.rect.width() - 2 * text.left() - 2 * std::ceil(QTextDocument().documentMargin());
}

// The row that chooses nothing stores an invalid QVariant, which comes back as nullopt here.
OptString id_of(const QListWidgetItem* item) {
    const QVariant v = item->data(Qt::UserRole);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

} // namespace

// ---------------------------------------------------------------------------------------

ListPickerPopup::ListPickerPopup(QWidget* parent, OptString current_id)
    : QDialog(parent, Qt::Popup), current_id_(std::move(current_id)) {
    list_ = make_popup_list(this);
    // The value is stored before accept() ends the popup. Closing it without a click leaves
    // selected_id null, just as the no-choice row does, so only the dialog result tells the two
    // apart.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        selected_id = id_of(item);
        accept();
    });
}

QListWidgetItem* ListPickerPopup::add_choice(const QString& text, const OptString& value,
                                             int height) {
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, value ? QVariant(*value) : QVariant());
    item->setSizeHint(QSize(0, height));
    list_->addItem(item);
    // The first match wins. Two empty optionals compare equal, so without a current value the
    // no-choice row becomes the current one; an id that no row carries leaves current_ null.
    if (!current_ && value == current_id_)
        current_ = item;
    return item;
}

void ListPickerPopup::finish(int width, int row_height, int max_height) {
    // Entries never scroll sideways (a long text is cut instead), and a list whose entries
    // all fit shows them from the top without a scroll bar.
    const int height = list_->count() * row_height + 2;
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Six track rows of 28 px make 170 px, under their limit of 300, so no scroll bar is needed;
    // eleven make 310, so the popup stops at 300 and scrolls.
    if (height <= max_height)
        list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (current_) {
        list_->setCurrentItem(current_);
        list_->scrollToItem(current_);
    }
    setFixedSize(width, std::min(max_height, height));
}

// ---------------------------------------------------------------------------------------

TrainTypePicker::TrainTypePicker(QWidget* parent, const TramolaProject& project,
                                 const OptString& current_train_type_id)
    : ListPickerPopup(parent, current_train_type_id) {
    constexpr int width = 200, row_height = 32;
    // These rows hold markup, which the default delegate would show as raw text; the track list
    // has plain names and keeps the default.
    list_->setItemDelegate(new picker_support::FixedRowHtmlDelegate(list_));
    const QFontMetricsF metrics(list_->font());
    const qreal text_width = rich_text_width(list_, width, row_height);
    add_choice(colored_span(NO_CHOICE_TEXT, QStringLiteral("#888888")), std::nullopt, row_height);
    for (const QString& id : project.train_types_order) {
        const TrainType* type = project.train_type(id);
        if (!type)
            continue;
        QString text = type->train_type_name;
        if (type->train_name && !type->train_name->isEmpty())
            text += QLatin1Char(' ') + *type->train_name;
        // Cut while still plain text: shortening the finished markup could split a tag or an
        // escaped character.
        const QString shown = metrics.elidedText(text, Qt::ElideRight, text_width);
        QListWidgetItem* item =
            add_choice(colored_span(shown, main_color_of(type)), id, row_height);
        if (shown != text)
            item->setToolTip(text);
        item->setBackground(hex_color(type->background_color, DEFAULT_BACKGROUND_COLOR));
    }
    // Twelve rows make 386 px and fit; a thirteenth would need 418, so the list scrolls from
    // there.
    finish(width, row_height, 400);
}

// ---------------------------------------------------------------------------------------

TrackPicker::TrackPicker(QWidget* parent, const Station& station, const OptString& current_track_id)
    : ListPickerPopup(parent, current_track_id) {
    add_choice(NO_CHOICE_TEXT, std::nullopt, 28);
    for (const QString& id : station.tracks_order) {
        // A track id without a record, or with an empty name, still gets a row under its id; the
        // type picker skips an id without a record instead.
        const auto it = station.tracks.find(id);
        QString text = it != station.tracks.end() ? it->second.track_name : QString();
        if (text.isEmpty())
            text = id;
        add_choice(text, id, 28);
    }
    finish(150, 28, 300);
}

// ---------------------------------------------------------------------------------------

DiagramPicker::DiagramPicker(QWidget* parent, TimetableModel& model_, QString train_id_,
                             QString current_diagram_id_, QString route_id_, QString direction_)
    : QDialog(parent), model(model_), project(*model_.project), train_id(std::move(train_id_)),
      current_diagram_id(std::move(current_diagram_id_)), route_id(std::move(route_id_)),
      direction(std::move(direction_)) {
    setWindowTitle(QStringLiteral("運転ダイヤの選択"));
    setFixedSize(320, 480);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("この列車が運転されるダイヤを選択してください:"), this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* host = new QWidget(scroll);
    auto* column = new QVBoxLayout(host);
    column->setAlignment(Qt::AlignTop);

    const Route* route = project.route(route_id);
    // Without the route or the master train no box is ticked from the record; the current
    // diagram's box is ticked all the same.
    const MasterTrain* master = route ? route->master_train(direction, train_id) : nullptr;
    for (const QString& id : project.diagrams_order) {
        const Diagram* diagram = project.diagram(id);
        const QString name = name_or_id(diagram ? diagram->diagram_name : QString(), id);
        // A check box reads "&" as a shortcut marker; the name is shown as it stands.
        auto* box =
            new QCheckBox(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")), host);
        const QString bg = checked_color(diagram ? diagram->background_color : QString(),
                                         DEFAULT_BACKGROUND_COLOR);
        box->setStyleSheet(
            QStringLiteral("QCheckBox { font-size: 14px; background-color: %1; }").arg(bg));
        box->setChecked(master && master->_diagram_ids.contains(id));
        // The current diagram's box is ticked and locked, so accept() hands its id over whatever
        // the user does.
        if (id == current_diagram_id) {
            box->setChecked(true);
            box->setEnabled(false);
        }
        column->addWidget(box);
        checks_.insert(id, box);
    }
    scroll->setWidget(host);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("すべて選択"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    buttons->addWidget(all);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(all, &QPushButton::clicked, this, &DiagramPicker::select_all);
    connect(ok, &QPushButton::clicked, this, &DiagramPicker::accept);
    connect(cancel, &QPushButton::clicked, this, &DiagramPicker::reject);
}

// Skipping the disabled box loses nothing, since the constructor has ticked it already.
// std::as_const keeps the loop from detaching the hash.
void DiagramPicker::select_all() {
    for (QCheckBox* box : std::as_const(checks_))
        if (box->isEnabled())
            box->setChecked(true);
}

void DiagramPicker::accept() {
    // The ids come out of a hash, so their order is arbitrary and not that of diagrams_order.
    QStringList ticked;
    for (auto it = checks_.cbegin(); it != checks_.cend(); ++it)
        if (it.value()->isChecked())
            ticked.append(it.key());
    DiagramChoice choice =
        set_train_diagrams(project, route_id, direction, train_id, current_diagram_id, ticked);
    // The two results are tested apart: a step is recorded only when there are events, and a
    // report goes out only when something changed, after the step is on the model.
    if (!choice.events.empty())
        model.push_step(std::move(choice.events));
    if (choice.changed)
        model.report_change();
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------

NotePopup::NotePopup(QWidget* parent, const QString& initial_text) : QDialog(parent, Qt::Popup) {
    setFixedSize(200, 200);
    // The name ties the frame and background rules to the popup itself, so that widgets inside it
    // do not pick them up.
    setObjectName(QStringLiteral("NotePopup"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("QDialog#NotePopup { background-color: #fcfcfc; border: 1px solid #cccccc; "
                       "border-radius: 4px; }"
                       "QPushButton#NoteOk { background-color: #0078d4; color: white; }"
                       "QPushButton#NoteOk:hover { background-color: #006cc1; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("備考"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12px; color: #333333;"));
    layout->addWidget(title);

    edit_ = new QPlainTextEdit(this);
    edit_->setPlainText(initial_text);
    edit_->setStyleSheet(QStringLiteral("QPlainTextEdit { font-size: 14px; background: white; "
                                        "border: 1px solid #cccccc; }"));
    layout->addWidget(edit_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("NoteOk"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &NotePopup::reject);
    connect(ok, &QPushButton::clicked, this, &NotePopup::accept);
    edit_->setFocus();
}

// Reads the editor as it stands. Cancel does not put the initial text back, so the text counts as
// the user's answer only after an accepted exec().
QString NotePopup::get_text() const {
    return edit_->toPlainText();
}

} // namespace tramola
