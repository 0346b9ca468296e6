#pragma once

// Why a file could not be opened, read or written, as the user is told it.

#include <QString>

class QFileDevice;

namespace tramola {

// The reason for the failure that `file` reports: our own Japanese text for the common
// causes (no permission, read-only file system, no space left, file too large, not found,
// a folder, name too long, too many open files), the system's own text for the rest. Call it
// right after the failing call: where the toolkit names no cause, errno tells it.
QString file_error_reason(const QFileDevice& file);

// The same for the toolkit's text of a failure and the errno value that came with it.
// The toolkit writes its reasons from errno, so its text tells the cause back whatever the
// language of the system's messages; errno alone decides only where the text names none.
QString file_error_reason(const QString& toolkit_text, int error_number);

} // namespace tramola
