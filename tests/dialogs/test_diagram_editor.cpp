/*
 * Checks the dialogs that add and duplicate a diagram, and the editor that writes its fields
 * straight into the project. The small dialogs are built directly, or answered by a handler when
 * the editor opens them modally. Such a handler, like the answers for the fake prompts, must be
 * set before the click that opens the box, because the click does not return until the box has
 * closed. Results are read from the widgets, the project and the fake window's count of
 * modifications.
 */
#include "common/widgets.h"
#include "diagram_test_support.h"
#include "dialogs/diagrams/calendar_tab.h"
#include "dialogs/diagrams/diagram_editor.h"
#include "dialogs/diagrams/diagram_input_dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

using namespace tramola;
using namespace tramola::testing;

namespace {

// Goes through key events because QLineEdit sends textEdited for them and not for setText, so the
// dialog sees this as an edit by hand.
void set_text(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    type_text(edit, text);
}

// A refused field is recognised by the background colour in its own style sheet; an accepted or
// repaired one must not contain it.
bool marked(const QLineEdit* edit) {
    return edit->styleSheet().contains(QStringLiteral("#ffeeee"));
}

// Fills the add or duplicate dialog that opens next and presses its accept button.
void answer_next_dialog(const QString& id, const QString& name, const QString& initial) {
    // The values are captured by copy because the handler runs after this function has returned,
    // when the dialog is open.
    when_modal<DiagramTextsDialog>([=](DiagramTextsDialog* texts) {
        texts->id_edit()->setText(id);
        texts->name_edit()->setText(name);
        texts->initial_edit()->setText(initial);
        texts->accept_button()->click();
        // A refused dialog stays open and would block the test, so it is closed here and the
        // failure shows up in the checks that follow.
        if (texts->isVisible())
            texts->reject();
    });
}

// The editors are local to the tests and so are destroyed before the project and the window they
// refer to.
class DiagramEditorTest : public ::testing::Test {
protected:
    void SetUp() override { clear_settings(); }
    FakePrompts prompts;
    TramolaProject project = two_diagram_project();
    FakeProjectWindow window;
};

} // namespace

TEST(DiagramTextsDialogTest, InitialFollowsTheNameUntilEditedByHand) {
    TramolaProject project;
    AddDiagramDialog dialog(nullptr, project);
    EXPECT_EQ(dialog.windowTitle(), "運転ダイヤの追加");
    // The first character lies outside the basic plane and takes two QChars. Cutting after one
    // QChar would leave half a character.
    dialog.name_edit()->setText(QStringLiteral("𠮷野ダイヤ"));
    EXPECT_EQ(dialog.initial_edit()->text(), "𠮷"); // a whole surrogate pair
    // While the initial still follows the name, emptying the name empties it as well.
    set_text(dialog.name_edit(), QString());
    EXPECT_EQ(dialog.initial_edit()->text(), "");
    // With an identifier given, the missing initial is the one thing left to refuse.
    type_text(dialog.id_edit(), QStringLiteral("w"));
    dialog.accept_button()->click();
    EXPECT_EQ(dialog.error_label()->text(), "1文字表記を指定してください");
    EXPECT_TRUE(marked(dialog.initial_edit()));

    // Typing here ends the link to the name. Two characters may stand in the field until editing
    // finishes, and then the first is kept.
    type_text(dialog.initial_edit(), QStringLiteral("平日"));
    QTest::keyClick(dialog.initial_edit(), Qt::Key_Return); // editing finished: cut
    EXPECT_EQ(dialog.initial_edit()->text(), "平");
    // The name changes once more, but an initial typed by hand is left alone.
    type_text(dialog.name_edit(), QStringLiteral("休日"));
    EXPECT_EQ(dialog.initial_edit()->text(), "平");
}

TEST(DiagramTextsDialogTest, RefusalsMarkTheirFieldUntilFixed) {
    TramolaProject project = two_diagram_project();
    // A row gives the identifier, the initial and the expected message. The flag says which field
    // is marked; the refused rows have one bad field, so the other one must stay unmarked.
    const struct {
        const char* id;
        const char* initial;
        const char* message; // null: accepted
        bool id_marked;
    } cases[] = {
        {"  ", "平", "IDを指定してください", true},
        {"week day", "平", "IDには半角英数字とアンダーバーのみが使用可能です", true},
        {"ダイヤ", "平", "IDには半角英数字とアンダーバーのみが使用可能です", true},
        {"weekday", "平", "既に使用されているIDです", true},
        {"new_1", " ", "1文字表記を指定してください", false},
        {" new_1 ", " 新 ", nullptr, false},
    };
    for (const auto& c : cases) {
        AddDiagramDialog dialog(nullptr, project);
        // The name has to be set before the initial, since the initial follows the name and a
        // later change of name could overwrite the value from the table.
        dialog.name_edit()->setText(QStringLiteral(" 新ダイヤ "));
        dialog.id_edit()->setText(QString::fromUtf8(c.id));
        dialog.initial_edit()->setText(QString::fromUtf8(c.initial));
        dialog.accept_button()->click();
        // Adds the identifier to later failure messages, so a failing row can be told from the
        // others.
        SCOPED_TRACE(c.id);
        // All three texts come back without their outer blanks: " new_1 " is returned as "new_1",
        // and it also passes the check for allowed characters in that form.
        if (!c.message) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.diagram_id(), "new_1");
            EXPECT_EQ(dialog.diagram_name(), "新ダイヤ");
            EXPECT_EQ(dialog.diagram_initial(), "新");
            continue;
        }
        EXPECT_EQ(dialog.error_label()->text(), QString::fromUtf8(c.message));
        EXPECT_EQ(marked(dialog.id_edit()), c.id_marked);
        EXPECT_EQ(marked(dialog.initial_edit()), !c.id_marked);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }

    // fixing the initial and pressing again with an empty identifier marks only the identifier
    AddDiagramDialog dialog(nullptr, project);
    dialog.id_edit()->setText(QStringLiteral("x"));
    // The identifier is fine and the initial is missing, so this press marks the initial.
    dialog.accept_button()->click();
    dialog.initial_edit()->setText(QStringLiteral("x"));
    dialog.id_edit()->clear();
    EXPECT_TRUE(dialog.error_label()->text().isEmpty()); // an identifier change clears it
    dialog.accept_button()->click();
    EXPECT_TRUE(marked(dialog.id_edit()));
    EXPECT_FALSE(marked(dialog.initial_edit()));
}

// The initial is left empty although a name is proposed, so the user has to give one before the
// copy can be accepted.
TEST(DiagramTextsDialogTest, DuplicateProposesTheSourcesTexts) {
    TramolaProject project = two_diagram_project();
    DuplicateDiagramDialog dialog(nullptr, project, QStringLiteral("weekday"));
    EXPECT_EQ(dialog.windowTitle(), "ダイヤの複製");
    EXPECT_EQ(dialog.id_edit()->text(), "weekday_copy");
    EXPECT_EQ(dialog.name_edit()->text(), "平日のコピー");
    EXPECT_TRUE(dialog.initial_edit()->text().isEmpty());
}

TEST_F(DiagramEditorTest, OpensOnTheInitialDiagramOrTheFirst) {
    DiagramEditorDialog editor(&window, window, project, QStringLiteral("holiday"));
    EXPECT_EQ(editor.windowTitle(), "運転ダイヤ情報");
    EXPECT_EQ(editor.tabs()->tabText(0), "ダイヤ情報");
    EXPECT_EQ(editor.tabs()->tabText(1), "カレンダー");
    EXPECT_EQ(list_texts(editor.diagram_list()), (QStringList{"平日", "休日"}));
    EXPECT_EQ(editor.id_edit()->text(), "holiday");
    EXPECT_EQ(editor.color_picker()->get_color(), "#333333");
    // Page 1 holds the fields and page 0 the placeholder for a project without diagrams.
    EXPECT_EQ(editor.page_stack()->currentIndex(), 1);
    EXPECT_EQ(window.modified_calls, 0); // opening writes nothing

    // An identifier that names no diagram falls back to the first one in the list.
    DiagramEditorDialog other(&window, window, project, QStringLiteral("gone"));
    EXPECT_EQ(other.id_edit()->text(), "weekday");

    TramolaProject bare;
    FakeProjectWindow empty;
    DiagramEditorDialog none(&empty, empty, bare);
    EXPECT_EQ(none.page_stack()->currentIndex(), 0);
    EXPECT_FALSE(none.delete_button()->isEnabled());
}

TEST_F(DiagramEditorTest, FieldsWriteAtOnceAndMarkModified) {
    DiagramEditorDialog editor(&window, window, project);
    // Unlike the add dialog, the editor stores the name as typed, with its leading blank. The list
    // and the calendar tab's chooser follow at once and show markup as literal text.
    editor.name_edit()->setText(QStringLiteral(" <b>平日</b>"));
    EXPECT_EQ(project.diagram(QStringLiteral("weekday"))->diagram_name, " <b>平日</b>");
    EXPECT_EQ(editor.diagram_list()->item(0)->text(), " <b>平日</b>");
    // Item 0 of the chooser stands for no exception, so the first diagram is item 1.
    EXPECT_EQ(editor.calendar_tab()->exception_combo()->itemText(1), " <b>平日</b>");

    editor.initial_edit()->setText(QStringLiteral("平日"));
    // Return finishes the editing, and it is then that the initial is cut to one character and the
    // project holds the short form.
    QTest::keyClick(editor.initial_edit(), Qt::Key_Return);
    EXPECT_EQ(project.diagram(QStringLiteral("weekday"))->diagram_initial, "平");

    // The answer is queued first, since the click asks for a colour and takes it within the same
    // call.
    prompts.color_answers.push_back(QColor(0x12, 0x34, 0x56));
    // The picker's button is found by its text, which is the diagram's present colour.
    for (QPushButton* b : editor.color_picker()->findChildren<QPushButton*>())
        if (b->text() == u"#cccccc")
            b->click();
    EXPECT_EQ(project.diagram(QStringLiteral("weekday"))->background_color, "#123456");
    EXPECT_EQ(editor.diagram_list()->item(0)->background().color(), QColor(0x12, 0x34, 0x56));
    // A lower bound is enough here, as three different fields were changed and one of them may
    // mark the project more than once.
    EXPECT_GE(window.modified_calls, 3);

    const int before = window.modified_calls;
    // Moving the row in the model has the effect of a drag in the list. The new order must reach
    // diagrams_order and count as one modification.
    editor.diagram_list()->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0);
    EXPECT_EQ(project.diagrams_order, (QStringList{"holiday", "weekday"}));
    EXPECT_EQ(window.modified_calls, before + 1);
}

TEST_F(DiagramEditorTest, AddDuplicateAndDeleteThroughTheButtons) {
    // The route starts without any container, so finding one for "sat" later proves that adding a
    // diagram also extends the existing routes.
    Route route;
    route.route_id = QStringLiteral("r1");
    project.routes[route.route_id] = route;
    project.routes_order.append(route.route_id);
    DiagramEditorDialog editor(&window, window, project, QStringLiteral("weekday"));

    answer_next_dialog(QStringLiteral("sat"), QStringLiteral("土曜"), QStringLiteral("土"));
    editor.add_button()->click();
    EXPECT_EQ(project.diagrams_order.last(), "sat");
    EXPECT_TRUE(project.route(QStringLiteral("r1"))->container(QStringLiteral("sat")));
    EXPECT_EQ(editor.id_edit()->text(), "sat");

    answer_next_dialog(QStringLiteral("sat_copy"), QStringLiteral("土曜2"), QStringLiteral("二"));
    // No diagram is chosen here: the one just added is still selected, so it is the source of the
    // copy.
    editor.duplicate_button()->click();
    EXPECT_EQ(project.diagrams_order.last(), "sat_copy");
    EXPECT_EQ(editor.id_edit()->text(), "sat_copy");

    // a second duplicate with the proposed identifier is refused, so nothing is added
    editor.diagram_list()->setCurrentRow(2); // sat
    when_modal<DiagramTextsDialog>([](DiagramTextsDialog* texts) {
        EXPECT_EQ(texts->id_edit()->text(), "sat_copy");
        // The copy dialog leaves the initial empty. It is filled so that the used identifier is
        // the remaining reason for a refusal.
        texts->initial_edit()->setText(QStringLiteral("三"));
        texts->accept_button()->click();
        EXPECT_EQ(texts->error_label()->text(), "既に使用されているIDです");
        // The refused dialog is still open and has to be closed here, or the click that opened it
        // would not return.
        texts->reject();
    });
    editor.duplicate_button()->click();
    EXPECT_EQ(project.diagrams_order.size(), 4);

    editor.diagram_list()->setCurrentRow(1); // holiday
    // Answers are used in order: No for the first click, which must keep the diagram, and Yes for
    // the second.
    prompts.question_answers = {QMessageBox::No, QMessageBox::Yes};
    editor.delete_button()->click();
    EXPECT_TRUE(project.diagram(QStringLiteral("holiday")));
    const PromptCall asked = prompts.of_kind(QStringLiteral("question")).last();
    EXPECT_EQ(asked.title, "運転ダイヤの削除");
    EXPECT_EQ(asked.text,
              "「休日」を削除しますか？\n"
              "このダイヤを削除すると、このダイヤのみに登録されている列車も全て削除されます。\n"
              "本当にダイヤを削除しますか？");
    EXPECT_EQ(asked.default_button, QMessageBox::No);
    editor.delete_button()->click();
    EXPECT_FALSE(project.diagram(QStringLiteral("holiday")));
    EXPECT_FALSE(project.route(QStringLiteral("r1"))->container(QStringLiteral("holiday")));
    EXPECT_EQ(editor.id_edit()->text(), "weekday"); // the editor's initial diagram again
}

TEST_F(DiagramEditorTest, DeletingSelectsTheFirstRemainingThenShowsThePlaceholder) {
    project.diagram(QStringLiteral("holiday"))->diagram_name = QStringLiteral("<i>休</i>");
    // This time the diagram the editor was opened on is the one deleted, so it cannot be selected
    // again and the first remaining one is shown.
    DiagramEditorDialog editor(&window, window, project, QStringLiteral("weekday"));
    prompts.question_answers = {QMessageBox::Yes, QMessageBox::Yes};
    editor.delete_button()->click();
    EXPECT_EQ(editor.id_edit()->text(), "holiday");
    // The last diagram goes as well, which leaves nothing to select.
    editor.delete_button()->click();
    // a name that looks like markup is escaped, so the box shows it as typed
    EXPECT_TRUE(prompts.of_kind(QStringLiteral("question"))
                    .last()
                    .text.startsWith("「&lt;i&gt;休&lt;/i&gt;」を削除しますか？<br>"));
    EXPECT_TRUE(project.diagrams_order.isEmpty());
    EXPECT_EQ(editor.page_stack()->currentIndex(), 0);
    EXPECT_FALSE(editor.name_edit()->isEnabled());
}
