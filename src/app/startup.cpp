/*
 * Prepares the Japanese texts and number formats of the toolkit and loads the project named on the
 * command line, turning load failures into message boxes so that the program can still start.
 */
#include "startup.h"

#include "common/prompts.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>

namespace tramola {

QTranslator* install_qt_translation(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

void use_japanese_locale() {
    QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // With this option 1234 is written "1234" rather than "1,234".
    japanese.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(japanese);
}

StartupProject load_startup_project(const QStringList& arguments) {
    StartupProject start;
    // Argument 0 is the program's own name, so a path needs at least two arguments.
    const QString path = arguments.size() > 1 ? arguments.at(1) : QString();
    if (path.isEmpty())
        return start;
    try {
        // The path is set only after loading has succeeded; if load_project throws, both members
        // keep their defaults and an empty project is returned.
        start.project = load_project(path);
        // Absolute, so that the recent list shared by every instance gets a usable entry.
        start.filepath = QFileInfo(path).absoluteFilePath();
    } catch (const SchemaVersionError&) {
        prompts().critical(nullptr, SchemaVersionError::box_title(),
                           SchemaVersionError::box_text());
    } catch (const std::exception&) {
        prompts().critical(nullptr, QStringLiteral("エラー"),
                           QStringLiteral("このファイルは破損しています"));
    }
    return start;
}

} // namespace tramola
