#pragma once

// Undo and redo history of one main window.

#include "events.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <deque>

namespace tramola {

class HistoryManager : public QObject {
    Q_OBJECT

public:
    static constexpr int MAX_STEPS = 100;

    explicit HistoryManager(QObject* parent = nullptr);

    bool can_undo() const { return !undo_stack_.empty(); }
    bool can_redo() const { return !redo_stack_.empty(); }

    // Records one step whose changes the caller has already made; replays nothing.
    // An empty list is ignored (no step, no signal, the redo stack stays).
    void push_events(EventList events);
    // Undoes the newest step (events last to first); true when it was undone completely.
    bool undo(TramolaProject& project);
    // Redoes the newest undone step (events first to last); true when it was redone completely.
    bool redo(TramolaProject& project);
    // Forgets every step; always emits historyChanged.
    void clear();

    // True after an undo or redo that failed once at least one event's operation had run:
    // the project then holds the effects of that partial replay although the call returned
    // false and emitted neither undone nor redone. Reset by every undo and redo call.
    bool last_replay_was_partial() const { return last_replay_was_partial_; }

    // Oldest step first.
    const std::deque<EventList>& undo_stack() const { return undo_stack_; }
    const std::deque<EventList>& redo_stack() const { return redo_stack_; }

Q_SIGNALS:
    void historyChanged();
    void undone(const tramola::EventList& events);
    void redone(const tramola::EventList& events);
    // The core shows no dialogs: the main window shows a modal warning box with this title
    // ("エラー"), this text and the single OK button.
    void errorMessage(const QString& title, const QString& text);

protected:
    void _show_error_dialog(const QString& message);

private:
    enum class Replay { Undo, Redo };
    bool replay(TramolaProject& project, Replay kind);
    static void push_bounded(std::deque<EventList>& stack, EventList step);

    std::deque<EventList> undo_stack_;
    std::deque<EventList> redo_stack_;
    bool last_replay_was_partial_ = false;
};

} // namespace tramola

Q_DECLARE_METATYPE(tramola::EventList)
