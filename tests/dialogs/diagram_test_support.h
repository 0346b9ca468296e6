#pragma once

// A small plan with two diagrams for the diagram editor's tests.

#include "editor_test_support.h"

namespace tramola::testing {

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

} // namespace tramola::testing
