#pragma once

// Shared by the widget tests: prompts that answer instead of blocking, typing, the settings
// store. Their main() (widgets_main.cpp) keeps the user's real settings store out of reach.

#include "common/prompts.h"
#include "core/version.h"
#include "qt_print.h"
#include "run_tests.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <gtest/gtest.h>

#include <deque>

namespace tramola::testing {

// One record shape serves the different kinds: file requests put their filter in text, colour
// requests the name of the initial colour, and kinds without buttons leave the last two fields at
// no button.
struct PromptCall {
    QString kind; // "information", "warning", "critical", "question", "open", "save", ...
    QWidget* parent = nullptr;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};

// The filter is handed back through the caller's selected pointer, next to the returned path.
struct SaveAnswer {
    QString path;
    QString filter;
};

class FakePrompts : public Prompts {
public:
    // Registers a raw pointer, and the destructor resets it to null rather than to an earlier
    // object, so the lifetimes of two fakes must not overlap.
    FakePrompts() { set_prompts(this); }
    ~FakePrompts() override { set_prompts(nullptr); }

    QList<PromptCall> calls;
    // The answer queues are used front first, one entry per request; a test may assign a new list
    // between two steps.
    std::deque<QMessageBox::StandardButton> question_answers;
    // What a question answers once question_answers is empty: Cancel, or its default button.
    bool answer_default_when_out = false;
    std::deque<QString> open_answers;
    std::deque<SaveAnswer> save_answers;
    std::deque<QColor> color_answers;
    QList<QStringList> started_instances;
    bool start_succeeds = true;

    // "title|text" of every box of the given kinds, in order.
    QStringList texts(const QStringList& kinds) const {
        QStringList out;
        for (const PromptCall& call : calls)
            if (kinds.contains(call.kind))
                out << call.title + QLatin1Char('|') + call.text;
        return out;
    }

    // Returns copies in call order, so prompts that come later do not change a result already
    // taken.
    QList<PromptCall> of_kind(const QString& kind) const {
        QList<PromptCall> found;
        for (const PromptCall& call : calls)
            if (call.kind == kind)
                found.append(call);
        return found;
    }

    void information(QWidget* parent, const QString& title, const QString& text) override {
        calls.append({QStringLiteral("information"), parent, title, text, {}, {}});
    }
    void warning(QWidget* parent, const QString& title, const QString& text) override {
        calls.append({QStringLiteral("warning"), parent, title, text, {}, {}});
    }
    void critical(QWidget* parent, const QString& title, const QString& text) override {
        calls.append({QStringLiteral("critical"), parent, title, text, {}, {}});
    }
    QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton default_button) override {
        // Recorded before an answer is looked for, so a question without a queued answer still
        // shows up in calls.
        calls.append({QStringLiteral("question"), parent, title, text, buttons, default_button});
        if (question_answers.empty())
            return answer_default_when_out ? default_button : QMessageBox::Cancel;
        const QMessageBox::StandardButton answer = question_answers.front();
        question_answers.pop_front();
        return answer;
    }
    QString open_file_name(QWidget* parent, const QString& caption, const QString&,
                           const QString& filter, QString*) override {
        calls.append({QStringLiteral("open"), parent, caption, filter, {}, {}});
        // An empty path is what QFileDialog gives for a cancelled dialog, so running out of
        // answers acts as a cancel.
        if (open_answers.empty())
            return QString();
        const QString path = open_answers.front();
        open_answers.pop_front();
        return path;
    }
    QString save_file_name(QWidget* parent, const QString& caption, const QString&,
                           const QString& filter, QString* selected) override {
        calls.append({QStringLiteral("save"), parent, caption, filter, {}, {}});
        // In this case selected is not written and keeps the caller's value.
        if (save_answers.empty())
            return QString();
        const SaveAnswer answer = save_answers.front();
        save_answers.pop_front();
        if (selected)
            *selected = answer.filter;
        return answer.path;
    }
    QColor color(QWidget* parent, const QColor& initial) override {
        // name() has the form "#rrggbb", so the alpha of the initial colour is not recorded.
        calls.append({QStringLiteral("color"), parent, QString(), initial.name(), {}, {}});
        // A default QColor is invalid, which is also what QColorDialog returns on cancel.
        if (color_answers.empty())
            return QColor();
        const QColor answer = color_answers.front();
        color_answers.pop_front();
        return answer;
    }
    void about_qt(QWidget* parent, const QString& title) override {
        calls.append({QStringLiteral("about_qt"), parent, title, QString(), {}, {}});
    }
    bool start_instance(const QStringList& arguments) override {
        // The arguments are kept even when start_succeeds is false, so a failed start can be
        // checked too.
        started_instances.append(arguments);
        return start_succeeds;
    }
};

// Types text as the keyboard would; QTest::keyClicks takes Latin-1 only.
inline void type_text(QWidget* widget, const QString& text) {
    // Goes by UTF-16 unit: a character outside the basic plane arrives as two key presses, one per
    // surrogate.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// "Tramola v26.09-1": the program's name and version as the window title and the about box
// show them.
inline QString app_name_and_version() {
    // The two-argument arg() replaces both places in one pass, so a "%2" inside the name would
    // stay as text.
    return QStringLiteral("%1 v%2").arg(QString::fromUtf8(APP_NAME),
                                        QString::fromUtf8(APP_VERSION));
}

// A file of tests/fixtures.
inline QString fixture(const char* name) {
    // TRAMOLA_FIXTURES has to be a string literal, because it is joined to "/" at compile time.
    return QStringLiteral(TRAMOLA_FIXTURES "/") + QString::fromUtf8(name);
}

// The texts of a list's rows and of a combo box's entries, in order.
inline QStringList list_texts(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}
inline QStringList combo_texts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// The first push button below `parent` that shows `text`, or nullptr.
inline QPushButton* button_with_text(const QWidget& parent, const QString& text) {
    for (QPushButton* button : parent.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Pictures for looking at: saved as NAME.png into the folder TRAMOLA_SHOTS names, when it is
// set; nothing otherwise.
inline void save_shot(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("TRAMOLA_SHOTS");
    if (!folder.isEmpty())
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
inline void save_shot(QWidget* widget, const QString& name) {
    if (qEnvironmentVariableIsEmpty("TRAMOLA_SHOTS"))
        return;
    QApplication::processEvents();
    save_shot(widget->grab().toImage(), name);
}

// Empties the (temporary) settings store between tests.
inline void clear_settings() {
    // The temporary QSettings writes its changes out when destroyed, at the end of this statement.
    QSettings(QString::fromUtf8(ORGANIZATION_NAME), QString::fromUtf8(APP_NAME)).clear();
}

} // namespace tramola::testing
