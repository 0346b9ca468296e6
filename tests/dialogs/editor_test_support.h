#pragma once

// Shared by the editor tests: a window that counts the times an editor marked the project
// modified, and a way to answer a modal dialog that an editor opens with exec().

#include "common/project_window.h"
#include "core/project.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tramola::testing {

class FakeProjectWindow : public QWidget, public ProjectWindow {
public:
    int modified_calls = 0;

    void mark_modified() override { ++modified_calls; }
    void refresh_timetable_grid() override {}
    QWidget* dialog_parent() override { return this; }
};

// Runs `act` on the next modal dialog of type D once it is shown (polling, so that it also
// finds a dialog opened from inside another modal loop). A dialog that never shows up fails
// the test instead of hanging it.
template <class D> void when_modal(std::function<void(D*)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        if (D* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
            return;
        }
        if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog appeared";
        }
    });
    timer->start(10);
}

} // namespace tramola::testing
