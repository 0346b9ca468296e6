#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tramola {

// True for a hash sign and six hexadecimal digits, the only colour form read from files.
bool is_hex_color(const QString& text);

// A size x size swatch of the colour; a text that is not #rrggbb gives a transparent one.
QPixmap create_color_square_pixmap(const QString& color_hex, int size = 20);

// A compiled-in icon (":/assets/" + name), optionally mirrored.
QIcon asset_icon(const QString& name, bool mirror_horizontally = false,
                 bool mirror_vertically = false);

// Style sheet of a borderless, underlined link-style button on a transparent background.
QString link_button_style(int font_px = 14);

} // namespace tramola
