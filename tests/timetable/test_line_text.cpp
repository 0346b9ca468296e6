// Cell texts drawn from their kept layouts land on the same pixels as QPainter::drawText.

#include "qt_print.h"
#include "timetable/grid/line_text.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tramola;

namespace {

constexpr QSize IMAGE(80, 40);

QImage canvas() {
    QImage image(IMAGE, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Every text drawn into its rect, straight or through the cache, in the given font.
QImage draw_all(const QFont& font, const QRect& rect, int align, const QString& text,
                LineTextCache* cache) {
    QImage image = canvas();
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    if (cache) {
        cache->use_font_of(&painter);
        cache->draw(&painter, rect, align, text);
    } else {
        painter.drawText(rect, align, text);
    }
    return image;
}

TEST(LineTextCache, DrawsWhereDrawTextDraws) {
    QFont font;
    font.setPixelSize(12);
    const QString texts[] = {QStringLiteral("06:01"),        QStringLiteral("駅59"),
                             QStringLiteral("103Mのコピー"), QStringLiteral("快 ライナー"),
                             QStringLiteral("・・"),         QStringLiteral("8両")};
    const int aligns[] = {int(Qt::AlignRight | Qt::AlignVCenter), int(Qt::AlignCenter),
                          int(Qt::AlignLeft | Qt::AlignTop),
                          int(Qt::AlignHCenter | Qt::AlignBottom), int(Qt::AlignLeft)};
    // A cell, a narrower one after a track box, and one too small, where drawText clips.
    const QRect rects[] = {QRect(5, 3, 60, 24), QRect(20, 3, 45, 24), QRect(30, 10, 14, 8)};
    LineTextCache cache;
    for (const QString& text : texts)
        for (const int align : aligns)
            for (const QRect& rect : rects) {
                const QImage expected = draw_all(font, rect, align, text, nullptr);
                // Once laid out, and once more from the kept layout.
                for (int pass = 0; pass < 2; ++pass)
                    EXPECT_EQ(draw_all(font, rect, align, text, &cache), expected)
                        << text.toStdString() << " align " << align << " pass " << pass;
            }
}

TEST(LineTextCache, AnotherFontLaysTheTextsOutAgain) {
    LineTextCache cache;
    QFont small;
    small.setPixelSize(10);
    QFont large;
    large.setPixelSize(16);
    large.setBold(true);
    const QRect rect(2, 2, 76, 36);
    const QString text = QStringLiteral("06:01 駅");
    for (const QFont& font : {small, large, small}) {
        QImage image = canvas();
        QPainter painter(&image);
        painter.setFont(font);
        cache.use_font_of(&painter);
        EXPECT_EQ(cache.advance(&painter, text), painter.fontMetrics().horizontalAdvance(text));
        painter.end();
        EXPECT_EQ(draw_all(font, rect, Qt::AlignCenter, text, &cache),
                  draw_all(font, rect, Qt::AlignCenter, text, nullptr));
    }
}

} // namespace
