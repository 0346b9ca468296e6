/*
 * Derives a line's cumulative standard running times from the times its trains already have.
 * compute_standard_running_times gathers the line's stations and segments, and SampleTable walks
 * the master trains once, keeping the fastest run for stations one or two places apart.
 * Neighbouring pairs then take a direct time, fill_missing_pairs estimates the gaps from adjacent
 * stations, and the pair times are summed. The table knows only the pairs made in its constructor
 * and must collect before it is queried. apply_standard_running_times writes the result to the
 * line.
 */
#include "running_time.h"

#include "time_text.h"

#include <QHash>
#include <QSet>

#include <climits>
#include <cmath>
#include <vector>

namespace tramola {

namespace {

using OptSeconds = std::optional<int>;

// The fastest sample of every ordered station pair the computation asks about (stations
// one or two places apart on the line), gathered in one walk over the trains' stops.
class SampleTable {
public:
    // Stations A, B, C give the pairs AB, BA, AC, CA, BC and CB; the two-place pairs serve only
    // the estimates.
    explicit SampleTable(const QStringList& stations) {
        for (qsizetype i = 0; i + 1 < stations.size(); ++i) {
            for (qsizetype d = 1; d <= 2 && i + d < stations.size(); ++d) {
                add_pair(stations[i], stations[i + d]);
                add_pair(stations[i + d], stations[i]);
            }
        }
    }

    void collect(const TramolaProject& project, const QSet<QString>& segments) {
        // The number is unique across all routes and both directions, so a start remembered from
        // one train cannot be ended by another and the slots need no reset between trains.
        int train_number = 0;
        for (const auto& [route_id, route] : project.routes) {
            for (const auto* trains : {&route.outbound_trains, &route.inbound_trains}) {
                for (const auto& [train_id, train] : *trains)
                    walk(train, segments, train_number++);
            }
        }
    }

    OptSeconds min_fwd(const QString& a, const QString& b) const {
        const auto it = slot_of_.constFind({a, b});
        // A pair without a sample and a pair not in the table look the same to the caller.
        return it == slot_of_.constEnd() ? std::nullopt : slots_[size_t(*it)].fastest;
    }
    bool any_stop_both(const QString& a, const QString& b) const {
        return min_fwd(a, b) || min_fwd(b, a);
    }
    OptSeconds min_either(const QString& a, const QString& b) const {
        const OptSeconds ab = min_fwd(a, b);
        const OptSeconds ba = min_fwd(b, a);
        if (ab && ba)
            return std::min(*ab, *ba);
        return ab ? ab : ba;
    }

private:
    struct Slot {
        // Once set, this is positive; it carries over from train to train while the other two
        // members belong to a single train.
        OptSeconds fastest;
        int remembered_in = -1; // the train whose stop at the pair's start is remembered
        OptSeconds departure;   // that stop's departure instant
    };

    void add_pair(const QString& a, const QString& b) {
        // A station that occurs twice on the line can produce the same pair again, which shares
        // the slot already made.
        if (slot_of_.contains({a, b}))
            return;
        const int slot = int(slots_.size());
        slots_.push_back({});
        slot_of_.insert({a, b}, slot);
        from_[a].append(slot);
        if (a != b) // a stop at the start always counts as a new start
            to_[b].append(slot);
    }

    void walk(const MasterTrain& train, const QSet<QString>& segments, int train_number) {
        // A train's stops come in runs of one segment: look each run's segment up once.
        const QString* run_segment = nullptr;
        bool run_on_line = false;
        for (const Stop& stop : train.stops) {
            // The pointer refers into train.stops, which does not change during the walk.
            if (!run_segment || stop.segment_id != *run_segment) {
                run_segment = &stop.segment_id;
                run_on_line = segments.contains(stop.segment_id);
            }
            // A passed station neither starts nor ends a sample, so a train that stops at A and C
            // but passes B still gives a run for A to C.
            if (!run_on_line || !stop.stop_type || *stop.stop_type == 0)
                continue;
            const auto to = to_.constFind(stop.station_id);
            if (to != to_.constEnd()) {
                // A stop with only one of its two times uses that one for both purposes.
                const OptSeconds arrival = instant(stop.arrival_time, stop.departure_time);
                for (const int slot : *to)
                    end_sample(slots_[size_t(slot)], arrival, train_number);
            }
            const auto from = from_.constFind(stop.station_id);
            if (from != from_.constEnd()) {
                const OptSeconds departure = instant(stop.departure_time, stop.arrival_time);
                // A later stop at the same station replaces the remembered one, even when it has
                // no time, so a run is measured from the latest start or not at all.
                for (const int slot : *from)
                    slots_[size_t(slot)] = {slots_[size_t(slot)].fastest, train_number, departure};
            }
        }
    }

    // Closes the run opened by this train's stop at the pair's start. Departing at 36000 and
    // arriving at 36180 gives 180, which replaces a slower sample. Zero and negative runs are
    // dropped.
    static void end_sample(Slot& slot, OptSeconds arrival, int train_number) {
        if (slot.remembered_in != train_number)
            return;
        if (slot.departure && arrival) {
            const long long sample = (long long)*arrival - *slot.departure;
            if (sample > 0 && sample <= INT_MAX && (!slot.fastest || sample < *slot.fastest))
                slot.fastest = int(sample);
        }
        // Forgetting the start means that a second stop at the pair's end adds no longer sample.
        slot.remembered_in = -1;
    }

    static OptSeconds instant(const OptString& first, const OptString& second) {
        if (OptSeconds t = time_fields_to_seconds(first))
            return t;
        return time_fields_to_seconds(second);
    }

    QHash<std::pair<QString, QString>, int> slot_of_;
    // Referred to by index, because the vector may move its elements while pairs are being added.
    std::vector<Slot> slots_;
    // The slots whose pair starts at a station, and in `to_` those whose pair ends there, so a
    // stop reaches its slots without a search through all pairs.
    QHash<QString, QList<int>> from_;
    QHash<QString, QList<int>> to_;
};

int round_half_even(double value) {
    // In the default rounding mode halves go to the even neighbour: 90.5 gives 90 and 91.5 gives
    // 92.
    return int(std::nearbyint(value));
}

// The mean of the fastest runs each way between neighbours, or none without a run.
OptSeconds direct_pair_time(const SampleTable& samples, const QString& a, const QString& b) {
    const OptSeconds ab = samples.min_fwd(a, b);
    const OptSeconds ba = samples.min_fwd(b, a);
    // Runs of 180 and 185 give 182.5, rounded to 182. A run in one direction only is taken as it
    // is.
    if (ab && ba)
        return round_half_even((double(*ab) + double(*ba)) / 2.0);
    return ab ? ab : ba;
}

OptSeconds positive(OptSeconds value) {
    return value && *value > 0 ? value : std::nullopt;
}

OptSeconds difference(OptSeconds minuend, OptSeconds subtrahend) {
    if (!minuend || !subtrahend)
        return std::nullopt;
    const long long d = (long long)*minuend - *subtrahend;
    return d > 0 ? OptSeconds(int(d)) : std::nullopt;
}

OptSeconds half(OptSeconds value) {
    // A value of 1 halves to 0.5, rounds to 0 and therefore counts as none.
    return value ? positive(round_half_even(double(*value) / 2.0)) : std::nullopt;
}

// Fills the pairs without a direct time from the stations around them; a fallback that
// gives no positive time counts as none. False when a pair is left without a time.
bool fill_missing_pairs(const SampleTable& samples, const QStringList& s,
                        std::vector<OptSeconds>& pairs) {
    const qsizetype n = s.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // Already set by a direct time, or by the previous round when it split a two-place run.
        if (pairs[size_t(i)])
            continue;
        const QString& a = s[i];
        const QString& b = s[i + 1];
        const bool has_c = i > 0;
        const bool has_d = i + 2 < n;
        OptSeconds t;
        // From the station before: 300 to b less 120 to a leaves 180 for the pair. Both runs must
        // exist in this direction.
        if (has_c && samples.any_stop_both(s[i - 1], a))
            t = difference(samples.min_fwd(s[i - 1], b), samples.min_fwd(s[i - 1], a));
        // The same from the station after: 400 from a less 150 from b leaves 250.
        if (!t && has_d && samples.any_stop_both(b, s[i + 2]))
            t = difference(samples.min_fwd(a, s[i + 2]), samples.min_fwd(b, s[i + 2]));
        // With no usable difference, half of the faster run from the station before to b stands
        // in.
        if (!t && has_c)
            t = half(samples.min_either(s[i - 1], b));
        if (!t && has_d) {
            t = half(samples.min_either(a, s[i + 2]));
            // The same half serves the next pair, so a run of 301 gives 150 to both. A direct time
            // already there is kept.
            if (t && !pairs[size_t(i + 1)])
                pairs[size_t(i + 1)] = t;
        }
        // One gap fails the whole line, since no cumulative time after it could be given.
        if (!t)
            return false;
        pairs[size_t(i)] = t;
    }
    return true;
}

} // namespace

std::optional<QList<int>> compute_standard_running_times(const TramolaProject& project,
                                                         const QString& line_id) {
    const Line* line = project.line(line_id);
    // An unknown or empty line gives an empty list, distinct from the nullopt for a pair without a
    // time. The check also keeps the size minus one below from going negative.
    if (!line || line->station_list.isEmpty())
        return QList<int>();

    QStringList stations;
    for (const LineStation& entry : line->station_list)
        stations.append(entry.station_id);
    QSet<QString> segments;
    // Stops name only their segment, so the line's segments are collected by identifier. Empty
    // identifiers are skipped, or stops without a segment would match them.
    for (const auto& [route_id, route] : project.routes)
        for (const LineSegment& segment : route.line_segments)
            if (segment.line_id == line_id && !segment.segment_id.isEmpty())
                segments.insert(segment.segment_id);

    SampleTable samples(stations);
    samples.collect(project, segments);

    std::vector<OptSeconds> pairs(size_t(stations.size() - 1));
    for (qsizetype i = 0; i + 1 < stations.size(); ++i)
        pairs[size_t(i)] = direct_pair_time(samples, stations[i], stations[i + 1]);
    if (!fill_missing_pairs(samples, stations, pairs))
        return std::nullopt;

    // One entry per station, the first at 0: pair times of 120, 180 and 90 give 0, 120, 300 and
    // 390. The sum stops at INT_MAX.
    QList<int> cumulative{0};
    long long sum = 0;
    for (const OptSeconds& pair : pairs) {
        sum = std::min<long long>(sum + *pair, INT_MAX);
        cumulative.append(int(sum));
    }
    return cumulative;
}

bool apply_standard_running_times(TramolaProject& project, const QString& line_id) {
    // Computed in full before anything is written, so a line with a gap keeps its old times. An
    // empty line returns true with nothing to write, an unknown one false.
    const std::optional<QList<int>> times = compute_standard_running_times(project, line_id);
    Line* line = project.line(line_id);
    if (!times || !line)
        return false;
    for (qsizetype i = 0; i < line->station_list.size() && i < times->size(); ++i)
        line->station_list[i].absolute_standard_running_time = times->at(i);
    return true;
}

} // namespace tramola
