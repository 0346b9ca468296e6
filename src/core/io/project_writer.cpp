// Writes the file content straight from the records. Each kind of record has one table of
// its own members; a record is written in its layout (the members it was read with, in their
// order, unknown ones from `extra`), then the members it gained since, in table order.
#include "gzip_writer.h"
#include "json_writer.h"
#include "member_layout.h"
#include "project_io.h"

#include "core/text_cut.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace tramola {

namespace {

// Tests presence only: an optional holding an empty string counts as a time here, so write_stops
// keeps such a stop even though its merge test, which uses non_empty, treats the same value as
// missing.
bool has_time(const OptString& t) {
    return t.has_value();
}
// Stricter than has_time: both an unset optional and an empty string give false.
bool non_empty(const OptString& t) {
    return t && !t->isEmpty();
}

// Declared ahead because the function pointers in Field take a ProjectWriter&, while the class
// itself uses Field.
class ProjectWriter;

// One row of a member table. The callbacks are plain function pointers, so the lambdas stored in
// them cannot capture; whatever they need beyond the record has to come from the writer passed in,
// such as stop_departure_ or saved_.
template <class T> struct Field {
    const char* name;
    void (*write)(ProjectWriter&, const T&);
    // The value reads the same as the member's absence: a record that did not have the
    // member has not gained it.
    bool (*absent)(const ProjectWriter&, const T&);
    // Written in a new record only when set: absence has its own meaning.
    bool optional = false;
};

// Takes a pointer to member apart to find the record type that owns it, so a table row can say
// scalar<&Line::line_name> without also naming Line.
template <class M> struct member_of;
template <class T, class V> struct member_of<V T::*> { using record = T; };
template <auto Ptr> using record_of = typename member_of<decltype(Ptr)>::record;

// When a member missing from a record's layout is written after it.
enum class Gained {
    // Compared with a default-constructed record in scalar(), so the default member values of a
    // record type decide what counts as gained.
    WhenSet,  // once its value differs from the one its absence reads as
    Always,   // a loading rule fills it
    Never,    // an identifier, fixed once the record is made
    Optional, // when set; a new record too has it only when set
};

// How the members of one layout map onto a table.
struct Resolved {
    struct Slot {
        int field; // index into the table, or -1 for a member of `extra`
        // Points at the string inside the list that layout_names gives, not at a copy, so that
        // list must stay in place for as long as the resolved layout is cached.
        const std::string* name;
    };
    // One slot for each name in the layout, in layout order. Known and unknown members are mixed
    // here, which is what lets record() put them back in the positions they were read in.
    std::vector<Slot> order;
    // Marks the table fields the layout already names; record() offers just the unmarked ones for
    // writing as gained members.
    std::vector<bool> present; // per table field
};

// Record kinds, each with its own cache of resolved layouts.
enum Kind {
    K_METADATA,
    K_LINE,
    K_LINE_STATION,
    K_STATION,
    K_TRACK,
    K_ROUTE,
    K_SEGMENT,
    K_MASTER,
    K_STOP,
    K_DIAGRAM_TRAINS,
    K_DIAGRAM_TRAIN,
    K_ASSIGNMENT,
    K_LINK,
    K_TRAIN_TYPE,
    K_DIAGRAM,
    K_OPERATION,
    K_STABLING,
    K_GROUP,
    K_PERIOD,
    // Gives the size of resolved_, so it has to stay last and new kinds go above it.
    K_COUNT
};

// Walks a project and emits it through w. Besides the output it holds state that the table
// callbacks read: route() fills saved_ before the route's record is written, and write_stops()
// sets the stop fields before each stop. Those callbacks give wrong results if their table is used
// without that preparation.
class ProjectWriter {
public:
    ProjectWriter(bool indented, std::string& out, std::function<void()> on_record = {})
        : w(indented, out), on_record_(std::move(on_record)) {}

    void project(const TramolaProject& p);

    // ---- values ----------------------------------------------------------------------------
    void put(const QString& v) { w.string(v); }
    // The put overloads are picked by the static type of the member in scalar(), so a table member
    // of another type needs an overload of its own here.
    void put(const OptString& v) { w.optional_string(v); }
    void put(bool v) { w.boolean(v); }
    void put(int v) { w.integer(v); }
    void put(const OptInt& v) { w.optional_integer(v); }

    // Builds the row for a member whose value goes straight to put(). Ptr and G are template
    // arguments rather than parameters because the lambdas must stay free of captures to convert
    // to function pointers.
    template <auto Ptr, Gained G = Gained::WhenSet>
    static Field<record_of<Ptr>> scalar(const char* name) {
        using T = record_of<Ptr>;
        return {name, [](ProjectWriter& pw, const T& r) { pw.put(r.*Ptr); },
                [](const ProjectWriter&, const T& r) {
                    // Always and Never matter only for a record that has a layout. A Never member
                    // such as line_id is still written in a new record, because record() asks
                    // absent there just for optional fields.
                    if constexpr (G == Gained::Always)
                        return false;
                    else if constexpr (G == Gained::Never)
                        return true;
                    else {
                        // One default record is built on first use for each member and shared by
                        // later calls. A WhenSet or Optional member equal to its default value
                        // counts as absent.
                        static const T fresh{};
                        return r.*Ptr == fresh.*Ptr;
                    }
                },
                G == Gained::Optional};
    }

    // Writes one record as an object. Layout 0 means there is no recorded member order, so the
    // table order is used; otherwise the layout comes first and gained members follow. Nested
    // records come through here again from the write callbacks, each with its own table and kind.
    template <class T, size_t N>
    void record(const T& r, const std::array<Field<T>, N>& fields, Kind kind) {
        w.begin_object();
        if (r.layout == 0) {
            // A new record gets its non-optional members even at their default values. For a new
            // stop without a track, track_id is still written, while stop_type is left out when it
            // equals its default.
            for (const Field<T>& f : fields)
                if (!(f.optional && f.absent(*this, r))) {
                    w.key(f.name);
                    f.write(*this, r);
                }
            w.members(r.extra);
        } else {
            // The reference stays valid while nested records resolve layouts of their own, since
            // the cache holds each Resolved behind a unique_ptr and growing the vector moves only
            // the pointers.
            const Resolved& res = resolve(kind, r.layout, fields);
            const bool has_extra = r.extra.is_object();
            size_t extras_written = 0;
            // A member the layout names is written without asking absent, so one that was read and
            // later reset to its default keeps its place in the output.
            for (const Resolved::Slot& s : res.order) {
                if (s.field >= 0) {
                    w.key(fields[size_t(s.field)].name);
                    fields[size_t(s.field)].write(*this, r);
                } else if (has_extra) {
                    // The layout may name an unknown member that has since been removed from
                    // extra; it is then skipped and not counted.
                    auto it = r.extra.find(*s.name);
                    if (it != r.extra.end()) {
                        w.key(*s.name);
                        w.value(*it);
                        ++extras_written;
                    }
                }
            }
            // Table members missing from the layout follow in table order, if their own rule says
            // they have been gained. If a line was read without line_symbol and line_color and
            // both are set now, line_color comes first.
            for (size_t i = 0; i < N; ++i)
                if (!res.present[i] && !fields[i].absent(*this, r)) {
                    w.key(fields[i].name);
                    fields[i].write(*this, r);
                }
            // Comparing counts avoids the name search in the usual case. With two unknown members
            // written from the layout and three in extra, 3 > 2 shows that one was added, and
            // gained_extras then finds it.
            if (has_extra && r.extra.size() > extras_written)
                gained_extras(r.extra, layout_names(r.layout));
        }
        w.end_object();
    }

    // Matches a layout's names against a table once and keeps the result for later records with
    // the same layout. The cache is keyed by kind and layout alone, so a kind must be used with
    // one and the same table throughout.
    template <class T, size_t N>
    const Resolved& resolve(Kind kind, MemberLayout layout, const std::array<Field<T>, N>& fields) {
        auto& cache = resolved_[kind];
        // A slot inside the vector can still be null, as growing it leaves gaps, so the size test
        // alone is not enough.
        if (layout < cache.size() && cache[layout])
            return *cache[layout];
        auto res = std::make_unique<Resolved>();
        res->present.assign(N, false);
        for (const std::string& name : layout_names(layout)) {
            // Stays -1 when no table name matches, which marks the slot as a member to look up in
            // extra.
            int field = -1;
            for (size_t i = 0; i < N && field < 0; ++i)
                if (name == fields[i].name)
                    field = int(i);
            res->order.push_back({field, &name});
            if (field >= 0)
                res->present[size_t(field)] = true;
        }
        // The vector is indexed directly by layout number. If layout 5 is the first one seen,
        // slots 0 to 5 are made and only slot 5 is filled.
        if (cache.size() <= layout)
            cache.resize(layout + 1);
        cache[layout] = std::move(res);
        return *cache[layout];
    }

    // Members of `extra` that the record's layout does not name (set since it was read).
    void gained_extras(const Json& extra, const std::vector<std::string>& names) {
        // These members come out in the iteration order of extra, after all table members.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            if (std::find(names.begin(), names.end(), it.key()) == names.end()) {
                w.key(it.key());
                w.value(it.value());
            }
    }

    // Turns an id from an order list into its record. An id without a record throws
    // ProjectSaveError, which ends the whole save instead of leaving the entry out unnoticed. The
    // result refers into the map, so the map must not change while it is in use.
    template <class T>
    static const T& lookup(const OrderedMap<T>& map, const QString& id, const char* what) {
        auto it = map.find(id);
        if (it == map.end())
            throw ProjectSaveError(std::string(what) +
                                   " の並び順に存在しないレコードがあります: " + id.toStdString());
        return it->second;
    }

    void key(const QString& k) {
        // Held in a named variable because the string_view on the next line points into its
        // buffer; a temporary would be gone before the key is written.
        const QByteArray utf8 = utf8_of(k);
        w.key(std::string_view(utf8.constData(), size_t(utf8.size())));
    }

    // A record done: the caller may take the text written so far.
    void done_record() {
        // Called after each written master train and diagram train. The callback is empty for
        // plain text output, hence the test.
        if (on_record_)
            on_record_();
    }

    void write_stops(const QList<Stop>& stops);
    void route(const Route& r);
    void diagram_trains(const OrderedMap<DiagramTrain>& map, const QStringList& order,
                        const char* name);

    // Appends to the string given to the constructor, which must therefore outlive the writer.
    JsonWriter w;
    std::function<void()> on_record_;
    // Indexed by kind, then by layout number. Each kind needs its own vector because the same
    // layout number would resolve to different field indexes in different tables.
    std::array<std::vector<std::unique_ptr<Resolved>>, K_COUNT> resolved_;
    // The stop being written: its departure (merged from the next stop) and blanked ends.
    const OptString* stop_departure_ = nullptr;
    // Both flags make the stop table write null in place of a time; the Stop record itself is left
    // untouched.
    bool blank_arrival_ = false;
    bool blank_departure_ = false;
    QSet<QString> saved_; // the route's trains that are written
    // Pointers into the list passed to write_stops, valid during that call. Like out_, this is a
    // member so that its storage can be reused from one train to the next.
    QList<const Stop*> kept_;
    struct OutStop {
        const Stop* base;
        // Points at the departure of base itself, or at that of the following stop when the two
        // were merged.
        const OptString* departure;
    };
    QList<OutStop> out_;
};

// ---- the tables of each kind's own members, in the order of a new record -----------------

using PW = ProjectWriter;
using G = Gained;

// The absent test for list members: an empty list reads the same as no list. Only records with a
// layout are affected, as a new record writes the empty array.
template <class T, auto Ptr> bool empty_list(const PW&, const T& r) {
    return (r.*Ptr).isEmpty();
}

const auto& line_station_fields() {
    // The size must equal the number of rows. Surplus elements would be value-initialized, with
    // null names and null function pointers that record() would then use. The same holds for the
    // tables below.
    static const std::array<Field<LineStation>, 5> f = {
        PW::scalar<&LineStation::station_id>("station_id"),
        PW::scalar<&LineStation::station_number>("station_number"),
        PW::scalar<&LineStation::inbound_main_track>("inbound_main_track"),
        PW::scalar<&LineStation::outbound_main_track>("outbound_main_track"),
        PW::scalar<&LineStation::absolute_standard_running_time>("absolute_standard_running_time"),
    };
    return f;
}

const auto& line_fields() {
    static const std::array<Field<Line>, 6> f = {
        PW::scalar<&Line::line_id, G::Never>("line_id"),
        PW::scalar<&Line::line_name>("line_name"),
        PW::scalar<&Line::line_color>("line_color"),
        PW::scalar<&Line::line_symbol>("line_symbol"),
        PW::scalar<&Line::inbound_direction_is_forward_direction>(
            "inbound_direction_is_forward_direction"),
        Field<Line>{"station_list",
                    [](PW& pw, const Line& l) {
                        // The array is opened and closed here, while record() emits each element,
                        // so an empty list gives an empty array.
                        pw.w.begin_array();
                        for (const LineStation& s : l.station_list)
                            pw.record(s, line_station_fields(), K_LINE_STATION);
                        pw.w.end_array();
                    },
                    empty_list<Line, &Line::station_list>},
    };
    return f;
}

const auto& track_fields() {
    static const std::array<Field<Track>, 3> f = {
        PW::scalar<&Track::track_id, G::Never>("track_id"),
        PW::scalar<&Track::track_name>("track_name"),
        PW::scalar<&Track::track_short_name>("track_short_name"),
    };
    return f;
}

const auto& station_fields() {
    static const std::array<Field<Station>, 9> f = {
        // Read from the map key when the record lacks it.
        PW::scalar<&Station::station_id, G::Never>("station_id"),
        PW::scalar<&Station::station_name>("station_name"),
        PW::scalar<&Station::station_name_kana>("station_name_kana"),
        PW::scalar<&Station::station_initial>("station_initial"),
        PW::scalar<&Station::is_major_station>("is_major_station"),
        PW::scalar<&Station::is_signal_station>("is_signal_station"),
        PW::scalar<&Station::show_arrival_time>("show_arrival_time"),
        PW::scalar<&Station::show_track_name>("show_track_name"),
        Field<Station>{"tracks",
                       [](PW& pw, const Station& s) {
                           pw.w.begin_array();
                           // The order list decides which tracks are written and in what sequence.
                           // A track missing from it is not written, and an id in it without a
                           // track makes lookup throw.
                           for (const QString& id : s.tracks_order)
                               pw.record(PW::lookup(s.tracks, id, "tracks"), track_fields(),
                                         K_TRACK);
                           pw.w.end_array();
                       },
                       empty_list<Station, &Station::tracks_order>},
    };
    return f;
}

const auto& segment_fields() {
    static const std::array<Field<LineSegment>, 4> f = {
        PW::scalar<&LineSegment::segment_id>("segment_id"),
        PW::scalar<&LineSegment::line_id>("line_id"),
        PW::scalar<&LineSegment::start_station>("start_station"),
        PW::scalar<&LineSegment::end_station>("end_station"),
    };
    return f;
}

const auto& stop_fields() {
    // Usable only from write_stops: the departure row dereferences stop_departure_, which is null
    // until that method sets it.
    static const std::array<Field<Stop>, 6> f = {
        PW::scalar<&Stop::segment_id>("segment_id"),
        PW::scalar<&Stop::station_id>("station_id"),
        PW::scalar<&Stop::track_id>("track_id"),
        Field<Stop>{"arrival_time",
                    [](PW& pw, const Stop& s) {
                        // Blanking writes an explicit null and keeps the key, so a stop that was
                        // read with arrival_time still has the member in its place.
                        if (pw.blank_arrival_)
                            pw.w.null();
                        else
                            pw.put(s.arrival_time);
                    },
                    [](const PW&, const Stop& s) { return !s.arrival_time.has_value(); }},
        Field<Stop>{"departure_time",
                    [](PW& pw, const Stop&) {
                        if (pw.blank_departure_)
                            pw.w.null();
                        else
                            pw.put(*pw.stop_departure_);
                    },
                    // The stop's departure may be the merged one of the stop after it.
                    [](const PW& pw, const Stop&) { return !pw.stop_departure_->has_value(); }},
        PW::scalar<&Stop::stop_type, G::Optional>("stop_type"),
    };
    return f;
}

const auto& master_fields() {
    static const std::array<Field<MasterTrain>, 5> f = {
        PW::scalar<&MasterTrain::train_number>("train_number"),
        PW::scalar<&MasterTrain::train_type_id>("train_type_id"),
        PW::scalar<&MasterTrain::named_train_number>("named_train_number"),
        PW::scalar<&MasterTrain::note>("note"),
        Field<MasterTrain>{"stops",
                           [](PW& pw, const MasterTrain& m) {
                               pw.w.begin_array();
                               // write_stops may drop every stop, so a train with a non-empty list
                               // can still end up with an empty array.
                               pw.write_stops(m.stops);
                               pw.w.end_array();
                           },
                           empty_list<MasterTrain, &MasterTrain::stops>},
    };
    return f;
}

const auto& assignment_fields() {
    static const std::array<Field<OperationAssignment>, 2> f = {
        PW::scalar<&OperationAssignment::operation_id>("operation_id"),
        PW::scalar<&OperationAssignment::formation_is_reversed>("formation_is_reversed"),
    };
    return f;
}

const auto& link_fields() {
    static const std::array<Field<SubsequentTrainLink>, 3> f = {
        PW::scalar<&SubsequentTrainLink::route_id>("route_id"),
        PW::scalar<&SubsequentTrainLink::direction>("direction"),
        PW::scalar<&SubsequentTrainLink::train_id>("train_id"),
    };
    return f;
}

const auto& diagram_train_fields() {
    // to_be_saved has no row: it is not part of the output but decides in diagram_trains() whether
    // the record is written at all.
    static const std::array<Field<DiagramTrain>, 5> f = {
        PW::scalar<&DiagramTrain::train_id, G::Never>("train_id"),
        Field<DiagramTrain>{"operations",
                            [](PW& pw, const DiagramTrain& t) {
                                pw.w.begin_array();
                                for (const OperationAssignment& a : t.operations)
                                    pw.record(a, assignment_fields(), K_ASSIGNMENT);
                                pw.w.end_array();
                            },
                            empty_list<DiagramTrain, &DiagramTrain::operations>},
        PW::scalar<&DiagramTrain::car_count>("car_count"),
        PW::scalar<&DiagramTrain::destination>("destination"),
        Field<DiagramTrain>{"subsequent_trains",
                            [](PW& pw, const DiagramTrain& t) {
                                pw.w.begin_array();
                                for (const SubsequentTrainLink& l : t.subsequent_trains)
                                    pw.record(l, link_fields(), K_LINK);
                                pw.w.end_array();
                            },
                            empty_list<DiagramTrain, &DiagramTrain::subsequent_trains>},
    };
    return f;
}

// A direction of a route's trains in one diagram: absent reads as no trains.
template <auto Map, auto Order> Field<RouteDiagramTrains> direction_field(const char* name) {
    return {name,
            [](PW& pw, const RouteDiagramTrains& t) {
                // The name parameter cannot be captured, so the text for lookup's error message is
                // worked out again from the template argument.
                pw.diagram_trains(t.*Map, t.*Order,
                                  Map == &RouteDiagramTrains::inbound_trains ? "inbound_trains"
                                                                             : "outbound_trains");
            },
            [](const PW&, const RouteDiagramTrains& t) {
                // Trains that are not to be saved do not count, so a direction holding only such
                // trains is still absent and the record does not gain an empty array.
                for (const QString& id : t.*Order) {
                    auto it = (t.*Map).find(id);
                    // An id with no record counts as present on purpose of the error path: the
                    // member is then written, and lookup throws for that id instead of the
                    // mismatch passing silently.
                    if (it == (t.*Map).end() || it->second.to_be_saved)
                        return false;
                }
                return true;
            }};
}

const auto& diagram_trains_fields() {
    static const std::array<Field<RouteDiagramTrains>, 2> f = {
        direction_field<&RouteDiagramTrains::inbound_trains,
                        &RouteDiagramTrains::inbound_trains_order>("inbound_trains"),
        direction_field<&RouteDiagramTrains::outbound_trains,
                        &RouteDiagramTrains::outbound_trains_order>("outbound_trains"),
    };
    return f;
}

// A route's master trains of one direction: only those that some diagram writes.
template <auto Map> Field<Route> masters_field(const char* name) {
    return {name,
            [](PW& pw, const Route& r) {
                pw.w.begin_object();
                // Masters follow the order of the map itself; there is no separate order list for
                // them.
                for (const auto& [id, m] : r.*Map) {
                    // saved_ must already hold this route's ids, which is why a route has to be
                    // written through route() and not by calling record() directly.
                    if (!pw.saved_.contains(id))
                        continue;
                    pw.key(id);
                    pw.record(m, master_fields(), K_MASTER);
                    // A safe point for handing text on in a long route, since the master record
                    // just written is complete.
                    pw.done_record();
                }
                pw.w.end_object();
            },
            [](const PW&, const Route&) { return false; }}; // filled at load
}

const auto& route_fields() {
    static const std::array<Field<Route>, 6> f = {
        PW::scalar<&Route::route_id, G::Never>("route_id"),
        PW::scalar<&Route::route_name>("route_name"),
        Field<Route>{"line_segments",
                     [](PW& pw, const Route& r) {
                         pw.w.begin_array();
                         for (const LineSegment& s : r.line_segments)
                             pw.record(s, segment_fields(), K_SEGMENT);
                         pw.w.end_array();
                     },
                     empty_list<Route, &Route::line_segments>},
        masters_field<&Route::inbound_trains>("inbound_trains"),
        masters_field<&Route::outbound_trains>("outbound_trains"),
        Field<Route>{"trains_by_diagram",
                     [](PW& pw, const Route& r) {
                         pw.w.begin_object();
                         // Each diagram entry is written even when none of its trains are to be
                         // saved. For a new record that gives two empty arrays under the diagram's
                         // key.
                         for (const auto& [diagram_id, trains] : r.trains_by_diagram) {
                             pw.key(diagram_id);
                             pw.record(trains, diagram_trains_fields(), K_DIAGRAM_TRAINS);
                         }
                         pw.w.end_object();
                     },
                     [](const PW&, const Route& r) { return r.trains_by_diagram.empty(); }},
    };
    return f;
}

const auto& train_type_fields() {
    static const std::array<Field<TrainType>, 9> f = {
        PW::scalar<&TrainType::train_type_id, G::Never>("train_type_id"),
        PW::scalar<&TrainType::train_type_name>("train_type_name"),
        PW::scalar<&TrainType::train_type_short_name>("train_type_short_name"),
        PW::scalar<&TrainType::train_name>("train_name"),
        PW::scalar<&TrainType::is_in_service>("is_in_service"),
        PW::scalar<&TrainType::main_color>("main_color"),
        PW::scalar<&TrainType::background_color>("background_color"),
        PW::scalar<&TrainType::line_weight>("line_weight"),
        PW::scalar<&TrainType::line_style>("line_style"),
    };
    return f;
}

const auto& stabling_fields() {
    static const std::array<Field<TemporaryStabling>, 5> f = {
        PW::scalar<&TemporaryStabling::stabled_location>("stabled_location"),
        PW::scalar<&TemporaryStabling::start_time>("start_time"),
        PW::scalar<&TemporaryStabling::end_time>("end_time"),
        PW::scalar<&TemporaryStabling::formations_can_changed>("formations_can_changed"),
        PW::scalar<&TemporaryStabling::note>("note"),
    };
    return f;
}

const auto& operation_fields() {
    using V = VehicleOperation;
    // The table has no row for an operation's id; diagram_fields writes it as the key of the
    // operations object.
    static const std::array<Field<V>, 13> f = {
        PW::scalar<&V::operation_number>("operation_number"),
        PW::scalar<&V::car_count>("car_count"),
        PW::scalar<&V::min_car_count>("min_car_count"),
        PW::scalar<&V::max_car_count>("max_car_count"),
        PW::scalar<&V::main_color>("main_color"),
        PW::scalar<&V::start_location>("start_location"),
        PW::scalar<&V::start_track>("start_track"),
        PW::scalar<&V::start_time>("start_time"),
        PW::scalar<&V::end_location>("end_location"),
        PW::scalar<&V::end_track>("end_track"),
        PW::scalar<&V::end_time>("end_time"),
        PW::scalar<&V::note>("note"),
        Field<V>{"temporary_stabling_events",
                 [](PW& pw, const V& v) {
                     pw.w.begin_array();
                     for (const TemporaryStabling& s : v.temporary_stabling_events)
                         pw.record(s, stabling_fields(), K_STABLING);
                     pw.w.end_array();
                 },
                 empty_list<V, &V::temporary_stabling_events>},
    };
    return f;
}

const auto& group_fields() {
    static const std::array<Field<OperationGroup>, 4> f = {
        PW::scalar<&OperationGroup::operation_group_id, G::Never>("operation_group_id"),
        PW::scalar<&OperationGroup::operation_group_name>("operation_group_name"),
        PW::scalar<&OperationGroup::main_color>("main_color"),
        Field<OperationGroup>{"operations",
                              [](PW& pw, const OperationGroup& g) {
                                  pw.w.begin_array();
                                  // Operations are plain strings here, written as they stand with
                                  // no check that the diagram has an operation of that id.
                                  for (const QString& op : g.operations)
                                      pw.put(op);
                                  pw.w.end_array();
                              },
                              empty_list<OperationGroup, &OperationGroup::operations>},
    };
    return f;
}

const auto& diagram_fields() {
    static const std::array<Field<Diagram>, 6> f = {
        PW::scalar<&Diagram::diagram_id, G::Never>("diagram_id"),
        PW::scalar<&Diagram::diagram_name>("diagram_name"),
        PW::scalar<&Diagram::diagram_initial>("diagram_initial"),
        PW::scalar<&Diagram::background_color>("background_color"),
        // Both are filled at load when absent.
        Field<Diagram>{"operations",
                       [](PW& pw, const Diagram& d) {
                           pw.w.begin_object();
                           // Operations form an object in map order, whereas the groups below form
                           // an array driven by operation_groups_order and so depend on every
                           // listed id having a record.
                           for (const auto& [id, op] : d.operations) {
                               pw.key(id);
                               pw.record(op, operation_fields(), K_OPERATION);
                           }
                           pw.w.end_object();
                       },
                       [](const PW&, const Diagram&) { return false; }},
        Field<Diagram>{"operation_groups",
                       [](PW& pw, const Diagram& d) {
                           pw.w.begin_array();
                           for (const QString& id : d.operation_groups_order)
                               pw.record(PW::lookup(d.operation_groups, id, "operation_groups"),
                                         group_fields(), K_GROUP);
                           pw.w.end_array();
                       },
                       [](const PW&, const Diagram&) { return false; }},
    };
    return f;
}

const auto& period_fields() {
    using C = CalendarPeriod;
    static const std::array<Field<C>, 9> f = {
        PW::scalar<&C::start_date>("start_date"), PW::scalar<&C::end_date>("end_date"),
        PW::scalar<&C::sunday>("sunday"),         PW::scalar<&C::monday>("monday"),
        PW::scalar<&C::tuesday>("tuesday"),       PW::scalar<&C::wednesday>("wednesday"),
        PW::scalar<&C::thursday>("thursday"),     PW::scalar<&C::friday>("friday"),
        PW::scalar<&C::saturday>("saturday"),
    };
    return f;
}

const auto& metadata_fields() {
    using M = ProjectMetadata;
    // All four are filled at load when absent.
    static const std::array<Field<M>, 4> f = {
        PW::scalar<&M::railroad_name, G::Always>("railroad_name"),
        PW::scalar<&M::description, G::Always>("description"),
        PW::scalar<&M::license_text, G::Always>("license_text"),
        PW::scalar<&M::project_schema_version, G::Always>("project_schema_version"),
    };
    return f;
}

// ---- collections -----------------------------------------------------------------------------

void ProjectWriter::project(const TramolaProject& p) {
    // Collections are written in a fixed sequence under "entities", independent of the order in
    // which they were read. A ProjectSaveError from any lookup passes straight out and leaves the
    // objects unclosed, so the text so far is then unusable.
    w.begin_object();
    w.key("metadata");
    record(p.metadata, metadata_fields(), K_METADATA);
    w.key("entities");
    w.begin_object();

    w.key("lines");
    w.begin_array();
    // Only ids in the order list are written; a line present in the map but not listed does not
    // reach the output. Routes, train types and diagrams work the same way.
    for (const QString& id : p.lines_order)
        record(lookup(p.lines, id, "lines"), line_fields(), K_LINE);
    w.end_array();

    w.key("stations");
    w.begin_object();
    // Stations have no order list: the map supplies both the sequence and the keys.
    for (const auto& [id, st] : p.stations) {
        key(id);
        record(st, station_fields(), K_STATION);
    }
    w.end_object();

    w.key("routes");
    w.begin_array();
    for (const QString& id : p.routes_order)
        route(lookup(p.routes, id, "routes"));
    w.end_array();

    w.key("train_types");
    w.begin_array();
    for (const QString& id : p.train_types_order)
        record(lookup(p.train_types, id, "train_types"), train_type_fields(), K_TRAIN_TYPE);
    w.end_array();

    w.key("diagrams");
    w.begin_array();
    for (const QString& id : p.diagrams_order)
        record(lookup(p.diagrams, id, "diagrams"), diagram_fields(), K_DIAGRAM);
    w.end_array();

    w.key("calendar_periods");
    w.begin_array();
    for (const CalendarPeriod& c : p.calendar_periods)
        record(c, period_fields(), K_PERIOD);
    w.end_array();

    w.key("date_exceptions");
    w.begin_object();
    // Plain key and string pairs, so there is no layout or extra to respect.
    for (const auto& [date, diagram_id] : p.date_exceptions) {
        key(date);
        w.string(diagram_id);
    }
    w.end_object();

    w.end_object();
    w.end_object();
}

void ProjectWriter::route(const Route& r) {
    // A master record is written only while one of its diagram records is real.
    saved_.clear();
    // Collects ids over all diagrams and both directions before anything is written, because the
    // masters precede trains_by_diagram in a new record. If train A is unsaved in one diagram but
    // to be saved in another, its master is written once.
    for (const auto& [diagram_id, trains] : r.trains_by_diagram) {
        for (const auto* map : {&trains.inbound_trains, &trains.outbound_trains})
            for (const auto& [id, t] : *map)
                if (t.to_be_saved)
                    saved_.insert(id);
    }
    record(r, route_fields(), K_ROUTE);
}

void ProjectWriter::diagram_trains(const OrderedMap<DiagramTrain>& map, const QStringList& order,
                                   const char* name) {
    w.begin_array();
    for (const QString& id : order) {
        // The lookup comes before the to_be_saved test, so a listed id without a record always
        // ends the save.
        const DiagramTrain& t = lookup(map, id, name);
        if (!t.to_be_saved)
            continue;
        record(t, diagram_train_fields(), K_DIAGRAM_TRAIN);
        done_record();
    }
    w.end_array();
}

// Drops stops without times, merges an arrival-only stop with the departure-only stop that
// follows it at the same station and segment, and blanks the first arrival and the last
// departure (their rows are never shown), but only when two or more stops remain, so that a
// train being entered keeps its only time.
void ProjectWriter::write_stops(const QList<Stop>& stops) {
    // Two passes are needed: dropping stops without times first makes the remaining ones
    // neighbours, so a merge can reach across a dropped stop.
    kept_.clear();
    for (const Stop& s : stops)
        if (has_time(s.arrival_time) || has_time(s.departure_time))
            kept_.append(&s);
    out_.clear();
    for (qsizetype i = 0; i < kept_.size(); ++i) {
        const Stop* cur = kept_[i];
        if (i + 1 < kept_.size()) {
            const Stop* next = kept_[i + 1];
            // With arrival 10:00 and no departure, followed by no arrival and departure 10:02 at
            // the same station and segment, one stop with 10:00 and 10:02 results. Its track, stop
            // type, layout and extra members come from the first stop; of the second, only the
            // departure survives.
            if (cur->station_id == next->station_id && cur->segment_id == next->segment_id &&
                non_empty(cur->arrival_time) && !non_empty(cur->departure_time) &&
                !non_empty(next->arrival_time) && non_empty(next->departure_time)) {
                out_.append({cur, &next->departure_time});
                // Skips the stop whose departure was just taken; without this it would be written
                // again on its own.
                ++i;
                continue;
            }
        }
        out_.append({cur, &cur->departure_time});
    }
    // Counted after merging. Two stops merged into one give a size of 1, so neither of its times
    // is blanked; with three left, the first loses its arrival, the last its departure, and the
    // middle one keeps both.
    const bool blank_ends = out_.size() >= 2;
    for (qsizetype i = 0; i < out_.size(); ++i) {
        // These three fields must be set before record(), as the stop table reads them both when
        // writing the times and when testing whether departure_time is absent.
        stop_departure_ = out_[i].departure;
        blank_arrival_ = blank_ends && i == 0;
        blank_departure_ = blank_ends && i == out_.size() - 1;
        record(*out_[i].base, stop_fields(), K_STOP);
    }
}

} // namespace

// Returns the whole text in one string. No record callback is given, so nothing is taken out of
// the buffer while writing.
std::string project_to_text(const TramolaProject& project, bool indented) {
    std::string out;
    out.reserve(1 << 20);
    ProjectWriter(indented, out).project(project);
    return out;
}

// Writes the compact form and compresses it in pieces while the writer is still running. Both gzip
// and out are declared before the writer, whose callback refers to them, and so outlive it.
std::string project_to_gzip(const TramolaProject& project, const QByteArray& latin1_name,
                            quint32 mtime, unsigned workers) {
    GzipWriter gzip(latin1_name, mtime, workers);
    std::string out;
    out.reserve(4 * GzipWriter::BLOCK);
    // Full blocks go to the workers while the rest of the text is being written.
    ProjectWriter(false, out, [&] {
        // Checked only after a train record, so text from other collections gathers in out until
        // the next train or the end. The buffer can therefore pass two blocks before it is fed;
        // the reserve of four leaves room for that.
        if (out.size() > 2 * GzipWriter::BLOCK)
            gzip.feed(out);
    }).project(project);
    // Whatever is still in out goes in here, including everything written after the last train,
    // such as train types, diagrams and the closing braces.
    return gzip.finish(out);
}

} // namespace tramola
