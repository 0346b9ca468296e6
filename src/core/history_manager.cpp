/*
 * Keeps two bounded stacks of event lists and moves steps between them as they are undone and
 * redone. New edits enter through push_events, while undo and redo share replay, which pops a step
 * from one stack, runs its events against the project and pushes it onto the other. A replay that
 * fails empties both stacks, because the remaining steps can no longer be relied on to match the
 * project.
 */
#include "history_manager.h"

#include <exception>
#include <stdexcept>

namespace tramola {

HistoryManager::HistoryManager(QObject* parent) : QObject(parent) {
    // A queued signal connection can carry an EventList argument only once its type is registered.
    qRegisterMetaType<tramola::EventList>("tramola::EventList");
}

void HistoryManager::push_bounded(std::deque<EventList>& stack, EventList step) {
    // With 100 steps stored, the oldest is dropped and the new one becomes the 100th.
    if (stack.size() >= MAX_STEPS)
        stack.pop_front();
    stack.push_back(std::move(step));
}

void HistoryManager::push_events(EventList events) {
    if (events.empty())
        return;
    push_bounded(undo_stack_, std::move(events));
    // The undone steps assume a project state that this edit has just replaced.
    redo_stack_.clear();
    Q_EMIT historyChanged();
}

bool HistoryManager::undo(TramolaProject& project) {
    return replay(project, Replay::Undo);
}

bool HistoryManager::redo(TramolaProject& project) {
    return replay(project, Replay::Redo);
}

bool HistoryManager::replay(TramolaProject& project, Replay kind) {
    last_replay_was_partial_ = false;
    const bool undoing = kind == Replay::Undo;
    std::deque<EventList>& from = undoing ? undo_stack_ : redo_stack_;
    if (from.empty())
        return false;
    EventList step = std::move(from.back());
    from.pop_back();

    bool operation_started = false;
    QString failure;
    try {
        const auto replay_one = [&](const std::shared_ptr<HistoryEvent>& slot) {
            if (!slot)
                throw std::invalid_argument("empty event slot");
            HistoryEvent& event = *slot;
            if (undoing) {
                event.validate_undo(project);
                // Set after validation but before the call, so an operation that throws midway
                // counts as started, while a first event that fails validation does not.
                operation_started = true;
                event.undo(project);
            } else {
                event.validate_redo(project);
                operation_started = true;
                event.redo(project);
            }
        };
        if (undoing) {
            for (auto it = step.rbegin(); it != step.rend(); ++it)
                replay_one(*it);
        } else {
            for (const auto& event : step)
                replay_one(event);
        }
    } catch (const HistoryExecutionError& error) {
        failure = error.message();
    } catch (...) {
        // A record of an unexpected shape, or an empty slot in the step.
        failure =
            undoing
                ? QStringLiteral(
                      "プロジェクトデータが変更されたためこれ以上操作を元に戻すことができません")
                : QStringLiteral(
                      "プロジェクトデータが変更されたためこれ以上操作をやり直すことができません");
    }

    if (!failure.isEmpty()) {
        // Events replayed before the failure keep their effect; the window learns of it
        // only through last_replay_was_partial().
        last_replay_was_partial_ = operation_started;
        clear();
        _show_error_dialog(failure);
        return false;
    }

    std::deque<EventList>& to = undoing ? redo_stack_ : undo_stack_;
    // Passed as a copy, since the signals below still need the step.
    push_bounded(to, step);
    if (undoing)
        Q_EMIT undone(step);
    else
        Q_EMIT redone(step);
    Q_EMIT historyChanged();
    return true;
}

void HistoryManager::clear() {
    undo_stack_.clear();
    redo_stack_.clear();
    Q_EMIT historyChanged();
}

void HistoryManager::_show_error_dialog(const QString& message) {
    Q_EMIT errorMessage(QStringLiteral("エラー"), message);
}

} // namespace tramola
