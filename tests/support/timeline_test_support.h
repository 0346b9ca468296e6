#pragma once

// Shared by the widget tests of the timeline: the items of a row by class, and answering a
// modal dialog once it is open.

#include "timeline/timeline_scene.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

namespace tramola::testing {

// The items of class T drawn for the operation's row, in drawing order.
template <class T> QList<T*> row_of(TimelineScene* scene, const QString& op) {
    QList<T*> found;
    for (QGraphicsItem* item : scene->row_items().value(op))
        if (auto* t = dynamic_cast<T*>(item))
            found.append(t);
    return found;
}

// Runs `act` on the first modal widget of type D once it is open (for up to two seconds).
template <class D> void when_open(std::function<void(D&)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog)
            dialog = qobject_cast<D*>(QApplication::activePopupWidget());
        if (!dialog && ++*tries < 200)
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog)
            act(*dialog);
    });
    timer->start(10);
}

} // namespace tramola::testing
