/*
 * Supplies the shared identifier-and-name dialog with the route texts and a lookup in
 * project.routes. The lookup keeps a reference, so the project must outlive the dialog.
 */
#include "add_route_dialog.h"

#include "core/project.h"

namespace tramola {

AddRouteDialog::AddRouteDialog(QWidget* parent, const TramolaProject& project)
    : IdNameDialog(parent,
                   {QStringLiteral("運行系統の追加"), 400, QStringLiteral("運行系統ID:"),
                    QStringLiteral("例) midosuji_namboku"), QStringLiteral("運行系統名:"),
                    QStringLiteral("例) 御堂筋線・南北線系統")},
                   [&project](const QString& id) { return project.routes.contains(id); }) {}

} // namespace tramola
