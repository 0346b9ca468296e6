/*
 * Drives the dialogs that add a line, a station or a track, and the one that edits a track,
 * through their own widgets. Text mostly goes in as key events, the confirming button is clicked,
 * and the outcome is read back from the error label, the field mark, the dialog result and the
 * accessors. No dialog is run with exec(), so after a refusal the same object can be corrected and
 * clicked again. Refusals that appear in a message box are read from a FakePrompts object created
 * before the dialog. Each test builds its own data, so its changes to a project stay local.
 */
#include "../core/network_fixture.h"
#include "widget_test_support.h"

#include "dialogs/adding_support.h"
#include "dialogs/network/add_line_dialog.h"
#include "dialogs/network/add_station_dialog.h"
#include "dialogs/network/track_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace tramola;
using tramola::testing::FakePrompts;
using tramola::testing::make_network_project;
using tramola::testing::type_text;

namespace {

// Replaces the content by key events because QLineEdit emits textEdited for typing but not for
// setText(). Deleting is a step of its own, so an empty `text` still leaves the field cleared.
void set_text(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    type_text(field, text);
}

} // namespace

TEST(AddLineDialogTest, RefusesBadIdentifiersAndAcceptsTrimmedOnes) {
    const TramolaProject project = make_network_project();
    struct Case {
        QString typed;
        QString message; // empty: accepted
    };
    // Three blanks give the same message as no input, so trimming comes before the test for
    // emptiness.
    const Case cases[] = {
        {"", "IDを指定してください"},
        {"   ", "IDを指定してください"},
        {"北線", "IDには半角英数字とアンダーバーのみが使用可能です"},
        {"kita-line", "IDには半角英数字とアンダーバーのみが使用可能です"},
        {"L1", "既に使用されているIDです"},
        {" l1 ", ""}, // differs from L1 in case only
        {"kita_line2", ""},
    };
    // A new dialog for each case keeps the message, mark and result of one from leaking into the
    // next.
    for (const Case& c : cases) {
        AddLineDialog dialog(nullptr, project);
        EXPECT_EQ(dialog.windowTitle(), "路線の追加");
        set_text(dialog.id_edit(), c.typed);
        // A valid name leaves the identifier as the only possible reason for a refusal; its blanks
        // serve the trimming check below.
        type_text(dialog.name_edit(), QStringLiteral(" 北線 "));
        dialog.add_button()->click();
        EXPECT_EQ(dialog.error_label()->text(), c.message) << c.typed.toStdString();
        EXPECT_EQ(is_field_marked(dialog.id_edit()), !c.message.isEmpty());
        // A QDialog that has not been closed reports Rejected, so this comparison also holds for a
        // dialog that stays open after a refusal.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialog.line_id(), c.typed.trimmed());
            EXPECT_EQ(dialog.line_name(), "北線");
        } else {
            // Typing again clears the message and the mark.
            type_text(dialog.id_edit(), QStringLiteral("x"));
            EXPECT_TRUE(dialog.error_label()->text().isEmpty());
            EXPECT_FALSE(is_field_marked(dialog.id_edit()));
        }
    }
}

TEST(AddStationDialogTest, NewStationRefusalsAndDefaults) {
    TramolaProject project = make_network_project();
    // A station that no line lists still holds its identifier.
    project.stations.insert({"lonely", make_station("lonely", "孤", "", TrackBatch{})});
    struct Case {
        QString typed;
        QString message;
    };
    // " osaka " meets the character rule only once its blanks are trimmed. Only the identifier is
    // typed in these cases, so the accepted one also shows that the other fields' defaults are
    // enough.
    const Case cases[] = {
        {"", "駅IDを入力してください。"},
        {"大阪", "IDには半角英数字とアンダーバーのみ使用可能です。"},
        {"lonely", "この駅IDは既に使用されています。"},
        {"A", "この駅IDは既に使用されています。"},
        {" osaka ", ""},
    };
    for (const Case& c : cases) {
        AddStationDialog dialog(nullptr, project, "L1");
        EXPECT_TRUE(dialog.new_radio()->isChecked());
        set_text(dialog.id_edit(), c.typed);
        dialog.add_button()->click();
        EXPECT_EQ(dialog.error_label()->text(), c.message) << c.typed.toStdString();
        EXPECT_EQ(is_field_marked(dialog.id_edit()), !c.message.isEmpty());
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.message.isEmpty());
    }

    // An untouched dialog, so that the values read are the defaults: tracks 1 to 2 with the suffix
    // 番.
    AddStationDialog dialog(nullptr, project, "L1");
    const TrackBatch batch = dialog.track_batch();
    EXPECT_TRUE(batch.enabled);
    EXPECT_EQ(batch.first, 1);
    EXPECT_EQ(batch.last, 2);
    EXPECT_EQ(batch.suffix, "番");
    dialog.auto_tracks_check()->setChecked(false);
    EXPECT_FALSE(dialog.first_spin()->isEnabled());
    EXPECT_FALSE(dialog.track_batch().enabled);
    EXPECT_EQ(dialog.first_spin()->maximum(), 99);
}

TEST(AddStationDialogTest, ExistingStationsComeFromTheOtherLines) {
    TramolaProject project = make_network_project();
    // L3 gets no stations, which supplies the empty choice needed further down.
    add_line(project, "L3", "空線");
    project.lines.at("L2").line_name = QString(); // no name member: the identifier shows
    FakePrompts prompts;
    AddStationDialog dialog(nullptr, project, "L1");
    dialog.existing_radio()->setChecked(true);
    // The project has L1, L2 and L3, but the target line L1 is not offered as a source. Stopping
    // here on a wrong count keeps the indexes below meaningful.
    ASSERT_EQ(dialog.line_combo()->count(), 2);
    EXPECT_EQ(dialog.line_combo()->itemText(0), "L2");
    EXPECT_EQ(dialog.line_combo()->itemText(1), "空線");
    EXPECT_EQ(tramola::testing::combo_texts(dialog.station_combo()),
              QStringList({"C駅", "E駅", "F駅"}));
    // The list shows names while the result is an identifier: index 1 is "E駅" and yields "E".
    dialog.station_combo()->setCurrentIndex(1);
    EXPECT_EQ(dialog.chosen_station_id(), "E");

    dialog.line_combo()->setCurrentIndex(1); // a line without stations
    EXPECT_EQ(dialog.station_combo()->count(), 0);
    dialog.add_button()->click();
    ASSERT_EQ(prompts.of_kind("warning").size(), 1);
    EXPECT_EQ(prompts.calls[0].title, "エラー");
    EXPECT_EQ(prompts.calls[0].text, "追加する駅を選択してください。");
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // With the target as the project's sole line there is no other line to take a station from, so
    // the choice is disabled.
    TramolaProject single;
    add_line(single, "only", "唯一");
    AddStationDialog alone(nullptr, single, "only");
    EXPECT_FALSE(alone.existing_radio()->isEnabled());
}

// Typing goes into the identifier field as soon as an adding dialog opens.
TEST(AddingDialogsTest, OpenWithTheIdentifierFieldFocused) {
    const TramolaProject project = make_network_project();
    AddLineDialog line(nullptr, project);
    AddStationDialog station(nullptr, project, "L1");
    AddTrackDialog track(nullptr, project.stations.at("A"));
    const std::pair<QDialog*, QLineEdit*> dialogs[] = {
        {&line, line.id_edit()}, {&station, station.id_edit()}, {&track, track.id_edit()}};
    for (const auto& [dialog, field] : dialogs) {
        dialog->show();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // wait must succeed before focus is read or keys are sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog)) << dialog->windowTitle().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), field) << dialog->windowTitle().toStdString();
        // Keys go to whatever has the focus, not to `field` directly, so the text arrives only if
        // the focus is right.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x1"));
        EXPECT_EQ(field->text(), "x1") << dialog->windowTitle().toStdString();
        dialog->hide();
    }
}

// Both names mirror the identifier, the short one cut to two characters: "12a" gives "12a" and
// "12". Typing into one name ends the mirroring for that name alone.
TEST(AddTrackDialogTest, NamesFollowTheIdentifierUntilTyped) {
    const TramolaProject project = make_network_project();
    AddTrackDialog dialog(nullptr, project.stations.at("A"));
    type_text(dialog.id_edit(), QStringLiteral("12a"));
    EXPECT_EQ(dialog.name_edit()->text(), "12a");
    EXPECT_EQ(dialog.short_name_edit()->text(), "12");

    set_text(dialog.short_name_edit(), QStringLiteral("A"));
    type_text(dialog.id_edit(), QStringLiteral("b"));
    EXPECT_EQ(dialog.name_edit()->text(), "12ab");
    EXPECT_EQ(dialog.short_name_edit()->text(), "A");

    // Emptying a field typed into does not bring the mirroring back.
    set_text(dialog.name_edit(), QString());
    // The identifier is now "12abc", yet the emptied name stays empty.
    type_text(dialog.id_edit(), QStringLiteral("c"));
    EXPECT_EQ(dialog.name_edit()->text(), "");
}

// The checks run identifier, name, short name. Each step repairs the field that failed and breaks
// the next one, so a mark left behind on the earlier field would show.
TEST(AddTrackDialogTest, ChecksInOrderAndMarksOnlyTheFailingField) {
    const TramolaProject project = make_network_project();
    AddTrackDialog dialog(nullptr, project.stations.at("A"));
    type_text(dialog.id_edit(), QStringLiteral("1")); // a track of A already
    dialog.add_button()->click();
    EXPECT_EQ(dialog.error_label()->text(), "発着番線IDが既に現在の駅で使用されています");
    EXPECT_TRUE(is_field_marked(dialog.id_edit()));

    set_text(dialog.id_edit(), QStringLiteral("3"));
    // Typed after the identifier, since changing that would refill a name still mirroring it.
    // Blanks alone count as no name.
    set_text(dialog.name_edit(), QStringLiteral("  "));
    dialog.add_button()->click();
    EXPECT_EQ(dialog.error_label()->text(), "発着番線名を入力してください");
    EXPECT_TRUE(is_field_marked(dialog.name_edit()));
    EXPECT_FALSE(is_field_marked(dialog.id_edit()));

    set_text(dialog.name_edit(), QStringLiteral("3番"));
    set_text(dialog.short_name_edit(), QString());
    dialog.add_button()->click();
    EXPECT_EQ(dialog.error_label()->text(), "発着番線名の省略表記を入力してください");
    EXPECT_TRUE(is_field_marked(dialog.short_name_edit()));
    EXPECT_FALSE(is_field_marked(dialog.name_edit()));

    // A short name that is too long is cut, not refused: "ABC" is accepted as "AB".
    set_text(dialog.short_name_edit(), QStringLiteral("ABC"));
    dialog.add_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.track_short_name(), "AB");
    EXPECT_EQ(dialog.track_id(), "3");

    // The same identifier at another station is free.
    AddTrackDialog other(nullptr, project.stations.at("C"));
    // Only the identifier is typed; the mirrored names satisfy the other two checks.
    type_text(other.id_edit(), QStringLiteral("4"));
    other.add_button()->click();
    EXPECT_EQ(other.result(), QDialog::Accepted);
}

TEST(TrackDialogsTest, ShortNameIsCutWhenEditingFinishesWithoutSplittingACharacter) {
    EditTrackDialog dialog(nullptr, "1", "1番", "1");
    EXPECT_TRUE(dialog.id_edit()->isReadOnly());
    // The first character lies outside the BMP and takes two UTF-16 units in a QString, so the
    // text has three characters but four units. Cutting at two units would keep only 𠮷; counting
    // whole characters keeps 𠮷野.
    dialog.short_name_edit()->setText(QString::fromUtf8("𠮷野家"));
    // setText() does not emit editingFinished, so the signal that triggers the cut is sent by
    // hand.
    Q_EMIT dialog.short_name_edit()->editingFinished();
    EXPECT_EQ(dialog.short_name_edit()->text(), QString::fromUtf8("𠮷野"));
}

TEST(EditTrackDialogTest, EmptyNamesAreRefusedInABox) {
    FakePrompts prompts;
    // The short name starts empty, so the first click is refused without any typing.
    EditTrackDialog dialog(nullptr, "1", "1番", "");
    EXPECT_EQ(dialog.windowTitle(), "発着番線の編集");
    dialog.ok_button()->click();
    // The count shows that one click opened one box, and guards the index that follows.
    ASSERT_EQ(prompts.calls.size(), 1);
    EXPECT_EQ(prompts.calls[0].text, "発着番線名の省略表記を入力してください。");
    set_text(dialog.name_edit(), QStringLiteral(" "));
    set_text(dialog.short_name_edit(), QStringLiteral("1"));
    dialog.ok_button()->click();
    ASSERT_EQ(prompts.calls.size(), 2);
    EXPECT_EQ(prompts.calls[1].title, "エラー");
    EXPECT_EQ(prompts.calls[1].text, "発着番線名を入力してください。");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    set_text(dialog.name_edit(), QStringLiteral(" 1番線 "));
    dialog.ok_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.track_name(), "1番線");
}
