/*
 * Turns colour and line texts into Qt drawing objects, and builds icons and link-like buttons. The
 * functions that make a colour check it with is_hex_color first, so malformed text gives a
 * fallback colour.
 */
#include "gui_utils.h"

#include <QColor>
#include <QImage>
#include <QPushButton>

namespace tramola {

bool is_hex_color(const QString& text) {
    if (text.size() != 7 || text[0] != QLatin1Char('#'))
        return false;
    for (qsizetype i = 1; i < 7; ++i) {
        const char16_t c = text[i].unicode();
        // Plain ASCII ranges, because QChar's own digit test also accepts digits of other scripts.
        const bool hex =
            (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return false;
    }
    return true;
}

// For "#12ab34" the six digits parse to 0x12ab34. The alpha byte is zero there, but fromRgb
// ignores it and returns an opaque colour.
QColor hex_color(const QString& text, const char* fallback) {
    return is_hex_color(text) ? QColor::fromRgb(QStringView(text).mid(1).toUInt(nullptr, 16))
                              : QColor(QLatin1String(fallback));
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
    // Mirroring works on pixels, so the file is loaded as an image here; the unmirrored path
    // leaves loading to QIcon.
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
    QString css = link_button_style(font_px);
    // A second rule for the same selector adds to the first, as the two set different properties.
    if (!color.isEmpty())
        css += QStringLiteral(" QPushButton { color: %1; }").arg(color);
    button->setStyleSheet(css);
}

QPen line_pen(const QString& color, const QString& line_weight, const QString& line_style) {
    QPen pen(is_hex_color(color) ? QColor(color) : QColor(0x33, 0x33, 0x33));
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
