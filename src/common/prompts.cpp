/*
 * Shows the program's message boxes and file dialogs, starts new instances, and lets another
 * object answer in their place. Callers go through prompts(), which picks the replacement if one
 * is set and the standard object otherwise; since the methods are virtual, the caller sees no
 * difference. Both file dialogs share run_file_dialog, whose list passes through a proxy model
 * that rewrites two columns in the default locale. with_extension also asks through prompts(), so
 * its overwrite question can be replaced as well.
 */
#include "prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QProcess>

namespace tramola {

namespace {

// The toolkit's file list writes sizes and modification times in the system's locale; this
// one writes them in the program's, as everything else.
class ProgramLocaleFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display text of the size and modified columns is replaced; other roles, such as
    // icons and alignment, and the other columns come from the source unchanged.
    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int kSizeColumn = 1;
        constexpr int kModifiedColumn = 3;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        // The file system model accepts only its own indexes, so the proxy's index must be mapped
        // before isDir, size or lastModified is asked.
        const QModelIndex source = mapToSource(index);
        // Folders are left to the base class, so no byte size is formatted for them.
        if (index.column() == kSizeColumn && !files->isDir(source))
            return QLocale().formattedDataSize(files->size(source));
        if (index.column() == kModifiedColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

// What QFileDialog's static getters do, with the program's sizes and dates in the list.
QString run_file_dialog(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, QString* selectedFilter,
                        QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, caption, dir, filter);
    // The dialog is the proxy's parent and deletes it on return.
    dialog.setProxyModel(new ProgramLocaleFileList(&dialog));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // Written only after acceptance, so cancelling leaves the caller's filter as it was.
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().value(0);
}

} // namespace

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
    return run_file_dialog(parent, caption, dir, filter, selectedFilter, QFileDialog::AcceptOpen);
}

QString Prompts::save_file_name(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter, QString* selectedFilter) {
    return run_file_dialog(parent, caption, dir, filter, selectedFilter, QFileDialog::AcceptSave);
}

QColor Prompts::color(QWidget* parent, const QColor& initial) {
    return QColorDialog::getColor(initial, parent);
}

void Prompts::about_qt(QWidget* parent, const QString& title) {
    QMessageBox::aboutQt(parent, title);
}

// The new process is detached and outlives this one; the result only tells whether it could be
// started.
bool Prompts::start_instance(const QStringList& arguments) {
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

namespace {
// Not owned: whoever installs a replacement keeps it alive while it is set and resets it with
// nullptr before destroying it.
Prompts* g_replacement = nullptr;
}

// Looks up the replacement at each call, so a reference kept from earlier would miss a later
// set_prompts.
Prompts& prompts() {
    static Prompts standard;
    return g_replacement ? *g_replacement : standard;
}

void set_prompts(Prompts* replacement) {
    g_replacement = replacement;
}

QString with_extension(QWidget* parent, const QString& path, const QStringList& extensions,
                       const QString& appended) {
    // With the extension ".abc", "x.ABC" is returned as it is, while "x" has the appended text
    // added and goes on to the check below.
    for (const QString& extension : extensions)
        if (path.endsWith(extension, Qt::CaseInsensitive))
            return path;
    const QString made = path + appended;
    // The question is asked only if the completed name exists. No is the default, and any answer
    // but Yes gives the empty path that also stands for a cancelled dialog, so callers need just
    // one check.
    if (QFileInfo::exists(made) &&
        prompts().question(parent, QStringLiteral("確認"),
                           QStringLiteral("「%1」は既に存在します。\n上書きしますか？")
                               .arg(QFileInfo(made).fileName()),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return QString();
    return made;
}

} // namespace tramola
