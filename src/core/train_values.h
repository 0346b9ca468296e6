#pragma once

// Value helpers of the train commands: shifted times and renumbering of copies.
// They touch no project and no widget. Times are read and shifted with core/time_text.h
// (two or three fields, TimeFields::TwoOrThree).

#include <QString>

#include <optional>

namespace tramola::train_commands {

// A copy's time moved by `minutes` (two or three fields, floored at 00:00:00). Null or empty
// gives null; text that cannot be read is returned unchanged.
std::optional<QString> _shift_time_str(const std::optional<QString>& text, int minutes);

// The number of a copy: the first run of decimal digits (any script) raised by `increment`,
// written in ASCII digits and zero-filled to the run's length; "のコピー" is appended when the
// increment is 0, the number is empty or has no digits.
QString _format_shifted_train_number(const QString& number, long long increment);

} // namespace tramola::train_commands
