// Builds a TramolaProject straight from the simdjson DOM, member by member in document order,
// so that a repeated member's last value wins and a member of the wrong type is reported
// where it stands.
#include "member_layout.h"
#include "project_io.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <exception>
#include <string>
#include <thread>
#include <vector>

namespace tramola {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

class Reader {
public:
    // ---- paths for error messages ------------------------------------------------------
    struct Seg {
        std::string_view key;
        qsizetype index = -1;
    };
    // One path segment for the life of the scope; a loop moves it along with `at`, so that
    // the path costs one push per container, not one per element.
    struct Scope {
        Reader& r;
        Scope(Reader& reader, std::string_view key) : r(reader) { r.path_.push_back({key, -1}); }
        Scope(Reader& reader, qsizetype index) : r(reader) { r.path_.push_back({{}, index}); }
        ~Scope() { r.path_.pop_back(); }
        void at(std::string_view key) { r.path_.back() = {key, -1}; }
        void at(qsizetype index) { r.path_.back().index = index; }
    };

    [[noreturn]] void fail(const char* what) const {
        std::string p;
        for (const Seg& s : path_) {
            if (s.index >= 0) {
                p += '[';
                p += std::to_string(s.index);
                p += ']';
            } else {
                if (!p.empty())
                    p += '.';
                p.append(s.key);
            }
        }
        if (p.empty())
            p = "(top level)";
        throw ProjectLoadError(p + ": " + what);
    }

    // ---- scalar readers ------------------------------------------------------------------
    QString text(element e) {
        std::string_view sv;
        if (e.get_string().get(sv))
            fail("expected a string");
        return QString::fromUtf8(sv.data(), qsizetype(sv.size()));
    }
    // Identifiers and times repeat across thousands of stops: share one string each through
    // a small direct-mapped cache (a miss only costs the conversion).
    QString interned(element e) {
        std::string_view sv;
        if (e.get_string().get(sv))
            fail("expected a string");
        return intern_key(sv);
    }
    QString intern_key(std::string_view sv) {
        const size_t n = sv.size();
        if (n > KEY_MAX)
            return QString::fromUtf8(sv.data(), qsizetype(n));
        uint64_t w[3] = {0, 0, 0};
        std::memcpy(w, sv.data(), n);
        const uint64_t h = (w[0] * 0x9E3779B97F4A7C15ULL) ^ (w[1] * 0xC2B2AE3D27D4EB4FULL) ^
                           (w[2] * 0x165667B19E3779F9ULL) ^ n;
        Slot& slot = cache_[(h >> 40) & (CACHE_SIZE - 1)];
        if (slot.text.isNull() || slot.len != n || std::memcmp(slot.key, w, sizeof w) != 0) {
            slot.len = n;
            std::memcpy(slot.key, w, sizeof w);
            slot.text = QString::fromUtf8(sv.data(), qsizetype(n));
        }
        return slot.text;
    }
    void read_text(element e, QString& out) {
        if (!e.is_null())
            out = text(e);
    }
    void read_opt_text(element e, OptString& out, bool intern = false) {
        if (e.is_null())
            out.reset();
        else
            out = intern ? interned(e) : text(e);
    }
    void read_bool(element e, bool& out) {
        if (e.is_null())
            return;
        bool v = false;
        if (e.get_bool().get(v))
            fail("expected true or false");
        out = v;
    }
    int integer(element e) {
        switch (e.type()) {
        case element_type::INT64: {
            const int64_t v = int64_t(e);
            if (v < INT32_MIN || v > INT32_MAX)
                fail("integer out of range");
            return int(v);
        }
        case element_type::UINT64:
            fail("integer out of range");
        case element_type::DOUBLE: {
            const double d = double(e);
            if (d != std::floor(d) || d < INT32_MIN || d > INT32_MAX)
                fail("expected an integer");
            return int(d);
        }
        default:
            fail("expected an integer");
        }
    }
    void read_int(element e, int& out) {
        if (!e.is_null())
            out = integer(e);
    }
    void read_opt_int(element e, OptInt& out) {
        if (e.is_null())
            out.reset();
        else
            out = integer(e);
    }
    void read_id_list(element e, QStringList& out) {
        list(e, out, [&](element v) { return interned(v); });
    }

    // Members no record models are kept as they are.
    Json any(element e, size_t depth = 0) {
        if (depth > MAX_JSON_DEPTH)
            fail("nesting too deep");
        switch (e.type()) {
        case element_type::OBJECT: {
            Json o = Json::object();
            for (auto kv : simdjson::dom::object(e))
                o[std::string(kv.key)] = any(kv.value, depth + 1);
            return o;
        }
        case element_type::ARRAY: {
            Json a = Json::array();
            for (element v : simdjson::dom::array(e))
                a.push_back(any(v, depth + 1));
            return a;
        }
        case element_type::STRING:
            return std::string(std::string_view(e));
        case element_type::INT64:
            return int64_t(e);
        case element_type::UINT64:
            return uint64_t(e);
        case element_type::DOUBLE:
            return double(e);
        case element_type::BOOL:
            return bool(e);
        case element_type::NULL_VALUE:
            return nullptr;
        }
        return nullptr;
    }

    simdjson::dom::object object(element e) {
        simdjson::dom::object o;
        if (e.get_object().get(o))
            fail("expected an object");
        return o;
    }
    simdjson::dom::array array(element e) {
        simdjson::dom::array a;
        if (e.get_array().get(a))
            fail("expected an array");
        return a;
    }

    // An array member, read element by element into `out`; null reads as an empty list.
    template <class List, class F> void list(element e, List& out, F read) {
        out.clear();
        if (e.is_null())
            return;
        const simdjson::dom::array a = array(e);
        if (const size_t n = a.size())
            out.reserve(qsizetype(n));
        Scope s(*this, qsizetype(0));
        qsizetype i = 0;
        for (element v : a) {
            s.at(i++);
            out.append(read(v));
        }
    }

    // Walks the members of a record object: `member` returns false for members it does not
    // model, which then go to `extra`. The record's layout is the order of the members it
    // keeps (a repeated name stands where it first appeared). Records read at one place
    // mostly repeat the layout of the one before, so that is tried first, one name at a time.
    template <class F> void record(element e, Json& extra, MemberLayout& layout, F member) {
        static thread_local LayoutGuess guess;
        const simdjson::dom::object o = object(e);
        const std::vector<std::string>* expected = guess.names;
        size_t matched = 0;
        bool on_guess = expected != nullptr;
        if (names_.size() <= names_depth_)
            names_.emplace_back();
        std::vector<std::string_view>& names = names_[names_depth_++];
        names.clear();
        {
            Scope s(*this, std::string_view());
            for (auto kv : o) {
                s.at(kv.key);
                dropped_ = false;
                if (!member(kv.key, kv.value))
                    extra[std::string(kv.key)] = any(kv.value);
                else if (dropped_) // a member of memory only: a file that has it loses it
                    continue;
                if (on_guess) {
                    if (matched < expected->size() && (*expected)[matched] == kv.key) {
                        ++matched;
                        continue;
                    }
                    on_guess = false;
                    names.assign(expected->begin(), expected->begin() + qsizetype(matched));
                }
                if (std::find(names.begin(), names.end(), kv.key) == names.end())
                    names.push_back(kv.key);
            }
        }
        if (on_guess && matched == expected->size()) {
            layout = guess.layout;
        } else {
            if (on_guess)
                names.assign(expected->begin(), expected->begin() + qsizetype(matched));
            layout = intern_layout(names);
            guess = {layout, &layout_names(layout)};
        }
        --names_depth_;
        dropped_ = false; // the member that holds this record is kept
    }

    // Splits an array of records into a map and an order list. Records whose identifier is
    // absent or false are dropped; a repeated identifier keeps the later record and stands
    // in the order list once per element.
    template <class T, class ReadFn, class IdFn>
    void split(element e, OrderedMap<T>& map, QStringList& order, ReadFn read, IdFn id_of) {
        map.clear();
        order.clear();
        if (e.is_null())
            return;
        const simdjson::dom::array a = array(e);
        Scope s(*this, qsizetype(0));
        qsizetype i = 0;
        for (element v : a) {
            s.at(i++);
            object(v);
            bool has_id = false;
            T rec = read(v, has_id);
            if (!has_id)
                continue;
            const QString id = id_of(rec);
            if (id.isEmpty())
                continue;
            map.insert_or_assign(id, std::move(rec));
            order.append(id);
        }
    }

    // An identifier member: false-like values (null, "", 0, false) mean "no identifier".
    bool read_identifier(element v, QString& out) {
        switch (v.type()) {
        case element_type::NULL_VALUE:
            return false;
        case element_type::BOOL:
            if (!bool(v))
                return false;
            fail("expected a string");
        case element_type::INT64:
        case element_type::UINT64:
        case element_type::DOUBLE:
            if (double(v) == 0)
                return false;
            fail("expected a string");
        default:
            out = interned(v);
            return !out.isEmpty();
        }
    }

    // ---- records --------------------------------------------------------------------------
    LineStation line_station(element e) {
        LineStation r;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "station_id")
                r.station_id = v.is_null() ? QString() : interned(v);
            else if (k == "station_number")
                read_opt_text(v, r.station_number);
            else if (k == "inbound_main_track")
                read_opt_text(v, r.inbound_main_track, true);
            else if (k == "outbound_main_track")
                read_opt_text(v, r.outbound_main_track, true);
            else if (k == "absolute_standard_running_time")
                read_opt_int(v, r.absolute_standard_running_time);
            else
                return false;
            return true;
        });
        return r;
    }

    Line line(element e, bool& has_id) {
        Line r;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "line_id")
                has_id = read_identifier(v, r.line_id);
            else if (k == "line_name")
                read_text(v, r.line_name);
            else if (k == "line_color")
                read_text(v, r.line_color);
            else if (k == "line_symbol")
                read_opt_text(v, r.line_symbol);
            else if (k == "inbound_direction_is_forward_direction")
                read_bool(v, r.inbound_direction_is_forward_direction);
            else if (k == "station_list")
                list(v, r.station_list, [&](element s) { return line_station(s); });
            else
                return false;
            return true;
        });
        return r;
    }

    Track track(element e, bool& has_id) {
        Track r;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "track_id")
                has_id = read_identifier(v, r.track_id);
            else if (k == "track_name")
                read_text(v, r.track_name);
            else if (k == "track_short_name")
                read_text(v, r.track_short_name);
            else
                return false;
            return true;
        });
        return r;
    }

    Station station(element e, const QString& key) {
        Station r;
        bool has_station_id = false;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "station_id") {
                has_station_id = true;
                r.station_id = v.is_null() ? QString() : interned(v);
            } else if (k == "station_name")
                read_text(v, r.station_name);
            else if (k == "station_name_kana")
                read_text(v, r.station_name_kana);
            else if (k == "station_initial")
                read_opt_text(v, r.station_initial);
            else if (k == "is_major_station")
                read_bool(v, r.is_major_station);
            else if (k == "is_signal_station")
                read_bool(v, r.is_signal_station);
            else if (k == "show_arrival_time")
                read_bool(v, r.show_arrival_time);
            else if (k == "show_track_name")
                read_bool(v, r.show_track_name);
            else if (k == "tracks") {
                split(
                    v, r.tracks, r.tracks_order, [&](element t, bool& h) { return track(t, h); },
                    [](const Track& t) { return t.track_id; });
            } else if (k == "tracks_order") {
                // memory only: rebuilt from the array
                dropped_ = true;
            } else
                return false;
            return true;
        });
        if (!has_station_id)
            r.station_id = key;
        return r;
    }

    LineSegment segment(element e) {
        LineSegment r;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "segment_id")
                r.segment_id = v.is_null() ? QString() : interned(v);
            else if (k == "line_id")
                r.line_id = v.is_null() ? QString() : interned(v);
            else if (k == "start_station")
                r.start_station = v.is_null() ? QString() : interned(v);
            else if (k == "end_station")
                r.end_station = v.is_null() ? QString() : interned(v);
            else
                return false;
            return true;
        });
        return r;
    }

    Stop stop(element e) {
        Stop r;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "segment_id")
                r.segment_id = v.is_null() ? QString() : interned(v);
            else if (k == "station_id")
                r.station_id = v.is_null() ? QString() : interned(v);
            else if (k == "track_id")
                read_opt_text(v, r.track_id, true);
            else if (k == "arrival_time")
                read_opt_text(v, r.arrival_time, true);
            else if (k == "departure_time")
                read_opt_text(v, r.departure_time, true);
            else if (k == "stop_type")
                read_opt_int(v, r.stop_type);
            else if (k == "stop_idx") {
                // memory only: the grid numbers the stops itself
                dropped_ = true;
            } else
                return false;
            return true;
        });
        return r;
    }

    MasterTrain master_train(element e) {
        MasterTrain r;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "train_number")
                read_text(v, r.train_number);
            else if (k == "train_type_id")
                read_opt_text(v, r.train_type_id, true);
            else if (k == "named_train_number")
                read_opt_int(v, r.named_train_number);
            else if (k == "note")
                read_text(v, r.note);
            else if (k == "stops")
                list(v, r.stops, [&](element s) { return stop(s); });
            else if (k == "to_be_saved" || k == "_diagram_ids" || k == "_stop_map") {
                // memory only
                dropped_ = true;
            } else
                return false;
            return true;
        });
        return r;
    }

    OperationAssignment assignment(element e) {
        OperationAssignment r;
        if (e.is_string()) { // a bare operation identifier
            r.operation_id = interned(e);
            return r;
        }
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "operation_id")
                read_opt_text(v, r.operation_id, true);
            else if (k == "formation_is_reversed")
                read_bool(v, r.formation_is_reversed);
            else
                return false;
            return true;
        });
        return r;
    }

    SubsequentTrainLink link(element e) {
        SubsequentTrainLink r;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "route_id")
                read_text(v, r.route_id);
            else if (k == "direction")
                read_text(v, r.direction);
            else if (k == "train_id")
                read_opt_text(v, r.train_id, true);
            else
                return false;
            return true;
        });
        return r;
    }

    DiagramTrain diagram_train(element e, bool& has_id) {
        DiagramTrain r;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "train_id")
                has_id = read_identifier(v, r.train_id);
            else if (k == "operations")
                list(v, r.operations, [&](element a) { return assignment(a); });
            else if (k == "car_count")
                read_opt_int(v, r.car_count);
            else if (k == "destination")
                read_opt_text(v, r.destination);
            else if (k == "subsequent_trains")
                list(v, r.subsequent_trains, [&](element a) { return link(a); });
            else if (k == "to_be_saved") {
                // memory only: every train read from a file is a real one
                dropped_ = true;
            } else
                return false;
            return true;
        });
        r.to_be_saved = true;
        return r;
    }

    RouteDiagramTrains route_diagram_trains(element e) {
        RouteDiagramTrains r;
        auto read_dir = [&](element v, OrderedMap<DiagramTrain>& map, QStringList& order) {
            split(
                v, map, order, [&](element t, bool& h) { return diagram_train(t, h); },
                [](const DiagramTrain& t) { return t.train_id; });
        };
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "inbound_trains")
                read_dir(v, r.inbound_trains, r.inbound_trains_order);
            else if (k == "outbound_trains")
                read_dir(v, r.outbound_trains, r.outbound_trains_order);
            else if (k == "inbound_trains_order" || k == "outbound_trains_order") {
                // memory only
                dropped_ = true;
            } else
                return false;
            return true;
        });
        return r;
    }

    template <class T, class F> void keyed_object(element e, OrderedMap<T>& map, F read) {
        map.clear();
        if (e.is_null())
            return;
        const simdjson::dom::object o = object(e);
        Scope s(*this, std::string_view());
        for (auto kv : o) {
            s.at(kv.key);
            const QString key = intern_key(kv.key);
            map.insert_or_assign(key, read(kv.value, key));
        }
    }
    // A keyed object of records read on several threads when it is large: each thread reads
    // one run of members with a Reader of its own (its own string cache and path), and the
    // map is filled in document order afterwards. The runs are in document order and each
    // stops at its first fault, so the fault of the earliest failing run is the one a
    // reading on one thread would have met first.
    template <class T>
    void keyed_records(element e, OrderedMap<T>& map, T (Reader::*read)(element)) {
        map.clear();
        if (e.is_null())
            return;
        const simdjson::dom::object o = object(e);
        const size_t n = o.size();
        const size_t runs = worker_ ? 1 : std::min<size_t>(read_workers(), n / PARALLEL_RUN);
        if (runs < 2) {
            keyed_object(e, map, [&](element t, const QString&) { return (this->*read)(t); });
            return;
        }
        std::vector<std::pair<std::string_view, element>> members;
        members.reserve(n);
        for (auto kv : o)
            members.emplace_back(kv.key, kv.value);
        std::vector<T> records(members.size());
        std::vector<std::exception_ptr> faults(runs);
        auto read_run = [&](Reader& r, size_t run) {
            const size_t first = members.size() * run / runs;
            const size_t last = members.size() * (run + 1) / runs;
            try {
                Scope s(r, std::string_view());
                for (size_t i = first; i < last; ++i) {
                    s.at(members[i].first);
                    records[i] = (r.*read)(members[i].second);
                }
            } catch (...) {
                faults[run] = std::current_exception();
            }
        };
        std::vector<std::thread> threads;
        threads.reserve(runs - 1);
        for (size_t run = 1; run < runs; ++run)
            threads.emplace_back([&, run] {
                Reader r;
                r.path_ = path_;
                r.worker_ = true;
                read_run(r, run);
            });
        read_run(*this, 0);
        for (std::thread& t : threads)
            t.join();
        for (const std::exception_ptr& f : faults)
            if (f)
                std::rethrow_exception(f);
        map.reserve(members.size());
        for (size_t i = 0; i < members.size(); ++i)
            map.insert_or_assign(intern_key(members[i].first), std::move(records[i]));
    }
    static size_t read_workers() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

    Route route(element e, bool& has_id) {
        Route r;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "route_id")
                has_id = read_identifier(v, r.route_id);
            else if (k == "route_name")
                read_text(v, r.route_name);
            else if (k == "line_segments")
                list(v, r.line_segments, [&](element s) { return segment(s); });
            else if (k == "inbound_trains")
                keyed_records(v, r.inbound_trains, &Reader::master_train);
            else if (k == "outbound_trains")
                keyed_records(v, r.outbound_trains, &Reader::master_train);
            else if (k == "trains_by_diagram")
                keyed_object(v, r.trains_by_diagram,
                             [&](element t, const QString&) { return route_diagram_trains(t); });
            else
                return false;
            return true;
        });
        return r;
    }

    TrainType train_type(element e, bool& has_id) {
        TrainType r;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "train_type_id")
                has_id = read_identifier(v, r.train_type_id);
            else if (k == "train_type_name")
                read_text(v, r.train_type_name);
            else if (k == "train_type_short_name")
                read_text(v, r.train_type_short_name);
            else if (k == "train_name")
                read_opt_text(v, r.train_name);
            else if (k == "is_in_service")
                read_bool(v, r.is_in_service);
            else if (k == "main_color")
                read_text(v, r.main_color);
            else if (k == "background_color")
                read_text(v, r.background_color);
            else if (k == "line_weight")
                read_text(v, r.line_weight);
            else if (k == "line_style")
                read_text(v, r.line_style);
            else
                return false;
            return true;
        });
        return r;
    }

    TemporaryStabling stabling(element e) {
        TemporaryStabling r;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "stabled_location")
                read_text(v, r.stabled_location);
            else if (k == "start_time")
                read_text(v, r.start_time);
            else if (k == "end_time")
                read_text(v, r.end_time);
            else if (k == "formations_can_changed")
                read_bool(v, r.formations_can_changed);
            else if (k == "note")
                read_text(v, r.note);
            else
                return false;
            return true;
        });
        return r;
    }

    VehicleOperation vehicle_operation(element e) {
        VehicleOperation r;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "operation_number")
                read_text(v, r.operation_number);
            else if (k == "car_count")
                read_int(v, r.car_count);
            else if (k == "min_car_count")
                read_int(v, r.min_car_count);
            else if (k == "max_car_count")
                read_int(v, r.max_car_count);
            else if (k == "main_color")
                read_text(v, r.main_color);
            else if (k == "start_location")
                read_text(v, r.start_location);
            else if (k == "start_track")
                read_opt_text(v, r.start_track);
            else if (k == "start_time")
                read_opt_text(v, r.start_time);
            else if (k == "end_location")
                read_text(v, r.end_location);
            else if (k == "end_track")
                read_opt_text(v, r.end_track);
            else if (k == "end_time")
                read_opt_text(v, r.end_time);
            else if (k == "note")
                read_text(v, r.note);
            else if (k == "temporary_stabling_events")
                list(v, r.temporary_stabling_events, [&](element s) { return stabling(s); });
            else
                return false;
            return true;
        });
        return r;
    }

    OperationGroup operation_group(element e, bool& has_id) {
        OperationGroup r;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "operation_group_id")
                has_id = read_identifier(v, r.operation_group_id);
            else if (k == "operation_group_name")
                read_text(v, r.operation_group_name);
            else if (k == "main_color")
                read_text(v, r.main_color);
            else if (k == "operations")
                read_id_list(v, r.operations);
            else
                return false;
            return true;
        });
        return r;
    }

    Diagram diagram(element e, bool& has_id) {
        Diagram r;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "diagram_id")
                has_id = read_identifier(v, r.diagram_id);
            else if (k == "diagram_name")
                read_text(v, r.diagram_name);
            else if (k == "diagram_initial")
                read_text(v, r.diagram_initial);
            else if (k == "background_color")
                read_text(v, r.background_color);
            else if (k == "operations")
                keyed_records(v, r.operations, &Reader::vehicle_operation);
            else if (k == "operation_groups") {
                split(
                    v, r.operation_groups, r.operation_groups_order,
                    [&](element t, bool& h) { return operation_group(t, h); },
                    [](const OperationGroup& g) { return g.operation_group_id; });
            } else if (k == "operation_groups_order") {
                // memory only
                dropped_ = true;
            } else
                return false;
            return true;
        });
        return r;
    }

    CalendarPeriod period(element e) {
        CalendarPeriod r;
        static const char* const days[] = {"sunday",   "monday", "tuesday", "wednesday",
                                           "thursday", "friday", "saturday"};
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "start_date") {
                read_opt_text(v, r.start_date);
                return true;
            }
            if (k == "end_date") {
                read_opt_text(v, r.end_date);
                return true;
            }
            for (int d = 0; d < 7; ++d) {
                if (k == days[d]) {
                    read_opt_text(v, r.weekday(d), true);
                    return true;
                }
            }
            return false;
        });
        return r;
    }

    ProjectMetadata metadata(element e) {
        ProjectMetadata r;
        record(e, r.extra, r.layout, [&](std::string_view k, element v) {
            if (k == "railroad_name")
                read_opt_text(v, r.railroad_name);
            else if (k == "description")
                read_opt_text(v, r.description);
            else if (k == "license_text")
                read_opt_text(v, r.license_text);
            else if (k == "project_schema_version")
                read_opt_text(v, r.project_schema_version);
            else
                return false;
            return true;
        });
        return r;
    }

    void entities(element e, TramolaProject& p) {
        const simdjson::dom::object o = object(e);
        Scope s(*this, std::string_view());
        for (auto kv : o) {
            s.at(kv.key);
            const std::string_view k = kv.key;
            element v = kv.value;
            // Null reads as the default for members of records, but a collection must have
            // its shape.
            if (v.is_null()) {
                if (k == "stations" || k == "date_exceptions")
                    fail("expected an object");
                if (k == "lines" || k == "routes" || k == "train_types" || k == "diagrams" ||
                    k == "calendar_periods")
                    fail("expected an array");
            }
            if (k == "lines") {
                split(
                    v, p.lines, p.lines_order, [&](element t, bool& h) { return line(t, h); },
                    [](const Line& l) { return l.line_id; });
            } else if (k == "stations") {
                keyed_object(v, p.stations,
                             [&](element t, const QString& key) { return station(t, key); });
            } else if (k == "routes") {
                split(
                    v, p.routes, p.routes_order, [&](element t, bool& h) { return route(t, h); },
                    [](const Route& r) { return r.route_id; });
            } else if (k == "train_types") {
                split(
                    v, p.train_types, p.train_types_order,
                    [&](element t, bool& h) { return train_type(t, h); },
                    [](const TrainType& t) { return t.train_type_id; });
            } else if (k == "diagrams") {
                split(
                    v, p.diagrams, p.diagrams_order,
                    [&](element t, bool& h) { return diagram(t, h); },
                    [](const Diagram& d) { return d.diagram_id; });
            } else if (k == "calendar_periods") {
                list(v, p.calendar_periods, [&](element c) { return period(c); });
            } else if (k == "date_exceptions") {
                keyed_object(v, p.date_exceptions, [&](element t, const QString&) {
                    return t.is_null() ? QString() : interned(t);
                });
            }
            // other members of entities are not kept
        }
    }

    static constexpr size_t KEY_MAX = 24;
    // Fewest members a thread is given: below that a thread costs more than it saves.
    static constexpr size_t PARALLEL_RUN = 64;
    struct Slot {
        uint64_t key[3];
        size_t len = 0;
        QString text;
    };
    static constexpr size_t CACHE_SIZE = 1 << 16;
    std::vector<Seg> path_;
    std::vector<Slot> cache_ = std::vector<Slot>(CACHE_SIZE);
    // Member names of the records being read, one list per nesting level.
    std::deque<std::vector<std::string_view>> names_;
    size_t names_depth_ = 0;
    bool dropped_ = false; // set by a record's reader for a member it drops
    bool worker_ = false;  // reads a run for another Reader: no threads of its own
    struct LayoutGuess {
        MemberLayout layout = 0;
        const std::vector<std::string>* names = nullptr;
    };
};

} // namespace

TramolaProject project_from_dom(const simdjson::dom::element& root) {
    Reader r;
    TramolaProject p;
    // A repeated member counts with its last value only.
    simdjson::dom::element metadata, entities;
    bool have_metadata = false, have_entities = false;
    for (auto kv : r.object(root)) {
        if (kv.key == "metadata") {
            metadata = kv.value;
            have_metadata = true;
        } else if (kv.key == "entities") {
            entities = kv.value;
            have_entities = true;
        }
    }
    if (have_metadata) {
        Reader::Scope s(r, std::string_view("metadata"));
        p.metadata = r.metadata(metadata);
    }
    if (have_entities) {
        Reader::Scope s(r, std::string_view("entities"));
        r.entities(entities, p);
    }
    return p;
}

} // namespace tramola
