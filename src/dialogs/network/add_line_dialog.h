#pragma once

#include "dialogs/adding_support.h"

namespace tramola {

class TramolaProject;

// Asks for a new line's identifier and name; the caller makes the line from line_id() and
// line_name() after acceptance.
class AddLineDialog : public IdNameDialog {
    Q_OBJECT

public:
    AddLineDialog(QWidget* parent, const TramolaProject& project);

    QString line_id() const { return trimmed_id(); }
    QString line_name() const { return trimmed_name(); }
};

} // namespace tramola
