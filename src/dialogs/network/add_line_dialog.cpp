/*
 * Passes the shared identifier-and-name dialog its texts and a duplicate check that reads the
 * project by reference, so the project must outlive the dialog.
 */
#include "add_line_dialog.h"

#include "core/project.h"

namespace tramola {

AddLineDialog::AddLineDialog(QWidget* parent, const TramolaProject& project)
    : IdNameDialog(parent,
                   {QStringLiteral("路線の追加"), 480, QStringLiteral("路線ID:"),
                    QStringLiteral("例) osaka_loop_line"), QStringLiteral("路線名:"),
                    QStringLiteral("例) 大阪環状線")},
                   [&project](const QString& id) { return project.lines.contains(id); }) {}

} // namespace tramola
