#pragma once

// The table model behind the timetable grid of one route, direction and diagram: one column
// per train, seven attribute rows, the station rows and two footer rows.
//
// The window builds one model over its project and history manager (undo and redo then
// refresh the grid by themselves), gives it to a TimetableView, and on every central refresh
// calls update_data(route, diagram, direction). dataChanged and trainsReordered report every
// change of the grid (for the modified flag).

#include "core/events.h"
#include "core/project.h"
#include "core/route_stops.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tramola {

class HistoryManager;

// One station row of the grid.
struct StationRow {
    QString name; // station name + " [発]" / " [着]", or the bare name
    int stop_idx = 0;
    QString type; // "dep" or "arr"
    QString line_color;

    bool is_arrival() const { return type == QLatin1String("arr"); }
};

class TimetableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role {
        TrackIdRole = Qt::UserRole + 100,
        StopTypeRole = Qt::UserRole + 101,
    };

    // The seven header rows, in the order of row_headers; the station rows follow them.
    enum HeaderRow {
        TrainNumberRow = 0,
        DiagramsRow,
        OperationNumberRow,
        CarCountRow,
        TrainTypeRow,
        NamedNumberRow,
        DestinationRow,
        HeaderRowCount
    };

    static constexpr int PLACEHOLDER_COUNT = 20;

    // The project lives as long as the window; a load replaces its content (or the window
    // assigns `project`), after which update_data must run.
    explicit TimetableModel(TramolaProject* project, HistoryManager* history_manager = nullptr,
                            QObject* parent = nullptr);

    TramolaProject* project;
    // Empty when unset (before the first update_data, or when the window has no selection).
    QString route_id;
    QString diagram_id;
    QString direction = QString::fromLatin1(DIRECTION_OUTBOUND);
    const QStringList row_headers;
    QList<StationRow> station_rows;
    QStringList full_stop_sequence;
    QList<StopConfig> full_stop_configs;
    bool auto_fill_enabled = false;
    bool adjust_later_enabled = false;

    HistoryManager* history_manager() const { return history_manager_; }
    // Records one undo step when the model has a history manager and the list is not empty.
    void push_step(EventList events);
    // Emits dataChanged with two invalid indexes and no roles: the project changed outside
    // the grid's own cells (the window marks it modified).
    void report_change();
    void set_history_manager(HistoryManager* manager);
    void set_auto_fill_enabled(bool enabled) { auto_fill_enabled = enabled; }
    void set_adjust_later_enabled(bool enabled) { adjust_later_enabled = enabled; }

    // The train identifier of each column: the current diagram's order list itself (re-read
    // from the project on every call, so a change of one is a change of the other). An empty
    // list when the grid shows nothing; changes to that list are discarded.
    QStringList& train_ids();
    const QStringList& train_ids() const;

    // Rebuilds rows, columns and placeholder trains and places every stop, as one reset.
    void update_data(const QString& route_id, const QString& diagram_id, const QString& direction);
    // Rebuilds with the model's own route, diagram and direction.
    void refresh() { update_data(route_id, diagram_id, direction); }

    // Row layout.
    int header_row_count() const { return HeaderRowCount; }
    int first_station_row() const { return header_row_count(); }
    int subsequent_row() const { return header_row_count() + int(station_rows.size()); }
    int note_row() const { return subsequent_row() + 1; }
    bool is_station_row(int row) const {
        return row >= first_station_row() && row < subsequent_row();
    }
    // The station row record of a grid row, or nullptr.
    const StationRow* station_row(int row) const;

    // Transient lookups (valid until the project's maps change); nullptr when missing.
    Route* current_route();
    const Route* current_route() const;
    RouteDiagramTrains* current_container();
    const RouteDiagramTrains* current_container() const;
    MasterTrain* master_train(int column);
    const MasterTrain* master_train(int column) const;
    DiagramTrain* diagram_train(int column);
    const DiagramTrain* diagram_train(int column) const;
    // The stop shown at a stop position (the first stop placed there).
    static const Stop* stop_at(const MasterTrain& train, int stop_idx);
    static Stop* stop_at(MasterTrain& train, int stop_idx);

    // QAbstractTableModel
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Moves the train of column from_idx so that it stands at to_idx (counted after the
    // removal); one undo step. Out-of-range positions are refused.
    void move_train(int from_idx, int to_idx);

    // Clears the given cells (Delete) as one undo step; true when anything was cleared.
    bool clear_cells(const QModelIndexList& indexes);

    // Places one master train's stops on the current stop positions (does nothing while the
    // grid shows no route, so that no stop is dropped against an empty stop sequence).
    void _normalize_train_stops(MasterTrain& master_train);
    void clear_destination_cache() { _dest_cache.clear(); }
    QModelIndex _get_next_editable_index(const QModelIndex& index) const;
    QStringList _get_stations_in_segment(const QString& line_id, const QString& start_station_id,
                                         const QString& end_station_id) const;

    // The mark of an empty station cell ("・・", "ﾚ", "| |"), or an empty text.
    QString placeholder_symbol(const QModelIndex& index) const;

    // The records of one column, found with one lookup per map. They point into the project:
    // hold them only while nothing edits it (one repaint).
    struct ColumnRecords {
        const Route* route = nullptr;
        const QString* train_id = nullptr; // null when the column holds no train
        const MasterTrain* master = nullptr;
        const DiagramTrain* train = nullptr;
        const TrainType* type = nullptr; // the master's existing train type
    };
    ColumnRecords column_records(int column) const;

    // All that the grid draws of one cell but the subsequent-train row, read in one pass:
    // the display text and colours of data(), and the marks around them.
    struct CellLook {
        QString text;
        QString placeholder;          // the mark of an empty station cell
        QString track;                // the stop's track short name, when track_box is set
        QColor foreground;            // invalid: the view's text colour
        QColor background;            // invalid: no fill
        std::optional<int> alignment; // none for a column without a train
        std::optional<int> stop_type; // station rows with a stop
        bool track_box = false;       // the row's station shows its track
    };
    CellLook cell_look(const ColumnRecords& records, int row, int col) const;
    // The station a station row shows, or nullptr.
    const Station* station_of(const StationRow& row) const;
    // The column's background (its train type's), invalid for none; what cell_look gives a
    // column with a train.
    QColor background(const ColumnRecords& records) const;

    // The resolved destination text of a column's train (cached).
    QString resolved_destination(int column) const;

    // Train-number search: the columns whose train number (trimmed) contains the trimmed
    // query, ascending; an empty query matches nothing.
    QList<int> matching_train_columns(const QString& query) const;

    // Slot of the history manager's undone and redone signals.
    void _on_history_changed(const tramola::EventList& events);

Q_SIGNALS:
    void trainsReordered();

private:
    struct PositionInfo {
        int arr_row = -1; // grid rows of the position's arrival and departure rows
        int dep_row = -1;
        int segment_first = 0; // the range used by the placeholder marks
        int segment_last = 0;
        bool only_position = false; // the only position of its (station, segment) pair
    };

    QVariant cell_data(const ColumnRecords& records, int row, int col, int role) const;
    // The text of a header row (train number to destination); `display` shortens it.
    QVariant header_text(const MasterTrain& m, const DiagramTrain& d, const TrainType* type,
                         int row, int col, bool display) const;

    void _trigger_update(int col);
    // Records `events` as one step and refreshes the column; true, for the setters to return.
    bool _record_step(int col, EventList events);
    // The stop position a station row shows, or nullptr when the row names none.
    const StopConfig* _stop_config(const StationRow& row) const;
    // Writes one member of the stop a station cell shows through `write` (which says whether
    // it changed anything); a train without a stop there gets a bare one with `track_id` (the
    // position's main track when nullopt) and `stop_type`. The event goes to `events`; returns
    // the index of the stop written, or -1 when nothing changed.
    qsizetype _write_stop_member(int col, const StationRow& row,
                                 const std::optional<OptString>& track_id, int stop_type,
                                 const std::function<bool(Stop&)>& write, EventList& events);
    bool set_stop_type(int col, const StationRow& row, int value);
    bool set_track(int col, const StationRow& row, const OptString& track_id);
    bool set_time(int col, const StationRow& row, const QString& text);
    // The steps of set_time: the stop that takes the time (a bare one is added at position
    // `p` when a time was typed; -1 when there is none), the typed time placed on it, later
    // times moved along, and the times copied from the previous train of the same type.
    qsizetype stop_for_time(MasterTrain& m, int p, bool typed) const;
    void place_time(Stop& s, const StopConfig& cfg, const StationRow& row,
                    const OptString& t) const;
    void shift_later_times(MasterTrain& m, qsizetype k, bool shift_departure,
                           long long delta) const;
    void auto_fill_from_previous(int col, MasterTrain& m, int p, bool arrival_row,
                                 const QString& t);
    bool set_attribute(int col, int row, const QVariant& value);
    // The steps of clear_cells: one cell emptied, its events appended; true when it held
    // anything. A station cell's time is removed from its stop.
    bool clear_cell(int col, int row, EventList& events);
    bool clear_time(MasterTrain& m, const StationRow& row) const;
    // The steps of update_data: a stop position's station rows, the position lookups, and the
    // placeholder columns topped up to PLACEHOLDER_COUNT.
    void add_station_rows(int pos);
    void index_positions();
    void top_up_placeholders(Route& route);
    void _normalize_all_trains();
    int place_stop(const Stop& stop) const;
    void compute_real_prefix();
    // The colours of data() (invalid: none).
    QColor station_foreground(const MasterTrain& m, const StationRow& row) const;
    QColor foreground(const ColumnRecords& records, const StationRow* srow, int row) const;
    QString placeholder_symbol(const MasterTrain& m, const StationRow& row) const;

    HistoryManager* history_manager_ = nullptr;
    QList<QMetaObject::Connection> history_connections_;
    QHash<QPair<QString, QString>, QList<int>> _stop_lookup; // (station, segment) -> positions
    std::vector<PositionInfo> positions_;
    mutable QHash<QString, QString> _dest_cache;
    // Columns before this one are known to be real trains, so a keystroke's conversion of
    // blank columns need not walk every column to its left.
    int real_prefix_ = 0;
    QStringList no_trains_;
};

} // namespace tramola
