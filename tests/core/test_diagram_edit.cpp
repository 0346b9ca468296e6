/*
 * Checks adding, duplicating and deleting a diagram in a project held in memory. A train has one
 * master per route, listing its diagrams in _diagram_ids, and a separate record in the container
 * of each of those diagrams. Every operation has to keep the diagram list, the containers and the
 * masters' lists in step. The tests build the same small project, apply one operation and compare
 * these places, including a route without trains.
 */
#include "core/diagram_edit.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace tramola;

namespace {

const QString OUT = QStringLiteral("outbound");
const QString IN = QStringLiteral("inbound");

// Makes one master and, for each diagram, a record and a place in the column order. The id also
// serves as train number. A diagram passed twice would be listed twice, since nothing here looks
// for duplicates.
void add_train(Route& route, const QString& direction, const QString& id,
               const QStringList& diagrams, bool saved = true) {
    MasterTrain& master = route.master_trains(direction)[id];
    master.train_number = id;
    for (const QString& diagram_id : diagrams) {
        master._diagram_ids.append(diagram_id);
        RouteDiagramTrains& container = route.container_made(diagram_id);
        DiagramTrain train;
        train.train_id = id;
        train.to_be_saved = saved;
        container.trains(direction)[id] = train;
        container.order(direction).append(id);
    }
}

// Diagrams "weekday" (with the vehicle operation op1 and a group) and "holiday". Route r1:
// outbound columns t3, t2 (a blank placeholder), t1 in weekday, t1 also in holiday; inbound
// t4 in weekday. Route r2 has no trains and no containers.
TramolaProject make_project() {
    TramolaProject p;
    for (const char* id : {"weekday", "holiday"}) {
        Diagram d;
        d.diagram_id = QString::fromLatin1(id);
        d.diagram_name = d.diagram_id + QStringLiteral("ダイヤ");
        d.diagram_initial = QStringLiteral("平");
        p.diagrams[d.diagram_id] = d;
        p.diagrams_order.append(d.diagram_id);
    }
    Diagram& weekday = p.diagrams[QStringLiteral("weekday")];
    weekday.background_color = QStringLiteral("#123456");
    weekday.operations[QStringLiteral("op1")].operation_number = QStringLiteral("A1");
    OperationGroup group;
    group.operation_group_id = QStringLiteral("g1");
    group.operations = {QStringLiteral("op1")};
    weekday.operation_groups[group.operation_group_id] = group;
    weekday.operation_groups_order = {group.operation_group_id};
    // A field outside the known ones, there to show that duplicating carries unknown data along.
    weekday.extra = Json::object({{"kept", 1}});

    Route r1;
    r1.route_id = QStringLiteral("r1");
    add_train(r1, OUT, QStringLiteral("t3"), {QStringLiteral("weekday")});
    add_train(r1, OUT, QStringLiteral("t2"), {QStringLiteral("weekday")}, false);
    add_train(r1, OUT, QStringLiteral("t1"),
              {QStringLiteral("weekday"), QStringLiteral("holiday")});
    add_train(r1, IN, QStringLiteral("t4"), {QStringLiteral("weekday")});
    OperationAssignment assignment;
    assignment.operation_id = QStringLiteral("op1");
    // Needs t1 to be in weekday already, as the returned pointer is dereferenced unchecked. Only
    // the weekday record gets the operation; the holiday record of t1 has none.
    r1.diagram_train(QStringLiteral("weekday"), OUT, QStringLiteral("t1"))->operations = {
        assignment};
    // Stores a copy, so r1 has to be complete by now; later changes to the local would not reach
    // the project.
    p.routes[r1.route_id] = r1;
    p.routes_order.append(r1.route_id);
    Route r2;
    r2.route_id = QStringLiteral("r2");
    p.routes[r2.route_id] = r2;
    p.routes_order.append(r2.route_id);
    return p;
}

// Lists ids in the order the map iterates, which is held apart from the column order and has to be
// compared on its own.
QStringList keys(const OrderedMap<DiagramTrain>& map) {
    QStringList list;
    for (const auto& [id, train] : map)
        list.append(id);
    return list;
}

} // namespace

TEST(DiagramEditTest, AddGivesEveryRouteAnEmptyContainer) {
    TramolaProject p = make_project();
    // The empty name is accepted as it is and no default replaces it.
    add_diagram(p, QStringLiteral("new"), QString(), QStringLiteral("新"));
    const Diagram* d = p.diagram(QStringLiteral("new"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->background_color, "#cccccc");
    EXPECT_TRUE(d->operations.empty());
    EXPECT_TRUE(d->diagram_name.isEmpty());
    EXPECT_EQ(p.diagrams_order.last(), "new");
    for (const QString& route : p.routes_order) {
        // r2 had no containers at all, so this also shows that one is made for routes without
        // trains.
        const RouteDiagramTrains* c = p.route(route)->container(QStringLiteral("new"));
        ASSERT_TRUE(c) << route.toStdString();
        EXPECT_TRUE(c->outbound_trains.empty() && c->inbound_trains_order.isEmpty());
    }

    // With no routes there is nothing to give a container to, and the diagram is still added.
    TramolaProject bare;
    add_diagram(bare, QStringLiteral("only"), QStringLiteral("名"), QStringLiteral("名"));
    EXPECT_EQ(bare.diagrams_order, QStringList{"only"});
    EXPECT_TRUE(bare.routes.empty());
}

TEST(DiagramEditTest, DuplicateCopiesSavedTrainsAndSharesTheirMasters) {
    TramolaProject p = make_project();
    duplicate_diagram(p, QStringLiteral("weekday"), QStringLiteral("copy"),
                      QStringLiteral("コピー"), QStringLiteral("コ"));

    const Diagram* copy = p.diagram(QStringLiteral("copy"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->diagram_id, "copy");
    EXPECT_EQ(copy->diagram_name, "コピー");
    EXPECT_EQ(copy->diagram_initial, "コ");
    EXPECT_EQ(copy->background_color, "#123456");
    EXPECT_EQ(copy->operations.at(QStringLiteral("op1")).operation_number, "A1");
    EXPECT_EQ(copy->operation_groups_order, QStringList{"g1"});
    EXPECT_EQ(copy->extra, Json::object({{"kept", 1}}));
    EXPECT_EQ(p.diagrams_order, (QStringList{"weekday", "holiday", "copy"}));

    Route& r1 = *p.route(QStringLiteral("r1"));
    RouteDiagramTrains& c = *r1.container(QStringLiteral("copy"));
    EXPECT_EQ(c.outbound_trains_order, (QStringList{"t3", "t1"})); // the placeholder stays out
    // The placeholder t2 has to be missing from the records too, not just from the column order.
    EXPECT_EQ(keys(c.outbound_trains), (QStringList{"t3", "t1"}));
    EXPECT_EQ(c.inbound_trains_order, QStringList{"t4"});
    EXPECT_EQ(c.outbound_trains.at(QStringLiteral("t1")).operations.first().operation_id, "op1");
    // The copy is appended to the list of the same master, after the diagrams it already had.
    EXPECT_EQ(r1.master_train(OUT, QStringLiteral("t1"))->_diagram_ids,
              (QStringList{"weekday", "holiday", "copy"}));
    EXPECT_EQ(r1.master_train(IN, QStringLiteral("t4"))->_diagram_ids,
              (QStringList{"weekday", "copy"}));
    EXPECT_EQ(r1.master_train(OUT, QStringLiteral("t2"))->_diagram_ids, QStringList{"weekday"});

    // independent per-diagram records, one shared master
    c.outbound_trains[QStringLiteral("t1")].car_count = 6;
    EXPECT_EQ(r1.diagram_train(QStringLiteral("weekday"), OUT, QStringLiteral("t1"))->car_count,
              std::nullopt);
    // Still t3, t2 and t1: duplicating makes no new masters.
    EXPECT_EQ(r1.outbound_trains.size(), 3u);

    const RouteDiagramTrains* empty =
        p.route(QStringLiteral("r2"))->container(QStringLiteral("copy"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->outbound_trains.empty() && empty->inbound_trains.empty());
}

TEST(DiagramEditTest, DeleteCascadesAndLeavesTheCalendar) {
    TramolaProject p = make_project();
    // Removing only the first entry would leave weekday in the order without a diagram behind it.
    p.diagrams_order.append(QStringLiteral("weekday")); // listed twice
    // The exception and the period below name the diagram to be deleted, and both have to keep
    // that name afterwards.
    p.date_exceptions[QStringLiteral("2025-01-01")] = QStringLiteral("weekday");
    CalendarPeriod period;
    period.monday = QStringLiteral("weekday");
    p.calendar_periods.append(period);

    delete_diagram(p, QStringLiteral("weekday"));
    EXPECT_FALSE(p.diagram(QStringLiteral("weekday")));
    EXPECT_EQ(p.diagrams_order, QStringList{"holiday"});
    const Route& r1 = *p.route(QStringLiteral("r1"));
    EXPECT_FALSE(r1.container(QStringLiteral("weekday")));
    EXPECT_EQ(r1.master_train(OUT, QStringLiteral("t1"))->_diagram_ids, QStringList{"holiday"});
    // t3 ran only in weekday, so its master stays with an empty list, while t1 above still has
    // holiday.
    EXPECT_TRUE(r1.master_train(OUT, QStringLiteral("t3"))->_diagram_ids.isEmpty());
    EXPECT_EQ(p.date_exceptions.at(QStringLiteral("2025-01-01")), "weekday");
    EXPECT_EQ(p.calendar_periods.first().monday, "weekday");

    // trains only in the deleted diagram stay in memory but are not written
    EXPECT_TRUE(r1.master_train(IN, QStringLiteral("t4")));
    // Index 0 is r1, the first in routes_order. t1 is written because it still runs in holiday; t3
    // and t4 have no diagram left.
    const Json route = p.to_dict()["entities"]["routes"][0];
    EXPECT_TRUE(route["outbound_trains"].contains("t1"));
    EXPECT_FALSE(route["outbound_trains"].contains("t3"));
    EXPECT_TRUE(route["inbound_trains"].empty());
}
