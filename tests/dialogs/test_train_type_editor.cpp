/*
 * Exercises the train type editor and its add dialog on projects built inside the tests, from
 * opening and form edits to colours, adding, copying, deleting and reordering. The editor writes
 * form changes straight into the project it was given, refreshes the list item and tells the
 * window, whose call count shows that filling the form is not an edit. Answers for colour,
 * question and modal dialogs are queued before the step that asks for them.
 */
#include "common/widgets.h"
#include "dialogs/train_types/train_type_editor.h"
#include "editor_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace tramola;
using namespace tramola::testing;

namespace {

// The short name is the first character of the name, so 普通 gives 普. Without a nickname the
// optional stays unset and the list shows the name alone.
TrainType make_type(const char* id, const char* name, const char* nickname = nullptr) {
    TrainType t;
    t.train_type_id = QString::fromLatin1(id);
    t.train_type_name = QString::fromUtf8(name);
    t.train_type_short_name = t.train_type_name.left(1);
    if (nickname)
        t.train_name = QString::fromUtf8(nickname);
    return t;
}

TramolaProject three_types() {
    TramolaProject p;
    // One name contains a tag to check escaping, and one type has a nickname so that both label
    // forms occur. Each id goes into the order list and the map, which must agree: the order gives
    // the rows, the map the data.
    for (TrainType t : {make_type("local", "普通"), make_type("rapid", "快速", "はやて"),
                        make_type("exp", "特急<b>")}) {
        p.train_types_order << t.train_type_id;
        p.train_types[t.train_type_id] = t;
    }
    return p;
}

// Holds no project, so a test makes its own. The prompts are new for each test, which lets call
// indexes start at 0.
class TrainTypeEditorTest : public ::testing::Test {
protected:
    void SetUp() override { clear_settings(); }
    FakePrompts prompts_;
};

} // namespace

TEST_F(TrainTypeEditorTest, OpensOnTheFirstTypeOrThePlaceholder) {
    TramolaProject empty;
    TrainTypeEditorDialog none(nullptr, no_project_window(), empty);
    EXPECT_EQ(none.windowTitle(), "種別情報");
    EXPECT_EQ(none.pages()->currentIndex(), 0);
    EXPECT_FALSE(none.delete_button()->isEnabled());

    TramolaProject p = three_types();
    // No combo entry matches this key, so the form falls back to 標準 for display.
    p.train_types["local"].line_weight = QStringLiteral("heavy");
    FakeProjectWindow window;
    TrainTypeEditorDialog dialog(&window, window, p);
    EXPECT_EQ(dialog.pages()->currentIndex(), 1);
    EXPECT_EQ(dialog.name_edit()->text(), "普通");
    EXPECT_EQ(dialog.weight_combo()->currentText(), "標準");
    // filling the form wrote nothing; the unknown key stays until the form is changed
    EXPECT_EQ(window.modified_calls, 0);
    EXPECT_EQ(p.train_types["local"].line_weight, "heavy");
    // names are escaped before they become rich text, the nickname follows after a blank
    EXPECT_EQ(list_texts(dialog.type_list()),
              QStringList({"<font color='#333333'>普通</font>",
                           "<font color='#333333'>快速 はやて</font>",
                           "<font color='#333333'>特急&lt;b&gt;</font>"}));

    // A change to one control writes the whole form back. Toggling this box therefore also
    // replaces "heavy" with "normal", the weight the combo was showing, in a single reported
    // change.
    dialog.in_service_box()->setChecked(false);
    EXPECT_EQ(p.train_types["local"].line_weight, "normal");
    EXPECT_FALSE(p.train_types["local"].is_in_service);
    EXPECT_EQ(window.modified_calls, 1);
}

TEST_F(TrainTypeEditorTest, FormWritesAsTypedAndRefreshesTheItem) {
    TramolaProject p = three_types();
    FakeProjectWindow window;
    TrainTypeEditorDialog dialog(&window, window, p);
    // Selecting a row loads the form without reporting a change. The final count of five covers
    // the edits below: name, nickname, name again, short name and style.
    dialog.type_list()->setCurrentRow(1);
    const TrainType& rapid = p.train_types["rapid"];

    dialog.name_edit()->setText(QStringLiteral(" 快速 "));
    EXPECT_EQ(rapid.train_type_name, " 快速 ");
    // A nickname of blanks is stored as no nickname and drops out of the item text, whereas blanks
    // in the name are kept.
    dialog.nickname_edit()->setText(QStringLiteral("   "));
    EXPECT_EQ(rapid.train_name, std::nullopt);
    EXPECT_EQ(dialog.type_list()->item(1)->text(), "<font color='#333333'> 快速 </font>");
    // The form accepts an empty name and short name, which the add dialog refuses.
    dialog.name_edit()->clear();
    EXPECT_EQ(rapid.train_type_name, "");
    dialog.short_name_edit()->setText(QString());
    EXPECT_EQ(rapid.train_type_short_name, "");
    dialog.style_combo()->setCurrentIndex(2);
    EXPECT_EQ(rapid.line_style, "dotted");
    EXPECT_EQ(window.modified_calls, 5);
}

TEST_F(TrainTypeEditorTest, PickedColoursChangeOnlyTheirOwnSide) {
    TramolaProject p = three_types();
    TrainTypeEditorDialog dialog(nullptr, no_project_window(), p);
    // The same item pointer is read after both colour changes, so the editor has to update the
    // item in place; rebuilding the list would leave the pointer dangling.
    QListWidgetItem* item = dialog.type_list()->item(0);

    // The colour is stored in lower case, #ABCDEF as #abcdef. It fills the item's background,
    // while the main colour goes into the font tag of the item's text.
    prompts_.color_answers.push_back(QColor(QStringLiteral("#ABCDEF")));
    dialog.background_color_picker()->findChild<QPushButton*>()->click();
    EXPECT_EQ(p.train_types["local"].background_color, "#abcdef");
    EXPECT_EQ(item->background().color(), QColor(QStringLiteral("#abcdef")));
    EXPECT_EQ(p.train_types["local"].main_color, "#333333");

    prompts_.color_answers.push_back(QColor(QStringLiteral("#cc0000")));
    dialog.main_color_picker()->findChild<QPushButton*>()->click();
    EXPECT_EQ(p.train_types["local"].main_color, "#cc0000");
    EXPECT_EQ(item->text(), "<font color='#cc0000'>普通</font>");
    EXPECT_EQ(item->background().color(), QColor(QStringLiteral("#abcdef")));
}

TEST_F(TrainTypeEditorTest, AddDialogRefusesMissingNameOrShortName) {
    AddTrainTypeDialog dialog;
    dialog.show();
    // Both fields are empty here and the first warning is about the name, so the name is checked
    // first. On the next try the name passes and the blank short name is refused.
    dialog.add_button()->click();
    dialog.name_edit()->setText(QStringLiteral("  区間急行 "));
    dialog.short_name_edit()->setText(QStringLiteral("  "));
    dialog.add_button()->click();
    ASSERT_EQ(prompts_.of_kind("warning").size(), 2);
    EXPECT_EQ(prompts_.calls[0].text, "列車種別名を入力してください。");
    EXPECT_EQ(prompts_.calls[1].text, "短縮表記を入力してください。");
    EXPECT_EQ(prompts_.calls[1].title, "エラー");
    EXPECT_TRUE(dialog.isVisible());
    dialog.short_name_edit()->setText(QStringLiteral("区急"));
    dialog.add_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(TrainTypeEditorTest, AddingSelectsTheNewTypeWithDefaults) {
    TramolaProject p = three_types();
    FakeProjectWindow window;
    TrainTypeEditorDialog dialog(&window, window, p);
    when_modal<AddTrainTypeDialog>([](AddTrainTypeDialog* add) {
        // Adding trims the name, unlike typing in the editor's form. The nickname is left empty
        // and must arrive as unset, not as an empty string.
        add->name_edit()->setText(QStringLiteral(" 区間急行 "));
        add->short_name_edit()->setText(QStringLiteral("区急"));
        add->add_button()->click();
    });
    dialog._on_add_train_type();
    ASSERT_EQ(p.train_types_order.size(), 4);
    const TrainType& added = p.train_types[p.train_types_order.last()];
    EXPECT_EQ(added.train_type_name, "区間急行");
    EXPECT_EQ(added.train_name, std::nullopt);
    EXPECT_EQ(added.main_color, "#333333");
    EXPECT_EQ(added.background_color, "#ffffff");
    EXPECT_EQ(dialog.type_list()->currentRow(), 3);
    EXPECT_EQ(dialog.name_edit()->text(), "区間急行");
    EXPECT_EQ(window.modified_calls, 1);
}

TEST_F(TrainTypeEditorTest, DuplicateSelectsTheCopyAtTheEnd) {
    TramolaProject p = three_types();
    // The copy has to carry extra as well as the visible fields; a duplicate made from the form's
    // values alone would fail.
    p.train_types["rapid"].extra = Json::object({{"future", "kept"}});
    TrainTypeEditorDialog dialog(nullptr, no_project_window(), p);
    dialog.type_list()->setCurrentRow(1);
    // The source is row 1, but the copy goes to the end, row 3, and not next to it.
    dialog._on_duplicate_train_type();
    ASSERT_EQ(p.train_types_order.size(), 4);
    const TrainType& copy = p.train_types[p.train_types_order.last()];
    EXPECT_EQ(copy.train_type_name, "(コピー) 快速");
    EXPECT_EQ(copy.extra, p.train_types["rapid"].extra);
    EXPECT_EQ(dialog.type_list()->currentRow(), 3);
    EXPECT_EQ(dialog.name_edit()->text(), "(コピー) 快速");

    // clearSelection() leaves the current row set, so the refusal shows that the selection decides
    // what is copied, not the current row.
    dialog.type_list()->clearSelection();
    dialog._on_duplicate_train_type();
    ASSERT_EQ(prompts_.of_kind("warning").size(), 1);
    EXPECT_EQ(prompts_.calls.last().text, "複製する列車種別を選択してください。");
    EXPECT_EQ(p.train_types_order.size(), 4);
}

TEST_F(TrainTypeEditorTest, DeleteAsksThenClearsTrainsAndReorderFollowsTheList) {
    TramolaProject p = three_types();
    Route r;
    r.route_id = QStringLiteral("R");
    // Both directions get a train of type "local", so a deletion that cleared just one of the
    // route's train maps would be caught.
    for (const char* dir : {"outbound", "inbound"}) {
        MasterTrain t;
        t.train_type_id = QStringLiteral("local");
        r.master_trains(QString::fromLatin1(dir))[QStringLiteral("t")] = t;
    }
    p.routes[r.route_id] = r;
    FakeProjectWindow window;
    TrainTypeEditorDialog dialog(&window, window, p);

    // A declined deletion changes nothing and adds no modified call.
    prompts_.question_answers.push_back(QMessageBox::No);
    dialog.delete_button()->click();
    EXPECT_TRUE(p.train_types.contains("local"));
    const PromptCall ask = prompts_.of_kind("question").at(0);
    EXPECT_EQ(ask.title, "列車種別の削除");
    EXPECT_EQ(ask.default_button, QMessageBox::No);

    prompts_.question_answers.push_back(QMessageBox::Yes);
    dialog.delete_button()->click();
    EXPECT_EQ(p.train_types_order, QStringList({"rapid", "exp"}));
    // The trains stay in the route with their type unset, so neither refers to the deleted id.
    EXPECT_EQ(p.route("R")->master_train("outbound", "t")->train_type_id, std::nullopt);
    EXPECT_EQ(p.route("R")->master_train("inbound", "t")->train_type_id, std::nullopt);
    EXPECT_EQ(dialog.name_edit()->text(), "快速");

    dialog.type_list()->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0);
    EXPECT_EQ(p.train_types_order, QStringList({"exp", "rapid"}));

    // Two types are left, so two confirmed deletions empty the list and bring back the placeholder
    // page.
    for (int i = 0; i < 2; ++i) {
        prompts_.question_answers.push_back(QMessageBox::Yes);
        dialog.delete_button()->click();
    }
    EXPECT_TRUE(p.train_types_order.isEmpty());
    EXPECT_EQ(dialog.pages()->currentIndex(), 0);
    EXPECT_FALSE(dialog.delete_button()->isEnabled());
    // The four changes are the first confirmed deletion, the move and the last two deletions.
    EXPECT_EQ(window.modified_calls, 4);
}
