#pragma once

// What one row of the vehicle-operation timeline shows, computed from the project without
// widgets: the trains of an operation as spans in minutes with the stations where its
// chain of stations breaks, its temporary stablings, and the gaps between them.

#include "events.h"
#include "project.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tramola {

inline constexpr int TIMELINE_ROW_HEIGHT = 70;
inline constexpr int TIMELINE_MINUTES = 2160;

// Minutes after 0:00 from the first two ":"-separated fields read as whole numbers, seconds
// dropped; nullopt for null, empty or unreadable text and for text with fewer than two fields.
std::optional<int> timeline_minutes(const OptString& text);
// "HH:MM" cut of a time text: its first two ":"-separated parts as they stand (a text
// without ":" stays whole).
QString timeline_hhmm(const QString& text);
// The station's initial: its station_initial when not empty, else the first character of
// its name, else empty.
QString station_initial(const TramolaProject& project, const QString& station_id);

// One train drawn in an operation's row.
struct TimelineTrain {
    QString route_id;
    QString direction; // "inbound" or "outbound"
    QString train_id;
    int first_m = 0;
    int last_m = 0;
    QString first_station;
    QString last_station;
    QString first_text; // the first stop's departure (else arrival), cut to HH:MM
    QString last_text;  // the last stop's arrival (else departure), cut to HH:MM
    // An earlier train of the row ends at a known station other than this one's first.
    bool chain_break = false;
};

// One temporary stabling drawn in a row; `index` is its position in the operation's list.
struct TimelineStabling {
    int index = 0;
    int start_m = 0;
    int end_m = 0;
};

struct TimelineSpan {
    double start = 0;
    double end = 0;
    friend bool operator==(const TimelineSpan&, const TimelineSpan&) = default;
};

struct TimelineRow {
    std::optional<int> start_m;  // depot start mark
    std::optional<int> end_m;    // depot end mark
    QList<TimelineTrain> trains; // by first minute, ties in collection order
    QList<TimelineStabling> stablings;
    QList<TimelineSpan> gaps;
};

// True when one of the train's entries names the operation.
bool names_operation(const DiagramTrain& train, const QString& operation_id);

// The trains of a diagram assigned to an operation, collected over the routes in map order,
// inbound before outbound, sorted by first minute (stable) with their chain breaks. Trains
// without a master record or without a readable time are left out.
QList<TimelineTrain> operation_trains(const TramolaProject& project, const QString& diagram_id,
                                      const QString& operation_id);
// The same for several operations in one pass over the diagram's trains.
QHash<QString, QList<TimelineTrain>> operation_trains_of(const TramolaProject& project,
                                                         const QString& diagram_id,
                                                         const QStringList& operation_ids);
// Gaps between elements (start, end) that neither overlap nor touch.
QList<TimelineSpan> row_gaps(QList<TimelineSpan> elements);
// The whole row of an operation; a missing record is an empty operation.
// `trains` (from operation_trains_of) saves the walk over the diagram's trains.
TimelineRow timeline_row(const TramolaProject& project, const QString& diagram_id,
                         const QString& operation_id, const QList<TimelineTrain>* trains = nullptr);

// Rows moved by a vertical drag of `dy` px: dy / row height, halves to the even number,
// bounded by the int range (NaN: 0).
int drag_row_delta(double dy);

// The station where the operation's last train ending at or before `gap_start` ends (the last
// found among equal end times); nullopt when there is none.
OptString previous_last_station(const TramolaProject& project, const QString& diagram_id,
                                const QString& operation_id, double gap_start);

// The shown operations whose rows the events of an undone or redone step touch, each once in
// the order found; empty when none is (the caller then redraws the whole chart).
QStringList operations_touched(const EventList& events, const TramolaProject& project,
                               const QString& diagram_id, const QStringList& shown);

} // namespace tramola
