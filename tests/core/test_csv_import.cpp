// Importing timetable CSV: reading cells and rows, building trains, the options and links.
// The plan is the grid tests' one: route "r" over A 青山, B 坂下 (shows arrivals), C 千歳,
// D 出島 on segment s1 and D, E 江田, F 深沢 on s2; diagrams wd (平) and hd (休).
#include "../timetable/grid_fixture.h"

#include "core/csv/csv.h"
#include "core/csv/csv_import.h"
#include "qt_print.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tramola;

using namespace grid_fixture;

namespace {

const QString R = QStringLiteral("r");
const QString WD = QStringLiteral("wd");
const QString HD = QStringLiteral("hd");
const QString OUT = QStringLiteral("outbound");
const QString IN = QStringLiteral("inbound");

// Lists the stop positions in travel order. D appears twice, as the end of one segment and the
// start of the next, because a train through the junction holds one stop for each segment. The
// start and end flags follow the direction: F ends s2 outbound but starts it inbound, so reversing
// the outbound list alone would not give the inbound one.
QList<StopConfig> positions(bool inbound) {
    const auto pos = [&](const char* seg, const char* st, bool start, bool end) {
        StopConfig c;
        c.segment_id = QString::fromLatin1(seg);
        c.station_id = QString::fromLatin1(st);
        c.track_id = inbound ? QStringLiteral("2") : QStringLiteral("1");
        c.is_segment_start = start;
        c.is_segment_end = end;
        return c;
    };
    if (!inbound)
        return {pos("s1", "A", true, false),  pos("s1", "B", false, false),
                pos("s1", "C", false, false), pos("s1", "D", false, true),
                pos("s2", "D", true, false),  pos("s2", "E", false, false),
                pos("s2", "F", false, true)};
    return {pos("s2", "F", true, false), pos("s2", "E", false, false), pos("s2", "D", false, true),
            pos("s1", "D", true, false), pos("s1", "C", false, false), pos("s1", "B", false, false),
            pos("s1", "A", false, true)};
}

// A stop as "station@segment arrival/departure", times as HH:MM, "-" for none, "?" after a
// passing stop.
QString render(const QList<Stop>& stops) {
    QStringList out;
    for (const Stop& s : stops) {
        // Drops the last three characters, the seconds, so "24:10:00" shows as "24:10". Seconds in
        // a result would therefore go unnoticed here.
        const auto t = [](const OptString& x) { return x ? x->left(x->size() - 3) : QString("-"); };
        out << s.station_id + "@" + s.segment_id + " " + t(s.arrival_time) + "/" +
                   t(s.departure_time) + (s.stop_type == 0 ? "?" : "");
    }
    return out.join(", ");
}

// Each test gets its own project and a request for outbound trains of wd. Tests change the request
// before calling run, and direction and positions have to change together.
class Import : public ::testing::Test {
protected:
    TramolaProject project = make_project();
    CsvImportRequest request{R, WD, OUT, positions(false)};

    // Takes text that is already decoded, so file reading and encodings play no part; AllOrNothing
    // covers those through import_csv_into. Repeated calls add to the same project.
    CsvImportResult run(const char* csv) {
        return import_csv_rows(project, request, parse_csv(QString::fromUtf8(csv)));
    }
    Route& route() { return project.routes[R]; }
    // The saved trains of a diagram in column order.
    QStringList saved(const QString& diagram, const QString& direction = OUT) {
        // Leaves out blank placeholder columns. When the diagram held no saved trains before the
        // import, index i of the result is CSV train column i, which most tests rely on. A diagram
        // without a container gives an empty list.
        QStringList out;
        const RouteDiagramTrains* c = route().container(diagram);
        if (!c)
            return out;
        for (const QString& id : c->order(direction)) {
            const DiagramTrain* t = route().diagram_train(diagram, direction, id);
            if (t && t->to_be_saved)
                out << id;
        }
        return out;
    }
    // Dereferences without a check, so the id has to exist in that direction. The default is
    // outbound whatever the request says, unlike train() below, so inbound tests must pass the
    // direction.
    MasterTrain& master(const QString& id, const QString& direction = OUT) {
        return *route().master_train(direction, id);
    }
    // Gives the record of one diagram, with car count, destination, operations and links; number,
    // type, note and stops are read from master().
    DiagramTrain& train(const QString& id, const QString& diagram = WD) {
        return *route().diagram_train(diagram, request.direction, id);
    }
    QStringList numbers(const QString& diagram) {
        QStringList out;
        for (const QString& id : saved(diagram, request.direction))
            out << master(id, request.direction).train_number;
        return out;
    }
};

} // namespace

// A cell gives an optional time and a passing flag. When no time can be read the flag is false
// too, even for a lone "?".
TEST(CsvImportCells, TimeCells) {
    struct Case {
        const char16_t* text;
        const char* time; // nullptr: no time
        bool passing;
    };
    // Bare digits are read from the right: 930 is 9 hours 30 minutes, 5 is five minutes, and five
    // or six digits end in seconds, so 12345 is 01:23:45. Seven digits give no time. With colons,
    // parts after the third are ignored, whatever they hold. Hours run to 99 so that times after
    // midnight fit, while 75 minutes or 100 hours are refused. Full-width digits, colons and
    // question marks count like plain ones, but only one closing question mark is accepted.
    const Case cases[] = {
        {u"930", "09:30:00", false},
        {u"1030", "10:30:00", false}, // four digits: hours and minutes
        {u"5", "00:05:00", false},
        {u"12345", "01:23:45", false},
        {u"123456", "12:34:56", false},
        {u"９：３０", "09:30:00", false},
        {u"9:30?", "09:30:00", true},
        {u"9:30？", "09:30:00", true},
        {u" 9:30 ? ", "09:30:00", true},
        {u"24:10", "24:10:00", false},
        {u"99:59:59", "99:59:59", false},
        {u"1:2:3:4", "01:02:03", false},
        {u"1:2:3:x", "01:02:03", false},
        {u" 9 : 30 ", "09:30:00", false},
        {u"+9:-0", "09:00:00", false},
        {u"9:75", nullptr, false},
        {u"1234567", nullptr, false},
        {u"|09:30", nullptr, false},
        {u"?", nullptr, false},
        {u"9:30??", nullptr, false},
        {u"100:00", nullptr, false},
        {u"-1:00", nullptr, false},
        {u"9:", nullptr, false},
        {u"ﾚ", nullptr, false},
        {u"9.30", nullptr, false},
        {u"", nullptr, false},
        {u"\u3000", nullptr, false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const CsvTime t = parse_csv_time(text);
        EXPECT_EQ(t.time.value_or("<none>"), c.time ? QString(c.time) : QString("<none>"))
            << text.toStdString();
        EXPECT_EQ(t.passing, c.passing) << text.toStdString();
    }
}

TEST(CsvImportCells, MidnightFlags) {
    // Turns hours into whole seconds, the unit midnight_flags takes; 5.99 lies about 36 seconds
    // before 06:00.
    const auto h = [](double hours) { return std::optional<int>(int(hours * 3600)); };
    // The flag depends on the columns to the left. 19:00 marks the evening, so 05:30 after it
    // belongs to the next day, while 10:00 is too late in the morning to be moved.
    EXPECT_EQ(midnight_flags({h(17), h(19), h(5.5), h(10)}),
              (QList<bool>{false, false, true, false}));
    // The same times with 05:30 first: no evening column precedes it, so it stays an early morning
    // train.
    EXPECT_EQ(midnight_flags({h(5.5), h(17), h(19), h(10)}),
              (QList<bool>{false, false, false, false}));
    // Nothing clears the evening: later early columns are flagged too, columns without
    // times change nothing.
    EXPECT_EQ(midnight_flags({h(18), std::nullopt, h(12), h(0.5), h(5.99)}),
              (QList<bool>{false, false, false, true, true}));
    // 06:00 itself is morning.
    EXPECT_EQ(midnight_flags({h(19), h(6), h(5.99)}), (QList<bool>{false, false, true}));
}

TEST(CsvImportRows, AttributeKeysByPrefix) {
    using A = CsvAttribute;
    // The start of the trimmed label decides, so 運用駅 counts as operations and 備考欄 as a note. 列車
    // alone is shorter than any key beginning with it and matches nothing.
    const std::pair<const char16_t*, std::optional<A>> cases[] = {
        {u"列車番号", A::TrainNumber},
        {u"列番", A::TrainNumber},
        {u"運転日", A::RunningDays},
        {u"運用番号A", A::Operations},
        {u"運番", A::Operations},
        {u"運用駅", A::Operations},
        {u"両数", A::CarCount},
        {u"種別・愛称", A::TrainType},
        {u"列車種別", A::TrainType},
        {u"号数", A::NamedNumber},
        {u"行き先", A::Destination},
        {u"行先", A::Destination},
        {u"連続する列車", A::SubsequentTrains},
        {u"備考欄", A::Note},
        {u" 備考 ", A::Note},
        {u"青山", std::nullopt},
        {u"列車", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& [label, key] : cases)
        EXPECT_EQ(attribute_of_label(QString::fromUtf16(label)), key)
            << QString::fromUtf16(label).toStdString();
}

TEST(CsvImportRows, StationMatching) {
    TramolaProject p = make_project();
    p.stations[QStringLiteral("E")].station_name = QStringLiteral("千歳"); // shared with C
    // F now carries a bracket in its real name. The whole label has to be tried before brackets
    // are cut off, or 深沢(南) would turn into 深沢 and find no station.
    p.stations[QStringLiteral("F")].station_name = QStringLiteral("深沢(南)");
    struct Case {
        const char16_t* label;
        const char* station; // nullptr: skipped
        CsvRowKind kind;
    };
    using K = CsvRowKind;
    // The [着] or [発] mark is taken off first and sets the kind, then the name is looked up. If the
    // full name is unknown, trailing brackets are removed, so 青山 (a) (b) still finds A. 深沢(北)
    // comes down to 深沢, which no station is called here, and its row is skipped.
    const Case cases[] = {
        {u"青山", "A", K::Both},
        {u"青山 [着]", "A", K::Arrival},
        {u"青山[発]", "A", K::Departure},
        {u"千歳", "E", K::Both}, // the later of two stations of one name
        {u"青山(快速)", "A", K::Both},
        {u"青山（臨時）", "A", K::Both},
        {u"青山(臨時） [着]", "A", K::Arrival},
        {u"青山 (a) (b)", "A", K::Both},
        {u"深沢(南)", "F", K::Both}, // a bracket of its own name
        {u"深沢", nullptr, K::Both},
        {u"深沢(北)", nullptr, K::Both},
        {u"不明", nullptr, K::Both},
    };
    for (const Case& c : cases) {
        const QString label = QString::fromUtf16(c.label);
        // A single row without attribute rows, so the second cell is a train value and not a mark.
        const CsvClassifiedRows rows =
            classify_csv_rows({{label, QStringLiteral("10:00")}}, p, positions(false));
        // Skipped labels leave nothing to index, so the checks below must not run for them.
        if (!c.station) {
            EXPECT_TRUE(rows.stations.isEmpty()) << label.toStdString();
            continue;
        }
        ASSERT_EQ(rows.stations.size(), 1) << label.toStdString();
        EXPECT_EQ(rows.stations[0].station_id, QString(c.station)) << label.toStdString();
        EXPECT_EQ(rows.stations[0].kind, c.kind) << label.toStdString();
        EXPECT_EQ(rows.stations[0].values, QStringList{"10:00"});
    }
}

TEST(CsvImportRows, MarkColumn) {
    const TramolaProject p = make_project();
    // Split export: attribute rows leave column 2 empty, so it holds the marks; a mark other
    // than 着 or 発 skips the row, a mark in the label wins over the column.
    CsvClassifiedRows split = classify_csv_rows(
        parse_csv(QString::fromUtf8("列車番号,,101,103\n坂下,着,10:05\n坂下,発,10:06\n"
                                    "千歳,x,10:10\n出島 [発],着,10:20\n")),
        p, positions(false));
    EXPECT_TRUE(split.has_mark_column);
    // Four station rows go in and three remain: 千歳 is dropped for its mark x. 出島 [発] stays a
    // departure although its column says 着.
    ASSERT_EQ(split.stations.size(), 3);
    EXPECT_EQ(split.stations[0].kind, CsvRowKind::Arrival);
    EXPECT_EQ(split.stations[1].kind, CsvRowKind::Departure);
    EXPECT_EQ(split.stations[2].kind, CsvRowKind::Departure);
    EXPECT_EQ(split.attributes[0].values, (QStringList{"101", "103"}));
    // Counts train columns only: four cells less the label and the mark.
    EXPECT_EQ(split.column_count, 2);

    // Without the split option the attribute rows carry the first train in column 2.
    EXPECT_FALSE(classify_csv_rows(parse_csv("列車番号,101\n坂下,10:05\n"), p, positions(false))
                     .has_mark_column);
    // Without attribute rows there is never a mark column.
    EXPECT_FALSE(
        classify_csv_rows(parse_csv("坂下,,10:05\n"), p, positions(false)).has_mark_column);
    // A first train with every attribute empty reads as a mark column: its times are marks.
    const CsvClassifiedRows misread = classify_csv_rows(
        parse_csv(QString::fromUtf8("列車番号,,103\n坂下,10:05,10:15\n千歳,,10:20\n")), p,
        positions(false));
    EXPECT_TRUE(misread.has_mark_column);
    // 10:05 in 坂下's second cell is taken as an unknown mark and costs the whole row, including the
    // 10:15 of train 103. 千歳 has an empty cell there and stays.
    ASSERT_EQ(misread.stations.size(), 1);
    EXPECT_EQ(misread.stations[0].station_id, "C");
}

TEST_F(Import, EmptyFileAndNoTrainData) {
    EXPECT_EQ(run("").outcome, CsvImportOutcome::EmptyFile);
    // Blank lines are still content, so this is reported apart from a file of no bytes.
    EXPECT_EQ(run("\n\n\n").outcome, CsvImportOutcome::NoTrainData);
    // The first row has a value but no known station, the second a known station but no value, so
    // no train column comes out of either.
    EXPECT_EQ(run("不明,10:00\n青山\n").outcome, CsvImportOutcome::NoTrainData);
    EXPECT_TRUE(saved(WD).isEmpty());
    // The master trains are checked as well, since saved() looks at the diagram's records only.
    EXPECT_TRUE(route().outbound_trains.empty());
}

TEST_F(Import, MissingRouteFails) {
    request.route_id = QStringLiteral("gone");
    EXPECT_THROW(run("列番,1\n"), CsvError);
}

// The stops text is in the form render() gives. The inbound flag chooses both direction and
// positions.
struct StopCase {
    const char* name;
    const char* csv;
    const char* stops;
    bool inbound = false;
};

// Stops follow the order of the positions, not of the rows: the marked 坂下 rows stand before 青山 in
// the file, yet B comes second. A bare row supplies arrival and departure alike. A train's first
// stop then loses its arrival and its last stop its departure, but only at a segment's end or a
// station showing arrivals; a train ending at 千歳 keeps 10:10/10:10.
TEST_F(Import, StopsAndTerminalRules) {
    // A segment left with a single stop is dropped. This removes D@s2 when a train ends at 出島, and
    // C@s1 when only 千歳 is timed there. At the junction one bare 10:20 becomes the arrival on s1
    // and the departure on s2. A time lower than the one before gains 24 hours, so 09:59 after
    // 10:00 reads 33:59, not an error. Two bare rows of one station are arrival and departure in
    // row order; with three, the station gets no time.
    const StopCase cases[] = {
        {"bare rows over the first segment", "青山,10:00\n坂下,10:05\n千歳,10:10\n出島,10:20\n",
         "A@s1 -/10:00, B@s1 10:05/10:05, C@s1 10:10/10:10, D@s1 10:20/-"},
        {"ends within a segment", "青山,10:00\n千歳,10:10\n", "A@s1 -/10:00, C@s1 10:10/10:10"},
        {"ends where arrivals are shown", "青山,10:00\n坂下,10:05\n", "A@s1 -/10:00, B@s1 10:05/-"},
        {"starts where arrivals are shown", "坂下,10:05\n千歳,10:10\n",
         "B@s1 -/10:05, C@s1 10:10/10:10"},
        {"marked rows at a station with arrivals",
         "坂下 [着],10:04\n坂下 [発],10:05\n"
         "青山,10:00\n千歳,10:10\n",
         "A@s1 -/10:00, B@s1 10:04/10:05, C@s1 10:10/10:10"},
        {"junction with marked rows", "青山,10:00\n出島 [着],10:20\n出島 [発],10:22\n江田,10:30\n",
         "A@s1 -/10:00, D@s1 10:20/-, D@s2 -/10:22, E@s2 10:30/10:30"},
        {"junction with one bare row", "青山,10:00\n出島,10:20\n江田,10:30\n",
         "A@s1 -/10:00, D@s1 10:20/-, D@s2 -/10:20, E@s2 10:30/10:30"},
        {"ends at the start of the next segment", "青山,10:00\n出島,10:20\n",
         "A@s1 -/10:00, D@s1 10:20/-"},
        {"one stop left on a segment is dropped", "江田,10:30\n深沢,10:40\n千歳,10:10\n",
         "E@s2 10:30/10:30, F@s2 10:40/-"},
        {"passing mark", "青山,10:00\n千歳,10:10?\n出島,10:20\n",
         "A@s1 -/10:00, C@s1 10:10/10:10?, D@s1 10:20/-"},
        {"an exported passing time reads as none", "青山,10:00\n千歳,|10:10\n出島,10:20\n",
         "A@s1 -/10:00, D@s1 10:20/-"},
        {"departure rows only", "青山 [発],10:00\n千歳 [発],10:10\n出島 [発],10:20\n",
         "A@s1 -/10:00, C@s1 10:10/10:10, D@s1 10:20/-"},
        {"departure rows only, starting within a segment", "千歳 [発],10:10\n出島 [発],10:20\n",
         "C@s1 -/10:10, D@s1 10:20/-"},
        {"two bare rows of one station: arrival, then departure",
         "青山,10:00\n千歳,10:09\n千歳,10:11\n出島,10:20\n",
         "A@s1 -/10:00, C@s1 10:09/10:11, D@s1 10:20/-"},
        {"passing arrival at the last stop", "青山,10:00\n千歳 [着],10:10?\n",
         "A@s1 -/10:00, C@s1 10:10/10:10?"},
        {"passing departure at the last stop", "青山,10:00\n千歳 [着],\n千歳 [発],10:10?\n",
         "A@s1 -/10:00, C@s1 10:10/10:10?"},
        {"passing departure at the first stop", "千歳 [発],10:10?\n出島,10:20\n",
         "C@s1 -/10:10?, D@s1 10:20/-"},
        {"passing arrival at the first stop", "千歳 [着],10:10?\n出島,10:20\n",
         "C@s1 10:10/10:10?, D@s1 10:20/-"},
        {"after midnight inside one train", "青山,23:50\n千歳,00:10\n出島,00:20\n",
         "A@s1 -/23:50, C@s1 24:10/24:10, D@s1 24:20/-"},
        {"any decrease moves a day", "青山,10:00\n千歳,09:59\n", "A@s1 -/10:00, C@s1 33:59/33:59"},
        {"three rows of one station give it no time",
         "青山,10:00\n千歳,10:10\n千歳,10:11\n千歳,10:12\n出島,10:20\n",
         "A@s1 -/10:00, D@s1 10:20/-"},
        {"inbound through the junction",
         "深沢,10:00\n江田,10:10\n出島,10:20\n千歳,10:30\n"
         "青山,10:50\n",
         "F@s2 -/10:00, E@s2 10:10/10:10, D@s2 10:20/-, D@s1 -/10:20, C@s1 10:30/10:30, "
         "A@s1 10:50/-",
         true},
        {"a column without times makes a train without stops", "列番,1\n青山,\n", ""},
    };
    for (const StopCase& c : cases) {
        // Without a fresh project the trains of earlier cases would pile up, and the size check
        // below would fail from the second case on.
        project = make_project();
        request.direction = c.inbound ? IN : OUT;
        request.positions = positions(c.inbound);
        // The count is one even for the column without times, whose train is made with an empty
        // stop list.
        ASSERT_EQ(run(c.csv).trains_made, 1) << c.name;
        const QStringList ids = saved(WD, request.direction);
        ASSERT_EQ(ids.size(), 1) << c.name;
        EXPECT_EQ(render(master(ids[0], request.direction).stops), QString(c.stops)) << c.name;
    }
}

TEST_F(Import, EveningColumnsRunAfterMidnight) {
    // The second column starts at 00:30 to the right of one starting at 19:00, so the whole train
    // moves a day: 00:30 becomes 24:30 and 00:40 becomes 24:40. The third also follows the evening
    // column but starts at 10:00 and is left alone.
    run("列番,1,2,3\n青山,19:00,00:30,10:00\n千歳,19:10,00:40,10:10\n");
    const QStringList ids = saved(WD);
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(render(master(ids[0]).stops), "A@s1 -/19:00, C@s1 19:10/19:10");
    EXPECT_EQ(render(master(ids[1]).stops), "A@s1 -/24:30, C@s1 24:40/24:40");
    EXPECT_EQ(render(master(ids[2]).stops), "A@s1 -/10:00, C@s1 10:10/10:10");
}

TEST_F(Import, AttributesOfAColumn) {
    // Repeated rows merge cell by cell. The later 備考 replaces 一 with 二, but the empty second 両数
    // row does not erase the 6, and the second number row fills only the column it has a value
    // for. Numbers may carry a unit, as in 6両, or be full-width; x gives no car count.
    run("列車番号,101M,,\n両数,6両,x,４\n号数,12号,,\n行き先,深沢,,\n備考,一,,\n備考,二,,\n"
        "両数,,,\n列番,,102M,\n");
    const QStringList ids = saved(WD);
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(master(ids[0]).train_number, "101M");
    EXPECT_EQ(train(ids[0]).car_count, 6);
    EXPECT_EQ(master(ids[0]).named_train_number, 12);
    EXPECT_EQ(train(ids[0]).destination, QString("深沢"));
    EXPECT_EQ(master(ids[0]).note, "二"); // a later row of one meaning wins
    EXPECT_EQ(train(ids[1]).car_count, std::nullopt);
    EXPECT_EQ(master(ids[1]).train_number, "102M");
    EXPECT_EQ(train(ids[1]).destination, std::nullopt);
    EXPECT_EQ(master(ids[1]).note, "");
    EXPECT_EQ(train(ids[2]).car_count, 4);
    EXPECT_EQ(master(ids[2]).named_train_number, std::nullopt);
}

TEST_F(Import, TrainTypesMatchedOrMade) {
    // One column for each way to a type: by short name, by full name, by an empty cell falling
    // back to the ordinary type, and twice by an unknown name.
    run("種別,普,快速,,普 特別,普 特別\n青山,10:00,11:00,12:00,13:00,14:00\n");
    const QStringList ids = saved(WD);
    ASSERT_EQ(ids.size(), 5);
    EXPECT_EQ(master(ids[0]).train_type_id, QString("local"));
    EXPECT_EQ(master(ids[1]).train_type_id, QString("rapid"));
    EXPECT_EQ(master(ids[2]).train_type_id, QString("local")); // its name is 普通
    // The fixture has two types, so a third means that both 普 特別 columns share one new type
    // instead of making one each.
    ASSERT_EQ(project.train_types_order.size(), 3);
    const QString made = project.train_types_order.last();
    EXPECT_EQ(made.size(), 12);
    EXPECT_EQ(master(ids[3]).train_type_id, made);
    EXPECT_EQ(master(ids[4]).train_type_id, made);
    const TrainType& t = project.train_types[made];
    EXPECT_EQ(t.train_type_name, "普 特別");
    EXPECT_EQ(t.train_type_short_name, "普 特別");
    EXPECT_FALSE(t.train_name);
    EXPECT_TRUE(t.is_in_service);

    // Without 普通, 各駅停車 or 各停 among the types, empty type cells make one 普通.
    project = make_project();
    // Both names are changed because a match on either would still let the empty cells find this
    // type.
    project.train_types[QStringLiteral("local")].train_type_name = QStringLiteral("区間");
    project.train_types[QStringLiteral("local")].train_type_short_name = QStringLiteral("区");
    // There is no type row at all here, which counts like empty type cells. The two trains share
    // the one type made.
    run("列番,1,2\n");
    ASSERT_EQ(project.train_types_order.size(), 3);
    const QString plain = project.train_types_order.last();
    EXPECT_EQ(project.train_types[plain].train_type_name, "普通");
    for (const QString& id : saved(WD))
        EXPECT_EQ(master(id).train_type_id, plain);
}

TEST_F(Import, RunningDaysChooseDiagrams) {
    Diagram sa;
    sa.diagram_id = QStringLiteral("sa");
    sa.diagram_name = QStringLiteral("土曜");
    project.diagrams.insert({sa.diagram_id, sa}); // no initial: a target of any text
    project.diagrams_order << sa.diagram_id;
    add_train(project, QStringLiteral("old"), {}, std::nullopt, {HD}); // number OLD in hd
    // The running days text picks diagrams in addition to the requested one: wd takes all six
    // columns, duplicates included, and an empty cell adds no other. (毎日) adds every diagram
    // without looking at numbers, which is how the fifth column's OLD enters hd beside the
    // existing one.
    run("列番,1,2,3,OLD,OLD,OLD\n運転日,,(毎日),平,休,(毎日),土\n");
    EXPECT_EQ(numbers(WD), (QStringList{"1", "2", "3", "OLD", "OLD", "OLD"}));
    EXPECT_EQ(numbers(HD), (QStringList{"OLD", "2", "OLD"})); // the second 休 OLD passed over
    EXPECT_EQ(numbers(QStringLiteral("sa")), (QStringList{"2", "3", "OLD", "OLD"}));
    const QStringList ids = saved(WD);
    EXPECT_EQ(master(ids[1])._diagram_ids, (QStringList{WD, HD, "sa"}));
    // For a diagram picked by its initial the number does matter. Column four names 休, but hd
    // already has an OLD, so it reaches only wd and sa.
    EXPECT_EQ(master(ids[3])._diagram_ids, (QStringList{WD, "sa"}));
    // Column six stays out of sa because column four has already put an OLD there.
    EXPECT_EQ(master(ids[5])._diagram_ids, QStringList{WD});
}

TEST_F(Import, OperationsMatchedOrMadeInEachDiagram) {
    // Cells split at "+" and the parts are trimmed. The first train runs in both diagrams, so its
    // numbers have to be resolved once in each; the other two run in wd only.
    run("運用,A1+B9,B9 + B9,A1+C1\n運転日,(毎日),,\n");
    const QStringList ids = saved(WD);
    ASSERT_EQ(ids.size(), 3);
    // Looks each number up among the diagram's own operations, since an id has meaning only inside
    // its diagram. The id is dereferenced unchecked, so every assignment has to have one.
    const auto ops_of = [&](const QString& id, const QString& diagram) {
        QStringList out;
        for (const OperationAssignment& a : train(id, diagram).operations) {
            EXPECT_FALSE(a.formation_is_reversed);
            out << project.diagrams[diagram].operations[*a.operation_id].operation_number;
        }
        return out;
    };
    EXPECT_EQ(ops_of(ids[0], WD), (QStringList{"A1", "B9"}));
    // A1 exists in wd as op4 and is reused, not made again.
    EXPECT_EQ(train(ids[0], WD).operations[0].operation_id, QString("op4"));
    // A number named twice gives two assignments, and both point to the single B9.
    EXPECT_EQ(ops_of(ids[1], WD), (QStringList{"B9", "B9"}));
    EXPECT_EQ(ops_of(ids[2], WD), (QStringList{"A1", "C1"}));
    EXPECT_EQ(ops_of(ids[0], HD), (QStringList{"A1", "B9"}));

    // Expects exactly one group in the diagram and returns the numbers in it, which shows which
    // operations the import had to make.
    const auto group_of = [&](const QString& diagram) {
        const Diagram& d = project.diagrams[diagram];
        EXPECT_EQ(d.operation_groups_order.size(), 1);
        const OperationGroup& g = d.operation_groups.at(d.operation_groups_order[0]);
        EXPECT_EQ(g.operation_group_name, "インポートされた運用");
        EXPECT_EQ(g.operation_group_id.size(), 12);
        QStringList numbers;
        for (const QString& id : g.operations)
            numbers << d.operations.at(id).operation_number;
        return numbers;
    };
    EXPECT_EQ(group_of(WD), (QStringList{"B9", "C1"})); // A1 existed and stays out of it
    // A1 of wd does not serve hd, so hd gets its own A1. C1 is absent because the third train does
    // not run there.
    EXPECT_EQ(group_of(HD), (QStringList{"A1", "B9"}));
    const VehicleOperation& made = project.diagrams[HD].operations.begin()->second;
    EXPECT_EQ(made.car_count, 0);
    EXPECT_EQ(made.main_color, "#ffffff");
    EXPECT_EQ(made.start_location, "");
    EXPECT_FALSE(made.start_time);
}

TEST_F(Import, PlacedBeforeThePlaceholders) {
    add_train(project, QStringLiteral("x"), {});
    add_train(project, QStringLiteral("blank"), {});
    // The flag is cleared after adding, which turns the train into a blank placeholder column.
    route().trains_by_diagram[WD].outbound_trains[QStringLiteral("blank")].to_be_saved = false;
    run("列番,1,2\n");
    // Reads the raw order, because saved() would hide the placeholder whose position is being
    // tested.
    const QStringList& order = route().trains_by_diagram[WD].outbound_trains_order;
    ASSERT_EQ(order.size(), 4);
    EXPECT_EQ(order[0], "x");
    EXPECT_EQ(master(order[1]).train_number, "1");
    EXPECT_EQ(master(order[2]).train_number, "2");
    EXPECT_EQ(order[3], "blank");
}

TEST_F(Import, DeleteExistingFirst) {
    add_train(project, QStringLiteral("x"), {});
    add_train(project, QStringLiteral("y"), {}, std::nullopt, {WD, HD});
    add_train(project, QStringLiteral("blank"), {});
    route().trains_by_diagram[WD].outbound_trains[QStringLiteral("blank")].to_be_saved = false;
    // The three trains cover the cases: x runs only in wd, y also in hd, and blank is a
    // placeholder.
    request.delete_existing = true;
    request.skip_duplicate_numbers = true; // without effect while deleting
    // The existing x has the number X too. If skipping took effect, this column would be left out
    // and wd would end up empty.
    run("列番,X\n");
    EXPECT_EQ(numbers(WD), QStringList{"X"});
    // The master goes once its last diagram is gone; y below only loses wd from its list and keeps
    // its record in hd.
    EXPECT_FALSE(route().master_train(OUT, QStringLiteral("x")));
    ASSERT_TRUE(route().master_train(OUT, QStringLiteral("y")));
    EXPECT_EQ(master(QStringLiteral("y"))._diagram_ids, QStringList{HD});
    EXPECT_EQ(saved(HD), QStringList{"y"});
    EXPECT_TRUE(route().diagram_train(WD, OUT, QStringLiteral("blank")));
}

TEST_F(Import, SkipDuplicateNumbers) {
    add_train(project, QStringLiteral("x"), {});
    request.skip_duplicate_numbers = true;
    run("列番,X,NEW,NEW,\n");
    // The first X is the existing train; the imported one was left out. Numbers are compared with
    // the trains from before the import, so both NEW columns come in, and an empty number never
    // counts as a duplicate.
    EXPECT_EQ(numbers(WD), (QStringList{"X", "NEW", "NEW", ""}));
}

TEST_F(Import, LinksToTheEarliestTrainDepartingAtOrAfterTheLastTime) {
    // 103 runs twice: at 09:00 (before 101 ends) and at 10:40; 105 only before. 201 ends at
    // 11:00, when one of the two 203 departs.
    run("列番,101,103,103,105,109,201,203,203\n"
        "連続する列車,103 105  103,,,,999,203,,\n"
        "青山,10:00,09:00,10:40,08:00,12:00,10:30,11:30,11:00\n"
        "千歳,10:20,09:10,10:50,08:10,12:10,11:00,11:40,11:10\n");
    const QStringList ids = saved(WD);
    ASSERT_EQ(ids.size(), 8);
    const QList<SubsequentTrainLink>& links = train(ids[0]).subsequent_trains;
    // 101 ends at 10:20. Of the trains numbered 103 only the one at 10:40 leaves later, and it is
    // linked twice because the cell names it twice. 105 leaves at 08:00, which is too early, and
    // gives no link.
    ASSERT_EQ(links.size(), 2);
    for (const SubsequentTrainLink& l : links) {
        EXPECT_EQ(l.route_id, R);
        EXPECT_EQ(l.direction, OUT);
        EXPECT_EQ(l.train_id, ids[2]);
    }
    // No train is numbered 999, so the name is passed over without an error.
    EXPECT_TRUE(train(ids[4]).subsequent_trains.isEmpty());
    ASSERT_EQ(train(ids[5]).subsequent_trains.size(), 1);
    // 201 ends at 11:00 and the second 203 leaves at exactly 11:00. Equal times qualify, so it
    // wins over the 203 at 11:30, although that one stands further left.
    EXPECT_EQ(train(ids[5]).subsequent_trains[0].train_id, ids[7]);
}

TEST_F(Import, LinksReachTheOtherDirectionOfTheSameDiagramOnly) {
    // An inbound 201 in both diagrams; the outbound 101 of the weekday diagram names it.
    request.direction = IN;
    request.positions = positions(true);
    // Two separate imports give each diagram its own inbound 201 with its own id, so a link into
    // the wrong diagram would show.
    for (const QString& diagram : {WD, HD}) {
        request.diagram_id = diagram;
        run("列番,201\n千歳,11:00\n青山,11:20\n");
    }
    // value(0) gives an empty string for an empty list, so a failed import stops at the assertion
    // and not at a bad index.
    const QString inbound = saved(WD, IN).value(0);
    ASSERT_FALSE(inbound.isEmpty());

    request.direction = OUT;
    request.positions = positions(false);
    request.diagram_id = WD;
    run("列番,101\n連続する列車,201\n青山,10:00\n千歳,10:20\n");
    const QStringList ids = saved(WD);
    ASSERT_EQ(ids.size(), 1);
    const QList<SubsequentTrainLink>& links = train(ids[0]).subsequent_trains;
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].route_id, R);
    EXPECT_EQ(links[0].direction, IN);
    // The id is that of the 201 in wd. It leaves at 11:00, after 101 ends at 10:20, so the time
    // rule holds across directions too.
    EXPECT_EQ(links[0].train_id, inbound);
}

TEST_F(Import, AllOrNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Shift_JIS: 列番,1,2 / 種別,新型,新型 / 運用,Z1,Z2 / 青山,10:00,11:00
    f.write("\x97\xf1\x94\xd4,1,2\r\n\x8e\xed\x95\xca,\x90\x56\x8c\x5e,\x90\x56\x8c\x5e\r\n"
            "\x89\x5e\x97\x70,Z1,Z2\r\n\x90\xc2\x8e\x52,10:00,11:00\r\n");
    // Closing flushes the buffer; the import opens the file by its path and has to find all of it.
    f.close();
    // The whole project as JSON, so that leftover train types or operations would show as well as
    // leftover trains.
    const Json before = project.to_dict();
    int columns = 0;
    // Throws on its second call, which stops the import partway through the two columns.
    const auto fail_on_second = [&] {
        if (++columns == 2)
            throw std::runtime_error("stopped");
    };
    EXPECT_THROW(import_csv_into(project, request, path, CsvEncoding::ShiftJis, fail_on_second),
                 std::runtime_error);
    EXPECT_EQ(project.to_dict(), before);
    // The first byte, 0x97, cannot begin a UTF-8 character, so decoding fails, and this must leave
    // the project as it was.
    EXPECT_THROW(import_csv_into(project, request, path, CsvEncoding::Utf8), CsvError);
    EXPECT_EQ(project.to_dict(), before);

    // Runs on the same project after both failures, which also shows that they left it usable.
    EXPECT_EQ(import_csv_into(project, request, path, CsvEncoding::ShiftJis).trains_made, 2);
    EXPECT_EQ(numbers(WD), (QStringList{"1", "2"}));
    EXPECT_EQ(project.train_types[*master(saved(WD)[0]).train_type_id].train_type_name, "新型");
    // The only timed station is 青山, and a segment with a single stop is dropped, so the train has
    // no stops.
    EXPECT_EQ(render(master(saved(WD)[1]).stops), "");
}
