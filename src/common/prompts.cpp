/*
 * Forwards each kind of prompt to the matching static Qt call and chooses which Prompts object
 * callers reach. Code that asks prompts() at the time of use gets the current object, so a
 * replacement set earlier takes over the calls it overrides without the callers knowing.
 */
#include "prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QProcess>

namespace tramola {

void Prompts::information(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

void Prompts::warning(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}

void Prompts::critical(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text);
}

QMessageBox::StandardButton Prompts::question(QWidget* parent, const QString& title,
                                              const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) {
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

QString Prompts::open_file_name(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter, QString* selectedFilter) {
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter);
}

QString Prompts::save_file_name(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter, QString* selectedFilter) {
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}

QColor Prompts::color(QWidget* parent, const QColor& initial) {
    return QColorDialog::getColor(initial, parent);
}

void Prompts::about_qt(QWidget* parent, const QString& title) {
    QMessageBox::aboutQt(parent, title);
}

bool Prompts::start_instance(const QStringList& arguments) {
    // startDetached lets the new process outlive this one; the result tells only whether it
    // started.
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

namespace {
// Borrowed, not owned: the installer keeps the object alive until another set_prompts call takes
// it out.
Prompts* g_replacement = nullptr;
}

Prompts& prompts() {
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid when no replacement is set.
    static Prompts standard;
    return g_replacement ? *g_replacement : standard;
}

void set_prompts(Prompts* replacement) {
    g_replacement = replacement;
}

} // namespace tramola
