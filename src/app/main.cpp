/*
 * Sets up the Qt application with its icon, translation and locale, then moves the startup project
 * into one main window and runs the event loop.
 */
#include "main_window.h"
#include "startup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/app_icon.ico")));
    tramola::install_qt_translation(app);
    tramola::use_japanese_locale();

    tramola::StartupProject start = tramola::load_startup_project(QApplication::arguments());
    tramola::MainWindow window(std::move(start.project), std::move(start.filepath));
    window.show();
    return app.exec();
}
