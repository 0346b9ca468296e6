// Writes the file content straight from the records: each record's own members in their
// fixed order, then the members it was read with that it does not model.
#include "json_writer.h"
#include "project_io.h"

#include <QSet>

namespace tramola {

namespace {

bool has_time(const OptString& t) {
    return t.has_value();
}
bool non_empty(const OptString& t) {
    return t && !t->isEmpty();
}

class ProjectWriter {
public:
    ProjectWriter(bool indented, std::string& out) : w(indented, out) {}

    void project(const TramolaProject& p) {
        w.begin_object();
        w.key("metadata");
        metadata(p.metadata);
        w.key("entities");
        w.begin_object();

        w.key("lines");
        w.begin_array();
        for (const QString& id : p.lines_order)
            line(lookup(p.lines, id, "lines"));
        w.end_array();

        w.key("stations");
        w.begin_object();
        for (const auto& [id, st] : p.stations) {
            key(id);
            station(st);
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
            train_type(lookup(p.train_types, id, "train_types"));
        w.end_array();

        w.key("diagrams");
        w.begin_array();
        for (const QString& id : p.diagrams_order)
            diagram(lookup(p.diagrams, id, "diagrams"));
        w.end_array();

        w.key("calendar_periods");
        w.begin_array();
        for (const CalendarPeriod& c : p.calendar_periods)
            period(c);
        w.end_array();

        w.key("date_exceptions");
        w.begin_object();
        for (const auto& [date, diagram_id] : p.date_exceptions) {
            key(date);
            w.string(diagram_id);
        }
        w.end_object();

        w.end_object();
        w.end_object();
    }

private:
    template <class T>
    static const T& lookup(const OrderedMap<T>& map, const QString& id, const char* what) {
        auto it = map.find(id);
        if (it == map.end())
            throw ProjectSaveError(std::string("the order of ") + what +
                                   " names a record that does not exist: " + id.toStdString());
        return it->second;
    }

    void key(const QString& k) {
        const QByteArray utf8 = k.toUtf8();
        w.key(std::string_view(utf8.constData(), size_t(utf8.size())));
    }

    void metadata(const ProjectMetadata& m) {
        w.begin_object();
        w.key("railroad_name");
        w.optional_string(m.railroad_name);
        w.key("description");
        w.optional_string(m.description);
        w.key("license_text");
        w.optional_string(m.license_text);
        w.key("project_schema_version");
        w.optional_string(m.project_schema_version);
        w.members(m.extra);
        w.end_object();
    }

    void line(const Line& l) {
        w.begin_object();
        w.key("line_id");
        w.string(l.line_id);
        w.key("line_name");
        w.string(l.line_name);
        w.key("line_color");
        w.string(l.line_color);
        w.key("line_symbol");
        w.optional_string(l.line_symbol);
        w.key("inbound_direction_is_forward_direction");
        w.boolean(l.inbound_direction_is_forward_direction);
        w.key("station_list");
        w.begin_array();
        for (const LineStation& s : l.station_list) {
            w.begin_object();
            w.key("station_id");
            w.string(s.station_id);
            w.key("station_number");
            w.optional_string(s.station_number);
            w.key("inbound_main_track");
            w.optional_string(s.inbound_main_track);
            w.key("outbound_main_track");
            w.optional_string(s.outbound_main_track);
            w.key("absolute_standard_running_time");
            w.optional_integer(s.absolute_standard_running_time);
            w.members(s.extra);
            w.end_object();
        }
        w.end_array();
        w.members(l.extra);
        w.end_object();
    }

    void station(const Station& s) {
        w.begin_object();
        w.key("station_id");
        w.string(s.station_id);
        w.key("station_name");
        w.string(s.station_name);
        w.key("station_name_kana");
        w.string(s.station_name_kana);
        w.key("station_initial");
        w.optional_string(s.station_initial);
        w.key("is_major_station");
        w.boolean(s.is_major_station);
        w.key("is_signal_station");
        w.boolean(s.is_signal_station);
        w.key("show_arrival_time");
        w.boolean(s.show_arrival_time);
        w.key("show_track_name");
        w.boolean(s.show_track_name);
        w.key("tracks");
        w.begin_array();
        for (const QString& id : s.tracks_order) {
            const Track& t = lookup(s.tracks, id, "tracks");
            w.begin_object();
            w.key("track_id");
            w.string(t.track_id);
            w.key("track_name");
            w.string(t.track_name);
            w.key("track_short_name");
            w.string(t.track_short_name);
            w.members(t.extra);
            w.end_object();
        }
        w.end_array();
        w.members(s.extra);
        w.end_object();
    }

    void route(const Route& r) {
        // A master record is written only while one of its diagram records is real.
        QSet<QString> saved;
        for (const auto& [diagram_id, trains] : r.trains_by_diagram) {
            for (const auto* map : {&trains.inbound_trains, &trains.outbound_trains})
                for (const auto& [id, t] : *map)
                    if (t.to_be_saved)
                        saved.insert(id);
        }

        w.begin_object();
        w.key("route_id");
        w.string(r.route_id);
        w.key("route_name");
        w.string(r.route_name);
        w.key("line_segments");
        w.begin_array();
        for (const LineSegment& s : r.line_segments) {
            w.begin_object();
            w.key("segment_id");
            w.string(s.segment_id);
            w.key("line_id");
            w.string(s.line_id);
            w.key("start_station");
            w.string(s.start_station);
            w.key("end_station");
            w.string(s.end_station);
            w.members(s.extra);
            w.end_object();
        }
        w.end_array();
        for (const char* dir : {"inbound_trains", "outbound_trains"}) {
            w.key(dir);
            w.begin_object();
            const auto& masters = dir[0] == 'i' ? r.inbound_trains : r.outbound_trains;
            for (const auto& [id, m] : masters) {
                if (!saved.contains(id))
                    continue;
                key(id);
                master_train(m);
            }
            w.end_object();
        }
        w.key("trains_by_diagram");
        w.begin_object();
        for (const auto& [diagram_id, trains] : r.trains_by_diagram) {
            key(diagram_id);
            w.begin_object();
            diagram_trains("inbound_trains", trains.inbound_trains, trains.inbound_trains_order);
            diagram_trains("outbound_trains", trains.outbound_trains, trains.outbound_trains_order);
            w.members(trains.extra);
            w.end_object();
        }
        w.end_object();
        w.members(r.extra);
        w.end_object();
    }

    void diagram_trains(const char* name, const OrderedMap<DiagramTrain>& map,
                        const QStringList& order) {
        w.key(name);
        w.begin_array();
        for (const QString& id : order) {
            const DiagramTrain& t = lookup(map, id, name);
            if (!t.to_be_saved)
                continue;
            w.begin_object();
            w.key("train_id");
            w.string(t.train_id);
            w.key("operations");
            w.begin_array();
            for (const OperationAssignment& a : t.operations) {
                w.begin_object();
                w.key("operation_id");
                w.optional_string(a.operation_id);
                w.key("formation_is_reversed");
                w.boolean(a.formation_is_reversed);
                w.members(a.extra);
                w.end_object();
            }
            w.end_array();
            w.key("car_count");
            w.optional_integer(t.car_count);
            w.key("destination");
            w.optional_string(t.destination);
            w.key("subsequent_trains");
            w.begin_array();
            for (const SubsequentTrainLink& l : t.subsequent_trains) {
                w.begin_object();
                w.key("route_id");
                w.string(l.route_id);
                w.key("direction");
                w.string(l.direction);
                w.key("train_id");
                w.optional_string(l.train_id);
                w.members(l.extra);
                w.end_object();
            }
            w.end_array();
            w.members(t.extra);
            w.end_object();
        }
        w.end_array();
    }

    void master_train(const MasterTrain& m) {
        w.begin_object();
        w.key("train_number");
        w.string(m.train_number);
        w.key("train_type_id");
        w.optional_string(m.train_type_id);
        w.key("named_train_number");
        w.optional_integer(m.named_train_number);
        w.key("note");
        w.string(m.note);
        w.key("stops");
        w.begin_array();
        write_stops(m.stops);
        w.end_array();
        w.members(m.extra);
        w.end_object();
    }

    // Drops stops without times, merges an arrival-only stop with the departure-only stop
    // that follows it at the same station and segment, and blanks the first arrival and the
    // last departure (their rows are never shown), but only when two or more stops remain,
    // so that a train being entered keeps its only time.
    void write_stops(const QList<Stop>& stops) {
        kept_.clear();
        for (const Stop& s : stops)
            if (has_time(s.arrival_time) || has_time(s.departure_time))
                kept_.append(&s);
        out_.clear();
        for (qsizetype i = 0; i < kept_.size(); ++i) {
            const Stop* cur = kept_[i];
            if (i + 1 < kept_.size()) {
                const Stop* next = kept_[i + 1];
                if (cur->station_id == next->station_id && cur->segment_id == next->segment_id &&
                    non_empty(cur->arrival_time) && !non_empty(cur->departure_time) &&
                    !non_empty(next->arrival_time) && non_empty(next->departure_time)) {
                    out_.append({cur, &next->departure_time});
                    ++i;
                    continue;
                }
            }
            out_.append({cur, &cur->departure_time});
        }
        const bool blank_ends = out_.size() >= 2;
        for (qsizetype i = 0; i < out_.size(); ++i) {
            const Stop& s = *out_[i].base;
            w.begin_object();
            w.key("segment_id");
            w.string(s.segment_id);
            w.key("station_id");
            w.string(s.station_id);
            w.key("track_id");
            w.optional_string(s.track_id);
            w.key("arrival_time");
            if (blank_ends && i == 0)
                w.null();
            else
                w.optional_string(s.arrival_time);
            w.key("departure_time");
            if (blank_ends && i == out_.size() - 1)
                w.null();
            else
                w.optional_string(*out_[i].departure);
            if (s.stop_type) {
                w.key("stop_type");
                w.integer(*s.stop_type);
            }
            w.members(s.extra);
            w.end_object();
        }
    }

    void train_type(const TrainType& t) {
        w.begin_object();
        w.key("train_type_id");
        w.string(t.train_type_id);
        w.key("train_type_name");
        w.string(t.train_type_name);
        w.key("train_type_short_name");
        w.string(t.train_type_short_name);
        w.key("train_name");
        w.optional_string(t.train_name);
        w.key("is_in_service");
        w.boolean(t.is_in_service);
        w.key("main_color");
        w.string(t.main_color);
        w.key("background_color");
        w.string(t.background_color);
        w.key("line_weight");
        w.string(t.line_weight);
        w.key("line_style");
        w.string(t.line_style);
        w.members(t.extra);
        w.end_object();
    }

    void diagram(const Diagram& d) {
        w.begin_object();
        w.key("diagram_id");
        w.string(d.diagram_id);
        w.key("diagram_name");
        w.string(d.diagram_name);
        w.key("diagram_initial");
        w.string(d.diagram_initial);
        w.key("background_color");
        w.string(d.background_color);
        w.key("operations");
        w.begin_object();
        for (const auto& [id, op] : d.operations) {
            key(id);
            vehicle_operation(op);
        }
        w.end_object();
        w.key("operation_groups");
        w.begin_array();
        for (const QString& id : d.operation_groups_order) {
            const OperationGroup& g = lookup(d.operation_groups, id, "operation_groups");
            w.begin_object();
            w.key("operation_group_id");
            w.string(g.operation_group_id);
            w.key("operation_group_name");
            w.string(g.operation_group_name);
            w.key("main_color");
            w.string(g.main_color);
            w.key("operations");
            w.begin_array();
            for (const QString& op : g.operations)
                w.string(op);
            w.end_array();
            w.members(g.extra);
            w.end_object();
        }
        w.end_array();
        w.members(d.extra);
        w.end_object();
    }

    void vehicle_operation(const VehicleOperation& v) {
        w.begin_object();
        w.key("operation_number");
        w.string(v.operation_number);
        w.key("car_count");
        w.integer(v.car_count);
        w.key("min_car_count");
        w.integer(v.min_car_count);
        w.key("max_car_count");
        w.integer(v.max_car_count);
        w.key("main_color");
        w.string(v.main_color);
        w.key("start_location");
        w.string(v.start_location);
        w.key("start_track");
        w.optional_string(v.start_track);
        w.key("start_time");
        w.optional_string(v.start_time);
        w.key("end_location");
        w.string(v.end_location);
        w.key("end_track");
        w.optional_string(v.end_track);
        w.key("end_time");
        w.optional_string(v.end_time);
        w.key("note");
        w.string(v.note);
        w.key("temporary_stabling_events");
        w.begin_array();
        for (const TemporaryStabling& s : v.temporary_stabling_events) {
            w.begin_object();
            w.key("stabled_location");
            w.string(s.stabled_location);
            w.key("start_time");
            w.string(s.start_time);
            w.key("end_time");
            w.string(s.end_time);
            w.key("formations_can_changed");
            w.boolean(s.formations_can_changed);
            w.key("note");
            w.string(s.note);
            w.members(s.extra);
            w.end_object();
        }
        w.end_array();
        w.members(v.extra);
        w.end_object();
    }

    void period(const CalendarPeriod& c) {
        static const char* const days[] = {"sunday",   "monday", "tuesday", "wednesday",
                                           "thursday", "friday", "saturday"};
        w.begin_object();
        w.key("start_date");
        w.optional_string(c.start_date);
        w.key("end_date");
        w.optional_string(c.end_date);
        for (int d = 0; d < 7; ++d) {
            w.key(days[d]);
            w.optional_string(c.weekday(d));
        }
        w.members(c.extra);
        w.end_object();
    }

    JsonWriter w;
    QList<const Stop*> kept_;
    struct OutStop {
        const Stop* base;
        const OptString* departure;
    };
    QList<OutStop> out_;
};

} // namespace

std::string project_to_text(const TramolaProject& project, bool indented) {
    std::string out;
    out.reserve(1 << 20);
    ProjectWriter(indented, out).project(project);
    return out;
}

} // namespace tramola
