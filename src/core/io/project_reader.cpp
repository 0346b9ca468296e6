// Builds a TramolaProject straight from the simdjson DOM, member by member in document order,
// so that a repeated member's last value wins and a member of the wrong type is reported
// where it stands.
#include "member_layout.h"
#include "project_io.h"

#include <simdjson.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tramola {

namespace {

// QString::fromUtf8 drops a byte-order mark at the start; a text of the file keeps one.
QString text_of(std::string_view utf8) {
    qsizetype marks = 0;
    while (utf8.substr(size_t(marks) * 3, 3) == "\xEF\xBB\xBF")
        ++marks;
    const std::string_view rest = utf8.substr(size_t(marks) * 3);
    const QString text = QString::fromUtf8(rest.data(), qsizetype(rest.size()));
    return marks == 0 ? text : QString(marks, QChar(0xFEFF)) + text;
}

using simdjson::dom::element;
using simdjson::dom::element_type;

class Reader {
public:
    // ---- paths for error messages ------------------------------------------------------
    struct Seg {
        // A view of a name in the document or of a literal, so that text must stay alive while the
        // segment is on the path. An index of 0 or more makes the segment an array position, and
        // -1 makes it a name.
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
        // Changes the index alone, which suits a scope opened with an index, whose name is empty.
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
            p = "（最上位）";
        throw ProjectLoadError(p + ": " + what);
    }

    // ---- scalar readers ------------------------------------------------------------------
    QString text(element e) {
        std::string_view sv;
        if (e.get_string().get(sv))
            fail("文字列ではありません");
        return text_of(sv);
    }
    // Identifiers and times repeat across thousands of stops: share one string each through
    // a small direct-mapped cache (a miss only costs the conversion).
    QString interned(element e) {
        std::string_view sv;
        if (e.get_string().get(sv))
            fail("文字列ではありません");
        return intern_key(sv);
    }
    QString intern_key(std::string_view sv) {
        const size_t n = sv.size();
        if (n > KEY_MAX)
            return text_of(sv);
        uint64_t w[3] = {0, 0, 0};
        std::memcpy(w, sv.data(), n);
        const uint64_t h = (w[0] * 0x9E3779B97F4A7C15ULL) ^ (w[1] * 0xC2B2AE3D27D4EB4FULL) ^
                           (w[2] * 0x165667B19E3779F9ULL) ^ n;
        Slot& slot = cache_[(h >> 40) & (CACHE_SIZE - 1)];
        if (slot.text.isNull() || slot.len != n || std::memcmp(slot.key, w, sizeof w) != 0) {
            slot.len = n;
            std::memcpy(slot.key, w, sizeof w);
            slot.text = text_of(sv);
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
            fail("true か false ではありません");
        out = v;
    }
    int integer(element e) {
        switch (e.type()) {
        case element_type::INT64: {
            const int64_t v = int64_t(e);
            if (v < INT32_MIN || v > INT32_MAX)
                fail("整数が範囲を超えています");
            return int(v);
        }
        case element_type::UINT64:
            fail("整数が範囲を超えています");
        case element_type::DOUBLE: {
            const double d = double(e);
            if (d != std::floor(d) || d < INT32_MIN || d > INT32_MAX)
                fail("整数ではありません");
            return int(d);
        }
        default:
            fail("整数ではありません");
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
            fail("入れ子が深すぎます");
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
            fail("オブジェクトではありません");
        return o;
    }
    simdjson::dom::array array(element e) {
        simdjson::dom::array a;
        if (e.get_array().get(a))
            fail("配列ではありません");
        return a;
    }

    // An array member, read element by element into `out`; null reads as an empty list.
    template <class List, class F> void list(element e, List& out, F read) {
        // Cleared before the null test, so that a repeated member replaces the earlier list and
        // does not add to it.
        out.clear();
        if (e.is_null())
            return;
        const simdjson::dom::array a = array(e);
        if (const size_t n = a.size())
            out.reserve(qsizetype(n));
        Scope s(*this, qsizetype(0));
        qsizetype i = 0;
        for (element v : a) {
            // Moves the path on before the element is read, so that a failure inside it names the
            // right index.
            s.at(i++);
            out.append(read(v));
        }
    }

    // Walks the members of a record object: `member` returns false for members it does not
    // model, which then go to `extra`. The record's layout is the order of the members it
    // keeps (a repeated name stands where it first appeared). Records read at one place
    // mostly repeat the layout of the one before, so that is tried first, one name at a time.
    template <class F> void record(element e, Json& extra, MemberLayout& layout, F member) {
        // Each caller passes its own lambda type, so the template gives each kind of record a
        // guess of its own, and each thread has its own copy. It outlives the Reader, which is
        // sound because interned name lists are never freed.
        static thread_local LayoutGuess guess;
        const simdjson::dom::object o = object(e);
        const std::vector<std::string>* expected = guess.names;
        size_t matched = 0;
        bool on_guess = expected != nullptr;
        // Lists are kept and reused for later records at the same level. A nested record may
        // append a list while an outer one still holds a reference to its own; a deque keeps such
        // references valid when it grows at the end, and a vector would not.
        if (names_.size() <= names_depth_)
            names_.emplace_back();
        std::vector<std::string_view>& names = names_[names_depth_++];
        names.clear();
        {
            Scope s(*this, std::string_view());
            for (auto kv : o) {
                s.at(kv.key);
                // Set back for each member, so that a member dropped earlier in this record does
                // not make the next one look dropped too.
                dropped_ = false;
                // An unmodelled member goes to `extra` but still takes its place in the layout
                // below, so its position among the modelled ones is not lost. A repeated one keeps
                // its last value.
                if (!member(kv.key, kv.value))
                    extra[std::string(kv.key)] = any(kv.value);
                else if (dropped_) // a member of memory only: a file that has it loses it
                    continue;
                // While the names agree with the guess nothing is stored, only counted.
                if (on_guess) {
                    if (matched < expected->size() && (*expected)[matched] == kv.key) {
                        ++matched;
                        continue;
                    }
                    on_guess = false;
                    // The matched part is filled in at the first difference. With a guess of a, b,
                    // c and a record a, b, d, the list becomes a, b and then takes d.
                    names.assign(expected->begin(), expected->begin() + qsizetype(matched));
                }
                // With a guess of a, b and a record a, b, a, the guess ends at the third member,
                // but a is already listed. The layout is still a, b.
                if (std::find(names.begin(), names.end(), kv.key) == names.end())
                    names.push_back(kv.key);
            }
        }
        // The common case: the same names in the same order, settled without building a key or
        // taking the lock of the layout table.
        if (on_guess && matched == expected->size()) {
            layout = guess.layout;
        } else {
            // The record ended before the guess did, so its names are the matched start of the
            // guess and have not been listed yet.
            if (on_guess)
                names.assign(expected->begin(), expected->begin() + qsizetype(matched));
            // The names here are views into the document; the table stores copies, so the layout
            // stays usable after the document is gone.
            layout = intern_layout(names);
            guess = {layout, &layout_names(layout)};
        }
        // Gives the list back for the next record at this level.
        --names_depth_;
        dropped_ = false; // the member that holds this record is kept
    }

    // Splits an array of records into a map and an order list. Records whose identifier is
    // absent or false are dropped; a repeated identifier keeps the later record and stands
    // in the order list once per element.
    template <class T>
    void split(element e, OrderedMap<T>& map, QStringList& order, T (Reader::*read)(element, bool&),
               QString T::*id_of) {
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
            T rec = (this->*read)(v, has_id);
            if (!has_id)
                continue;
            const QString id = rec.*id_of;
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
            fail("文字列ではありません");
        case element_type::INT64:
        case element_type::UINT64:
        case element_type::DOUBLE:
            if (double(v) == 0)
                return false;
            fail("文字列ではありません");
        default:
            out = interned(v);
            return !out.isEmpty();
        }
    }

    // ---- members ---------------------------------------------------------------------------
    // A modelled member of a record: its name, where it is read to and how. `fields` reads
    // the member named k into the first field of that name and tells whether there was one.
    enum class As {
        text,     // a string member as it is
        interned, // a repeating string (a time, an identifier of another record)
        id,       // an identifier of another record: interned, null reads as ""
    };
    template <class T> struct Field {
        std::string_view name;
        T& out;
        As as = As::text;
    };
    template <class T> Field(std::string_view, T&) -> Field<T>;
    template <class T> Field(std::string_view, T&, As) -> Field<T>;
    // The record's own identifier: false-like values mean it has none.
    struct Identifier {
        std::string_view name;
        QString& out;
        bool& has;
    };
    // An array of records of one kind.
    template <class T> struct Records {
        std::string_view name;
        QList<T>& out;
        T (Reader::*read)(element);
    };
    template <class T> Records(std::string_view, QList<T>&, T (Reader::*)(element)) -> Records<T>;
    // An array of records with identifiers, read into a map and its order list.
    template <class T> struct IdRecords {
        std::string_view name;
        OrderedMap<T>& map;
        QStringList& order;
        T (Reader::*read)(element, bool&);
        QString T::*id;
    };
    template <class T>
    IdRecords(std::string_view, OrderedMap<T>&, QStringList&, T (Reader::*)(element, bool&),
              QString T::*) -> IdRecords<T>;
    // A member read its own way.
    template <class F> struct Custom {
        std::string_view name;
        F read;
    };
    template <class F> Custom(std::string_view, F) -> Custom<F>;
    // A member of memory only that a file may still hold: read past and not kept.
    struct Dropped {
        std::string_view name;
    };

    void read_field(element v, QString& out, As as) {
        if (as == As::id)
            out = v.is_null() ? QString() : interned(v);
        else if (!v.is_null())
            out = as == As::interned ? interned(v) : text(v);
    }
    void read_field(element v, OptString& out, As as) { read_opt_text(v, out, as != As::text); }
    void read_field(element v, bool& out, As) { read_bool(v, out); }
    void read_field(element v, int& out, As) { read_int(v, out); }
    void read_field(element v, OptInt& out, As) { read_opt_int(v, out); }

    template <class T> bool field(std::string_view k, element v, const Field<T>& f) {
        if (k != f.name)
            return false;
        read_field(v, f.out, f.as);
        return true;
    }
    bool field(std::string_view k, element v, const Identifier& f) {
        if (k != f.name)
            return false;
        f.has = read_identifier(v, f.out);
        return true;
    }
    template <class T> bool field(std::string_view k, element v, const Records<T>& f) {
        if (k != f.name)
            return false;
        list(v, f.out, [&](element t) { return (this->*f.read)(t); });
        return true;
    }
    template <class T> bool field(std::string_view k, element v, const IdRecords<T>& f) {
        if (k != f.name)
            return false;
        split(v, f.map, f.order, f.read, f.id);
        return true;
    }
    template <class F> bool field(std::string_view k, element v, const Custom<F>& f) {
        if (k != f.name)
            return false;
        f.read(v);
        return true;
    }
    bool field(std::string_view k, element, const Dropped& f) {
        if (k != f.name)
            return false;
        dropped_ = true;
        return true;
    }
    template <class... Fs> bool fields(std::string_view k, element v, const Fs&... fs) {
        return (... || field(k, v, fs));
    }
    // Reads a record whose members are the given fields; any other member is kept in extra.
    template <class R, class... Fs> void members(element e, R& r, const Fs&... fs) {
        record(e, r.extra, r.layout,
               [&](std::string_view k, element v) { return fields(k, v, fs...); });
    }

    // ---- records --------------------------------------------------------------------------
    LineStation line_station(element e) {
        LineStation r;
        members(e, r, Field{"station_id", r.station_id, As::id},
                Field{"station_number", r.station_number},
                Field{"inbound_main_track", r.inbound_main_track, As::interned},
                Field{"outbound_main_track", r.outbound_main_track, As::interned},
                Field{"absolute_standard_running_time", r.absolute_standard_running_time});
        return r;
    }

    Line line(element e, bool& has_id) {
        Line r;
        members(e, r, Identifier{"line_id", r.line_id, has_id}, Field{"line_name", r.line_name},
                Field{"line_color", r.line_color}, Field{"line_symbol", r.line_symbol},
                Field{"inbound_direction_is_forward_direction",
                      r.inbound_direction_is_forward_direction},
                Records{"station_list", r.station_list, &Reader::line_station});
        return r;
    }

    Track track(element e, bool& has_id) {
        Track r;
        members(e, r, Identifier{"track_id", r.track_id, has_id}, Field{"track_name", r.track_name},
                Field{"track_short_name", r.track_short_name});
        return r;
    }

    Station station(element e, const QString& key) {
        Station r;
        bool has_station_id = false;
        members(e, r,
                Custom{"station_id",
                       [&](element v) {
                           has_station_id = true;
                           read_field(v, r.station_id, As::id);
                       }},
                Field{"station_name", r.station_name},
                Field{"station_name_kana", r.station_name_kana},
                Field{"station_initial", r.station_initial},
                Field{"is_major_station", r.is_major_station},
                Field{"is_signal_station", r.is_signal_station},
                Field{"show_arrival_time", r.show_arrival_time},
                Field{"show_track_name", r.show_track_name},
                IdRecords{"tracks", r.tracks, r.tracks_order, &Reader::track, &Track::track_id},
                Dropped{"tracks_order"}); // rebuilt from the array
        if (!has_station_id)
            r.station_id = key;
        return r;
    }

    LineSegment segment(element e) {
        LineSegment r;
        members(e, r, Field{"segment_id", r.segment_id, As::id},
                Field{"line_id", r.line_id, As::id},
                Field{"start_station", r.start_station, As::id},
                Field{"end_station", r.end_station, As::id});
        return r;
    }

    Stop stop(element e) {
        Stop r;
        members(e, r, Field{"segment_id", r.segment_id, As::id},
                Field{"station_id", r.station_id, As::id},
                Field{"track_id", r.track_id, As::interned},
                Field{"arrival_time", r.arrival_time, As::interned},
                Field{"departure_time", r.departure_time, As::interned},
                Field{"stop_type", r.stop_type},
                Dropped{"stop_idx"}); // the grid numbers the stops itself
        return r;
    }

    MasterTrain master_train(element e) {
        MasterTrain r;
        members(e, r, Field{"train_number", r.train_number},
                Field{"train_type_id", r.train_type_id, As::interned},
                Field{"named_train_number", r.named_train_number}, Field{"note", r.note},
                Records{"stops", r.stops, &Reader::stop}, Dropped{"to_be_saved"},
                Dropped{"_diagram_ids"}, Dropped{"_stop_map"});
        return r;
    }

    OperationAssignment assignment(element e) {
        OperationAssignment r;
        if (e.is_string()) { // a bare operation identifier
            r.operation_id = interned(e);
            return r;
        }
        members(e, r, Field{"operation_id", r.operation_id, As::interned},
                Field{"formation_is_reversed", r.formation_is_reversed});
        return r;
    }

    SubsequentTrainLink link(element e) {
        SubsequentTrainLink r;
        members(e, r, Field{"route_id", r.route_id}, Field{"direction", r.direction},
                Field{"train_id", r.train_id, As::interned});
        return r;
    }

    DiagramTrain diagram_train(element e, bool& has_id) {
        DiagramTrain r;
        members(e, r, Identifier{"train_id", r.train_id, has_id},
                Records{"operations", r.operations, &Reader::assignment},
                Field{"car_count", r.car_count}, Field{"destination", r.destination},
                Records{"subsequent_trains", r.subsequent_trains, &Reader::link},
                Dropped{"to_be_saved"}); // every train read from a file is a real one
        r.to_be_saved = true;
        return r;
    }

    RouteDiagramTrains route_diagram_trains(element e) {
        RouteDiagramTrains r;
        members(e, r,
                IdRecords{"inbound_trains", r.inbound_trains, r.inbound_trains_order,
                          &Reader::diagram_train, &DiagramTrain::train_id},
                IdRecords{"outbound_trains", r.outbound_trains, r.outbound_trains_order,
                          &Reader::diagram_train, &DiagramTrain::train_id},
                Dropped{"inbound_trains_order"}, Dropped{"outbound_trains_order"});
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
    // A keyed object of records read on several threads when it is large: the members are cut
    // into slices of PARALLEL_RUN, which the threads take in document order as they come free,
    // each with a Reader of its own (its own string cache and path); the map is filled in
    // document order afterwards. A thread stops at its first fault and no slice is taken once
    // one failed, so every slice before a failing one is read whole or fails itself: the
    // fault of the earliest failing slice is the one a single thread would have met first.
    template <class T>
    void keyed_records(element e, OrderedMap<T>& map, T (Reader::*read)(element)) {
        map.clear();
        if (e.is_null())
            return;
        const simdjson::dom::object o = object(e);
        const size_t n = o.size();
        const size_t slices = (n + PARALLEL_RUN - 1) / PARALLEL_RUN;
        const size_t threads_wanted =
            worker_ || slices < 2 ? 0 : std::min(read_workers(), slices) - 1;
        if (threads_wanted == 0) {
            keyed_object(e, map, [&](element t, const QString&) { return (this->*read)(t); });
            return;
        }
        std::vector<std::pair<std::string_view, element>> members;
        members.reserve(n);
        for (auto kv : o)
            members.emplace_back(kv.key, kv.value);
        std::vector<T> records(members.size());
        std::vector<std::exception_ptr> faults(slices);
        std::atomic<size_t> next{0};
        std::atomic<bool> failed{false};
        const std::vector<Seg> place = path_; // this Reader's path moves on while they read
        // Helpers are kept for the later collections of this read: each one's string cache
        // is megabytes, and the threads that used it were joined before the next call.
        helpers_.resize(std::max(helpers_.size(), threads_wanted));
        auto read_slices = [&](Reader* own, std::unique_ptr<Reader>* helper) {
            size_t slice = slices; // none taken yet
            try {
                if (!own) {
                    if (!*helper)
                        *helper = std::make_unique<Reader>();
                    own = helper->get();
                    own->path_ = place;
                    own->worker_ = true;
                }
                Scope s(*own, std::string_view());
                while (!failed && (slice = next++) < slices) {
                    const size_t last = std::min(members.size(), (slice + 1) * PARALLEL_RUN);
                    for (size_t i = slice * PARALLEL_RUN; i < last; ++i) {
                        s.at(members[i].first);
                        records[i] = (own->*read)(members[i].second);
                    }
                }
            } catch (...) {
                // A Reader that could not be made fails before any slice: the others read on.
                if (slice < slices) {
                    faults[slice] = std::current_exception();
                    failed = true;
                }
            }
        };
        std::vector<std::thread> threads;
        threads.reserve(threads_wanted);
        try {
            while (threads.size() < threads_wanted)
                threads.emplace_back(read_slices, nullptr, &helpers_[threads.size()]);
        } catch (...) {
            // no more threads: fewer read it
        }
        read_slices(this, nullptr);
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
        auto masters = [this](OrderedMap<MasterTrain>& map) {
            return [this, &map](element v) { keyed_records(v, map, &Reader::master_train); };
        };
        members(e, r, Identifier{"route_id", r.route_id, has_id}, Field{"route_name", r.route_name},
                Records{"line_segments", r.line_segments, &Reader::segment},
                Custom{"inbound_trains", masters(r.inbound_trains)},
                Custom{"outbound_trains", masters(r.outbound_trains)},
                Custom{"trains_by_diagram", [&](element v) {
                           keyed_object(v, r.trains_by_diagram, [&](element t, const QString&) {
                               return route_diagram_trains(t);
                           });
                       }});
        return r;
    }

    TrainType train_type(element e, bool& has_id) {
        TrainType r;
        members(e, r, Identifier{"train_type_id", r.train_type_id, has_id},
                Field{"train_type_name", r.train_type_name},
                Field{"train_type_short_name", r.train_type_short_name},
                Field{"train_name", r.train_name}, Field{"is_in_service", r.is_in_service},
                Field{"main_color", r.main_color}, Field{"background_color", r.background_color},
                Field{"line_weight", r.line_weight}, Field{"line_style", r.line_style});
        return r;
    }

    TemporaryStabling stabling(element e) {
        TemporaryStabling r;
        members(e, r, Field{"stabled_location", r.stabled_location},
                Field{"start_time", r.start_time}, Field{"end_time", r.end_time},
                Field{"formations_can_changed", r.formations_can_changed}, Field{"note", r.note});
        return r;
    }

    VehicleOperation vehicle_operation(element e) {
        VehicleOperation r;
        members(
            e, r, Field{"operation_number", r.operation_number}, Field{"car_count", r.car_count},
            Field{"min_car_count", r.min_car_count}, Field{"max_car_count", r.max_car_count},
            Field{"main_color", r.main_color}, Field{"start_location", r.start_location},
            Field{"start_track", r.start_track}, Field{"start_time", r.start_time},
            Field{"end_location", r.end_location}, Field{"end_track", r.end_track},
            Field{"end_time", r.end_time}, Field{"note", r.note},
            Records{"temporary_stabling_events", r.temporary_stabling_events, &Reader::stabling});
        return r;
    }

    OperationGroup operation_group(element e, bool& has_id) {
        OperationGroup r;
        members(e, r, Identifier{"operation_group_id", r.operation_group_id, has_id},
                Field{"operation_group_name", r.operation_group_name},
                Field{"main_color", r.main_color},
                Custom{"operations", [&](element v) { read_id_list(v, r.operations); }});
        return r;
    }

    Diagram diagram(element e, bool& has_id) {
        Diagram r;
        members(
            e, r, Identifier{"diagram_id", r.diagram_id, has_id},
            Field{"diagram_name", r.diagram_name}, Field{"diagram_initial", r.diagram_initial},
            Field{"background_color", r.background_color},
            Custom{"operations",
                   [&](element v) { keyed_records(v, r.operations, &Reader::vehicle_operation); }},
            IdRecords{"operation_groups", r.operation_groups, r.operation_groups_order,
                      &Reader::operation_group, &OperationGroup::operation_group_id},
            Dropped{"operation_groups_order"});
        return r;
    }

    CalendarPeriod period(element e) {
        CalendarPeriod r;
        members(e, r, Field{"start_date", r.start_date}, Field{"end_date", r.end_date},
                Field{"sunday", r.sunday, As::interned}, Field{"monday", r.monday, As::interned},
                Field{"tuesday", r.tuesday, As::interned},
                Field{"wednesday", r.wednesday, As::interned},
                Field{"thursday", r.thursday, As::interned},
                Field{"friday", r.friday, As::interned},
                Field{"saturday", r.saturday, As::interned});
        return r;
    }

    ProjectMetadata metadata(element e) {
        ProjectMetadata r;
        members(e, r, Field{"railroad_name", r.railroad_name}, Field{"description", r.description},
                Field{"license_text", r.license_text},
                Field{"project_schema_version", r.project_schema_version});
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
                    fail("オブジェクトではありません");
                if (k == "lines" || k == "routes" || k == "train_types" || k == "diagrams" ||
                    k == "calendar_periods")
                    fail("配列ではありません");
            }
            fields(k, v, IdRecords{"lines", p.lines, p.lines_order, &Reader::line, &Line::line_id},
                   Custom{"stations",
                          [&](element t) {
                              keyed_object(t, p.stations, [&](element st, const QString& key) {
                                  return station(st, key);
                              });
                          }},
                   IdRecords{"routes", p.routes, p.routes_order, &Reader::route, &Route::route_id},
                   IdRecords{"train_types", p.train_types, p.train_types_order, &Reader::train_type,
                             &TrainType::train_type_id},
                   IdRecords{"diagrams", p.diagrams, p.diagrams_order, &Reader::diagram,
                             &Diagram::diagram_id},
                   Records{"calendar_periods", p.calendar_periods, &Reader::period},
                   Custom{"date_exceptions", [&](element t) {
                              keyed_object(t, p.date_exceptions, [&](element d, const QString&) {
                                  return d.is_null() ? QString() : interned(d);
                              });
                          }});
            // other members of entities are not kept
        }
    }

    static constexpr size_t KEY_MAX = 24;
    // Members a thread takes at a time: fewer cost more in taking than they save.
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
    std::vector<std::unique_ptr<Reader>> helpers_; // the Readers of keyed_records' threads
    struct LayoutGuess {
        MemberLayout layout = 0;
        const std::vector<std::string>* names = nullptr;
    };
};

} // namespace

// A root that is no object fails as "(top level)", since the path is still empty at that point.
// Members of the root other than the two below are not kept.
TramolaProject project_from_dom(const simdjson::dom::element& root) {
    Reader r;
    TramolaProject p;
    // A repeated member counts with its last value only.
    simdjson::dom::element metadata, entities;
    bool have_metadata = false, have_entities = false;
    // This loop only remembers where the two members are. An earlier "metadata" or "entities" that
    // is repeated later is thus never read, and a wrong type inside it goes unreported.
    for (auto kv : r.object(root)) {
        if (kv.key == "metadata") {
            metadata = kv.value;
            have_metadata = true;
        } else if (kv.key == "entities") {
            entities = kv.value;
            have_entities = true;
        }
    }
    // Without the member the defaults of `p` stand, but a null one fails, because record() asks
    // for an object.
    if (have_metadata) {
        Reader::Scope s(r, std::string_view("metadata"));
        p.metadata = r.metadata(metadata);
    }
    // Metadata is read first whatever the order in the file, so when both have faults, the one in
    // the metadata is reported.
    if (have_entities) {
        Reader::Scope s(r, std::string_view("entities"));
        r.entities(entities, p);
    }
    return p;
}

} // namespace tramola
