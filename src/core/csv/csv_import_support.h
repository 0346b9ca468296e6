#pragma once

// Helpers shared by the two halves of the CSV import (not part of its interface).

#include "core/time_text.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace tramola::csv_import {

// A whole decimal number: surrounding blanks and a sign allowed, digits of any script;
// nullopt for anything else and for numbers beyond the int range.
std::optional<int> read_whole_number(QStringView text);

// A time text of three colon-separated numbers moved by `seconds`, as HH:MM:SS (hours
// counting on past 24); any other text is returned unchanged.
QString add_seconds_to_time(const QString& text, int seconds);

} // namespace tramola::csv_import
