#include "project_io.h"

#include "core/file_errors.h"

#include <QSaveFile>

namespace tramola {

void write_file_replacing(const QString& path, std::string_view bytes) {
    // Written beside the target and renamed over it: a failed save leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ProjectSaveError(file_error_reason(file).toStdString());
    // A write that stops short (a full disk) sets no error; the next one fails with the
    // system's reason, which is what the user must see.
    const char* at = bytes.data();
    qint64 left = qint64(bytes.size());
    while (left > 0) {
        const qint64 n = file.write(at, left);
        if (n <= 0) {
            const std::string why = file.error() != QFileDevice::NoError
                                        ? file_error_reason(file).toStdString()
                                        : std::string("ファイルに書き込めませんでした");
            file.cancelWriting();
            throw ProjectSaveError(why);
        }
        at += n;
        left -= n;
    }
    if (!file.commit())
        throw ProjectSaveError(file_error_reason(file).toStdString());
}

} // namespace tramola
