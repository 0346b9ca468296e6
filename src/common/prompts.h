#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

namespace tramola {

// Every message box, question, file dialog and new program instance goes through this
// interface, so that tests can answer them instead of blocking on a modal box.
class Prompts {
public:
    virtual ~Prompts() = default;

    virtual void information(QWidget* parent, const QString& title, const QString& text);
    virtual void warning(QWidget* parent, const QString& title, const QString& text);
    virtual void critical(QWidget* parent, const QString& title, const QString& text);
    // Returns the button pressed; a box closed without a button gives its escape button
    // (Cancel or No when present).
    virtual QMessageBox::StandardButton
    question(QWidget* parent, const QString& title, const QString& text,
             QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
             QMessageBox::StandardButton defaultButton = QMessageBox::No);
    // File dialogs: an empty path means cancelled. selectedFilter receives the chosen filter.
    virtual QString open_file_name(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter, QString* selectedFilter = nullptr);
    virtual QString save_file_name(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter, QString* selectedFilter = nullptr);
    // The system colour dialog; an invalid colour means cancelled.
    virtual QColor color(QWidget* parent, const QColor& initial);
    // The toolkit's own about box for Qt.
    virtual void about_qt(QWidget* parent, const QString& title);
    // Starts another instance of this program; arguments are passed as they are, no shell.
    virtual bool start_instance(const QStringList& arguments);
};

// The prompts in force; tests install their own with set_prompts (nullptr restores the default).
Prompts& prompts();
void set_prompts(Prompts* replacement);

// A path from a save dialog, with `appended` added when it ends in none of `extensions` (letter
// case ignored). The dialog asked about the name as typed, not about the one made here: when
// that file exists, the user is asked whether to overwrite it, and declining gives an empty
// path.
QString with_extension(QWidget* parent, const QString& path, const QStringList& extensions,
                       const QString& appended);

} // namespace tramola
