#pragma once

// The grid fixture with three outbound trains in "wd", for the CSV tests:
//   t1 "101M" 普 (local), in wd and hd, 6 cars, operation A1, 12号, a two-line note, every
//      station from 青山 10:00 to 深沢 10:40, passing 千歳, continuing as t3;
//   t2 without number or type, 青山 11:00:30 to 千歳 11:15, a link without a train;
//   t3 "103" 快速 はやて (rapid), 出島 23:50 to 深沢 24:30, a twelve-character destination
//      and a note with a comma and quotes.

#include "grid_fixture.h"

namespace csv_fixture {

using namespace tramola;
using grid_fixture::stop;

inline const QString S1 = QStringLiteral("s1");
inline const QString S2 = QStringLiteral("s2");

inline TramolaProject make_project() {
    TramolaProject p = grid_fixture::make_project();
    p.train_types[QStringLiteral("rapid")].train_name = QStringLiteral("はやて");
    const auto t = [](const char* text) { return OptString(QString::fromLatin1(text)); };
    const OptString none;
    grid_fixture::add_train(
        p, QStringLiteral("t1"),
        {stop(S1, "A", none, t("10:00:00")), stop(S1, "B", t("10:05:00"), t("10:06:00")),
         stop(S1, "C", t("10:10:00"), t("10:10:00"), 0), stop(S1, "D", t("10:20:00"), none),
         stop(S2, "D", none, t("10:22:00")), stop(S2, "E", t("10:30:00"), t("10:30:00")),
         stop(S2, "F", t("10:40:00"), none)},
        QStringLiteral("local"), {"wd", "hd"});
    grid_fixture::add_train(
        p, QStringLiteral("t2"),
        {stop(S1, "A", none, t("11:00:30")), stop(S1, "C", t("11:15:00"), t("11:15:00"))});
    grid_fixture::add_train(p, QStringLiteral("t3"),
                            {stop(S2, "D", none, t("23:50:00")),
                             stop(S2, "E", t("24:10:00"), t("24:10:00")),
                             stop(S2, "F", t("24:30:00"), none)},
                            QStringLiteral("rapid"));
    Route& r = p.routes[QStringLiteral("r")];
    MasterTrain& m1 = r.outbound_trains[QStringLiteral("t1")];
    m1.train_number = QStringLiteral("101M");
    m1.named_train_number = 12;
    m1.note = QStringLiteral("一行目\n二行目");
    r.outbound_trains[QStringLiteral("t2")].train_number = QString();
    MasterTrain& m3 = r.outbound_trains[QStringLiteral("t3")];
    m3.train_number = QStringLiteral("103");
    m3.note = QStringLiteral("注意, \"引用\"");

    auto& wd = r.trains_by_diagram[QStringLiteral("wd")].outbound_trains;
    DiagramTrain& d1 = wd[QStringLiteral("t1")];
    d1.car_count = 6;
    OperationAssignment a1;
    a1.operation_id = QStringLiteral("op4");
    d1.operations << a1;
    SubsequentTrainLink to_t3;
    to_t3.route_id = QStringLiteral("r");
    to_t3.train_id = QStringLiteral("t3");
    d1.subsequent_trains << to_t3;
    SubsequentTrainLink unchosen;
    unchosen.route_id = QStringLiteral("r");
    wd[QStringLiteral("t2")].subsequent_trains << unchosen;
    wd[QStringLiteral("t3")].destination = QStringLiteral("とても長い行き先の名前です");
    return p;
}

} // namespace csv_fixture
