#pragma once

#include "core/colors.h"

#include <QColor>
#include <QIcon>
#include <QPen>
#include <QPixmap>
#include <QString>

class QPushButton;

namespace tramola {

// The colour of a "#rrggbb" text, or `fallback` for any other text (core/colors.h).
QColor hex_color(const QString& text, QLatin1String fallback);

// The pen of a train type's line: "thin", "normal" and "bold" draw 1, 2 and 3 px, "solid",
// "dashed" and "dotted" the matching style; other values draw 2 px and solid, and a colour
// that is not "#rrggbb" draws DEFAULT_LINE_COLOR.
QPen line_pen(const QString& color, const QString& line_weight, const QString& line_style);

// A size x size swatch of the colour; a text that is not #rrggbb gives a transparent one.
QPixmap create_color_square_pixmap(const QString& color_hex, int size = 20);

// A compiled-in icon (":/assets/" + name), optionally mirrored.
QIcon asset_icon(const QString& name, bool mirror_horizontally = false,
                 bool mirror_vertically = false);

// Style sheet of a borderless, underlined link-style button on a transparent background.
QString link_button_style(int font_px = 14);
// Makes a button a link: flat, that style, the pointing hand; in `color` when given.
void make_link_button(QPushButton* button, const QString& color = QString(), int font_px = 14);

} // namespace tramola
