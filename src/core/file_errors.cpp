#include "file_errors.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tramola {

namespace {

// Our reason for an errno value, or nullptr when the system's own text is kept.
const char* reason_for(int error_number) {
    switch (error_number) {
    case EACCES:
    case EPERM:
        return "アクセスが許可されていません";
    case EROFS:
        return "読み取り専用のファイルシステムです";
    case ENOSPC:
        return "ディスクの空き容量がありません";
    case EFBIG:
        return "ファイルが大きすぎます";
    case ENOENT:
        return "ファイルまたはフォルダーが見つかりません";
    case EISDIR:
        return "ファイルではなくフォルダーです";
    case ENAMETOOLONG:
        return "ファイル名が長すぎます";
    case EMFILE:
    case ENFILE:
        return "開いているファイルが多すぎます";
    default:
        return nullptr;
    }
}

constexpr int kKnownErrors[] = {EACCES, EPERM,  EROFS,        ENOSPC, EFBIG,
                                ENOENT, EISDIR, ENAMETOOLONG, EMFILE, ENFILE};

// A text of the toolkit's own, in English or in the translation installed; `arg` fills its
// %1 where it has one.
bool is_toolkit_text(const QString& text, const char* context, const char* source,
                     const QString& arg = QString()) {
    QString english = QString::fromLatin1(source);
    QString translated = QCoreApplication::translate(context, source);
    if (!arg.isNull()) {
        english = english.arg(arg);
        translated = translated.arg(arg);
    }
    return text == english || text == translated;
}

} // namespace

QString file_error_reason(const QString& toolkit_text, int error_number) {
    const QString text = toolkit_text.trimmed();
    for (int known : kKnownErrors)
        if (text == qt_error_string(known))
            return QString::fromUtf8(reason_for(known));
    if (is_toolkit_text(text, "QSaveFile", "Filename refers to a directory") ||
        is_toolkit_text(text, "QIODevice", "file to open is a directory"))
        return QString::fromUtf8(reason_for(EISDIR));
    if (text.isEmpty() || is_toolkit_text(text, "QIODevice", "Unknown error"))
        if (const char* ours = reason_for(error_number))
            return QString::fromUtf8(ours);
    return toolkit_text;
}

QString file_error_reason(const QFileDevice& file) {
    const int error_number = errno;
    const QString text = file.errorString();
#ifdef Q_OS_UNIX
    // The toolkit refuses an existing file it may not write before trying: ask why.
    if (is_toolkit_text(text, "QSaveFile", "Existing file %1 is not writable", file.fileName())) {
        if (::access(QFile::encodeName(file.fileName()).constData(), W_OK) != 0)
            if (const char* ours = reason_for(errno))
                return QString::fromUtf8(ours);
        return text;
    }
#endif
    return file_error_reason(text, error_number);
}

} // namespace tramola
