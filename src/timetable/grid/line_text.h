#pragma once

// One-line cell texts drawn as QPainter::drawText(rect, flags, text) draws them, with the
// shaped layout of each text kept: a repaint of the grid then only places glyphs, instead of
// shaping every cell's text again.

#include <QFont>
#include <QString>

#include <memory>
#include <unordered_map>

class QPainter;
class QRect;
class QTextLayout;

namespace tramola {

class LineTextCache {
public:
    LineTextCache();
    ~LineTextCache();
    LineTextCache(const LineTextCache&) = delete;
    LineTextCache& operator=(const LineTextCache&) = delete;

    // The layouts hold for one font on one kind of device: checks the painter's (call it once
    // a paint, or before every draw when the painter may change).
    void use_font_of(QPainter* painter);
    // The width QFontMetrics::horizontalAdvance gives `text` in the painter's font.
    int advance(QPainter* painter, const QString& text);
    // Draws `text` on one line (no wrapping) in `rect`, aligned by `align`, in the painter's
    // font and pen, exactly where painter->drawText(rect, align, text) puts it.
    void draw(QPainter* painter, const QRect& rect, int align, const QString& text);

private:
    struct Shape;
    const Shape& shape(QPainter* painter, const QString& text);

    // Two generations bound the memory: a full one becomes the old one, and texts still
    // drawn move back from it, so the texts of a screen stay however long the session is.
    static constexpr std::size_t GENERATION_SIZE = 4096;
    struct Hasher {
        std::size_t operator()(const QString& s) const noexcept;
    };
    using Shapes = std::unordered_map<QString, std::unique_ptr<Shape>, Hasher>;
    Shapes current_;
    Shapes old_;
    QFont font_;
    int dpi_ = 0;
};

} // namespace tramola
