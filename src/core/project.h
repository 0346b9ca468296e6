#pragma once

#include "colors.h"
#include "ordered_map.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <stdexcept>

namespace tramola {

using Json = nlohmann::ordered_json;
using OptString = std::optional<QString>;
using OptInt = std::optional<int>;

inline constexpr const char* PROJECT_SCHEMA_VERSION = "2026.09.001";

inline constexpr const char* DIRECTION_OUTBOUND = "outbound";
inline constexpr const char* DIRECTION_INBOUND = "inbound";
// "inbound" selects the inbound members; every other value the outbound ones.
inline bool is_inbound(const QString& direction) {
    return direction == QLatin1String(DIRECTION_INBOUND);
}
// A direction as stored: "inbound" or "outbound".
inline const QString& direction_name(bool inbound) {
    static const QString inbound_name = QString::fromLatin1(DIRECTION_INBOUND);
    static const QString outbound_name = QString::fromLatin1(DIRECTION_OUTBOUND);
    return inbound ? inbound_name : outbound_name;
}
// A direction as the interface names it: "上り" or "下り".
inline QString direction_label(bool inbound) {
    return inbound ? QStringLiteral("上り") : QStringLiteral("下り");
}

// Every record keeps the members it was read with that it does not model in `extra`, and
// the order of all its members in `layout`. A record read from a file is written with the
// members it was read with, in their order; members it gained later (a value other than the
// one their absence reads as) follow in the order of the record's own members. A record
// made here (layout 0) is written with all its own members in that order, then `extra`.
using MemberLayout = quint32;

struct ProjectMetadata {
    OptString railroad_name = QString();
    OptString description = QString();
    OptString license_text = QString();
    OptString project_schema_version = QString::fromLatin1(PROJECT_SCHEMA_VERSION);
    Json extra; // null until a member is kept
    MemberLayout layout = 0;
};

struct LineStation {
    QString station_id;
    OptString station_number;
    OptString inbound_main_track;
    OptString outbound_main_track;
    OptInt absolute_standard_running_time;
    Json extra; // null until a member is kept
    MemberLayout layout = 0;
};

struct Line {
    QString line_id;
    QString line_name;
    QString line_color = DEFAULT_LINE_COLOR;
    OptString line_symbol;
    bool inbound_direction_is_forward_direction = true;
    QList<LineStation> station_list;
    Json extra; // null until a member is kept
    MemberLayout layout = 0;
};

struct Track {
    QString track_id;
    QString track_name;
    QString track_short_name;
    Json extra; // null until a member is kept
    MemberLayout layout = 0;
};

struct Station {
    QString station_id;
    QString station_name;
    QString station_name_kana;
    OptString station_initial;
    bool is_major_station = false;
    bool is_signal_station = false;
    bool show_arrival_time = false;
    bool show_track_name = false;
    OrderedMap<Track> tracks;
    QStringList tracks_order; // memory only
    Json extra;               // null until a member is kept
    MemberLayout layout = 0;
};

struct LineSegment {
    QString segment_id;
    QString line_id;
    QString start_station;
    QString end_station;
    Json extra; // null until a member is kept
    MemberLayout layout = 0;
};

struct Stop {
    QString segment_id;
    QString station_id;
    OptString track_id;
    OptString arrival_time;
    OptString departure_time;
    // Absent reads as 1 in the grid but as passing in the running-time computation.
    OptInt stop_type;
    OptInt stop_idx; // memory only
    Json extra;      // null until a member is kept
    MemberLayout layout = 0;

    int stop_type_or_default() const { return stop_type.value_or(1); }
};

struct MasterTrain {
    QString train_number;
    OptString train_type_id;
    OptInt named_train_number;
    QString note;
    QList<Stop> stops;
    QStringList _diagram_ids; // memory only, ordered by diagrams_order
    // memory only: stop_idx -> position in `stops`; present once the grid has indexed the train
    std::optional<QHash<int, qsizetype>> _stop_map;
    Json extra; // null until a member is kept
    MemberLayout layout = 0;

    // Re-indexes `_stop_map` after `stops` changed; does nothing while the train has none.
    void refresh_stop_map();
    void build_stop_map();
    Stop* stop_by_idx(int stop_idx);
    const Stop* stop_by_idx(int stop_idx) const;
};

struct OperationAssignment {
    OptString operation_id;
    bool formation_is_reversed = false;
    Json extra; // null until a member is kept
    MemberLayout layout = 0;
};

struct SubsequentTrainLink {
    QString route_id;
    QString direction = QString::fromLatin1(DIRECTION_OUTBOUND);
    OptString train_id;
    Json extra; // null until a member is kept
    MemberLayout layout = 0;
};

struct DiagramTrain {
    QString train_id;
    QList<OperationAssignment> operations;
    OptInt car_count;
    OptString destination;
    QList<SubsequentTrainLink> subsequent_trains;
    bool to_be_saved = true; // memory only
    Json extra;              // null until a member is kept
    MemberLayout layout = 0;
};

struct RouteDiagramTrains {
    OrderedMap<DiagramTrain> inbound_trains;
    QStringList inbound_trains_order; // memory only
    OrderedMap<DiagramTrain> outbound_trains;
    QStringList outbound_trains_order; // memory only
    Json extra;                        // null until a member is kept
    MemberLayout layout = 0;

    OrderedMap<DiagramTrain>& trains(const QString& direction) {
        return is_inbound(direction) ? inbound_trains : outbound_trains;
    }
    const OrderedMap<DiagramTrain>& trains(const QString& direction) const {
        return is_inbound(direction) ? inbound_trains : outbound_trains;
    }
    QStringList& order(const QString& direction) {
        return is_inbound(direction) ? inbound_trains_order : outbound_trains_order;
    }
    const QStringList& order(const QString& direction) const {
        return is_inbound(direction) ? inbound_trains_order : outbound_trains_order;
    }
};

struct Route {
    QString route_id;
    QString route_name;
    QList<LineSegment> line_segments;
    OrderedMap<MasterTrain> inbound_trains;
    OrderedMap<MasterTrain> outbound_trains;
    OrderedMap<RouteDiagramTrains> trains_by_diagram;
    Json extra; // null until a member is kept
    MemberLayout layout = 0;

    OrderedMap<MasterTrain>& master_trains(const QString& direction) {
        return is_inbound(direction) ? inbound_trains : outbound_trains;
    }
    const OrderedMap<MasterTrain>& master_trains(const QString& direction) const {
        return is_inbound(direction) ? inbound_trains : outbound_trains;
    }

    // Lookups for transient use: null when missing, valid until the maps change.
    MasterTrain* master_train(const QString& direction, const QString& train_id);
    const MasterTrain* master_train(const QString& direction, const QString& train_id) const;
    RouteDiagramTrains* container(const QString& diagram_id);
    const RouteDiagramTrains* container(const QString& diagram_id) const;
    DiagramTrain* diagram_train(const QString& diagram_id, const QString& direction,
                                const QString& train_id);
    const DiagramTrain* diagram_train(const QString& diagram_id, const QString& direction,
                                      const QString& train_id) const;
    // The route's trains of a diagram, made empty when missing.
    RouteDiagramTrains& container_made(const QString& diagram_id);
};

struct TrainType {
    QString train_type_id;
    QString train_type_name;
    QString train_type_short_name;
    OptString train_name;
    bool is_in_service = true;
    QString main_color = DEFAULT_LINE_COLOR;
    QString background_color = DEFAULT_BACKGROUND_COLOR;
    QString line_weight = QStringLiteral("normal");
    QString line_style = QStringLiteral("solid");
    Json extra; // null until a member is kept
    MemberLayout layout = 0;
};

struct TemporaryStabling {
    QString stabled_location;
    QString start_time;
    QString end_time;
    bool formations_can_changed = false;
    QString note;
    Json extra; // null until a member is kept
    MemberLayout layout = 0;
};

struct VehicleOperation {
    QString operation_number = QStringLiteral("新しい運用");
    int car_count = 0;
    int min_car_count = 0;
    int max_car_count = 0;
    QString main_color = DEFAULT_BACKGROUND_COLOR;
    QString start_location;
    OptString start_track;
    OptString start_time;
    QString end_location;
    OptString end_track;
    OptString end_time;
    QString note;
    QList<TemporaryStabling> temporary_stabling_events;
    Json extra; // null until a member is kept
    MemberLayout layout = 0;
};

struct OperationGroup {
    QString operation_group_id;
    QString operation_group_name = QStringLiteral("新しい運用グループ");
    QString main_color = DEFAULT_BACKGROUND_COLOR;
    QStringList operations;
    Json extra; // null until a member is kept
    MemberLayout layout = 0;
};

struct Diagram {
    QString diagram_id;
    QString diagram_name;
    QString diagram_initial;
    QString background_color = DEFAULT_DIAGRAM_COLOR;
    OrderedMap<VehicleOperation> operations;
    OrderedMap<OperationGroup> operation_groups;
    QStringList operation_groups_order; // memory only
    Json extra;                         // null until a member is kept
    MemberLayout layout = 0;
};

struct CalendarPeriod {
    OptString start_date;
    OptString end_date;
    OptString sunday;
    OptString monday;
    OptString tuesday;
    OptString wednesday;
    OptString thursday;
    OptString friday;
    OptString saturday;
    Json extra; // null until a member is kept
    MemberLayout layout = 0;

    // 0 = Sunday ... 6 = Saturday
    OptString& weekday(int day);
    const OptString& weekday(int day) const;
};

class TramolaProject {
public:
    TramolaProject() = default;

    ProjectMetadata metadata;
    OrderedMap<Line> lines;
    QStringList lines_order;
    OrderedMap<Station> stations;
    OrderedMap<Route> routes;
    QStringList routes_order;
    OrderedMap<TrainType> train_types;
    QStringList train_types_order;
    OrderedMap<Diagram> diagrams;
    QStringList diagrams_order;
    QList<CalendarPeriod> calendar_periods;
    OrderedMap<QString> date_exceptions;

    // Lookups for transient use: the pointer is valid until its map changes.
    Route* route(const QString& id);
    const Route* route(const QString& id) const;
    Diagram* diagram(const QString& id);
    const Diagram* diagram(const QString& id) const;
    Line* line(const QString& id);
    const Line* line(const QString& id) const;
    Station* station(const QString& id);
    const Station* station(const QString& id) const;
    TrainType* train_type(const QString& id);
    const TrainType* train_type(const QString& id) const;

    // The file content as a JSON value (what save_project writes).
    Json to_dict() const;
    // Writes the project; throws ProjectSaveError. The project itself never changes.
    void save_project(const QString& filepath) const;
};

// A load or save failure; what() is the description shown to the user.
class ProjectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};
class ProjectFileNotFoundError : public ProjectError {
public:
    using ProjectError::ProjectError;
};
class ProjectLoadError : public ProjectError {
public:
    using ProjectError::ProjectError;
};
class ProjectSaveError : public ProjectError {
public:
    using ProjectError::ProjectError;
};
// The file was made by a newer program. The caller shows the critical box
// (box_title, box_text) without a parent window, then nothing more.
class SchemaVersionError : public ProjectError {
public:
    SchemaVersionError() : ProjectError("Incompatible project schema version") {}
    static QString box_title();
    static QString box_text();
};

TramolaProject load_project(const QString& filepath);
void save_project(const TramolaProject& project, const QString& filepath);
// Parses file content already in memory (UTF-8 JSON text); throws ProjectLoadError.
TramolaProject project_from_json_text(std::string_view text);

bool is_newer_schema_version(const QString& file_version, const QString& current_version);
// Lengths of the random identifiers the program draws for new records.
inline constexpr int TRAIN_ID_LENGTH = 16; // master and diagram trains share one
inline constexpr int OPERATION_ID_LENGTH = 16;
inline constexpr int OPERATION_GROUP_ID_LENGTH = 12;
inline constexpr int SEGMENT_ID_LENGTH = 12;
inline constexpr int TRAIN_TYPE_ID_LENGTH = 12;

// `id_length` characters drawn uniformly, with repetition, from the ASCII letters and digits.
QString generate_random_id(int id_length = TRAIN_ID_LENGTH);
// A random identifier of `id_length` characters for which `in_use` is false.
QString unused_random_id(int id_length, const std::function<bool(const QString&)>& in_use);
// A random identifier of `id_length` characters that is not a key of `map`.
template <class Map>
requires requires(const Map& map, const QString& id) {
    map.find(id) != map.end();
}
QString unused_random_id(int id_length, const Map& map) {
    return unused_random_id(
        id_length, [&map](const QString& candidate) { return map.find(candidate) != map.end(); });
}

} // namespace tramola
