#pragma once

#include "core/project.h"

#include <QFrame>
#include <QStringList>

class QListWidget;

namespace tramola {

// The window's left column: the buttons of the line and train-type editors, and the route
// and diagram lists (entries carry their identifiers, reordered by dragging), each with its
// "編集" link. The window connects the signals and the lists.
class Sidebar : public QFrame {
    Q_OBJECT

public:
    explicit Sidebar(QWidget* parent = nullptr);

    QListWidget* route_list() const { return routes_; }
    QListWidget* diagram_list() const { return diagrams_; }

    void populate_routes(const TramolaProject& project);
    void populate_diagrams(const TramolaProject& project);

    OptString current_route_id() const;
    OptString current_diagram_id() const;
    OptString selected_route_id() const;
    OptString selected_diagram_id() const;
    QStringList route_ids_in_order() const;
    QStringList diagram_ids_in_order() const;

Q_SIGNALS:
    void editLinesRequested();
    void editTrainTypesRequested();
    void editRoutesRequested();
    void editDiagramsRequested();

private:
    QListWidget* routes_ = nullptr;
    QListWidget* diagrams_ = nullptr;
};

} // namespace tramola
