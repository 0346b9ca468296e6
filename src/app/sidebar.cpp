/*
 * Builds the column of editor buttons and two reorderable lists, and turns the lists' rows back
 * into project identifiers. The populate methods fill a list in the project's order and store the
 * identifier in each row under Qt::UserRole, where the query methods read it. After a drag the
 * list widget alone holds the new order: nothing here writes it back to the project, so the code
 * that handles the drag has to fetch it through the methods that return the identifiers in order.
 * Button clicks are passed on as signals without any handling here.
 */
#include "sidebar.h"

#include "common/gui_utils.h"
#include "core/records.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tramola {

namespace {

// A null item gives an empty identifier, so callers that must tell "no entry" from an entry check
// for the item first.
QString entry_id(const QListWidgetItem* item) {
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// The current item is the one with the keyboard focus position, which can remain when the
// selection is cleared. Use first_selected_id where the highlighted entry is meant; the two can
// differ.
OptString current_id(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    if (!item)
        return std::nullopt;
    return entry_id(item);
}

// An empty selection gives nullopt, and only the first entry counts if there are several.
OptString first_selected_id(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return entry_id(selected.first());
}

// Reads the rows from top to bottom as they stand now, so the result includes the moves made by
// dragging since the list was filled.
QStringList ids_in_list_order(const QListWidget* list) {
    QStringList ids;
    ids.reserve(list->count());
    for (int row = 0; row < list->count(); ++row)
        ids.append(entry_id(list->item(row)));
    return ids;
}

void add_entry(QListWidget* list, const QIcon& icon, const QString& id, const QString& name) {
    auto* item = new QListWidgetItem(icon, name_or_id(name, id));
    // The identifier is kept apart from the visible text because names may repeat or be changed;
    // looking an entry up by its text would be ambiguous.
    item->setData(Qt::UserRole, id);
    // The item is made without a parent, and addItem hands it to the list, which deletes it on
    // clear().
    list->addItem(item);
}

QListWidget* make_sidebar_list(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setStyleSheet(QStringLiteral("QListWidget { font-size: 14px; }"
                                       " QListWidget::item { height: 32px; }"));
    list->setIconSize(QSize(24, 24));
    // InternalMove limits dragging to moves within the same list, so a route cannot be dropped
    // among the diagrams. The row's stored identifier travels with it.
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
    return list;
}

QPushButton* make_editor_button(const QString& text, const QString& icon, QWidget* parent) {
    auto* button = new QPushButton(asset_icon(icon), text, parent);
    button->setIconSize(QSize(30, 30));
    button->setFixedHeight(50);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; text-align: left; text-decoration: underline;"
                       " font-size: 15px; padding-left: 10px; background-color: transparent; }"
                       " QPushButton:hover { background-color: #eeeeee; }"));
    return button;
}

QPushButton* new_link_button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    make_link_button(button);
    button->setFixedWidth(60);
    return button;
}

// One sidebar section: 10 px of space, a header row with its label and "編集", the list.
QVBoxLayout* make_sidebar_section(const QString& label, QPushButton* edit_button, QListWidget* list,
                                  int bottom_margin, QWidget* parent) {
    // The section has no parent yet; it gets one when the caller adds it to its own layout. The
    // widgets put into it need a common parent from the start, hence the parent argument.
    auto* section = new QVBoxLayout;
    section->setContentsMargins(10, 0, 10, bottom_margin);
    section->addSpacing(10);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(label, parent);
    title->setStyleSheet(QStringLiteral("font-size: 14px;"));
    header->addWidget(title);
    header->addStretch();
    header->addWidget(edit_button);
    section->addLayout(header);
    section->addWidget(list);
    return section;
}

} // namespace

Sidebar::Sidebar(QWidget* parent) : QFrame(parent) {
    // The name limits the frame's style to the sidebar itself: QLabel and QListWidget derive from
    // QFrame too and would otherwise get the same border.
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(240);
    setStyleSheet(QStringLiteral(
        "QFrame#sidebar { background-color: #f7f7f7; border-right: 1px solid #dddddd; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* lines_button =
        make_editor_button(QStringLiteral("路線・駅情報"), QStringLiteral("line.png"), this);
    // A signal connected straight to a signal: the click is re-emitted as the sidebar's own, so
    // whoever listens needs no access to the button.
    connect(lines_button, &QPushButton::clicked, this, &Sidebar::editLinesRequested);
    column->addWidget(lines_button);
    auto* types_button =
        make_editor_button(QStringLiteral("種別情報"), QStringLiteral("train_type.png"), this);
    connect(types_button, &QPushButton::clicked, this, &Sidebar::editTrainTypesRequested);
    column->addWidget(types_button);

    // Both sections are added with stretch 1, so the two lists share equally the height left under
    // the editor buttons.
    routes_ = make_sidebar_list(this);
    auto* edit_routes = new_link_button(QStringLiteral("編集"), this);
    connect(edit_routes, &QPushButton::clicked, this, &Sidebar::editRoutesRequested);
    column->addLayout(
        make_sidebar_section(QStringLiteral("運行系統"), edit_routes, routes_, 5, this), 1);

    diagrams_ = make_sidebar_list(this);
    auto* edit_diagrams = new_link_button(QStringLiteral("編集"), this);
    connect(edit_diagrams, &QPushButton::clicked, this, &Sidebar::editDiagramsRequested);
    column->addLayout(
        make_sidebar_section(QStringLiteral("ダイヤ"), edit_diagrams, diagrams_, 10, this), 1);
}

void Sidebar::populate_routes(const TramolaProject& project) {
    // Clearing first keeps a repeated call from doubling the entries. It also drops the current
    // row and the selection, so a caller that wants them kept must note the identifier before and
    // restore it afterwards.
    routes_->clear();
    const QIcon icon = asset_icon(QStringLiteral("route.png"));
    // The order list decides which entries appear and where. An identifier without a route is
    // skipped, so the list, and with it route_ids_in_order, can be shorter than routes_order.
    for (const QString& id : std::as_const(project.routes_order)) {
        if (const Route* route = project.route(id))
            add_entry(routes_, icon, id, route->route_name);
    }
}

void Sidebar::populate_diagrams(const TramolaProject& project) {
    diagrams_->clear();
    const QIcon icon = asset_icon(QStringLiteral("dia.png"));
    // As with the routes, an identifier that finds no diagram gets no row.
    for (const QString& id : std::as_const(project.diagrams_order)) {
        if (const Diagram* diagram = project.diagram(id))
            add_entry(diagrams_, icon, id, diagram->diagram_name);
    }
}

OptString Sidebar::current_route_id() const {
    return current_id(routes_);
}

OptString Sidebar::current_diagram_id() const {
    return current_id(diagrams_);
}

OptString Sidebar::selected_route_id() const {
    return first_selected_id(routes_);
}

OptString Sidebar::selected_diagram_id() const {
    return first_selected_id(diagrams_);
}

QStringList Sidebar::route_ids_in_order() const {
    return ids_in_list_order(routes_);
}

QStringList Sidebar::diagram_ids_in_order() const {
    return ids_in_list_order(diagrams_);
}

} // namespace tramola
