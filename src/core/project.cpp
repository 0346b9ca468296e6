/*
 * Loads and saves projects, finds their records by identifier, compares schema versions and makes
 * random identifiers. load_project reads the file, unpacks it if compressed and hands padded JSON
 * text to project_from_buffer, where project_from_json_text joins the same path. There the text is
 * parsed, its version checked, the records built and derived data filled in, in that order. Saving
 * turns the project into text or gzip data and passes it to write_file_replacing. The lookups
 * return pointers into the project's own maps, null when the record is missing.
 */
#include "project.h"

#include "core/file_errors.h"
#include "core/io/project_io.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <simdjson.h>

#include <algorithm>
#include <cstring>

namespace tramola {

// ---- record helpers ------------------------------------------------------------------------

void MasterTrain::build_stop_map() {
    // Maps each stop_idx to its first position, as the plain scan in stop_by_idx would find it:
    // stops with stop_idx 3, 5, 3 give 3 to 0 and 5 to 1. Stops without an index are left out.
    QHash<int, qsizetype> map;
    map.reserve(stops.size());
    for (qsizetype i = 0; i < stops.size(); ++i)
        if (stops[i].stop_idx && !map.contains(*stops[i].stop_idx))
            map.insert(*stops[i].stop_idx, i);
    _stop_map = std::move(map);
}

// Call this after inserting, removing or renumbering stops, since the map stores positions.
// Without a map there is nothing to renew, as stop_by_idx then scans the list.
void MasterTrain::refresh_stop_map() {
    if (_stop_map)
        build_stop_map();
}

Stop* MasterTrain::stop_by_idx(int stop_idx) {
    // Casting const away is sound here because this overload runs on a non-const train.
    return const_cast<Stop*>(std::as_const(*this).stop_by_idx(stop_idx));
}

const Stop* MasterTrain::stop_by_idx(int stop_idx) const {
    if (_stop_map) {
        auto it = _stop_map->constFind(stop_idx);
        // The map can lag behind the list. A position past the end, or one whose stop now has
        // another index, gives null rather than the wrong stop.
        if (it == _stop_map->constEnd() || *it >= stops.size())
            return nullptr;
        const Stop& s = stops[*it];
        return s.stop_idx == stop_idx ? &s : nullptr;
    }
    for (const Stop& s : stops)
        if (s.stop_idx == stop_idx)
            return &s;
    return nullptr;
}

OptString& CalendarPeriod::weekday(int day) {
    return const_cast<OptString&>(std::as_const(*this).weekday(day));
}

const OptString& CalendarPeriod::weekday(int day) const {
    // Days run from 0 for Sunday to 6 for Saturday; a value outside that range also lands on
    // Saturday through the default case.
    switch (day) {
    case 0:
        return sunday;
    case 1:
        return monday;
    case 2:
        return tuesday;
    case 3:
        return wednesday;
    case 4:
        return thursday;
    case 5:
        return friday;
    default:
        return saturday;
    }
}

namespace {
template <class T> T* find_in(OrderedMap<T>& map, const QString& id) {
    auto it = map.find(id);
    // Writable access needs it.value(), since `it->second` is const in this map type even when the
    // map is not.
    return it == map.end() ? nullptr : &it.value();
}
template <class T> const T* find_in(const OrderedMap<T>& map, const QString& id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}
} // namespace

namespace {
// R is deduced as Route or const Route, so one body serves both overloads of the public method and
// the returned pointer is const exactly when the route is.
template <class R> auto* master_in(R& route, const QString& direction, const QString& train_id) {
    auto& masters = route.master_trains(direction);
    auto it = masters.find(train_id);
    return it == masters.end() ? nullptr : &it.value();
}
template <class R> auto* container_in(R& route, const QString& diagram_id) {
    auto it = route.trains_by_diagram.find(diagram_id);
    return it == route.trains_by_diagram.end() ? nullptr : &it.value();
}
template <class R>
auto* diagram_train_in(R& route, const QString& diagram_id, const QString& direction,
                       const QString& train_id) {
    auto* rdt = container_in(route, diagram_id);
    // decltype names the pointer type, const or not, without running the expression, so a null rdt
    // is not dereferenced here.
    decltype(&rdt->trains(direction).begin().value()) found = nullptr;
    if (rdt) {
        auto& records = rdt->trains(direction);
        auto it = records.find(train_id);
        if (it != records.end())
            found = &it.value();
    }
    return found;
}
} // namespace

MasterTrain* Route::master_train(const QString& direction, const QString& train_id) {
    return master_in(*this, direction, train_id);
}
const MasterTrain* Route::master_train(const QString& direction, const QString& train_id) const {
    return master_in(*this, direction, train_id);
}
RouteDiagramTrains* Route::container(const QString& diagram_id) {
    return container_in(*this, diagram_id);
}
const RouteDiagramTrains* Route::container(const QString& diagram_id) const {
    return container_in(*this, diagram_id);
}
DiagramTrain* Route::diagram_train(const QString& diagram_id, const QString& direction,
                                   const QString& train_id) {
    return diagram_train_in(*this, diagram_id, direction, train_id);
}
const DiagramTrain* Route::diagram_train(const QString& diagram_id, const QString& direction,
                                         const QString& train_id) const {
    return diagram_train_in(*this, diagram_id, direction, train_id);
}
RouteDiagramTrains& Route::container_made(const QString& diagram_id) {
    auto it = trains_by_diagram.find(diagram_id);
    // A missing container is inserted empty. That can move the other containers of the route, so
    // references to them taken earlier must not be used afterwards.
    if (it == trains_by_diagram.end())
        it = trains_by_diagram.insert({diagram_id, RouteDiagramTrains{}}).first;
    return it.value();
}

Route* TramolaProject::route(const QString& id) {
    return find_in(routes, id);
}
const Route* TramolaProject::route(const QString& id) const {
    return find_in(routes, id);
}
Diagram* TramolaProject::diagram(const QString& id) {
    return find_in(diagrams, id);
}
const Diagram* TramolaProject::diagram(const QString& id) const {
    return find_in(diagrams, id);
}
Line* TramolaProject::line(const QString& id) {
    return find_in(lines, id);
}
const Line* TramolaProject::line(const QString& id) const {
    return find_in(lines, id);
}
Station* TramolaProject::station(const QString& id) {
    return find_in(stations, id);
}
const Station* TramolaProject::station(const QString& id) const {
    return find_in(stations, id);
}
TrainType* TramolaProject::train_type(const QString& id) {
    return find_in(train_types, id);
}
const TrainType* TramolaProject::train_type(const QString& id) const {
    return find_in(train_types, id);
}

QString SchemaVersionError::box_title() {
    return QStringLiteral("エラー");
}

QString SchemaVersionError::box_text() {
    return QStringLiteral(
        "このプロジェクトファイルは現在ご利用の本アプリケーションより新しいバージョンで"
        "作成されたものです。\n"
        "このファイルを編集するには本アプリケーションを新しいバージョンに更新して"
        "ください。");
}

// ---- loading -------------------------------------------------------------------------------

namespace {

bool is_compressed_path(const QString& path) {
    return path.toLower().endsWith(QLatin1String(".trmd"));
}

// What the loader does once the plain JSON text is in memory (with SIMDJSON_PADDING spare
// bytes after `length`).
TramolaProject project_from_buffer(const char* data, size_t length) {
    if (length >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
        throw ProjectLoadError("1 行目 1 列目: ファイルの先頭に UTF-8 のバイト順マークがあります");
    // The parser owns the parsed document, so `root` is valid just while it lives;
    // project_from_dom has to finish before this function returns.
    simdjson::dom::parser parser;
    if (parser.allocate(length, MAX_JSON_DEPTH) != simdjson::SUCCESS)
        throw ProjectLoadError("ファイルを読み込むためのメモリが足りません");
    simdjson::dom::element root;
    // `false` tells simdjson not to copy the text into a padded buffer of its own, which is why
    // callers must supply the spare bytes.
    const auto error = parser.parse(data, length, false).get(root);
    if (error) {
        const std::string_view text(data, length);
        // The parser's error code has no position, so the text is searched again for a fault that
        // can be shown with its place. The codes below serve when that search finds none.
        if (const auto fault = find_json_fault(text, MAX_JSON_DEPTH))
            throw ProjectLoadError(describe_place(text, fault->offset) + ": " + fault->what);
        if (error == simdjson::DEPTH_ERROR)
            throw ProjectLoadError("JSON の入れ子が深すぎます");
        if (error == simdjson::UTF8_ERROR)
            throw ProjectLoadError("ファイルが正しい UTF-8 のテキストではありません");
        if (error == simdjson::NUMBER_ERROR || error == simdjson::NUMBER_OUT_OF_RANGE)
            throw ProjectLoadError("ファイルに読み取れない数値があります");
        throw ProjectLoadError(std::string("ファイルが正しい JSON ではありません（") +
                               simdjson::error_message(error) + "）");
    }
    const QString version = schema_version_of(root);
    // Checked before the records are built, so that a file from a newer schema is reported as such
    // and not as a conversion problem.
    if (is_newer_schema_version(version, QString::fromLatin1(PROJECT_SCHEMA_VERSION)))
        throw SchemaVersionError();
    TramolaProject p = project_from_dom(root);

    // _diagram_ids, in diagrams_order, of the masters that each diagram holds.
    for (const QString& route_id : p.routes_order) {
        Route& r = p.routes[route_id];
        for (auto* masters : {&r.inbound_trains, &r.outbound_trains})
            for (auto it = masters->begin(); it != masters->end(); ++it)
                it.value()._diagram_ids.clear();
        // Diagrams form the outer loop so that the identifiers are appended in diagrams_order,
        // whatever the order of the route's own containers. Trains without a master are passed
        // over.
        for (const QString& diagram_id : p.diagrams_order) {
            auto entry = r.trains_by_diagram.find(diagram_id);
            if (entry == r.trains_by_diagram.end())
                continue;
            for (const char* dir : {DIRECTION_INBOUND, DIRECTION_OUTBOUND}) {
                const QString direction = QString::fromLatin1(dir);
                auto& masters = r.master_trains(direction);
                for (const auto& [train_id, t] : entry->second.trains(direction)) {
                    auto m = masters.find(train_id);
                    if (m != masters.end() && !m->second._diagram_ids.contains(diagram_id))
                        m.value()._diagram_ids.append(diagram_id);
                }
            }
        }
    }

    // A last stop keeps its time in departure_time unless its station shows arrivals.
    for (auto rit = p.routes.begin(); rit != p.routes.end(); ++rit) {
        for (auto* masters : {&rit.value().inbound_trains, &rit.value().outbound_trains}) {
            for (auto it = masters->begin(); it != masters->end(); ++it) {
                QList<Stop>& stops = it.value().stops;
                if (stops.isEmpty())
                    continue;
                Stop& last = stops.last();
                if (last.departure_time)
                    continue;
                const Station* st = p.station(last.station_id);
                // A missing station counts as one that shows no arrivals. The time is copied, not
                // moved: a last stop with arrival 09:30 and no departure ends up with 09:30 in
                // both.
                if (!(st && st->show_arrival_time))
                    last.departure_time = last.arrival_time;
            }
        }
    }
    return p;
}

} // namespace

TramolaProject project_from_json_text(std::string_view text) {
    // The view may have no spare bytes after it, so the text is copied and padded; the length
    // passed on is still that of the text alone.
    std::string padded(text);
    padded.append(simdjson::SIMDJSON_PADDING, '\0');
    return project_from_buffer(padded.data(), text.size());
}

TramolaProject load_project(const QString& filepath) {
    QFileInfo info(filepath);
    if (filepath.isEmpty() || !info.exists())
        throw ProjectFileNotFoundError("Project file not found: " + filepath.toStdString());
    QFile file(filepath);
    if (!file.open(QIODevice::ReadOnly))
        throw ProjectLoadError(file_error_reason(file).toStdString());
    const qint64 size = file.size();
    std::string raw;
    raw.resize(size_t(size) + simdjson::SIMDJSON_PADDING);
    qint64 got = 0;
    // A read may deliver less than asked for, so it repeats until `size` bytes are in. Getting
    // nothing before that, by error or early end, fails the load.
    while (got < size) {
        const qint64 n = file.read(raw.data() + got, size - got);
        if (n <= 0)
            throw ProjectLoadError(file_error_reason(file).toStdString());
        got += n;
    }
    if (is_compressed_path(filepath)) {
        const std::string text =
            gzip_decompress(std::string_view(raw.data(), size_t(size)), simdjson::SIMDJSON_PADDING);
        // The unpacked string includes the requested padding, which must be taken off the length
        // or the parser would read it as part of the JSON.
        return project_from_buffer(text.data(), text.size() - simdjson::SIMDJSON_PADDING);
    }
    return project_from_buffer(raw.data(), size_t(size));
}

// ---- saving --------------------------------------------------------------------------------

Json TramolaProject::to_dict() const {
    // Goes through the same writer as save_project, so both reflect one definition of the format.
    return Json::parse(project_to_text(*this, false));
}

void TramolaProject::save_project(const QString& filepath) const {
    if (!is_compressed_path(filepath)) {
        write_file_replacing(filepath, project_to_text(*this, true));
        return;
    }
    QString name = QFileInfo(filepath).fileName();
    if (name.endsWith(QLatin1String(".gz")))
        name.chop(3);
    // The header's name field holds ISO-8859-1 only; any other name is left out.
    const bool latin1 =
        std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 256; });
    write_file_replacing(filepath, project_to_gzip(*this, latin1 ? name.toLatin1() : QByteArray(),
                                                   quint32(QDateTime::currentSecsSinceEpoch())));
}

void save_project(const TramolaProject& project, const QString& filepath) {
    project.save_project(filepath);
}

// ---- schema versions and identifiers -------------------------------------------------------

namespace {
// A whole decimal integer of any size: its sign and its digits without leading zeros (zero
// has no sign), so that two of them compare by sign, length and digits.
struct VersionPart {
    bool negative = false;
    // A view into the version string given to version_parts, which must outlive the parts.
    QStringView digits;
};

// nullopt when a part is not a whole decimal integer (optional blanks and sign allowed).
std::optional<QList<VersionPart>> version_parts(const QString& version) {
    QList<VersionPart> parts;
    // Empty parts are kept by the split and refused below, so "1..2" and an empty version both
    // give nullopt.
    for (QStringView p : QStringView(version).split(QLatin1Char('.'))) {
        p = p.trimmed();
        VersionPart part;
        if (p.startsWith(QLatin1Char('+')) || p.startsWith(QLatin1Char('-'))) {
            part.negative = p.startsWith(QLatin1Char('-'));
            p = p.mid(1);
        }
        if (p.isEmpty())
            return std::nullopt;
        for (QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        qsizetype first = 0;
        // Stops before the last digit: "007" becomes "7" and "000" becomes "0", never an empty
        // view.
        while (first < p.size() - 1 && p[first] == QLatin1Char('0'))
            ++first;
        part.digits = p.mid(first);
        if (part.digits == QLatin1String("0"))
            part.negative = false;
        parts.append(part);
    }
    return parts;
}

// <0, 0 or >0 as a is less than, equal to or greater than b.
int compare_parts(const VersionPart& a, const VersionPart& b) {
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    int magnitude = 0;
    // Without leading zeros the longer number is the larger, so 10 beats 9 although its text sorts
    // first. Equal lengths compare digit by digit, with no overflow at any size.
    if (a.digits.size() != b.digits.size())
        magnitude = a.digits.size() < b.digits.size() ? -1 : 1;
    else
        magnitude = a.digits.compare(b.digits);
    return a.negative ? -magnitude : magnitude;
}
} // namespace

bool is_newer_schema_version(const QString& file_version, const QString& current_version) {
    const auto a = version_parts(file_version);
    const auto b = version_parts(current_version);
    // A version that cannot be read, on either side, counts as not newer, so loading goes on.
    if (!a || !b)
        return false;
    // Asks whether the current version sorts before the file's. 1.10 is newer than 1.9 because 10
    // exceeds 9, and 1.2.0 is newer than 1.2 because a longer list follows its own prefix.
    return std::lexicographical_compare(
        b->begin(), b->end(), a->begin(), a->end(),
        [](const VersionPart& x, const VersionPart& y) { return compare_parts(x, y) < 0; });
}

QString generate_random_id(int id_length) {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString id;
    id.reserve(qMax(0, id_length));
    auto* rng = QRandomGenerator::global();
    // bounded(62) yields 0 to 61, the 26 + 26 + 10 characters of the alphabet without its closing
    // null. A length of 0 or less gives an empty identifier.
    for (int i = 0; i < id_length; ++i)
        id.append(QLatin1Char(alphabet[rng->bounded(62)]));
    return id;
}

QString unused_random_id(int id_length, const std::function<bool(const QString&)>& in_use) {
    QString id;
    // Draws until in_use turns one down, so the length must leave identifiers free; a length of 0
    // has just the empty one to offer.
    do
        id = generate_random_id(id_length);
    while (in_use(id));
    return id;
}

} // namespace tramola
