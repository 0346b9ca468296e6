/*
 * Checks how projects are read, changed and written, and that bad input is refused with a message
 * naming the place. Most tests load a fixture or a JSON text, or build a project by hand, and then
 * compare the output of save_project or to_dict with an expected text, a parsed tree or a second
 * load. The file tests work in a temporary directory of their own, reached through path(). The
 * rest covers the comparison of schema versions and the random identifiers. On Linux one test
 * changes the file-size limit of the whole process and has to put it back.
 */
#include "core/project.h"
#include "gzip_test_support.h"
#include "qt_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <sys/resource.h>
#endif
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <tuple>

using namespace tramola;
using tramola::testing::gunzip;

namespace {

QString fixture(const char* name) {
    // TRAMOLA_FIXTURES must be a string literal, because it is joined to the slash at compile
    // time.
    return QStringLiteral(TRAMOLA_FIXTURES "/") + name;
}

QByteArray read_all(const QString& path) {
    QFile f(path);
    // A failed open is recorded and the function goes on to return an empty array. ASSERT_TRUE
    // cannot be used here, since it needs a function that returns void.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The indented form ends its lines as the platform does; compare it with LF line ends.
QByteArray read_text(const QString& path) {
    QByteArray text = read_all(path);
#ifdef Q_OS_WIN
    // Without this every line of the indented form would differ from the LF fixtures on Windows.
    text.replace("\r\n", "\n");
#endif
    return text;
}

void write_all(const QString& path, const QByteArray& data) {
    QFile f(path);
    // A failure here leaves only this helper, and the calling test goes on. The file is flushed
    // and closed when f goes out of scope, so a caller can load it at once.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Makes one complete gzip member in a single deflate call. The tests use it to join two members
// into one file.
QByteArray gzip(const QByteArray& data) {
    z_stream zs{};
    // Adding 16 to the window bits asks zlib for a gzip header and trailer instead of its own
    // format.
    deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The buffer must hold the whole result, because deflate is called once and has to reach
    // Z_STREAM_END.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size())) + 32), '\0');
    // zlib declares its input pointer without const by default, but deflate does not write through
    // it.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// GoogleTest makes a new object for each test, so every test starts with an empty directory, which
// QTemporaryDir removes when the object goes.
class ProjectFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(ProjectFileTest, EmptyProjectIsWrittenExactly) {
    TramolaProject empty;
    empty.save_project(path("empty.tramola"));
    // The texts are compared as a whole, so member order, indentation and the end of the file
    // count as well. The fixture is stored with LF line ends and is read unchanged.
    EXPECT_EQ(read_text(path("empty.tramola")), read_all(fixture("core_empty.tramola")));
}

// The loading and saving rules in one fixture: dropped and repeated identifiers, kept
// and dropped unknown members, missing schema version, placeholder and orphan trains,
// merged, dropped and blanked stops, and the last-stop rule.
TEST_F(ProjectFileTest, LoadingAndSavingRules) {
    TramolaProject p = load_project(fixture("core_rules.tramola"));

    EXPECT_EQ(p.metadata.project_schema_version, QStringLiteral("2026.09.001"));
    EXPECT_EQ(p.metadata.description, std::nullopt);
    // A null QString equals an empty one in Qt, so this asks for an empty text, whereas the
    // description above is null.
    EXPECT_EQ(p.metadata.license_text, QString());
    // The order list keeps a repeated identifier twice, although the map can hold only one record
    // for it.
    EXPECT_EQ(p.lines_order, QStringList({"A", "A"}));
    EXPECT_EQ(p.lines["A"].line_name, QStringLiteral("本線"));
    EXPECT_EQ(p.stations["s1"].tracks_order, QStringList({"1"}));

    const Route& r = p.routes["r"];
    // The diagram ids are worked out at load. t2 also stands in the entry of "gone_diagram", but a
    // removed diagram is not counted. t3 is in no diagram at all, so its list is empty and its
    // master record will not be written.
    EXPECT_EQ(r.outbound_trains.at("t2")._diagram_ids, QStringList({"wd"}));
    EXPECT_TRUE(r.outbound_trains.at("t3")._diagram_ids.isEmpty());
    const auto& wd = r.trains_by_diagram.at("wd");
    EXPECT_EQ(wd.outbound_trains_order, QStringList({"t1", "t2", "t4"}));
    EXPECT_TRUE(wd.outbound_trains.at("t1").to_be_saved);
    ASSERT_EQ(wd.outbound_trains.at("t1").operations.size(), 2);
    EXPECT_EQ(wd.outbound_trains.at("t1").operations[0].operation_id, QStringLiteral("op1"));
    // Last-stop rule: s2 takes its arrival as departure, s3 shows arrivals and keeps null.
    EXPECT_EQ(r.outbound_trains.at("t4").stops.last().departure_time, QStringLiteral("12:00:00"));
    EXPECT_EQ(r.outbound_trains.at("t1").stops.last().departure_time, std::nullopt);

    p.save_project(path("rules.tramola"));
    EXPECT_EQ(read_text(path("rules.tramola")), read_all(fixture("core_rules.expected.tramola")));

    // What was written loads back to the same file.
    load_project(path("rules.tramola")).save_project(path("again.tramola"));
    // Both files come from save_project on this platform, so their raw bytes can be compared
    // without read_text.
    EXPECT_EQ(read_all(path("again.tramola")), read_all(path("rules.tramola")));
}

TEST(ProjectReading, NullInARecordReadsAsTheDefault) {
    TramolaProject p = project_from_json_text(R"({"entities": {
        "lines": [{"line_id": "L", "line_color": null, "station_list": null}],
        "stations": {"s": {"tracks": null, "is_major_station": null}},
        "routes": [{"route_id": "r", "line_segments": null, "outbound_trains": null,
                    "trains_by_diagram": {"d": {"outbound_trains": null}}}],
        "diagrams": [{"diagram_id": "d", "operations": null,
                      "operation_groups": [{"operation_group_id": "g", "operations": null}]}]}})");
    // Null gives the default of the member, which need not be empty: a line without a colour gets
    // this grey.
    EXPECT_EQ(p.lines["L"].line_color, QStringLiteral("#333333"));
    EXPECT_TRUE(p.lines["L"].station_list.isEmpty());
    EXPECT_TRUE(p.stations["s"].tracks_order.isEmpty());
    EXPECT_FALSE(p.stations["s"].is_major_station);
    EXPECT_TRUE(p.routes["r"].line_segments.isEmpty());
    EXPECT_TRUE(p.routes["r"].trains_by_diagram["d"].outbound_trains_order.isEmpty());
    EXPECT_TRUE(p.diagrams["d"].operation_groups["g"].operations.isEmpty());
    // The seven collections themselves must have their shape.
    for (const char* text :
         {R"({"entities": {"lines": null}})", R"({"entities": {"stations": null}})"}) {
        EXPECT_THROW(project_from_json_text(text), ProjectLoadError) << text;
    }
}

namespace {
// A route with `count` master trains in outbound_trains, their members in three orders, every
// fifth with a member of its own, all of them in one diagram; `bad` names trains whose first
// stop has a number for its departure time. The last member repeats the first train's key.
std::string many_masters(int count, std::initializer_list<int> bad = {}) {
    std::string masters, diagram;
    // Runs once more than count: the last pass has i == count and n == 0, so it writes key t0000
    // again with count as its train number. With 700 trains, t0000 is first numbered "0" and then
    // "700".
    for (int i = 0; i <= count; ++i) {
        const int n = i < count ? i : 0;
        // Padded to four digits, so that train 15 is t0015, the name the error messages are
        // checked for.
        const std::string key = QStringLiteral("t%1").arg(n, 4, 10, QLatin1Char('0')).toStdString();
        // The repeated last record is never broken, even when 0 is among the bad numbers.
        const bool broken = i < count && std::find(bad.begin(), bad.end(), n) != bad.end();
        const std::string number = "\"train_number\": \"" + std::to_string(i) + "\"";
        const std::string type = "\"train_type_id\": \"local\"";
        const std::string stops =
            std::string("\"stops\": [{\"segment_id\": \"g\", \"station_id\": \"a\", ") +
            "\"arrival_time\": null, \"departure_time\": " + (broken ? "5" : "\"05:00:30\"") +
            "}, {\"station_id\": \"b\", \"segment_id\": \"g\", \"arrival_time\": " +
            "\"05:10:00\", \"departure_time\": null}]";
        const std::string own = i % 5 == 0 ? ", \"x\": {\"n\": " + std::to_string(i) + "}" : "";
        // The remainder by three picks the order of the members: 3 puts the number first, 4 the
        // stops and 5 the type. Neighbouring trains therefore never share an order, and one
        // remembered for the wrong train would show up.
        const std::string body = i % 3 == 0   ? number + ", " + type + ", " + stops
                                 : i % 3 == 1 ? stops + ", " + number + own
                                              : type + own + ", " + stops + ", " + number;
        masters += (i ? ", \"" : "\"") + key + "\": {" + body + "}";
        // The diagram lists each train once, so the repeated key adds no entry here.
        if (i < count)
            diagram += (i ? ", {\"train_id\": \"" : "{\"train_id\": \"") + key + "\"}";
    }
    return R"({"entities": {"routes": [{"route_id": "r", "outbound_trains": {)" + masters +
           R"(}, "trains_by_diagram": {"d": {"outbound_trains": [)" + diagram + "]}}}]}}";
}

// Returns the message of the load error so that it can be compared as text. Any other exception
// type gets through and fails the test.
std::string load_error(const std::string& text) {
    try {
        project_from_json_text(text);
    } catch (const ProjectLoadError& e) {
        return e.what();
    }
    return "no error";
}
} // namespace

// A large collection of masters is read on several threads; what is read must not show it.
TEST(ProjectReading, ManyMastersReadAsFew) {
    // The small and the large count go through the same checks, so how the work is divided cannot
    // change the result unnoticed.
    for (int count : {3, 700}) {
        SCOPED_TRACE(count);
        const std::string text = many_masters(count);
        const TramolaProject p = project_from_json_text(text);
        const auto& masters = p.route("r")->outbound_trains;
        ASSERT_EQ(masters.size(), size_t(count));
        // Document order, the repeated key where it first stood with its last value, the
        // members each train was read with in their order, its own members kept.
        EXPECT_EQ(masters.begin()->first, "t0000");
        // The record keeps the first position but takes the value of the repeat, whose number is
        // count itself.
        EXPECT_EQ(masters.begin()->second.train_number, QString::number(count));
        const Json read = p.to_dict()["entities"]["routes"][0]["outbound_trains"];
        // Parsing the same text directly gives the reference, repeated key included. EXPECT_TRUE
        // with a cut dump keeps a failure readable, where EXPECT_EQ would print both trees in
        // full.
        EXPECT_TRUE(read == Json::parse(text)["entities"]["routes"][0]["outbound_trains"])
            << read.dump().substr(0, 2000);
    }
    const std::string place = "entities.routes[0].outbound_trains.";
    const std::string what = ".stops[0].departure_time: 文字列ではありません";
    // The path names the train by its key and the stop by its index.
    EXPECT_EQ(load_error(many_masters(700, {650})), place + "t0650" + what);
    // The first fault in the file is the one reported, wherever the others are.
    EXPECT_EQ(load_error(many_masters(700, {640, 15, 350})), place + "t0015" + what);
    // 350 and 351 stand next to each other and are passed in falling order. The answer must follow
    // the position in the file, not the order in which faults are found.
    EXPECT_EQ(load_error(many_masters(700, {699, 351, 350})), place + "t0350" + what);
}

TEST_F(ProjectFileTest, PlaceholdersAreNotWrittenAndTheProjectStaysUnchanged) {
    TramolaProject p = load_project(fixture("core_rules.tramola"));
    Route& r = p.routes["r"];
    // t2 becomes a placeholder in "wd" but stays real in the entry of a removed diagram;
    // t4 is a placeholder everywhere, so its master record goes too.
    r.trains_by_diagram["wd"].outbound_trains["t4"].to_be_saved = false;
    // A stop number and the map built from the stops belong to the live project only. They are set
    // so that the checks below can tell whether saving wrote or cleared them.
    r.outbound_trains["t1"].stops[0].stop_idx = 0;
    r.outbound_trains["t1"].build_stop_map();
    // Taken after the changes above and before the save, so any difference at the end must come
    // from save_project.
    const Json before_dict = p.to_dict();

    p.save_project(path("p.tramola"));
    const Json saved = Json::parse(read_all(path("p.tramola")).toStdString());
    const Json& route = saved["entities"]["routes"][0];
    // t4 was switched off and t3 is in no diagram, so neither master is written. One real entry is
    // enough to keep t2.
    EXPECT_FALSE(route["outbound_trains"].contains("t4"));
    EXPECT_FALSE(route["outbound_trains"].contains("t3"));
    EXPECT_TRUE(route["outbound_trains"].contains("t2"));
    // "wd" lists t1, t2 and t4 after loading. Only t4 is switched off, so two entries are left.
    ASSERT_EQ(route["trains_by_diagram"]["wd"]["outbound_trains"].size(), 2u);
    EXPECT_EQ(route["trains_by_diagram"]["gone_diagram"]["outbound_trains"][0]["train_id"], "t2");
    EXPECT_FALSE(route["outbound_trains"]["t1"]["stops"][0].contains("stop_idx"));

    // The live project keeps its placeholders, stop numbers and unmerged stops.
    EXPECT_EQ(r.outbound_trains["t1"].stops.size(), 5);
    EXPECT_EQ(r.outbound_trains["t1"].stops[0].stop_idx, 0);
    EXPECT_FALSE(r.trains_by_diagram["wd"].outbound_trains["t4"].to_be_saved);
    EXPECT_EQ(p.to_dict(), before_dict);
}

TEST_F(ProjectFileTest, StopNormalisation) {
    struct Case {
        const char* name;
        QList<std::pair<OptString, OptString>> in; // arrival, departure at s1,s1,s2,...
        QList<std::pair<const char*, const char*>> out;
    };
    // Keeps null apart from "": nullptr becomes no time at all, while "" becomes a time with an
    // empty text.
    auto t = [](const char* s) { return s ? OptString(QString::fromLatin1(s)) : OptString(); };
    // A stop without any time is dropped, and the first stop then loses its arrival and the last
    // its departure. A lone stop is both first and last but keeps both times. In the last case ""
    // saves the first stop from being dropped, and only then is that arrival blanked, so the stop
    // is written with two nulls.
    const QList<Case> cases = {
        {"all without times", {{t(nullptr), t(nullptr)}, {t(nullptr), t(nullptr)}}, {}},
        {"single stop keeps both times",
         {{t("10:00:00"), t("10:01:00")}},
         {{"10:00:00", "10:01:00"}}},
        {"ends are blanked",
         {{t("09:00:00"), t("09:01:00")}, {t("09:10:00"), t("09:11:00")}},
         {{nullptr, "09:01:00"}, {"09:10:00", nullptr}}},
        {"empty text counts as a time",
         {{t(""), t(nullptr)}, {t("09:10:00"), t("09:11:00")}},
         {{nullptr, nullptr}, {"09:10:00", nullptr}}},
    };
    for (const Case& c : cases) {
        TramolaProject p;
        Route r;
        r.route_id = "r";
        MasterTrain m;
        int i = 0;
        for (const auto& [arr, dep] : c.in) {
            Stop s;
            s.segment_id = "g";
            // Each stop gets a station of its own, s0, s1 and so on, so no two of them can merge
            // and the cases show dropping and blanking alone.
            s.station_id = QStringLiteral("s%1").arg(i++);
            s.arrival_time = arr;
            s.departure_time = dep;
            m.stops.append(s);
        }
        r.outbound_trains.insert({"t", m});
        // A master train that no diagram lists is not written, so without this entry there would
        // be no stops to look at.
        DiagramTrain d;
        d.train_id = "t";
        r.trains_by_diagram["d"].outbound_trains.insert({"t", d});
        r.trains_by_diagram["d"].outbound_trains_order.append("t");
        p.routes.insert({"r", r});
        p.routes_order.append("r");
        const Json stops = p.to_dict()["entities"]["routes"][0]["outbound_trains"]["t"]["stops"];
        // Has to stop the test on a mismatch, because the loop below indexes stops by the expected
        // count.
        ASSERT_EQ(stops.size(), size_t(c.out.size())) << c.name;
        for (qsizetype k = 0; k < c.out.size(); ++k) {
            const auto& [arr, dep] = c.out[k];
            EXPECT_EQ(stops[k]["arrival_time"], arr ? Json(arr) : Json()) << c.name;
            EXPECT_EQ(stops[k]["departure_time"], dep ? Json(dep) : Json()) << c.name;
        }
    }
}

TEST_F(ProjectFileTest, MergeNeedsTheSameStationAndSegment) {
    TramolaProject p = load_project(fixture("core_rules.tramola"));
    Route& r = p.routes["r"];
    MasterTrain& m = r.outbound_trains["t1"];
    // Arrival-only at s2 on g1 followed by departure-only at s2 on another segment.
    m.stops[3].segment_id = "g2";
    const Json stops = p.to_dict()["entities"]["routes"][0]["outbound_trains"]["t1"]["stops"];
    // Five stops go in and four come out. The changed stop moves from index 3 to 2 but stays apart
    // from the arrival before it, whose departure is still null.
    ASSERT_EQ(stops.size(), 4u);
    EXPECT_EQ(stops[1]["departure_time"], nullptr);
    EXPECT_EQ(stops[2]["segment_id"], "g2");
}

TEST_F(ProjectFileTest, CompressedFormAndExtensions) {
    TramolaProject p = load_project(fixture("core_rules.tramola"));
    // The ending alone picks the form, in either case of letters. Any other name, even one without
    // an ending, gets the indented text.
    for (const char* name : {"plan.trmd", "PLAN.TRMD", "plan.json", "plan"}) {
        const QString file = path(name);
        p.save_project(file);
        const QByteArray bytes = read_all(file);
        const bool compressed = QString::fromLatin1(name).toLower().endsWith(".trmd");
        if (compressed) {
            ASSERT_GE(bytes.size(), 10);
            EXPECT_EQ(quint8(bytes[0]), 0x1f);
            EXPECT_EQ(quint8(bytes[1]), 0x8b);
            EXPECT_EQ(quint8(bytes[3]), 0x08) << "original name present";
            EXPECT_EQ(quint8(bytes[8]), 2) << "extra flags: best compression";
            EXPECT_EQ(quint8(bytes[9]), 255) << "operating system unknown";
            // With only the name flag set, the name follows directly after the ten fixed header
            // bytes and ends with a zero byte, hence the extra one in both lengths. It is written
            // in the case it was given.
            EXPECT_EQ(bytes.mid(10, qsizetype(strlen(name)) + 1),
                      QByteArray(name, qsizetype(strlen(name)) + 1));
            const QByteArray text = gunzip(bytes);
            EXPECT_FALSE(text.contains('\n'));
            EXPECT_FALSE(text.contains(": "));
            EXPECT_EQ(Json::parse(text.toStdString()), p.to_dict());
        } else {
            // Six bytes are the brace, the line end and an indent of four spaces. read_text makes
            // that hold on Windows too.
            EXPECT_EQ(read_text(file).left(6), QByteArray("{\n    "));
        }
        // Reading has to accept each name and form that saving produced.
        EXPECT_EQ(load_project(file).to_dict(), p.to_dict()) << name;
    }
    // A name that ISO-8859-1 cannot hold is left out of the header.
    p.save_project(path("計画.trmd"));
    // The flags byte is 0 when no name follows.
    EXPECT_EQ(quint8(read_all(path("計画.trmd"))[3]), 0x00);
}

TEST(SchemaVersion, Comparison) {
    const QString current = "2026.09.001";
    // Parts are compared as numbers from the left, so 2026.9.1 equals the current version. If one
    // version is the start of the other, the longer is newer: 2026.9.1.0 is newer although its
    // extra part is 0, and 2026.09 is older. A leading space and a plus sign are accepted, while a
    // version with an empty or non-numeric part never counts as newer.
    const QList<std::pair<const char*, bool>> cases = {
        {"2026.09.002", true},
        {"2026.10", true},
        {"2026.9.1.0", true},
        {"2027", true},
        {" +2026.09.002", true},
        {"2026.9.1", false},
        {"2026.09", false},
        {"2026.08.999", false},
        {"", false},
        {"2026.x.1", false},
        {"2026..1", false},
        {"-1.0", false},
        // Parts of any size compare as the integers they are.
        {"2026.09.001.99999999999999999999", true},
        {"99999999999999999999", true},
        {"-99999999999999999999", false},
        {"2026.09.0000000000000000000000000001", false},
        {"0000000000000000000002027", true},
        {"2026.09.-0", false},
    };
    for (const auto& [v, newer] : cases)
        EXPECT_EQ(is_newer_schema_version(QString::fromLatin1(v), current), newer) << v;
    // Signs, zeros and length against a current version with big and negative parts.
    const QList<std::tuple<const char*, const char*, bool>> pairs = {
        {"100000000000000000000", "99999999999999999999", true},
        {"99999999999999999998", "99999999999999999999", false},
        {"-99999999999999999998", "-99999999999999999999", true},
        {"-100000000000000000000", "-99999999999999999999", false},
        {"0", "-0", false},
        {"-0", "0", false},
        {"1.-5", "1.-6", true},
        {"1.5", "1.-6", true},
    };
    for (const auto& [file, cur, newer] : pairs)
        EXPECT_EQ(is_newer_schema_version(QString::fromLatin1(file), QString::fromLatin1(cur)),
                  newer)
            << file << " vs " << cur;
}

TEST_F(ProjectFileTest, NewerSchemaIsRefusedOlderLoads) {
    // A version that cannot be read, such as "abc", does not stop the load, and its text is kept
    // as it stands.
    const QList<std::pair<const char*, bool>> cases = {{"2026.09.002", true},
                                                       {"2026.09.001.0", true},
                                                       {"2026.09.001.99999999999999999999", true},
                                                       {"99999999999999999999", true},
                                                       {"2026.9.1", false},
                                                       {"abc", false}};
    for (const auto& [v, refused] : cases) {
        write_all(path("v.tramola"),
                  QByteArray("{\"metadata\": {\"project_schema_version\": \"") + v + "\"}}");
        if (refused) {
            EXPECT_THROW(load_project(path("v.tramola")), SchemaVersionError) << v;
        } else {
            TramolaProject p = load_project(path("v.tramola"));
            EXPECT_EQ(p.metadata.project_schema_version, QString::fromLatin1(v));
        }
    }
    // A number is turned into text first: 2027.5 is newer; 2026.0 is older and then fails
    // as a member of the wrong type.
    write_all(path("n.tramola"), "{\"metadata\": {\"project_schema_version\": 2027.5}}");
    // This member has the wrong type as well, so the version must be checked before the members
    // are read. Otherwise a newer file would be reported as a broken one.
    EXPECT_THROW(load_project(path("n.tramola")), SchemaVersionError);
    write_all(path("n.tramola"), "{\"metadata\": {\"project_schema_version\": 2026.0}}");
    EXPECT_THROW(load_project(path("n.tramola")), ProjectLoadError);
    EXPECT_STREQ(SchemaVersionError().what(), "Incompatible project schema version");
}

TEST_F(ProjectFileTest, BadFilesFailNamingThePlace) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::string message; // part of the description
    };
    const QByteArray deep = QByteArray(400, '[') + QByteArray(400, ']');
    QByteArray gz;
    {
        TramolaProject p;
        p.save_project(path("ok.trmd"));
        gz = read_all(path("ok.trmd"));
    }
    // The truncated case keeps all but the last six bytes, and the first missing one, counted from
    // 1, is at size - 5.
    const std::string end_of_gz = std::to_string(gz.size() - 5) + " バイト目";
    QByteArray bad_length = gz;
    // The last four bytes of a gzip file hold the length of the unpacked data. The checksum before
    // them stays right, so the length is what fails.
    bad_length.replace(bad_length.size() - 4, 4, "\xff\xff\xff\xff");
    // Lines, columns and bytes count from 1, and columns count characters: in the UTF-8 case the
    // three bytes of 日 take up column 34 and the bad byte is at 35. A number is reported at its
    // first character. Faults of syntax give a line and column, faults of shape give the path of
    // the member, and faults in a compressed file mostly give a byte position.
    const QList<Case> cases = {
        {"bom.tramola", QByteArray("\xEF\xBB\xBF{}"),
         "1 行目 1 列目: ファイルの先頭に UTF-8 のバイト順マークがあります"},
        {"utf8.tramola", QByteArray("{\n  \"metadata\": {\"railroad_name\": \"日\xff\"}}"),
         "2 行目 35 列目: ファイルが正しい UTF-8 のテキストではありません"},
        {"deep.tramola", "{\"metadata\":\n{\"x\": " + deep + "}}",
         "2 行目 261 列目: JSON の入れ子が深すぎます（上限 256 段）"},
        {"big.tramola", "{\"metadata\": {\"x\": 123456789012345678901234567890}}",
         "1 行目 20 列目: 数値が大きすぎて読み取れません"},
        {"huge.tramola", "{\"metadata\": {\"x\": [1, -1e400]}}",
         "1 行目 24 列目: 数値が大きすぎて読み取れません"},
        {"surrogate.tramola", "{\"metadata\": {\"x\": \"a\\ud800b\"}}",
         "1 行目 22 列目: JSON の誤り: \\u エスケープがサロゲートペアの片方だけです"},
        {"syntax.tramola",
         "{\"metadata\": ", "1 行目 14 列目: JSON の誤り: 文書の途中でテキストが終わっています"},
        {"colon.tramola", "{\n    \"metadata\": {},\n    \"entities\" {}\n}",
         "3 行目 16 列目: JSON の誤り: メンバー名の後に ':' がありません"},
        {"after.tramola", "{}\n}",
         "2 行目 1 列目: JSON の誤り: 文書の終わりの後に余分なテキストがあります"},
        {"toplevel.tramola", "[]", "（最上位）: オブジェクトではありません"},
        {"entities.tramola", "{\"entities\": []}", "entities: オブジェクトではありません"},
        {"segments.tramola",
         "{\"entities\": {\"routes\": [{\"route_id\": \"a\"}, {\"route_id\": \"b\"}, "
         "{\"route_id\": \"c\", \"line_segments\": {}}]}}",
         "entities.routes[2].line_segments: 配列ではありません"},
        {"record.tramola", "{\"entities\": {\"lines\": [{\"line_id\": \"a\"}, 5]}}",
         "entities.lines[1]: オブジェクトではありません"},
        {"keyed.tramola", "{\"entities\": {\"stations\": {\"s\": []}}}",
         "entities.stations.s: オブジェクトではありません"},
        {"lines.tramola", "{\"entities\": {\"lines\": {}}}", "entities.lines: 配列ではありません"},
        {"tracks.tramola", "{\"entities\": {\"stations\": {\"s\": {\"tracks\": {}}}}}",
         "entities.stations.s.tracks: 配列ではありません"},
        {"masters.tramola",
         "{\"entities\": {\"routes\": [{\"route_id\": \"r\", \"outbound_trains\": []}]}}",
         "entities.routes[0].outbound_trains: オブジェクトではありません"},
        {"type.tramola", "{\"entities\": {\"stations\": {\"s\": {\"is_major_station\": \"yes\"}}}}",
         "entities.stations.s.is_major_station: true か false ではありません"},
        {"range.tramola",
         "{\"entities\": {\"lines\": [{\"line_id\": \"a\", \"station_list\": "
         "[{\"absolute_standard_running_time\": 99999999999}]}]}}",
         "entities.lines[0].station_list[0].absolute_standard_running_time: "
         "整数が範囲を超えています"},
        {"plain.trmd", "{}", "1 バイト目: gzip 形式のファイルではありません"},
        {"truncated.trmd", gz.left(gz.size() - 6),
         end_of_gz + ": 圧縮ファイルが途中で切れています"},
        {"length.trmd", bad_length, "圧縮ファイルが壊れています（incorrect length check）"},
        {"trailing.trmd", gz + "junk",
         std::to_string(gz.size() + 1) +
             " バイト目: 圧縮ストリームの終わりの後に余分なデータがあります（4 バイト）"},
    };
    for (const Case& c : cases) {
        write_all(path(c.name), c.bytes);
        try {
            load_project(path(c.name));
            // Records the failure and lets the remaining cases run, which FAIL would not.
            ADD_FAILURE() << c.name << " loaded";
        } catch (const SchemaVersionError&) {
            // These files must fail for their content. A version error would mean that the check
            // of the version had hidden the real fault, so it gets a handler of its own ahead of
            // the general one.
            ADD_FAILURE() << c.name << " reported a schema version";
        } catch (const ProjectError& e) {
            // The expected text is only a part of the message, so other words may stand around it.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
    // Two complete gzip members are one stream.
    const QByteArray text = gunzip(gz);
    // The text is split after ten bytes, so neither member holds valid JSON alone. The reader must
    // go on after the end of the first member, yet still refuse the plain "junk" of the trailing
    // case.
    write_all(path("two.trmd"), gzip(text.left(10)) + gzip(text.mid(10)));
    EXPECT_NO_THROW(load_project(path("two.trmd")));
}

TEST_F(ProjectFileTest, MissingFile) {
    const QString missing = path("nope.tramola");
    try {
        load_project(missing);
        FAIL();
    } catch (const ProjectFileNotFoundError& e) {
        // A missing file has an exception type of its own, and its message repeats the path as it
        // was passed in.
        EXPECT_EQ(e.message(), "Project file not found: " + missing);
    }
}

TEST_F(ProjectFileTest, FailedSaveKeepsTheOldFile) {
    TramolaProject p;
    p.save_project(path("keep.tramola"));
    const QByteArray before = read_all(path("keep.tramola"));
    // An order entry without a record makes the project impossible to write, so the save fails for
    // a reason other than the disk.
    p.lines_order.append("missing");
    try {
        p.save_project(path("keep.tramola"));
        ADD_FAILURE() << "saved";
    } catch (const ProjectSaveError& e) {
        EXPECT_EQ(e.message(), "lines の並び順に存在しないレコードがあります: missing");
    }
    // The failure must leave the earlier file byte for byte as it was, neither emptied nor half
    // written.
    EXPECT_EQ(read_all(path("keep.tramola")), before);
    QDir(dir.path()).mkdir("folder.tramola");
    // Makes the project valid again, so the error below can come only from the target being a
    // directory.
    p.lines_order.clear();
    EXPECT_THROW(p.save_project(path("folder.tramola")), ProjectSaveError);
}

TEST(RandomId, LengthAndAlphabet) {
    // A length of 0 is allowed and gives an empty identifier.
    for (int len : {12, 16, 0}) {
        const QString id = generate_random_id(len);
        EXPECT_EQ(id.size(), len);
        for (QChar c : id)
            EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128) << id.toStdString();
    }
    EXPECT_EQ(generate_random_id().size(), 16);
    EXPECT_NE(generate_random_id(), generate_random_id());
}

TEST(RandomId, UnusedIdentifiersAvoidTheUsedOnes) {
    int calls = 0;
    // The function answers whether an identifier is used. It says yes twice and no on the third
    // call, so exactly three identifiers are tried and the third is returned.
    const QString id =
        unused_random_id(TRAIN_ID_LENGTH, [&calls](const QString&) { return ++calls < 3; });
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(id.size(), 16);

    OrderedMap<int> taken;
    // This form takes the map itself and looks among its keys.
    const QString key = unused_random_id(OPERATION_GROUP_ID_LENGTH, taken);
    EXPECT_EQ(key.size(), 12);
    EXPECT_FALSE(taken.contains(key));
}

// Both layouts and the escaping must match what nlohmann writes for the same value.
TEST_F(ProjectFileTest, TextMatchesTheReferenceLayout) {
    TramolaProject p = load_project(fixture("core_rules.tramola"));
    // Holds the characters with short escapes, control characters at both ends of their range,
    // DEL, text of three bytes per character and one character outside the basic plane, which
    // QString stores as a surrogate pair.
    const QString odd = QString::fromUtf8("q\"b\\\b\f\n\r\t\x01\x1f\x7f日本🚃");
    p.metadata.railroad_name = odd;
    p.lines["A"].line_name = odd;
    // Members in extra are JSON values and are escaped on the same terms as the known ones.
    p.lines["A"].extra["odd"] = odd.toStdString();
    p.lines["A"].extra["n"] = -42;
    p.save_project(path("odd.tramola"));
    p.save_project(path("odd.trmd"));
    const Json dict = p.to_dict();
    // The indented form must equal dump(4) and the compressed one dump() without arguments, down
    // to the last byte.
    EXPECT_EQ(read_text(path("odd.tramola")).toStdString(), dict.dump(4));
    EXPECT_EQ(gunzip(read_all(path("odd.trmd"))).toStdString(), dict.dump());
    EXPECT_EQ(load_project(path("odd.tramola")).metadata.railroad_name, odd);
}

#ifdef Q_OS_LINUX
namespace {
// A project whose file is about `bytes` long.
TramolaProject project_of_size(qsizetype bytes) {
    TramolaProject p;
    // Each x takes one byte in UTF-8. The other members add a little, so the file is slightly
    // longer than asked for.
    p.metadata.description = QString(bytes, QLatin1Char('x'));
    return p;
}
} // namespace

// A disk that fills part-way through the file: the write stops short and the next one
// fails; the user must learn why and keep the old file.
TEST_F(ProjectFileTest, ShortWriteReportsTheSystemsReason) {
    const QString target = path("plan.tramola");
    project_of_size(100).save_project(target);
    const QByteArray before = read_all(target);

    // The file-size limit cuts the write at 64 KiB, as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
    // restored without special rights.
    small.rlim_cur = 65536;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string why;
    try {
        // 200000 bytes are well past the limit of 65536, so the write is cut in the middle of the
        // text.
        project_of_size(200000).save_project(target);
    } catch (const ProjectSaveError& e) {
        why = e.what();
    }
    // The limit holds for the whole process, so it is put back before anything is checked. Later
    // tests and the test output would otherwise be cut as well.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(why, "ファイルが大きすぎます");
    EXPECT_EQ(read_all(target), before);

    // A real full disk, where a small file system can be mounted (as root).
    const QString disk = path("disk");
    QDir().mkpath(disk);
    const QByteArray mount_point = QFile::encodeName(disk);
    // Without the rights to mount, the test ends here as skipped, after the checks of the size
    // limit have already run.
    if (::mount("tmpfs", mount_point.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small file system to fill";
    why.clear();
    try {
        project_of_size(300000).save_project(disk + "/plan.tramola");
    } catch (const ProjectSaveError& e) {
        why = e.what();
    }
    // A failed first save must not leave a partial file behind. This has to be checked before the
    // unmount, after which the path leads to the empty folder underneath.
    EXPECT_FALSE(QFile::exists(disk + "/plan.tramola"));
    ::umount(mount_point.constData());
    EXPECT_EQ(why, "ディスクの空き容量がありません");
}
#endif

// Records are written with the members they were read with, in the file's order; members
// gained since follow in the record's own order; records made here have every member.
TEST(ProjectWriting, MembersKeepTheOrderTheyWereReadIn) {
    TramolaProject p = project_from_json_text(R"({"metadata": {"note": 1, "railroad_name": "R"},
        "entities": {"stations": {
            "a": {"tracks": [{"track_name": "1番線", "track_id": "1"}], "x": [],
                  "station_name": "A", "station_id": "a"},
            "b": {"station_name": "B", "show_track_name": false}},
        "routes": [{"route_id": "r", "outbound_trains": {"t": {"stops": [
            {"station_id": "b", "segment_id": "g", "departure_time": "10:00:00"},
            {"station_id": "a", "segment_id": "g", "arrival_time": "10:05:00"}]}},
            "trains_by_diagram": {"d": {"outbound_trains": [{"train_id": "t"}]}}}]}})");
    Station& b = p.stations["b"];
    b.is_major_station = true;
    // Tracks are kept as a map and an order list, so a new one goes into both.
    b.tracks.insert_or_assign("2", Track{"2", "2番線", "2", {}});
    b.tracks_order.append("2");
    Station c;
    c.station_id = "c";
    p.stations.insert_or_assign("c", c);

    const Json dict = p.to_dict();
    // The unknown "note" keeps its place in front. The members the file did not have follow with
    // their defaults, and the schema version is filled in.
    EXPECT_EQ(dict["metadata"].dump(),
              R"({"note":1,"railroad_name":"R","description":"","license_text":"",)"
              R"("project_schema_version":"2026.09.001"})");
    // Station a comes back exactly as read, its track still without a short name. Station b gains
    // only the two members that were changed here, after those it was read with. Station c was
    // made in memory and so has every member, defaults included.
    EXPECT_EQ(dict["entities"]["stations"].dump(),
              R"({"a":{"tracks":[{"track_name":"1番線","track_id":"1"}],"x":[],)"
              R"("station_name":"A","station_id":"a"},)"
              R"("b":{"station_name":"B","show_track_name":false,"is_major_station":true,)"
              R"("tracks":[{"track_id":"2","track_name":"2番線","track_short_name":"2"}]},)"
              R"("c":{"station_id":"c","station_name":"","station_name_kana":"",)"
              R"("station_initial":null,"is_major_station":false,"is_signal_station":false,)"
              R"("show_arrival_time":false,"show_track_name":false,"tracks":[]}})");
    // The route gains its empty inbound trains at load; the stops keep their members.
    const Json& route = dict["entities"]["routes"][0];
    // The last stop gains a null departure_time, while the first goes on without the arrival_time
    // it never had.
    EXPECT_EQ(route.dump(),
              R"({"route_id":"r","outbound_trains":{"t":{"stops":[)"
              R"({"station_id":"b","segment_id":"g","departure_time":"10:00:00"},)"
              R"({"station_id":"a","segment_id":"g","arrival_time":"10:05:00",)"
              R"("departure_time":null}]}},"trains_by_diagram":{"d":{"outbound_trains":[)"
              R"({"train_id":"t"}]}},"inbound_trains":{}})");
}

// A lone surrogate (half of a pair, pasted into a name) is written as U+FFFD in keys and values
// alike; a whole pair as its character.
TEST_F(ProjectFileTest, LoneSurrogatesAreWrittenAsTheReplacementCharacter) {
    struct Case {
        const char16_t* text;
        const char* utf8;
    };
    // A high surrogate counts as half of a pair only if a low one follows directly. In the last
    // case the first D83D is followed by another high one and is replaced, while the second joins
    // DE00. A pair in the wrong order gives two replacements, one for each half.
    const Case cases[] = {
        {u"a\xD800z", "a\xEF\xBF\xBDz"},
        {u"a\xDC00z", "a\xEF\xBF\xBDz"},
        {u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {u"z\xD800", "z\xEF\xBF\xBD"},
        {u"\xD83D\xDE00!", "\xF0\x9F\x98\x80!"},
        {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        TramolaProject p;
        Station s;
        s.station_id = text;
        s.station_name = text;
        p.stations.insert({text, s});
        p.save_project(path("s.tramola"));
        const QByteArray bytes = read_text(path("s.tramola"));
        const QByteArray utf8(c.utf8);
        // The colon and brace after the text show that it was found as the key of the station and
        // not as a value.
        EXPECT_TRUE(bytes.contains("\"" + utf8 + "\": {")) << c.utf8;
        EXPECT_TRUE(bytes.contains("\"station_name\": \"" + utf8 + "\"")) << c.utf8;
        const TramolaProject back = load_project(path("s.tramola"));
        ASSERT_EQ(back.stations.size(), 1u);
        // What loads back is the replaced text, so a lone surrogate does not survive a save,
        // whereas a whole pair does.
        EXPECT_EQ(back.stations.begin()->second.station_name, QString::fromUtf8(utf8));
    }
}

// U+FEFF at the start of a text is part of the text: reading keeps it, however many there are.
TEST(ProjectReading, TextsKeepALeadingByteOrderMark) {
    for (const char16_t* name : {u"\xFEFF"
                                 u"一",
                                 u"\xFEFF\xFEFF", u"\xFEFF", u"一\xFEFF"}) {
        const QString text = QString::fromUtf16(name);
        TramolaProject p;
        Station s;
        s.station_id = text;
        s.station_name = text;
        p.stations.insert({text, s});
        // The marks stand inside JSON strings here. At the very start of a file the same character
        // is refused, as the bom.tramola case shows.
        const std::string file = p.to_dict().dump();
        const TramolaProject back = project_from_json_text(file);
        ASSERT_EQ(back.stations.size(), 1u);
        // The identifier is read from a member name and the station name from a value, so both
        // ways of reading a text are covered.
        EXPECT_EQ(back.stations.begin()->first, text) << file;
        EXPECT_EQ(back.stations.begin()->second.station_name, text) << file;
    }
}
