#pragma once

// Undoable edit events. Each event records one change that its caller has
// already made; it holds identifiers, indexes and deep copies, never pointers into the
// project. HistoryManager (history_manager.h) alone replays them.

#include "project.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace tramola {

// Raised by a check when a record the event needs has gone; message() is the Japanese
// text that the history manager shows under the title "エラー".
class HistoryExecutionError : public std::exception {
public:
    explicit HistoryExecutionError(QString message);
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// What an event touches, so that each view refreshes only what it shows.
struct EventScope {
    enum class Kind {
        Train,      // one train's records: route_id, direction, train_id
        TrainOrder, // as Train, and the train enters, leaves or moves in an order list
        // As Train, a change of the train's whole assignment list in diagram_id: every
        // operation it had before and has after is in operation_ids.
        TrainOperations,
        Stablings, // the temporary stablings of one operation: diagram_id, operation_id
    };
    Kind kind = Kind::Train;
    QString route_id;
    QString direction;
    QString train_id;
    // The diagram of the change; empty for changes of a train's master record, which every
    // diagram shares, and for a train's removal from all its diagrams.
    QString diagram_id;
    QString operation_id;
    // The operations a change of assignments names itself: the entry it adds or removes, or
    // for TrainOperations the entries before and then after (unset ones left out).
    QStringList operation_ids;

    bool is_train() const { return kind != Kind::Stablings; }
    // A train change on this route and direction ("inbound" or any other value).
    bool touches_trains_of(const QString& route, const QString& dir) const {
        return is_train() && route_id == route && is_inbound(direction) == is_inbound(dir);
    }
};

// The interface the history manager replays: train events and temporary-stabling events
// alike. The checks throw HistoryExecutionError; anything else thrown is a general failure.
class HistoryEvent {
public:
    virtual ~HistoryEvent() = default;

    virtual void validate_undo(TramolaProject& project);
    virtual void validate_redo(TramolaProject& project);
    virtual void undo(TramolaProject& project) = 0;
    virtual void redo(TramolaProject& project) = 0;
    // What the event touches; the default (a train change with no route) touches nothing a
    // view shows.
    virtual EventScope scope() const { return {}; }

protected:
    HistoryEvent() = default;
    HistoryEvent(const HistoryEvent&) = default;
    HistoryEvent& operator=(const HistoryEvent&) = default;
};

using EventList = std::vector<std::shared_ptr<HistoryEvent>>;

// The two sides of a list event, which puts its record into a list (`List::_put`) and takes
// it out again (`List::_take`): an adding event puts on redo and takes on undo, a removing
// event the reverse. The two are distinct classes over one base, so that a dynamic_cast to
// one never matches its opposite.
template <class List> class AddingEvent : public List {
public:
    using List::List;
    void undo(TramolaProject& project) override { this->_take(project); }
    void redo(TramolaProject& project) override { this->_put(project); }
};

template <class List> class RemovingEvent : public List {
public:
    using List::List;
    void undo(TramolaProject& project) override { this->_put(project); }
    void redo(TramolaProject& project) override { this->_take(project); }
};

// ---------------------------------------------------------------------------------------
// Train events

class BaseEvent : public HistoryEvent {
public:
    BaseEvent(QString route_id, QString direction, QString train_id);

    QString route_id;
    QString direction; // "inbound" or "outbound"
    QString train_id;

    // "inbound_trains" for "inbound", otherwise "outbound_trains".
    QString train_key() const;
    // train_key() + "_order".
    QString order_key() const;

    // A change of this train's records in `diagram_id` (empty: its master record).
    EventScope scope() const override { return train_scope(); }

    // Check R: route_id is a key of the project's routes.
    void _validate_route(const TramolaProject& project, bool for_undo) const;
    // Check D for the diagram_id member of the events that have one.
    void _validate_diagram(const TramolaProject& project, const QString& diagram_id,
                           bool for_undo) const;
    // Check T: the master map of the route and direction holds train_id.
    void _validate_train(const TramolaProject& project, bool for_undo) const;
    // Check S for `stop`: its station exists (or it has none), and
    // _validate_stop_position.
    void _validate_stop(const TramolaProject& project, const Stop& stop, const OptInt& stop_idx,
                        bool for_undo) const;
    // No stop of the train at position `stop_idx` names another segment or station than
    // `stop` (the station message): stops are found by position, and a re-indexed train
    // would otherwise have another station's stop replaced or removed.
    void _validate_stop_position(const TramolaProject& project, const Stop& stop,
                                 const OptInt& stop_idx, bool for_undo) const;

protected:
    EventScope train_scope(const QString& diagram_id = QString(),
                           EventScope::Kind kind = EventScope::Kind::Train) const {
        return {kind, route_id, direction, train_id, diagram_id, QString(), {}};
    }
    // Transient lookups; nullptr when missing. Valid until the maps change.
    Route* _route(TramolaProject& project) const;
    MasterTrain* _master(TramolaProject& project) const;
    RouteDiagramTrains* _container(TramolaProject& project, const QString& diagram_id) const;
    DiagramTrain* _diagram_record(TramolaProject& project, const QString& diagram_id) const;
};

// Map from diagram id to (former index in that diagram's order list, the DiagramTrain);
// insertion order is the replay order.
using DiagramTrainsByDiagram = OrderedMap<std::pair<int, DiagramTrain>>;

class AddTrainEvent final : public BaseEvent {
public:
    AddTrainEvent(QString route_id, QString direction, QString train_id, QString diagram_id,
                  int index, DiagramTrain d_train, MasterTrain m_train);
    QString diagram_id;
    EventScope scope() const override {
        return train_scope(diagram_id, EventScope::Kind::TrainOrder);
    }
    int index;
    DiagramTrain d_train;
    MasterTrain m_train;

    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;
    void undo(TramolaProject& project) override;
    void redo(TramolaProject& project) override;
};

class RemoveTrainEvent final : public BaseEvent {
public:
    RemoveTrainEvent(QString route_id, QString direction, QString train_id,
                     DiagramTrainsByDiagram d_trains_by_diagram, MasterTrain m_train);
    DiagramTrainsByDiagram d_trains_by_diagram;
    MasterTrain m_train;
    EventScope scope() const override {
        return train_scope(QString(), EventScope::Kind::TrainOrder);
    }

    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;
    void undo(TramolaProject& project) override;
    void redo(TramolaProject& project) override;
};

class ReorderTrainsEvent final : public BaseEvent {
public:
    ReorderTrainsEvent(QString route_id, QString direction, QString train_id, QString diagram_id,
                       int old_index, int new_index, QStringList converted_train_ids = {});
    QString diagram_id;
    EventScope scope() const override {
        return train_scope(diagram_id, EventScope::Kind::TrainOrder);
    }
    int old_index;
    int new_index;
    QStringList converted_train_ids;

    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;
    void undo(TramolaProject& project) override;
    void redo(TramolaProject& project) override;
};

// Shared part of AddTrainDiagramEvent and RemoveTrainDiagramEvent.
class TrainDiagramMembershipEvent : public BaseEvent {
public:
    TrainDiagramMembershipEvent(QString route_id, QString direction, QString train_id,
                                QString diagram_id, int index, DiagramTrain d_train);
    QString diagram_id;
    EventScope scope() const override {
        return train_scope(diagram_id, EventScope::Kind::TrainOrder);
    }
    int index;
    DiagramTrain d_train;

    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;

protected:
    void _put(TramolaProject& project) const;
    void _take(TramolaProject& project) const;
};

class AddTrainDiagramEvent final : public AddingEvent<TrainDiagramMembershipEvent> {
public:
    using AddingEvent::AddingEvent;
};

class RemoveTrainDiagramEvent final : public RemovingEvent<TrainDiagramMembershipEvent> {
public:
    using RemovingEvent::RemovingEvent;
};

// Shared part of AddTrainOperationEvent and RemoveTrainOperationEvent.
class TrainOperationListEvent : public BaseEvent {
public:
    TrainOperationListEvent(QString route_id, QString direction, QString train_id,
                            QString diagram_id, int index, OperationAssignment operation);
    QString diagram_id;
    EventScope scope() const override;
    int index;
    OperationAssignment operation;

    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;

protected:
    void _put(TramolaProject& project) const;
    void _take(TramolaProject& project) const;
};

class AddTrainOperationEvent final : public AddingEvent<TrainOperationListEvent> {
public:
    using AddingEvent::AddingEvent;
};

class RemoveTrainOperationEvent final : public RemovingEvent<TrainOperationListEvent> {
public:
    using RemovingEvent::RemovingEvent;
};

class ChangeTrainOperationEvent final : public BaseEvent {
public:
    ChangeTrainOperationEvent(QString route_id, QString direction, QString train_id,
                              QString diagram_id, QList<OperationAssignment> old_operations,
                              QList<OperationAssignment> new_operations);
    QString diagram_id;
    EventScope scope() const override;
    QList<OperationAssignment> old_operations;
    QList<OperationAssignment> new_operations;

    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;
    void undo(TramolaProject& project) override;
    void redo(TramolaProject& project) override;
};

class ChangeTrainCarCountEvent final : public BaseEvent {
public:
    ChangeTrainCarCountEvent(QString route_id, QString direction, QString train_id,
                             QString diagram_id, OptInt old_value, OptInt new_value);
    QString diagram_id;
    EventScope scope() const override { return train_scope(diagram_id); }
    OptInt old_value;
    OptInt new_value;

    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;
    void undo(TramolaProject& project) override;
    void redo(TramolaProject& project) override;
};

class ChangeTrainDestinationEvent final : public BaseEvent {
public:
    ChangeTrainDestinationEvent(QString route_id, QString direction, QString train_id,
                                QString diagram_id, OptString old_value, OptString new_value);
    QString diagram_id;
    EventScope scope() const override { return train_scope(diagram_id); }
    OptString old_value;
    OptString new_value;

    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;
    void undo(TramolaProject& project) override;
    void redo(TramolaProject& project) override;
};

class ChangeTrainNumberEvent final : public BaseEvent {
public:
    ChangeTrainNumberEvent(QString route_id, QString direction, QString train_id, QString old_value,
                           QString new_value);
    QString old_value;
    QString new_value;

    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;
    void undo(TramolaProject& project) override;
    void redo(TramolaProject& project) override;
};

class ChangeTrainTypeEvent final : public BaseEvent {
public:
    ChangeTrainTypeEvent(QString route_id, QString direction, QString train_id, OptString old_value,
                         OptString new_value);
    OptString old_value;
    OptString new_value;

    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;
    void undo(TramolaProject& project) override;
    void redo(TramolaProject& project) override;
};

class ChangeTrainNamedNumberEvent final : public BaseEvent {
public:
    ChangeTrainNamedNumberEvent(QString route_id, QString direction, QString train_id,
                                OptInt old_value, OptInt new_value);
    OptInt old_value;
    OptInt new_value;

    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;
    void undo(TramolaProject& project) override;
    void redo(TramolaProject& project) override;
};

class ChangeTrainNoteEvent final : public BaseEvent {
public:
    ChangeTrainNoteEvent(QString route_id, QString direction, QString train_id, QString old_value,
                         QString new_value);
    QString old_value;
    QString new_value;

    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;
    void undo(TramolaProject& project) override;
    void redo(TramolaProject& project) override;
};

// Shared part of AddTrainStopEvent and RemoveTrainStopEvent; the stop is found by its
// stop_idx. `index` is stored for the receivers; neither operation reads it.
class TrainStopListEvent : public BaseEvent {
public:
    TrainStopListEvent(QString route_id, QString direction, QString train_id, int index, Stop stop);
    int index;
    Stop stop;

protected:
    void _put(TramolaProject& project) const;
    void _take(TramolaProject& project) const;
};

class AddTrainStopEvent final : public AddingEvent<TrainStopListEvent> {
public:
    using AddingEvent::AddingEvent;
    void validate_undo(TramolaProject& project) override; // R, stop position
    void validate_redo(TramolaProject& project) override; // R S(stop)
};

class RemoveTrainStopEvent final : public RemovingEvent<TrainStopListEvent> {
public:
    using RemovingEvent::RemovingEvent;
    void validate_undo(TramolaProject& project) override; // R S(stop)
    void validate_redo(TramolaProject& project) override; // R, stop position
};

class ChangeTrainStopEvent final : public BaseEvent {
public:
    ChangeTrainStopEvent(QString route_id, QString direction, QString train_id, OptInt stop_idx,
                         Stop old_stop, Stop new_stop);
    OptInt stop_idx;
    Stop old_stop;
    Stop new_stop;

    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;
    void undo(TramolaProject& project) override;
    void redo(TramolaProject& project) override;

private:
    void _set(TramolaProject& project, const Stop& stop) const;
};

// Shared part of AddSubsequentTrainEvent and RemoveSubsequentTrainEvent.
class SubsequentTrainListEvent : public BaseEvent {
public:
    SubsequentTrainListEvent(QString route_id, QString direction, QString train_id,
                             QString diagram_id, int index, SubsequentTrainLink subsequent_train);
    QString diagram_id;
    EventScope scope() const override { return train_scope(diagram_id); }
    int index;
    SubsequentTrainLink subsequent_train;

    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;

protected:
    void _put(TramolaProject& project) const;
    void _take(TramolaProject& project) const;
};

class AddSubsequentTrainEvent final : public AddingEvent<SubsequentTrainListEvent> {
public:
    using AddingEvent::AddingEvent;
};

class RemoveSubsequentTrainEvent final : public RemovingEvent<SubsequentTrainListEvent> {
public:
    using RemovingEvent::RemovingEvent;
};

class ChangeSubsequentTrainEvent final : public BaseEvent {
public:
    ChangeSubsequentTrainEvent(QString route_id, QString direction, QString train_id,
                               QString diagram_id, QList<SubsequentTrainLink> old_subsequent_trains,
                               QList<SubsequentTrainLink> new_subsequent_trains);
    QString diagram_id;
    EventScope scope() const override { return train_scope(diagram_id); }
    QList<SubsequentTrainLink> old_subsequent_trains;
    QList<SubsequentTrainLink> new_subsequent_trains;

    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;
    void undo(TramolaProject& project) override;
    void redo(TramolaProject& project) override;
};

// ---------------------------------------------------------------------------------------
// Temporary-stabling events: they refer to a vehicle operation of a diagram and have no
// route, direction or train. They restore positions by index and never re-sort.

class BaseTemporaryStablingEvent : public HistoryEvent {
public:
    BaseTemporaryStablingEvent(QString diagram_id, QString operation_id);

    QString diagram_id;
    QString operation_id;
    EventScope scope() const override {
        return {EventScope::Kind::Stablings, {}, {}, {}, diagram_id, operation_id, {}};
    }

    // Check D, then check O; both run before undo and before redo.
    void validate_undo(TramolaProject& project) override;
    void validate_redo(TramolaProject& project) override;

    void _validate_diagram(const TramolaProject& project, bool for_undo) const;
    void _validate_operation(const TramolaProject& project, bool for_undo) const;

protected:
    VehicleOperation* _operation(TramolaProject& project) const;
};

// Shared part of AddTemporaryStablingEvent and RemoveTemporaryStablingEvent.
class TemporaryStablingListEvent : public BaseTemporaryStablingEvent {
public:
    TemporaryStablingListEvent(QString diagram_id, QString operation_id, int index,
                               TemporaryStabling stabling_event);
    int index;
    TemporaryStabling stabling_event;

protected:
    void _put(TramolaProject& project) const;
    void _take(TramolaProject& project) const;
};

class AddTemporaryStablingEvent final : public AddingEvent<TemporaryStablingListEvent> {
public:
    using AddingEvent::AddingEvent;
};

class RemoveTemporaryStablingEvent final : public RemovingEvent<TemporaryStablingListEvent> {
public:
    using RemovingEvent::RemovingEvent;
};

// `index` is the stabling's position after the change, `old_index` its position before it
// (the same unless the edit moved it in start-time order); undo and redo move it between them.
class ChangeTemporaryStablingEvent final : public BaseTemporaryStablingEvent {
public:
    ChangeTemporaryStablingEvent(QString diagram_id, QString operation_id, int index,
                                 TemporaryStabling old_stabling_event,
                                 TemporaryStabling new_stabling_event,
                                 std::optional<int> old_index = std::nullopt);
    int index;
    int old_index;
    TemporaryStabling old_stabling_event;
    TemporaryStabling new_stabling_event;

    void undo(TramolaProject& project) override;
    void redo(TramolaProject& project) override;

private:
    void _move(TramolaProject& project, int from, int to, const TemporaryStabling& value) const;
};

} // namespace tramola
