/*
 * Runs the window's diagram editing command against a scripted dialog and checks that it starts on
 * the sidebar's selected row and that the sidebar is refilled afterwards.
 */
#include "app_test_support.h"
#include "dialogs/diagrams/diagram_editor.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

using namespace tramola;
using namespace tramola::testing;

TEST_F(WindowTest, DiagramEditorOpensOnTheSelectedDiagramAndRefreshesTheSidebar) {
    auto window = start_window(fixture("shell_plan.tramola"));
    window->sidebar()->diagram_list()->setCurrentRow(1);
    QString opened_on;
    // Queued first because _on_edit_diagrams() blocks until the dialog closes; the timer fires
    // inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<DiagramEditorDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(editor);
        opened_on = editor->id_edit()->text();
        editor->diagram_list()->setCurrentRow(0);
        editor->name_edit()->setText(QStringLiteral("平日ダイヤ"));
        // Rejecting does not undo the rename: the sidebar and the modified flag still show it.
        editor->reject();
    });
    window->_on_edit_diagrams();
    EXPECT_EQ(opened_on, "holiday");
    EXPECT_EQ(window->sidebar()->diagram_list()->item(0)->text(), "平日ダイヤ");
    // the first entry of the refilled list, not the one selected before
    EXPECT_EQ(window->sidebar()->diagram_list()->currentRow(), 0);
    EXPECT_TRUE(window->is_modified);
    EXPECT_EQ(window->_current_grid_target().diagram_id, "weekday");
}
