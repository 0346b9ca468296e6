/*
 * Builds two lines and three stations through the real editor dialogs, then saves the project and
 * reads it back. The dialogs are nested and each blocks its caller, so the handler for a dialog is
 * set up before the call that opens it.
 */
#include "../dialogs/editor_test_support.h"
#include "app_test_support.h"

#include "dialogs/network/add_line_dialog.h"
#include "dialogs/network/add_station_dialog.h"
#include "dialogs/network/line_station_editor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tramola;
using namespace tramola::testing;

namespace {

// The handler runs while _on_add_line() is waiting on its dialog. The new line becomes the one
// that the following stations are added to.
void add_line_through(LineStationEditorDialog* editor, const QString& id, const QString& name) {
    when_modal<AddLineDialog>([id, name](AddLineDialog* d) {
        type_text(d->id_edit(), id);
        type_text(d->name_edit(), name);
        d->add_button()->click();
    });
    editor->_on_add_line();
}

// Leaves the dialog in its initial mode, which creates a new station; the test below switches it
// to pick an existing one.
void add_new_station(LineStationEditorDialog* editor, const QString& id, const QString& name) {
    when_modal<AddStationDialog>([id, name](AddStationDialog* d) {
        type_text(d->id_edit(), id);
        type_text(d->name_edit(), name);
        d->add_button()->click();
    });
    editor->_on_add_station();
}

} // namespace

TEST_F(WindowTest, NetworkBuiltInTheEditorIsSavedAndReadBack) {
    auto window = start_window();
    window->show();
    QPushButton* open = button_with_text(*window, QStringLiteral("路線・駅情報"));
    ASSERT_NE(open, nullptr);

    when_modal<LineStationEditorDialog>([](LineStationEditorDialog* editor) {
        add_line_through(editor, "north", "北線");
        add_new_station(editor, "kitahama", "北浜");
        add_new_station(editor, "nakamachi", "中町");
        add_line_through(editor, "south", "南線");
        when_modal<AddStationDialog>([](AddStationDialog* d) {
            d->existing_radio()->setChecked(true); // 中町 of 北線
            // Index 1 is the second station made so far: 北浜 is 0 and 中町 is 1.
            d->station_combo()->setCurrentIndex(1);
            d->add_button()->click();
        });
        editor->_on_add_station();
        add_new_station(editor, "minato", "湊");
        // Rejecting the editor does not take the changes back: the window is marked modified and
        // the project keeps them.
        editor->reject();
    });
    open->click();

    EXPECT_TRUE(window->is_modified);
    EXPECT_TRUE(window->windowTitle().contains(QLatin1Char('*')));

    const QString path = dir_.filePath("network.tramola");
    window->project.save_project(path);
    const TramolaProject read = load_project(path);
    EXPECT_EQ(read.lines_order, QStringList({"north", "south"}));
    QStringList south;
    for (const LineStation& s : read.lines.at("south").station_list)
        south.append(s.station_id);
    EXPECT_EQ(south, QStringList({"nakamachi", "minato"}));
    // Four stops but three stations, because 中町 is shared by both lines.
    EXPECT_EQ(read.stations.size(), 3u);
    EXPECT_EQ(read.stations.at("nakamachi").tracks_order, QStringList({"1", "2"}));
    EXPECT_EQ(read.lines.at("south").station_list[0].inbound_main_track, "2");
}
