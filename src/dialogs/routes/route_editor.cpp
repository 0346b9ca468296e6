/*
 * Lets the user add, rename, reorder and delete routes and edit the line segments each is made of,
 * beside a preview of the stations in order. The selection in the sidebar drives the rest:
 * _on_route_selected fills the form, and _refresh_segments rebuilds the segment rows and the
 * preview from the selected route's record. Edits go straight into the shared project and are
 * marked on the window, so closing the dialog has nothing left to save. Lists carry identifiers or
 * positions rather than pointers, and the records are looked up again when they are needed.
 */
#include "route_editor.h"

#include "add_route_dialog.h"
#include "common/gui_utils.h"
#include "common/project_window.h"
#include "common/prompts.h"
#include "common/widgets.h"
#include "core/records.h"
#include "core/route_edits.h"
#include "core/segment_edits.h"
#include "segment_dialogs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tramola {

namespace {

// Only the width is fixed, so the layout stretches the bar to the full height of its row.
QFrame* color_bar(const QString& color, int width, QWidget* parent) {
    auto* bar = new QFrame(parent);
    bar->setFixedWidth(width);
    bar->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(color));
    return bar;
}

// QLabel guesses the format by default and would render a name such as "<b>A</b>" as bold; plain
// text shows it letter for letter.
QLabel* plain_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The widgets are built first and the route list is filled last, because selecting its first row
// already writes into the form, the segment list and the preview. A missing initial route becomes
// an empty identifier.
RouteEditorDialog::RouteEditorDialog(QWidget* parent, ProjectWindow& window,
                                     TramolaProject& project, const OptString& initial_route_id)
    : QDialog(parent), window_(window), project_(project),
      initial_route_id_(initial_route_id.value_or(QString())) {
    setWindowTitle(QStringLiteral("運行系統情報"));
    setFixedSize(960, 640);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_build_sidebar());

    pages_ = new QStackedWidget(this);
    // Page 0 is the hint shown while there is no route, page 1 the editing form.
    // _populate_route_list switches by these numbers, so the order of the two addWidget calls
    // matters.
    pages_->addWidget(make_placeholder_label(QStringLiteral("運行系統を追加してください"), pages_));
    auto* edit_page = new QWidget(pages_);
    auto* edit_row = new QHBoxLayout(edit_page);
    edit_row->setContentsMargins(0, 0, 0, 0);
    edit_row->setSpacing(0);
    edit_row->addWidget(_build_form_area(edit_page), 1);
    edit_row->addWidget(_build_preview(edit_page));
    pages_->addWidget(edit_page);
    row->addWidget(pages_, 1);

    _populate_route_list();
}

QWidget* RouteEditorDialog::_build_sidebar() {
    const auto [sidebar, column] = make_side_panel(this, QStringLiteral("routeSidebar"), 200);
    column->addWidget(new QLabel(QStringLiteral("<b>運行系統一覧</b>"), sidebar));

    route_list_ = make_reorderable_list(sidebar);
    QFont font = route_list_->font();
    font.setPixelSize(14);
    route_list_->setFont(font);
    column->addWidget(route_list_, 1);
    // Connected while the list is still empty, so the first selection made by _populate_route_list
    // already fills the form.
    connect(route_list_, &QListWidget::itemSelectionChanged, this,
            &RouteEditorDialog::_on_route_selected);
    // Refilling the list resets and inserts rows but moves none, so only a real reordering reaches
    // this handler and marks the project.
    connect(route_list_->model(), &QAbstractItemModel::rowsMoved, this,
            &RouteEditorDialog::_on_routes_reordered);

    auto* add = new QPushButton(QStringLiteral("運行系統の追加"), sidebar);
    connect(add, &QPushButton::clicked, this, &RouteEditorDialog::_on_add_route);
    column->addWidget(add);
    column->addSpacing(10);
    auto* note =
        new QLabel(QStringLiteral("運行系統や路線の区間はドラッグ操作で並び替え可能です"), sidebar);
    note->setStyleSheet(QStringLiteral("color: #888888; font-size: 12px;"));
    note->setWordWrap(true);
    column->addWidget(note);
    return sidebar;
}

QWidget* RouteEditorDialog::_build_form_area(QWidget* parent) {
    auto* area = new QWidget(parent);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addWidget(new QLabel(QStringLiteral("運行系統ID(変更不可):"), area));
    // Besides showing the identifier, this box tells _on_route_name_changed which route the name
    // belongs to, so it must hold the identifier of the route on display.
    id_edit_ = new QLineEdit(area);
    id_edit_->setReadOnly(true);
    id_edit_->setStyleSheet(QStringLiteral("background-color: #eeeeee; color: #888888;"));
    column->addWidget(id_edit_);
    column->addWidget(new QLabel(QStringLiteral("運行系統名:"), area));
    name_edit_ = new QLineEdit(area);
    column->addWidget(name_edit_);
    // textChanged also fires when code sets the text, which is why _on_route_selected blocks this
    // box while it fills it.
    connect(name_edit_, &QLineEdit::textChanged, this, &RouteEditorDialog::_on_route_name_changed);
    column->addSpacing(10);
    column->addWidget(new QLabel(QStringLiteral("<b>含まれる路線とその区間</b>"), area));

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    // Matches the colour bar of 10 pixels that begins each segment row, so the headings stand over
    // their columns.
    header->addSpacing(10);
    // A width of 0 marks the column that takes the remaining space. The others repeat the sizes
    // from _make_segment_row: 140 for the line name, and 154 for three buttons of 50 with two gaps
    // of 2 between them. Change both places together.
    const struct {
        const char* text;
        int width;
    } columns[] = {{"路線名", 140}, {"区間", 0}, {"操作", 154}};
    for (const auto& c : columns) {
        auto* label = new QLabel(QString::fromUtf8(c.text), area);
        label->setAlignment(Qt::AlignCenter);
        if (c.width > 0)
            label->setFixedWidth(c.width);
        header->addWidget(label, c.width > 0 ? 0 : 1);
    }
    column->addLayout(header);
    auto* rule = new QFrame(area);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background-color: #cccccc; border: none;"));
    column->addWidget(rule);

    segment_list_ = new WidgetRowList(area);
    make_reorderable(segment_list_);
    segment_list_->setAccessibleName(QStringLiteral("含まれる路線とその区間"));
    segment_list_->setFocusPolicy(Qt::NoFocus);
    segment_list_->setFrameShape(QFrame::NoFrame);
    // The selected row gets no highlight, since no action here depends on it: each row's buttons
    // carry their own position.
    segment_list_->setStyleSheet(QStringLiteral(
        "QListWidget { border: none; background: transparent; }"
        "QListWidget::item:hover { background: #dddddd; }"
        "QListWidget::item:selected { background: transparent; color: palette(text); }"));
    column->addWidget(segment_list_, 1);
    // As in the route list, rebuilding the rows moves none, so _refresh_segments does not come
    // back here.
    connect(segment_list_->model(), &QAbstractItemModel::rowsMoved, this,
            &RouteEditorDialog::_on_segments_reordered);

    auto* add_segment = new QPushButton(QStringLiteral("路線の区間を追加"), area);
    connect(add_segment, &QPushButton::clicked, this, &RouteEditorDialog::_on_add_segment);
    column->addWidget(add_segment);
    auto* delete_route = new QPushButton(QStringLiteral("この運行系統を削除"), area);
    delete_route->setFixedSize(120, 30);
    delete_route->setStyleSheet(
        QStringLiteral("QPushButton { color: #cc3333; border: none; text-decoration: underline; "
                       "background-color: transparent; }"));
    connect(delete_route, &QPushButton::clicked, this, &RouteEditorDialog::_on_delete_route);
    column->addWidget(delete_route, 0, Qt::AlignRight);
    return area;
}

QWidget* RouteEditorDialog::_build_preview(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("stationPreview"));
    scroll->setFixedWidth(220);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selector names this one widget, so the border is not inherited by the labels inside.
    scroll->setStyleSheet(
        QStringLiteral("#stationPreview { border: none; border-left: 1px solid #dddddd; }"));
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("駅順序プレビュー"), content);
    title->setStyleSheet(QStringLiteral("font-size: 14px;"));
    column->addWidget(title);
    column->addSpacing(10);
    direction_note_ = new QLabel(content);
    direction_note_->setStyleSheet(QStringLiteral("color: #888888; font-size: 12px;"));
    column->addWidget(direction_note_);
    column->addSpacing(20);
    // The station rows have a container of their own, so a refresh can empty its layout completely
    // and leave the title and the note above in place.
    preview_rows_ = new QWidget(content);
    preview_rows_layout_ = new QVBoxLayout(preview_rows_);
    preview_rows_layout_->setContentsMargins(0, 0, 0, 0);
    preview_rows_layout_->setSpacing(0);
    column->addWidget(preview_rows_);
    // Takes up the spare height, so a short preview stays at the top instead of spreading out.
    column->addStretch();
    scroll->setWidget(content);
    return scroll;
}

// ---------------------------------------------------------------------------------------
// Routes

QString RouteEditorDialog::_selected_route_id() const {
    // The identifier is kept in the item's user data, because the visible text is the route name,
    // which can be edited and may occur twice.
    const QList<QListWidgetItem*> selected = route_list_->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->data(Qt::UserRole).toString();
}

// Null when nothing is selected or the project has no such route. Callers must check, and should
// fetch the route again after running a dialog instead of keeping the pointer.
Route* RouteEditorDialog::_selected_route() {
    const QString id = _selected_route_id();
    return id.isEmpty() ? nullptr : project_.route(id);
}

// Rebuilds the whole list from routes_order and selects a row, which in turn fills the form. The
// selection goes to the route the dialog was opened for while it is still listed, otherwise to the
// first, also after an addition or a deletion.
void RouteEditorDialog::_populate_route_list() {
    // Clearing drops the selection, so _on_route_selected may run here with no route and must cope
    // with that.
    route_list_->clear();
    int initial_row = 0;
    for (const QString& id : std::as_const(project_.routes_order)) {
        const Route* route = project_.route(id);
        // An identifier in the order without a record still gets a row, titled with the
        // identifier, so _on_routes_reordered does not lose it.
        auto* item = new QListWidgetItem(route ? route->route_name : id, route_list_);
        item->setData(Qt::UserRole, id);
        // The item is already in the list, so its row is the count less one: with the order A, B,
        // C and B wanted, the count is 2 at B and the row is 1.
        if (id == initial_route_id_ && initial_row == 0)
            initial_row = route_list_->count() - 1;
    }
    if (route_list_->count() == 0) {
        pages_->setCurrentIndex(0);
        return;
    }
    pages_->setCurrentIndex(1);
    route_list_->setCurrentRow(initial_row);
}

void RouteEditorDialog::_on_route_selected() {
    const QString id = _selected_route_id();
    if (id.isEmpty()) {
        const QSignalBlocker block(name_edit_);
        id_edit_->clear();
        name_edit_->clear();
        segment_list_->clear();
        return;
    }
    const Route* route = project_.route(id);
    if (!route)
        return;
    id_edit_->setText(id);
    {
        // Without the block, merely showing another route would run the rename handler and mark
        // the project modified.
        const QSignalBlocker block(name_edit_);
        name_edit_->setText(route->route_name);
    }
    _refresh_segments();
}

// The route comes from the identifier box, not from the selection, and the row is retitled only
// when it stands for that same route.
void RouteEditorDialog::_on_route_name_changed(const QString& text) {
    const QString id = id_edit_->text();
    Route* route = project_.route(id);
    if (id.isEmpty() || !route)
        return;
    route->route_name = text;
    const QList<QListWidgetItem*> selected = route_list_->selectedItems();
    if (!selected.isEmpty() && selected.front()->data(Qt::UserRole).toString() == id)
        selected.front()->setText(text);
    window_.mark_modified();
}

// The rows were filled from routes_order, so reading their identifiers back after a move gives the
// same entries in the new sequence.
void RouteEditorDialog::_on_routes_reordered() {
    QStringList order;
    for (int row = 0; row < route_list_->count(); ++row)
        order << route_list_->item(row)->data(Qt::UserRole).toString();
    project_.routes_order = order;
    window_.mark_modified();
}

void RouteEditorDialog::_on_add_route() {
    AddRouteDialog dialog(this, project_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString id = dialog.route_id();
    add_route(project_, id, dialog.route_name());
    // The refill selects the initial or the first route, so the new one has to be selected
    // afterwards.
    _populate_route_list();
    // By identifier: another route may carry the same name.
    for (int row = 0; row < route_list_->count(); ++row)
        if (route_list_->item(row)->data(Qt::UserRole).toString() == id)
            route_list_->setCurrentRow(row);
    window_.mark_modified();
}

void RouteEditorDialog::_on_delete_route() {
    const QString id = _selected_route_id();
    if (id.isEmpty())
        return;
    const Route* route = project_.route(id);
    const QString name = name_or_id(route ? route->route_name : QString(), id);
    // No is the default button, so pressing Enter keeps the route. Any answer but Yes, including
    // closing the box, returns before anything is changed.
    const auto answer = prompts().question(
        this, QStringLiteral("運行系統の削除"),
        QStringLiteral("「%1」を削除しますか？\n"
                       "この運行系統を削除すると、この運行系統に登録されている列車も全て削除され"
                       "ます。\n本当に運行系統を削除しますか？")
            .arg(name),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    delete_route(project_, id);
    // The refill also moves the form to a remaining route, or shows the placeholder page when the
    // last one is gone.
    _populate_route_list();
    window_.mark_modified();
}

// ---------------------------------------------------------------------------------------
// Segment rows and the station preview

void RouteEditorDialog::_refresh_segments() {
    // Both steps read the selected route anew, so the record must be changed before this is
    // called.
    _populate_segment_list();
    _populate_station_preview();
}

// Builds one row: colour bar, line name, segment or warning, and three buttons. The index is the
// segment's position at build time, so every change of the route's segments has to be followed by
// _refresh_segments, or the buttons would act on the wrong segment.
QWidget* RouteEditorDialog::_make_segment_row(const LineSegment& segment, qsizetype index,
                                              const QSet<QString>& ends) {
    // Made in the list's viewport, where it will live, so that assistive technology knows it
    // as a row from the start.
    auto* row = new QWidget(segment_list_->viewport());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 10, 0, 10);
    // The line may be missing from the project; its identifier then stands in for the name, and
    // line_color_of is given null.
    const Line* line = project_.line(segment.line_id);
    layout->addWidget(color_bar(line_color_of(line), 10, row));
    auto* line_label =
        plain_label(name_or_id(line ? line->line_name : QString(), segment.line_id), row);
    line_label->setFixedWidth(140);
    line_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(line_label);

    // When the segment runs through an end station of another segment, a warning takes the place
    // of the usual "start - end" text, and the stations concerned are listed in the tooltip.
    const QStringList conflicts = inner_stations_in(project_, segment, ends);
    QLabel* label = nullptr;
    if (conflicts.isEmpty()) {
        label = plain_label(station_display_name(project_, segment.start_station) +
                                QStringLiteral(" - ") +
                                station_display_name(project_, segment.end_station),
                            row);
    } else {
        label = plain_label(QStringLiteral("【!】分岐駅を途中に含む"), row);
        label->setStyleSheet(QStringLiteral("color: orange;"));
        QStringList lines = {QStringLiteral("途中に含まれる他区間の末端駅:")};
        for (const QString& sid : conflicts)
            lines << station_display_name(project_, sid);
        // The tooltip is rich text, so station names are escaped for it. The accessible
        // description takes the same lines unescaped, as it is plain text.
        QStringList escaped;
        for (const QString& text : lines)
            escaped << text.toHtmlEscaped();
        label->setToolTip(QStringLiteral("<qt>") + escaped.join(QStringLiteral("<br>")) +
                          QStringLiteral("</qt>"));
        row->setAccessibleDescription(lines.join(QLatin1Char('\n')));
    }
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    // What a screen reader says for the row: the line and the segment as shown.
    row->setAccessibleName(line_label->text() + QLatin1Char(' ') + label->text());

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    // The position in this array decides the action in the click handler below: 0 edits, 1 splits,
    // 2 deletes. Reordering the texts means reordering the branches.
    const char* texts[] = {"編集", "分割", "削除"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(QString::fromUtf8(texts[i]), row);
        button->setFixedSize(50, 30);
        buttons->addWidget(button);
        // The segment is captured as a copy, because the parameter refers into the route's own
        // list, which later edits replace.
        connect(button, &QPushButton::clicked, this, [this, i, segment, index] {
            if (i == 0)
                _on_edit_segment(segment, index);
            else if (i == 1)
                _on_split_segment(segment, index);
            else
                _on_delete_segment(index);
        });
    }
    layout->addLayout(buttons);
    return row;
}

void RouteEditorDialog::_populate_segment_list() {
    segment_list_->clear();
    const Route* route = _selected_route();
    if (!route)
        return;
    // Collected once over the whole route, since a conflict arises between one segment and the
    // ends of the others.
    const QSet<QString> ends = segment_end_stations(route->line_segments);
    for (qsizetype i = 0; i < route->line_segments.size(); ++i) {
        // The item carries the segment's position, so a drag permutes whole records.
        auto* item = new QListWidgetItem(segment_list_);
        // Stored as qlonglong, a type QVariant takes directly; _on_segments_reordered reads it
        // back with toLongLong.
        item->setData(Qt::UserRole, qlonglong(i));
        segment_list_->set_row(item, _make_segment_row(route->line_segments[i], i, ends));
    }
}

void RouteEditorDialog::_populate_station_preview() {
    // Deleting a layout item does not delete its widget, so each old row needs both. takeAt
    // returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = preview_rows_layout_->takeAt(0)) {
        delete item->widget(); // the preview rows run no handler of their own
        delete item;
    }
    const Route* route = _selected_route();
    if (!route || route->line_segments.isEmpty()) {
        direction_note_->setText(
            QStringLiteral("表示する駅がありません\n路線の区間を追加してください"));
        return;
    }
    direction_note_->setText(QStringLiteral("下り列車の経由順で表示中"));
    const QSet<QString> ends = segment_end_stations(route->line_segments);
    const QString suffix = QStringLiteral(
        " <span style=\"color: #888888; font-size: 12px; font-weight: normal;\">%1</span>");
    // Segments are listed one after another without merging the station they share. Segments with
    // the stations A, B, C and C, D give five rows, with C first as the arrival of one and then as
    // the departure of the next.
    for (const LineSegment& segment : route->line_segments) {
        const Line* line = project_.line(segment.line_id);
        const QString color = line_color_of(line);
        const QStringList stations = stations_in_segment(project_, segment);
        QHash<QString, OptString> numbers; // each station's first entry on the line counts
        // Walking backwards lets earlier entries overwrite later ones. If a station stands at
        // positions 0 and 8, the number from 8 goes in first and the one from 0 replaces it.
        if (line)
            for (qsizetype i = line->station_list.size() - 1; i >= 0; --i)
                numbers.insert(line->station_list[i].station_id,
                               line->station_list[i].station_number);
        for (qsizetype i = 0; i < stations.size(); ++i) {
            const QString& sid = stations[i];
            auto* row = new QWidget(preview_rows_);
            row->setFixedHeight(40);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(color_bar(color, 5, row));
            // The label is rich text because of the grey suffix, so names and numbers are escaped
            // before they are joined. The name is appended rather than passed to arg, so a "%1" in
            // it stays as it is.
            QString text = station_display_name(project_, sid).toHtmlEscaped();
            // A station that is not in the hash yields an empty optional, so it gets no brackets,
            // just like one with an empty number.
            if (const OptString number = numbers.value(sid); number && !number->isEmpty())
                text = QStringLiteral("[%1] ").arg(number->toHtmlEscaped()) + text;
            // The two marks are tested separately, so a segment with a single station would carry
            // both.
            if (i == 0)
                text += suffix.arg(QStringLiteral("(発)"));
            if (i == stations.size() - 1)
                text += suffix.arg(QStringLiteral("(着)"));
            auto* label = new QLabel(text, row);
            label->setTextFormat(Qt::RichText);
            const Station* station = project_.station(sid);
            // The first match wins. If a segment runs A, B, C and another one ends at B, then B
            // turns orange here even when it is a signal or major station, while A and C, the
            // segment's own ends, do not.
            if (ends.contains(sid) && sid != segment.start_station && sid != segment.end_station)
                label->setStyleSheet(QStringLiteral("color: orange;"));
            else if (station && station->is_signal_station)
                label->setStyleSheet(QStringLiteral("color: #888888;"));
            else if (station && station->is_major_station)
                label->setStyleSheet(QStringLiteral("font-weight: bold;"));
            layout->addWidget(label, 1);
            preview_rows_layout_->addWidget(row);
        }
    }
}

// Gives the text labels in display order. The colour bar in each row is a plain QFrame, so the
// search for a QLabel passes over it.
QList<QLabel*> RouteEditorDialog::preview_labels() const {
    QList<QLabel*> labels;
    for (int i = 0; i < preview_rows_layout_->count(); ++i)
        if (QWidget* row = preview_rows_layout_->itemAt(i)->widget())
            labels << row->findChild<QLabel*>();
    return labels;
}

void RouteEditorDialog::_on_segments_reordered() {
    Route* route = _selected_route();
    if (!route)
        return;
    QList<LineSegment> reordered;
    for (int row = 0; row < segment_list_->count(); ++row) {
        // The item still holds the position from before the drag. With segments A, B, C and C
        // dragged to the top, the rows carry 2, 0, 1 and the result is C, A, B.
        const qsizetype from = segment_list_->item(row)->data(Qt::UserRole).toLongLong();
        if (from >= 0 && from < route->line_segments.size())
            reordered << route->line_segments[from];
    }
    // A position out of range is skipped above, which leaves the new list shorter. The record is
    // then kept as it was, so no segment gets lost.
    if (reordered.size() != route->line_segments.size())
        return;
    route->line_segments = reordered;
    // Rebuilt once the drop has finished with the moved item.
    QTimer::singleShot(0, this, &RouteEditorDialog::_refresh_segments);
    window_.mark_modified();
}

// ---------------------------------------------------------------------------------------
// Segment operations

void RouteEditorDialog::_on_add_segment() {
    // A segment needs a start and an end, so only a line with at least two stations counts.
    bool offered = false;
    for (const QString& id : std::as_const(project_.lines_order))
        if (const Line* line = project_.line(id); line && line->station_list.size() >= 2)
            offered = true;
    if (!offered) {
        prompts().warning(this, QStringLiteral("情報"),
                          QStringLiteral("追加可能な路線がありません"));
        return;
    }
    Route* route = _selected_route();
    if (!route)
        return;
    SelectSegmentDialog dialog(this, project_, true, QString(), QString(), QString(),
                               route->line_segments);
    // The dialog runs its own event loop, so the route is looked up again afterwards and the
    // earlier pointer is not used. The lookup happens only after acceptance.
    if (dialog.exec() != QDialog::Accepted || !(route = _selected_route()))
        return;
    route->line_segments.append(dialog.get_data());
    _refresh_segments();
    window_.mark_modified();
}

// segment_data is the copy held by the clicked button. It is read only before _refresh_segments
// replaces the rows.
void RouteEditorDialog::_on_edit_segment(const LineSegment& segment_data, qsizetype index) {
    Route* route = _selected_route();
    if (!route)
        return;
    SelectSegmentDialog dialog(this, project_, false, segment_data.line_id,
                               segment_data.start_station, segment_data.end_station,
                               route->line_segments, index);
    if (dialog.exec() != QDialog::Accepted || !(route = _selected_route()))
        return;
    // When the edit is refused, the rows stay and the project is not marked modified.
    if (!edit_segment(project_, *route, index, dialog.get_data()))
        return;
    _refresh_segments();
    window_.mark_modified();
}

void RouteEditorDialog::_on_split_segment(const LineSegment& segment_data, qsizetype index) {
    // Checked before the dialog opens. A segment that does not fit its line ends the action
    // silently, while one too short to split is explained to the user.
    switch (split_check(project_, segment_data)) {
    case SplitCheck::NotOnLine:
        return;
    case SplitCheck::TooShort:
        prompts().information(this, QStringLiteral("情報"),
                              QStringLiteral("この区間はこれ以上分割できません"));
        return;
    case SplitCheck::Splittable:
        break;
    }
    SplitSegmentDialog dialog(this, project_, segment_data.line_id, segment_data.start_station,
                              segment_data.end_station);
    Route* route = nullptr;
    if (dialog.exec() != QDialog::Accepted || !(route = _selected_route()))
        return;
    // Two separate random identifiers are made here and handed over for the split; if it is
    // refused, nothing is refreshed or marked.
    if (!split_segment(project_, *route, index, dialog.get_selected_station_id(),
                       generate_random_id(SEGMENT_ID_LENGTH),
                       generate_random_id(SEGMENT_ID_LENGTH)))
        return;
    _refresh_segments();
    window_.mark_modified();
}

void RouteEditorDialog::_on_delete_segment(qsizetype index) {
    // The position alone identifies the segment, and unlike the deletion of a route this asks no
    // question first. The null test must come first, as delete_segment is given the dereferenced
    // route.
    Route* route = _selected_route();
    if (!route || !delete_segment(*route, index))
        return;
    _refresh_segments();
    window_.mark_modified();
}

} // namespace tramola
