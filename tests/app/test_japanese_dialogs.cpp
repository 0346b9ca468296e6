/*
 * Runs the program's dialogs under a Japanese translation and locale while the system locale is C,
 * and checks the texts a user reads. Both fixtures hold an AsAtStartup, which sets the two up and
 * takes them down again. JapaneseDialogs switches the fake prompts off and drives real modal
 * dialogs through with_modal, which polls from a timer because the opening call blocks.
 * JapaneseReasons keeps the recording fake and reads the error texts back from it. main sets the
 * system locale before the tests run, and the calendar test checks that this took effect.
 */
#include "app_test_support.h"
#include "dialogs/diagrams/calendar_period_panel.h"
#include "dialogs/diagrams/calendar_tab.h"
#include "dialogs/diagrams/calendar_widget.h"
#include "dialogs/diagrams/diagram_editor.h"
#include "run_tests.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <functional>

using namespace tramola;
using namespace tramola::testing;

namespace {

// The toolkit's translation and the program's locale, set as the program starts, on a system
// whose locale is C (see main); undone afterwards.
struct AsAtStartup {
    // The application object must exist by now, since instance() is dereferenced. The result may
    // be null, which the destructor allows for.
    AsAtStartup() : translator(install_qt_translation(*QCoreApplication::instance())) {
        use_japanese_locale();
    }
    ~AsAtStartup() {
        // The default goes back to the system's locale, not to a saved one; with main's LC_ALL
        // that is C.
        QLocale::setDefault(QLocale::system());
        if (translator)
            QCoreApplication::removeTranslator(translator);
        // This struct owns the translator and deletes it after the application has let go of it;
        // deleting null does nothing.
        delete translator;
    }
    QTranslator* translator;
};

// The program's own dialogs, run for real, with the standard prompts in place of the fake.
class JapaneseDialogs : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        set_prompts(nullptr);
    }
    void TearDown() override { set_prompts(&prompts_); }

    // Runs `act` on the modal dialog that `open` shows, once it is up; `act` closes it.
    static void with_modal(const std::function<void()>& open,
                           const std::function<void(QWidget*)>& act) {
        // The timer lives on this stack frame, so if `open` returns without a dialog, polling ends
        // with the function and `seen` stays false.
        QTimer poll;
        bool seen = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // A modal widget can be registered before it is on screen; the next tick looks again.
            if (!modal || !modal->isVisible())
                return;
            // Stopped before anything below runs events: processEvents() here, or a wait inside
            // `act`, would otherwise fire the timer again and run `act` twice.
            poll.stop();
            seen = true;
            QApplication::processEvents();
            save_shot(modal, QString::fromLatin1(modal->metaObject()->className()));
            // An ASSERT in `act` returns from `act` alone, so control comes back here and the
            // check below can still close the dialog.
            act(modal);
            // A failed expectation inside `act` must not leave the test waiting on the box.
            if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
                dialog->reject();
        });
        poll.start(10);
        // Blocks while the dialog runs its own event loop, and the timer fires inside that loop.
        // Starting the timer after this call would be too late.
        open();
        EXPECT_TRUE(seen);
    }

    // Built with the fixture, before SetUp() and the test body, so windows made in a test already
    // see the translation and locale.
    AsAtStartup startup_;
};

// Sorted by code unit because the order of buttons in a box depends on the platform's layout. "OK"
// therefore comes before "キャンセル", and kana before kanji.
QStringList button_texts(const QList<QAbstractButton*>& buttons) {
    QStringList texts;
    for (const QAbstractButton* b : buttons)
        texts.append(b->text());
    texts.sort();
    return texts;
}

} // namespace

TEST_F(JapaneseDialogs, TranslationComesFromQtsOwnFolder) {
    const QTranslator* translator = startup_.translator;
    // Stops here on null, since the checks below dereference the pointer.
    ASSERT_NE(translator, nullptr);
    EXPECT_EQ(translator->language(), QStringLiteral("ja"));
    EXPECT_TRUE(
        translator->filePath().startsWith(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
}

TEST_F(JapaneseDialogs, CloseQuestionAndPropertiesButtons) {
    auto window = start_window(fixture("shell_plan.tramola"));
    window->show();
    // The modified mark is what makes close() ask its question.
    window->set_modified(true);
    QStringList close_buttons;
    with_modal([&] { window->close(); },
               [&](QWidget* modal) {
                   auto* box = qobject_cast<QMessageBox*>(modal);
                   ASSERT_NE(box, nullptr);
                   close_buttons = button_texts(box->buttons());
                   // Cancel keeps the window open, which the second half of the test needs. The
                   // texts were copied out first because the box does not outlive its call.
                   box->button(QMessageBox::Cancel)->click();
               });
    EXPECT_EQ(close_buttons, (QStringList{"キャンセル", "保存", "変更を破棄"}));
    EXPECT_TRUE(window->isVisible()); // cancelled

    QStringList properties_buttons;
    with_modal([&] { window->_on_project_properties(); },
               [&](QWidget* modal) {
                   auto* buttons = modal->findChild<QDialogButtonBox*>();
                   ASSERT_NE(buttons, nullptr);
                   properties_buttons = button_texts(buttons->buttons());
                   buttons->button(QDialogButtonBox::Cancel)->click();
               });
    EXPECT_EQ(properties_buttons, (QStringList{"OK", "キャンセル"}));
    window->set_modified(false);
}

TEST_F(JapaneseDialogs, FileAndColourDialogs) {
    auto window = start_window();
    window->show();
    QStringList labels;
    with_modal([&] { window->_on_open_project(); },
               [&](QWidget* modal) {
                   auto* dialog = qobject_cast<QFileDialog*>(modal);
                   ASSERT_NE(dialog, nullptr);
                   // These are the object names inside Qt's own widget file dialog. A label that
                   // is not found adds an empty entry, so the comparison fails at its place in the
                   // list instead of crashing.
                   for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
                       auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
                       labels.append(label ? label->text() : QString());
                   }
                   dialog->reject();
               });
    EXPECT_EQ(labels, (QStringList{"アドレス:", "ファイル名(&N):", "ファイルの種類:"}));

    QString colour_title;
    with_modal([&] { prompts().color(window.get(), QColor(0x33, 0x66, 0x99)); },
               [&](QWidget* modal) {
                   colour_title = modal->windowTitle();
                   qobject_cast<QDialog*>(modal)->reject();
               });
    EXPECT_EQ(colour_title, QStringLiteral("色を選択"));
}

namespace {

// What one calendar shows, gathered in a value so that two calendars can be compared with the
// expected look in a single check.
struct CalendarLook {
    Qt::DayOfWeek first_day;
    QString month;      // the navigation bar's month
    QString first_name; // the weekday name over the first column
    bool operator==(const CalendarLook&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CalendarLook. Qt::Sunday is 7, so the expected look prints as "7 1月 日".
void PrintTo(const CalendarLook& look, std::ostream* os) {
    *os << int(look.first_day) << " " << look.month.toStdString() << " "
        << look.first_name.toStdString();
}

// Turns to January 2027 first, so the month text does not depend on today's date; the selected
// date stays as it is. Row 0 of the view's model holds the weekday names, which makes cell (0, 0)
// the name over the first column. A child that is not found gives an empty string.
CalendarLook look_of(QCalendarWidget* calendar) {
    calendar->setCurrentPage(2027, 1);
    const auto* month =
        calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    const auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    return {calendar->firstDayOfWeek(), month ? month->text() : QString(),
            days ? days->model()->index(0, 0).data().toString() : QString()};
}

} // namespace

TEST_F(JapaneseDialogs, CalendarsNameMonthsAndDaysInJapaneseFromSunday) {
    // On a system already set to Japanese the names below would prove nothing about the program's
    // own locale, so the test stops there.
    ASSERT_EQ(QLocale::system().language(), QLocale::C);
    auto window = start_window(fixture("shell_plan.tramola"));
    window->show();
    QList<CalendarLook> looks;
    QString field_text;
    // Queued before the blocking call below and run by the dialog's event loop, when the editor is
    // the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<DiagramEditorDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(editor);
        CalendarTab* tab = editor->calendar_tab();
        tab->add_button()->click();
        ASSERT_FALSE(tab->panels().isEmpty());
        // The click above added a panel, and the last one is used for its date field.
        PeriodDateEdit* field = tab->panels().last()->start_edit();
        // Two separate calendars are compared: the one on the tab and the popup of the date field.
        looks = {look_of(tab->calendar()), look_of(field->calendarWidget())};
        field_text = field->text();
        editor->reject();
    });
    window->_on_edit_diagrams();
    const CalendarLook japanese{Qt::Sunday, QStringLiteral("1月"), QStringLiteral("日")};
    EXPECT_EQ(looks, (QList<CalendarLook>{japanese, japanese}));
    // The program's own dates keep their form.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(field_text).hasMatch())
        << field_text.toStdString();
    // Numbers as before: no group separators.
    EXPECT_EQ(QLocale().toString(123456), QStringLiteral("123456"));
    window->set_modified(false);
}

TEST_F(JapaneseDialogs, FileListShowsSizesAndDatesAsInJapan) {
    const QString plan = dir_.filePath(QStringLiteral("plan.tramola"));
    {
        QFile file(plan);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Two bytes, which the size column must show as "2 バイト".
        file.write("{}");
        file.flush(); // a later flush would set the time again
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2027, 1, 2), QTime(16, 36)),
                                     QFileDevice::FileModificationTime));
    }
    QStringList shown; // size and modification time
    QString chosen;
    with_modal(
        [&] {
            // Returns after `act` has accepted the dialog, so `chosen` is set once with_modal is
            // done.
            chosen = prompts().open_file_name(nullptr, QStringLiteral("プロジェクトを開く"),
                                              dir_.path(), QStringLiteral("(*.tramola)"));
        },
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(list, nullptr);
            // The list fills in the background.
            QModelIndex name;
            // Keeps running events for up to five seconds until the row appears. This is possible
            // inside `act` because with_modal has already stopped its timer.
            const bool listed = QTest::qWaitFor(
                [&] {
                    const QModelIndexList found = list->model()->match(
                        list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole,
                        QStringLiteral("plan.tramola"), 1, Qt::MatchExactly);
                    // value(0) gives an invalid index when nothing matched yet, so the wait goes
                    // on.
                    name = found.value(0);
                    return name.isValid();
                },
                5000);
            ASSERT_TRUE(listed);
            // Column 1 is the size and column 3 the modification time; column 2, the file type, is
            // left out.
            shown = QStringList{name.siblingAtColumn(1).data().toString(),
                                name.siblingAtColumn(3).data().toString()};
            // Chosen in the list, as a click would, through the list's own model.
            list->setCurrentIndex(name);
            // QFileDialog declares accept() protected while QDialog has it public; the call is
            // virtual, so the file dialog's version still runs.
            static_cast<QDialog*>(dialog)->accept(); // the file dialog's own, through QDialog
        });
    EXPECT_EQ(shown, (QStringList{"2 バイト", "2027/01/02 16:36"}));
    EXPECT_EQ(chosen, plan);
}

namespace {

// The reasons a user reads in the error boxes; the boxes go to the recording fake.
class JapaneseReasons : public WindowTest {
protected:
    // The file is closed when the function returns, so the bytes are on disk before the path is
    // used.
    QString write(const char* name, const QByteArray& bytes) {
        const QString path = dir_.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // A folder under a file's name makes opening it as a file fail whatever the user's rights are.
    QString folder(const char* name) {
        EXPECT_TRUE(QDir(dir_.path()).mkdir(QString::fromUtf8(name)));
        return dir_.filePath(QString::fromUtf8(name));
    }
    // Boxes pile up in the fake, so the newest one counts. If an action showed no box, the
    // previous text would come back; the tests notice this because successive expected texts
    // differ.
    QString last_box() const {
        const QList<PromptCall> boxes = prompts_.of_kind(QStringLiteral("critical"));
        return boxes.isEmpty() ? QString() : boxes.last().text;
    }

    AsAtStartup startup_;
};

// Call it just before the code that opens the dialog: the zero timer fires in that dialog's event
// loop. It does nothing if no dialog is modal by then.
void accept_next_dialog() {
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
}

} // namespace

TEST_F(JapaneseReasons, OpeningABrokenFileTellsWhereAndWhy) {
    // Lines, columns and bytes count from 1, while array positions count from 0. In `{"metadata":
    // x}` the x is the 14th character, hence column 14; the broken route is the third, hence
    // routes[2].
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {write("value.tramola", "{\"metadata\": x}"),
         "1 行目 14 列目: JSON の誤り: 値がありません"},
        {write("shape.tramola", "{\"entities\": {\"routes\": [{\"route_id\": \"a\"}, "
                                "{\"route_id\": \"b\"}, {\"route_id\": \"c\", "
                                "\"line_segments\": 1}]}}"),
         "entities.routes[2].line_segments: 配列ではありません"},
        {write("plain.trmd", "{}"), "1 バイト目: gzip 形式のファイルではありません（.trmd "
                                    "ファイルは gzip で圧縮されています）"},
        {folder("folder.tramola"), "ファイルではなくフォルダーです"},
    };
    auto window = start_window();
    for (const auto& c : cases) {
        window->_load_project_in_current_window(c.path);
        EXPECT_EQ(last_box(), "プロジェクトファイルの読み込み中にエラーが発生しました:\n" +
                                  c.reason + "\nファイルが破損している可能性があります。");
    }
}

// Root writes through permission bits, so the failing paths are ones that fail for anyone.
TEST_F(JapaneseReasons, SaveAndCsvExportTellWhyTheyFailed) {
    auto window = start_window(fixture("graph_small.tramola"));
    window->filepath = folder("plan.tramola");
    window->_on_save_project();
    EXPECT_EQ(last_box(),
              "プロジェクトの保存中にエラーが発生しました:\nファイルではなくフォルダーです");

    // 300 letters plus the 8 of ".tramola" make 308, above the 255 bytes that common Linux file
    // systems allow for a name.
    window->filepath = dir_.filePath(QString(300, QLatin1Char('x')) + ".tramola");
    window->_on_save_project();
    EXPECT_EQ(last_box(), "プロジェクトの保存中にエラーが発生しました:\nファイル名が長すぎます");

    // Queues the path that the fake will answer when the export asks where to save.
    prompts_.save_answers.push_back({folder("grid.csv"), QString()});
    accept_next_dialog();
    window->_on_export_csv();
    EXPECT_EQ(last_box(),
              "CSVエクスポート中にエラーが発生しました:\nファイルではなくフォルダーです");

    const QString missing = dir_.filePath(QStringLiteral("missing.csv"));
    prompts_.open_answers.push_back(missing);
    accept_next_dialog();
    window->_on_import_csv();
    EXPECT_EQ(last_box(), "CSVインポート中にエラーが発生しました:\nファイルを開けません: " +
                              missing + "\nファイルまたはフォルダーが見つかりません");
    window->set_modified(false);
}

// The system's locale is C, as on a machine not set up for Japanese.
int main(int argc, char** argv) {
    // Must come before the runner, as Qt takes the system locale from the environment. The UTF-8
    // variant keeps Japanese file names and output intact.
    qputenv("LC_ALL", "C.UTF-8");
    return tramola::testing::run_widget_tests(argc, argv);
}
