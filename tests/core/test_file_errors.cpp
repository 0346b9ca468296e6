#include "core/file_errors.h"
#include "core/project.h"
#include "qt_print.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#include <cerrno>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

using namespace tramola;

namespace {

const char* const kNoPermission = "アクセスが許可されていません";
const char* const kReadOnly = "読み取り専用のファイルシステムです";
const char* const kFolder = "ファイルではなくフォルダーです";
const char* const kNameTooLong = "ファイル名が長すぎます";

// Every reason the toolkit writes for our errno values is told back as ours; the rest
// keep the toolkit's text. Run bare and with the toolkit's Japanese installed, whose
// texts for some of them differ.
void expect_reasons() {
    const struct {
        int error_number;
        const char* reason;
    } ours[] = {
        {EACCES, kNoPermission},
        {EPERM, kNoPermission},
        {EROFS, kReadOnly},
        {ENOSPC, "ディスクの空き容量がありません"},
        {EFBIG, "ファイルが大きすぎます"},
        {ENOENT, "ファイルまたはフォルダーが見つかりません"},
        {EISDIR, kFolder},
        {ENAMETOOLONG, kNameTooLong},
        {EMFILE, "開いているファイルが多すぎます"},
        {ENFILE, "開いているファイルが多すぎます"},
    };
    for (const auto& c : ours)
        EXPECT_EQ(file_error_reason(qt_error_string(c.error_number), 0),
                  QString::fromUtf8(c.reason))
            << c.error_number;
    for (int kept : {ENOTDIR, EIO, ELOOP})
        EXPECT_EQ(file_error_reason(qt_error_string(kept), kept), qt_error_string(kept)) << kept;

    // The toolkit's own words for a folder, whatever errno holds.
    EXPECT_EQ(
        file_error_reason(
            QCoreApplication::translate("QSaveFile", "Filename refers to a directory"), ENOENT),
        kFolder);
    EXPECT_EQ(file_error_reason(
                  QCoreApplication::translate("QIODevice", "file to open is a directory"), 0),
              kFolder);
    // Where it names no cause, errno tells it, when it is one of ours.
    const QString unknown = QCoreApplication::translate("QIODevice", "Unknown error");
    EXPECT_EQ(file_error_reason(unknown, ENAMETOOLONG), kNameTooLong);
    EXPECT_EQ(file_error_reason(unknown, EIO), unknown);
    EXPECT_EQ(file_error_reason(QStringLiteral("Something else"), EACCES), "Something else");
}

class FileErrorsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // The description of a failed save of an empty project to `target`.
    static QString save_error(const QString& target) {
        try {
            TramolaProject().save_project(target);
        } catch (const ProjectSaveError& e) {
            return e.message();
        }
        return QStringLiteral("saved");
    }
};

} // namespace

TEST(FileErrorReason, ToolkitTextsInEitherLanguage) {
    {
        SCOPED_TRACE("untranslated");
        expect_reasons();
    }
    QTranslator japanese;
    ASSERT_TRUE(japanese.load(QStringLiteral("qtbase_ja"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&japanese);
    {
        SCOPED_TRACE("translated");
        expect_reasons();
    }
    QCoreApplication::removeTranslator(&japanese);
}

// Paths that fail for any user, root too.
TEST_F(FileErrorsTest, SavesAndLoadsThatFailTellWhy) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.tramola")));
    EXPECT_EQ(save_error(path("folder.tramola")), kFolder);
    EXPECT_EQ(save_error(path(QString(300, QLatin1Char('a')) + ".tramola")), kNameTooLong);
    // A cause outside our list keeps the system's text.
    QFile plain(path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(save_error(path("plain/plan.tramola")), qt_error_string(ENOTDIR));

    try {
        load_project(path("folder.tramola"));
        ADD_FAILURE() << "a folder loaded";
    } catch (const ProjectLoadError& e) {
        EXPECT_EQ(e.message(), kFolder);
    }
}

#ifdef Q_OS_LINUX
// A read-only file system, where one can be mounted (as root): a new file and one that is
// already there.
TEST_F(FileErrorsTest, ReadOnlyFileSystem) {
    const QString disk = path("disk");
    QDir().mkpath(disk);
    const QByteArray mount_point = QFile::encodeName(disk);
    if (::mount("tmpfs", mount_point.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no file system to mount";
    TramolaProject().save_project(disk + "/old.tramola");
    const bool read_only =
        ::mount("tmpfs", mount_point.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    const QString new_file = read_only ? save_error(disk + "/new.tramola") : QString();
    const QString old_file = read_only ? save_error(disk + "/old.tramola") : QString();
    ::umount(mount_point.constData());
    if (!read_only)
        GTEST_SKIP() << "cannot make the file system read-only";
    EXPECT_EQ(new_file, kReadOnly);
    EXPECT_EQ(old_file, kReadOnly);
}
#endif
