// Reading an imported timetable: time cells, midnight flags and the classification of rows.
#include "core/records.h"
#include "core/time_text.h"
#include "csv_import.h"

#include <QHash>
#include <QRegularExpression>

namespace tramola {

namespace {

// Both limits are seconds after midnight: 18 * 3600 = 64800 and 6 * 3600 = 21600.
constexpr int EVENING = 18 * 3600;
constexpr int EARLY_MORNING = 6 * 3600;

} // namespace

CsvTime parse_csv_time(const QString& cell) {
    QString t = cell.trimmed();
    bool passing = false;
    if (t.endsWith(u'?') || t.endsWith(u'？')) {
        passing = true;
        t.chop(1);
        t = t.trimmed();
    }
    const OptString time = parse_time_entry(t, EntryFields::Lenient);
    // An unreadable time drops the passing mark too, so passing is true only together with a time.
    if (!time)
        return {};
    return {time, passing};
}

// First times of 17:50, 23:40, none, 00:10 and 06:30 flag only the fourth column. Once set,
// evening stays set, and a column without a time neither changes it nor gets a flag.
QList<bool> midnight_flags(const QList<std::optional<int>>& first_times) {
    QList<bool> flags(first_times.size(), false);
    bool evening = false;
    for (qsizetype c = 0; c < first_times.size(); ++c) {
        if (!first_times[c])
            continue;
        // A time counted on past midnight, such as 24:10 (87000 seconds), also lands here and is
        // not flagged.
        if (*first_times[c] >= EVENING)
            evening = true;
        else if (evening && *first_times[c] < EARLY_MORNING)
            flags[c] = true;
    }
    return flags;
}

std::optional<CsvAttribute> attribute_of_label(const QString& label) {
    using A = CsvAttribute;
    // The first key that fits wins. The only key that begins another one, 運用 before 運用番号, stands
    // for the same attribute; a new key that begins a key of a different attribute has to come
    // after it.
    static const std::pair<const char16_t*, A> keys[] = {
        {u"列車番号", A::TrainNumber},
        {u"列番", A::TrainNumber},
        {u"運転日", A::RunningDays},
        {u"運用番号", A::Operations},
        {u"運番", A::Operations},
        {u"運用", A::Operations},
        {u"両数", A::CarCount},
        {u"種別", A::TrainType},
        {u"列車種別", A::TrainType},
        {u"号数", A::NamedNumber},
        {u"行き先", A::Destination},
        {u"行先", A::Destination},
        {u"連続する列車", A::SubsequentTrains},
        {u"備考", A::Note},
    };
    const QString trimmed = label.trimmed();
    for (const auto& [key, attribute] : keys)
        if (trimmed.startsWith(QStringView(key)))
            return attribute;
    return std::nullopt;
}

namespace {

// Rows may differ in length; a missing cell reads as a blank one.
QString cell(const QStringList& row, qsizetype i) {
    return i < row.size() ? row[i].trimmed() : QString();
}

// The list is as long as this row allows and is not padded, so code that walks the columns must
// check its size.
QStringList train_cells(const QStringList& row, qsizetype first) {
    QStringList out;
    if (row.size() > first) {
        out.reserve(row.size() - first);
        for (qsizetype i = first; i < row.size(); ++i)
            out << row[i].trimmed();
    }
    return out;
}

// Decided by the attribute rows alone: one with text in its second cell shows that a train starts
// there. Without attribute rows the answer is false and the second cell counts as train data.
bool has_mark_column(const QList<QStringList>& rows) {
    bool any_attribute = false;
    for (const QStringList& row : rows) {
        if (row.isEmpty() || !attribute_of_label(row[0]))
            continue;
        any_attribute = true;
        if (!cell(row, 1).isEmpty())
            return false;
    }
    return any_attribute;
}

} // namespace

CsvClassifiedRows classify_csv_rows(const QList<QStringList>& rows, const TramolaProject& project,
                                    const QList<StopConfig>& positions) {
    static const QRegularExpression bracketed(QStringLiteral("[(（][^)）]*[)）]"));
    QHash<QString, QString> by_name; // later positions win
    for (const StopConfig& p : positions) {
        by_name.insert(station_display_name(project, p.station_id), p.station_id);
    }

    CsvClassifiedRows out;
    out.has_mark_column = has_mark_column(rows);
    const qsizetype first = out.has_mark_column ? 2 : 1;
    const QString arrival_mark = QStringLiteral("[着]");
    const QString departure_mark = QStringLiteral("[発]");
    for (const QStringList& row : rows) {
        if (row.isEmpty())
            continue;
        const QString mark = out.has_mark_column ? cell(row, 1) : QString();
        // Attribute rows pass here, because a mark column is assumed only when their second cells
        // are all blank.
        if (!mark.isEmpty() && mark != QStringLiteral("着") && mark != QStringLiteral("発"))
            continue;
        const QString label = row[0].trimmed();
        // Attributes are tried before stations, so a label beginning with an attribute key never
        // reaches the name lookup.
        if (const auto key = attribute_of_label(label)) {
            out.attributes.append({*key, train_cells(row, first)});
            continue;
        }
        CsvClassifiedRows::StationRow station;
        station.station_name = label;
        // A mark inside the label outranks the mark column; with neither, the row stays Both. The
        // three characters cut off are the bracketed mark.
        if (label.endsWith(arrival_mark)) {
            station.station_name = label.chopped(3).trimmed();
            station.kind = CsvRowKind::Arrival;
        } else if (label.endsWith(departure_mark)) {
            station.station_name = label.chopped(3).trimmed();
            station.kind = CsvRowKind::Departure;
        } else if (mark == QStringLiteral("着")) {
            station.kind = CsvRowKind::Arrival;
        } else if (mark == QStringLiteral("発")) {
            station.kind = CsvRowKind::Departure;
        }
        auto found = by_name.constFind(station.station_name);
        // The full name is tried first, so stations with brackets in their own names still match.
        // Otherwise 中央(地下) is looked up as 中央, while station_name keeps the brackets.
        if (found == by_name.constEnd() && station.station_name.contains(bracketed)) {
            QString bare = station.station_name;
            bare.remove(bracketed);
            found = by_name.constFind(bare.trimmed());
        }
        if (found == by_name.constEnd())
            continue;
        station.station_id = *found;
        station.values = train_cells(row, first);
        out.stations.append(std::move(station));
    }
    for (const auto& a : std::as_const(out.attributes))
        out.column_count = std::max(out.column_count, int(a.values.size()));
    for (const auto& s : std::as_const(out.stations))
        out.column_count = std::max(out.column_count, int(s.values.size()));
    return out;
}

} // namespace tramola
