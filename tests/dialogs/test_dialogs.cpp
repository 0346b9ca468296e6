/*
 * Covers the project properties dialog and the about dialog. The properties dialog is filled from
 * the project's metadata, and the tests check that just an accept writes back, and that a field
 * nobody edited keeps its stored value exactly. The about dialog is checked for its fixed size,
 * the clipboard, the Qt box and the order of its library buttons.
 */
#include "core/project.h"
#include "dialogs/about.h"
#include "dialogs/project_meta.h"
#include "widget_test_support.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace tramola;
using tramola::testing::button_with_text;
using tramola::testing::FakePrompts;

namespace {

// The texts hold what a careless round trip through a widget loses: outer blanks, a carriage
// return, a final newline, character entities and a tab.
TramolaProject project_with_metadata() {
    TramolaProject project;
    project.metadata.railroad_name = QStringLiteral(" 湊川鉄道 ");
    project.metadata.description = QStringLiteral("一行目\r\n二行目  \n");
    project.metadata.license_text = QStringLiteral("<b>&amp;</b> & <4.0>\t");
    return project;
}

} // namespace

TEST(ProjectPropertiesDialogTest, ShowsTextsAsStoredAndKeepsUntouchedOnesExactly) {
    TramolaProject project = project_with_metadata();
    project.metadata.license_text = std::nullopt; // a null member shows as an empty field
    // A copy taken before the dialog exists, so the comparison cannot follow a change made by the
    // dialog.
    const ProjectMetadata before = project.metadata;
    ProjectPropertiesDialog dialog(nullptr, project);
    EXPECT_EQ(dialog.windowTitle(), "プロジェクトのプロパティ");
    EXPECT_EQ(dialog.name_edit()->text(), " 湊川鉄道 ");
    // The text edit turns the stored "\r\n" into a paragraph break and gives it back as "\n".
    // Writing the field's text back without an edit would therefore change the record.
    EXPECT_GE(dialog.description_edit()->document()->blockCount(), 2);
    EXPECT_TRUE(dialog.license_edit()->toPlainText().isEmpty());

    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(project.metadata.railroad_name, before.railroad_name);
    EXPECT_EQ(project.metadata.description, before.description);
    // An untouched null stays null and does not become the empty string that the field shows.
    EXPECT_EQ(project.metadata.license_text, std::nullopt);
}

TEST(ProjectPropertiesDialogTest, MarkupIsPlainTextAndEditsAreStoredAsTyped) {
    TramolaProject project = project_with_metadata();
    ProjectPropertiesDialog dialog(nullptr, project);
    EXPECT_EQ(dialog.license_edit()->toPlainText(), "<b>&amp;</b> & <4.0>\t");

    dialog.name_edit()->selectAll();
    tramola::testing::type_text(dialog.name_edit(), QStringLiteral("  北線 "));
    dialog.license_edit()->selectAll();
    // A real key press counts as an edit, so the emptied field is stored as "" and not as null.
    QTest::keyClick(dialog.license_edit(), Qt::Key_Delete);
    dialog.accept();
    EXPECT_EQ(project.metadata.railroad_name, "  北線 ");
    EXPECT_EQ(project.metadata.license_text, "");
    EXPECT_EQ(project.metadata.description, "一行目\r\n二行目  \n");
}

TEST(ProjectPropertiesDialogTest, CancelWritesNothing) {
    TramolaProject project = project_with_metadata();
    const ProjectMetadata before = project.metadata;
    ProjectPropertiesDialog dialog(nullptr, project);
    // All three fields are edited, so a field that wrote to the project while typing would be
    // caught after the reject.
    QTest::keyClicks(dialog.name_edit(), QStringLiteral("x"));
    QTest::keyClicks(dialog.description_edit(), QStringLiteral("y"));
    QTest::keyClicks(dialog.license_edit(), QStringLiteral("z"));
    dialog.reject();
    EXPECT_EQ(project.metadata.railroad_name, before.railroad_name);
    EXPECT_EQ(project.metadata.description, before.description);
    EXPECT_EQ(project.metadata.license_text, before.license_text);
}

TEST(AboutDialogTest, CopiesNameAndVersionAndOpensQtBox) {
    FakePrompts prompts;
    QWidget window;
    AboutDialog dialog(&window);
    EXPECT_EQ(dialog.windowTitle(), "Tramola について");
    // Equal minimum and maximum sizes keep the dialog from being resized.
    EXPECT_EQ(dialog.minimumSize(), QSize(540, 360));
    EXPECT_EQ(dialog.maximumSize(), QSize(540, 360));

    dialog.show();
    // Clears what an earlier test or program may have left, so the text checked below must come
    // from this click.
    QApplication::clipboard()->clear();
    QPushButton* copy = button_with_text(dialog, QStringLiteral("コピー(&C)"));
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), tramola::testing::app_name_and_version());
    EXPECT_TRUE(dialog.isVisible());

    QPushButton* qt = button_with_text(dialog, QStringLiteral("Qt 6"));
    ASSERT_NE(qt, nullptr);
    qt->click();
    ASSERT_EQ(prompts.of_kind("about_qt").size(), 1);
    EXPECT_EQ(prompts.of_kind("about_qt").at(0).title, "Qtについて");
    // The Qt box belongs to the window the dialog was opened from, not to the dialog itself.
    EXPECT_EQ(prompts.of_kind("about_qt").at(0).parent, &window);

    // the library row keeps its order: runtime, Qt, then the third library
    dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
    // The page has just become current, and its layout must run before the x positions compared
    // below mean anything.
    QApplication::processEvents();
    const QString runtime =
        AboutDialog::runtime_name() + QLatin1Char(' ') + AboutDialog::runtime_major_version();
    const QString third =
        AboutDialog::binding_name() + QLatin1Char(' ') + AboutDialog::binding_major_version();
    ASSERT_NE(button_with_text(dialog, runtime), nullptr);
    ASSERT_NE(button_with_text(dialog, third), nullptr);
    EXPECT_LT(button_with_text(dialog, runtime)->x(), qt->x());
    EXPECT_LT(qt->x(), button_with_text(dialog, third)->x());
}
