#pragma once

// Colours are texts of a hash sign and six hexadecimal digits. Only that form is read from a
// file and drawn or put into markup; anything else reads as the default of its place.

#include <QLatin1String>
#include <QString>

namespace tramola {

struct Line;
struct TrainType;

// An unset line colour or train-type main colour (and the pen of a train without a type).
inline constexpr QLatin1String DEFAULT_LINE_COLOR("#333333");
// An unset train-type background colour, vehicle-operation or operation-group colour.
inline constexpr QLatin1String DEFAULT_BACKGROUND_COLOR("#ffffff");
// The background colour of a new diagram.
inline constexpr QLatin1String DEFAULT_DIAGRAM_COLOR("#cccccc");

// True for a hash sign and six hexadecimal digits (either case).
bool is_hex_color(const QString& text);
// `text` when it is "#rrggbb", else `fallback`.
QString checked_color(const QString& text, QLatin1String fallback);
// What an editor's colour picker shows: the text as stored, `fallback` when it is empty.
QString stored_color_or(const QString& text, QLatin1String fallback);

// The line's colour; DEFAULT_LINE_COLOR without a line or a "#rrggbb" colour.
QString line_color_of(const Line* line);
// The type's main colour; DEFAULT_LINE_COLOR without a type or a "#rrggbb" colour.
QString main_color_of(const TrainType* type);

} // namespace tramola
