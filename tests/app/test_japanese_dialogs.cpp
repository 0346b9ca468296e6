/*
 * Opens the real message, properties, file and colour dialogs and checks that their texts are
 * Japanese. The fixture installs the Qt translation and swaps the fake prompts for the standard
 * ones, then reverses both afterwards. Since these dialogs block their caller, with_modal() starts
 * a polling timer before opening one; the timer finds the visible dialog, lets the test read its
 * texts and makes sure it is closed. Only then does the opening call return and the test compare
 * what was collected.
 */
#include "app_test_support.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace tramola;
using namespace tramola::testing;

namespace {

// The program's own dialogs, run for real: the toolkit's translation installed as at
// start-up and the standard prompts in place of the fake.
class JapaneseDialogs : public WindowTest {
protected:
    // The base set-up runs first, so that the null set here is what remains in force and prompts()
    // gives the standard dialogs.
    void SetUp() override {
        WindowTest::SetUp();
        translator_ = install_qt_translation(*QCoreApplication::instance());
        set_prompts(nullptr);
    }
    void TearDown() override {
        set_prompts(&prompts_);
        // The translator may be null when no translation was found. It is taken out of the
        // application before it is deleted.
        if (translator_)
            QCoreApplication::removeTranslator(translator_);
        delete translator_;
    }

    // Runs `act` on the modal dialog that `open` shows, once it is up; `act` closes it.
    static void with_modal(const std::function<void()>& open,
                           const std::function<void(QWidget*)>& act) {
        // Both locals are captured by reference, which works because open() does not return before
        // the dialog has closed.
        QTimer poll;
        bool seen = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // A dialog that exists but is not shown yet is left for the next tick, 10 ms later.
            if (!modal || !modal->isVisible())
                return;
            // Stopped before any events are processed, as another tick would otherwise run `act` a
            // second time on the same dialog.
            poll.stop();
            seen = true;
            QApplication::processEvents();
            save_screenshot(modal);
            act(modal);
            // A failed expectation inside `act` must not leave the test waiting on the box.
            if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
                dialog->reject();
        });
        // Has to start before open(), whose nested event loop is what delivers the ticks.
        poll.start(10);
        open();
        // Catches the case where open() returned without a modal dialog ever becoming visible.
        EXPECT_TRUE(seen);
    }

    // TRAMOLA_DIALOG_SCREENSHOTS names a folder to look at the dialogs in.
    static void save_screenshot(QWidget* dialog) {
        const QString folder = qEnvironmentVariable("TRAMOLA_DIALOG_SCREENSHOTS");
        if (!folder.isEmpty())
            dialog->grab().save(QDir(folder).filePath(
                QString::fromLatin1(dialog->metaObject()->className()) + QStringLiteral(".png")));
    }

    QTranslator* translator_ = nullptr;
};

// Sorted, because the order of buttons in a box differs between platforms and styles.
QStringList button_texts(const QList<QAbstractButton*>& buttons) {
    QStringList texts;
    for (const QAbstractButton* b : buttons)
        texts.append(b->text());
    texts.sort();
    return texts;
}

} // namespace

TEST_F(JapaneseDialogs, TranslationComesFromQtsOwnFolder) {
    // A hard stop here, since the next checks read through the pointer.
    ASSERT_NE(translator_, nullptr);
    EXPECT_EQ(translator_->language(), QStringLiteral("ja"));
    EXPECT_TRUE(
        translator_->filePath().startsWith(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
}

TEST_F(JapaneseDialogs, CloseQuestionAndPropertiesButtons) {
    auto window = start_window(fixture("shell_plan.tramola"));
    window->show();
    window->set_modified(true);
    QStringList close_buttons;
    with_modal([&] { window->close(); },
               [&](QWidget* modal) {
                   auto* box = qobject_cast<QMessageBox*>(modal);
                   ASSERT_NE(box, nullptr);
                   close_buttons = button_texts(box->buttons());
                   // Cancel both ends the blocked close() and keeps the window open for the second
                   // half of the test.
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
    // With the standard prompts active, closing a modified window would open a real question and
    // wait for an answer.
    window->set_modified(false);
}

TEST_F(JapaneseDialogs, FileAndColourDialogs) {
    auto window = start_window();
    window->show();
    QStringList labels;
    with_modal([&] { window->_on_open_project(); },
               [&](QWidget* modal) {
                   // The cast succeeds only for Qt's own file dialog, whose child labels can be
                   // found by object name.
                   auto* dialog = qobject_cast<QFileDialog*>(modal);
                   ASSERT_NE(dialog, nullptr);
                   for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
                       auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
                       // A label that is not found adds an empty text, so the comparison below
                       // fails and shows which one is missing.
                       labels.append(label ? label->text() : QString());
                   }
                   dialog->reject();
               });
    EXPECT_EQ(labels, (QStringList{"アドレス:", "ファイル名(&N):", "ファイルの種類:"}));

    QString colour_title;
    // Calls the prompt directly, without a window command; the colour passed in is only a starting
    // value and the dialog is rejected.
    with_modal([&] { prompts().color(window.get(), QColor(0x33, 0x66, 0x99)); },
               [&](QWidget* modal) {
                   colour_title = modal->windowTitle();
                   qobject_cast<QDialog*>(modal)->reject();
               });
    EXPECT_EQ(colour_title, QStringLiteral("色を選択"));
}
