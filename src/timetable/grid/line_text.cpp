/*
 * Keeps laid-out one-line texts so that repeated drawing skips the layout work. draw and advance
 * both go through shape, which looks in the current generation, then in the old one, and lays the
 * text out only if both miss. The shapes fit one font and resolution, so use_font_of has to run
 * before them whenever the painter's font may have changed.
 */
#include "line_text.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace tramola {

struct LineTextCache::Shape {
    QTextLayout layout;
    int metrics_advance = 0; // QFontMetrics::horizontalAdvance
    qreal advance = 0;       // the line's advance, which right and centred alignment use
    qreal width = 0;         // its natural width and height, which tell whether it is clipped
    qreal height = 0;
};

// Defined here, after Shape, because destroying a unique_ptr needs the complete type.
LineTextCache::LineTextCache() = default;
LineTextCache::~LineTextCache() = default;

std::size_t LineTextCache::Hasher::operator()(const QString& s) const noexcept {
    return qHash(s);
}

void LineTextCache::use_font_of(QPainter* painter) {
    // The same font has other pixel sizes at another resolution, so both are compared.
    const int dpi = painter->device() ? painter->device()->logicalDpiY() : 0;
    if (painter->font() == font_ && dpi == dpi_)
        return;
    current_.clear();
    old_.clear();
    font_ = painter->font();
    dpi_ = dpi;
}

const LineTextCache::Shape& LineTextCache::shape(QPainter* painter, const QString& text) {
    if (auto it = current_.find(text); it != current_.end())
        return *it->second;
    std::unique_ptr<Shape> shape;
    if (auto it = old_.find(text); it != old_.end()) {
        // A text still in use moves back to the current generation and so survives the next swap.
        shape = std::move(it->second);
        old_.erase(it);
    } else {
        // Laid out as drawText lays out one line: no width limit, the line at the origin.
        shape = std::make_unique<Shape>();
        shape->layout.setText(text);
        shape->layout.setFont(painter->font());
        shape->layout.setCacheEnabled(true);
        QTextOption option;
        option.setAlignment(Qt::AlignLeft);
        shape->layout.setTextOption(option);
        shape->layout.beginLayout();
        QTextLine line = shape->layout.createLine();
        if (line.isValid()) {
            // Wide enough that the line never breaks.
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
            shape->advance = line.horizontalAdvance();
            shape->width = line.naturalTextWidth();
            shape->height = line.ascent() + line.descent();
        }
        shape->layout.endLayout();
        shape->metrics_advance = painter->fontMetrics().horizontalAdvance(text);
    }
    // A full generation replaces the old one, whose unused shapes are dropped. This bounds the
    // cache at two generations without tracking single uses.
    if (current_.size() >= GENERATION_SIZE) {
        old_ = std::move(current_);
        current_.clear();
    }
    return *current_.emplace(text, std::move(shape)).first->second;
}

int LineTextCache::advance(QPainter* painter, const QString& text) {
    return shape(painter, text).metrics_advance;
}

void LineTextCache::draw(QPainter* painter, const QRect& rect, int align, const QString& text) {
    const Shape& s = shape(painter, text);
    if (s.layout.lineCount() == 0)
        return;
    qreal x = 0;
    qreal y = 0;
    // In a rectangle 60 wide, an advance of 20 gives x 40 for right and 20 for centred alignment.
    if (align & Qt::AlignRight)
        x = rect.width() - s.advance;
    else if (align & Qt::AlignHCenter)
        x = (rect.width() - s.advance) / 2;
    if (align & Qt::AlignBottom)
        y = rect.height() - s.height;
    else if (align & Qt::AlignVCenter)
        y = (rect.height() - s.height) / 2;
    const QPointF origin(rect.x() + x, rect.y() + y);
    // drawText clips only a text that does not fit.
    const bool clip = !QRectF(rect).contains(QRectF(origin, QSizeF(s.width, s.height)));
    if (clip) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    s.layout.lineAt(0).draw(painter, origin);
    if (clip)
        painter->restore();
}

} // namespace tramola
