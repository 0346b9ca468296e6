#pragma once

// A project window stand-in that counts set_modified calls, and a small plan with two
// diagrams for the diagram editor's tests.

#include "../common/widget_test_support.h"
#include "common/project_window.h"
#include "core/project.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tramola::testing {

class FakeProjectWindow : public QWidget, public ProjectWindow {
public:
    TramolaProject project;
    int modified_calls = 0;

    TramolaProject& window_project() override { return project; }
    HistoryManager* window_history() override { return nullptr; }
    void set_modified(bool modified) override { modified_calls += modified ? 1 : 0; }
    void refresh_timetable_grid() override {}
    void refresh_pages() override {}
    ContentPage current_page() const override { return ContentPage::Grid; }
    QString current_diagram_id() const override { return QString(); }
};

inline void add_test_diagram(TramolaProject& project, const QString& id, const QString& name,
                             const QString& color) {
    Diagram d;
    d.diagram_id = id;
    d.diagram_name = name;
    d.diagram_initial = name.left(1);
    d.background_color = color;
    project.diagrams[id] = d;
    project.diagrams_order.append(id);
}

// Diagrams "weekday" (平日, #cccccc) and "holiday" (休日, #333333).
inline TramolaProject two_diagram_project() {
    TramolaProject project;
    add_test_diagram(project, QStringLiteral("weekday"), QStringLiteral("平日"),
                     QStringLiteral("#cccccc"));
    add_test_diagram(project, QStringLiteral("holiday"), QStringLiteral("休日"),
                     QStringLiteral("#333333"));
    return project;
}

// Runs `act` on the next modal dialog once it is open (for dialogs started with exec()).
inline void on_next_modal(std::function<void(QDialog*)> act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        act(dialog);
    });
}

} // namespace tramola::testing
