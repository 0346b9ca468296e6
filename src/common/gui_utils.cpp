/*
 * Turns the colour, weight and style texts of a project into Qt pens and swatches, with a fallback
 * for values it does not know, and supplies the icons and link-style buttons the windows share.
 */
#include "gui_utils.h"

#include <QColor>
#include <QImage>
#include <QPushButton>

namespace tramola {

// Once the text is known to be valid, the "#" is dropped and the rest read as one hexadecimal
// number: "#ff8000" becomes 0xff8000, that is red 255, green 128, blue 0, fully opaque.
QColor hex_color(const QString& text, QLatin1String fallback) {
    return is_hex_color(text) ? QColor::fromRgb(QStringView(text).mid(1).toUInt(nullptr, 16))
                              : QColor(fallback);
}

QPixmap create_color_square_pixmap(const QString& color_hex, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(is_hex_color(color_hex) ? QColor(color_hex) : QColor(Qt::transparent));
    return pixmap;
}

QIcon asset_icon(const QString& name, bool mirror_horizontally, bool mirror_vertically) {
    const QString path = QStringLiteral(":/assets/") + name;
    if (!mirror_horizontally && !mirror_vertically)
        return QIcon(path);
    // Mirroring is done on a QImage, which is then converted back, since QIcon has no such
    // operation.
    const QImage image(path);
    return QIcon(QPixmap::fromImage(image.mirrored(mirror_horizontally, mirror_vertically)));
}

QString link_button_style(int font_px) {
    return QStringLiteral("QPushButton { border: none; background: transparent;"
                          " text-decoration: underline; font-size: %1px; }")
        .arg(font_px);
}

void make_link_button(QPushButton* button, const QString& color, int font_px) {
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The colour goes into a second rule, so without one the button keeps its default text colour.
    QString css = link_button_style(font_px);
    if (!color.isEmpty())
        css += QStringLiteral(" QPushButton { color: %1; }").arg(color);
    button->setStyleSheet(css);
}

QPen line_pen(const QString& color, const QString& line_weight, const QString& line_style) {
    QPen pen(hex_color(color, DEFAULT_LINE_COLOR));
    if (line_weight == u"thin")
        pen.setWidthF(1.0);
    else if (line_weight == u"bold")
        pen.setWidthF(3.0);
    else
        pen.setWidthF(2.0);
    if (line_style == u"dashed")
        pen.setStyle(Qt::DashLine);
    else if (line_style == u"dotted")
        pen.setStyle(Qt::DotLine);
    else
        pen.setStyle(Qt::SolidLine);
    return pen;
}

} // namespace tramola
