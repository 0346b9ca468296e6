#pragma once

#include "dialogs/adding_support.h"

namespace tramola {

class TramolaProject;

// Asks for a new route's identifier and name; the caller makes the route from route_id() and
// route_name() after acceptance.
class AddRouteDialog : public IdNameDialog {
    Q_OBJECT

public:
    AddRouteDialog(QWidget* parent, const TramolaProject& project);

    QString route_id() const { return trimmed_id(); }
    QString route_name() const { return trimmed_name(); }
};

} // namespace tramola
