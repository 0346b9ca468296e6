// Draws the program's icons into this folder. The PNGs it writes are kept in the repository,
// so this runs only when an icon changes:
//   g++ -std=c++20 -fPIC draw_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw_icons
//   QT_QPA_PLATFORM=offscreen /tmp/draw_icons <assets folder>
//   convert <assets folder>/app_icon_{16,24,32,48,64,128,256}.png <assets folder>/app_icon.ico
// (the size-named app icon PNGs are intermediate and can be removed afterwards).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <functional>

namespace {

// Each icon is a function that paints on a 32 by 32 unit square and knows nothing of pixels or
// files. main pairs each such function with a file name and a pixel size and hands them to save,
// which sets up a fresh image and painter, calls the function and writes the result. Shared
// helpers cover pens, the small table, the arrow and the chevron. Later shapes paint over earlier
// ones, so the order of the calls inside a drawing function decides what stays visible.
const QColor kInk(0x3c, 0x4a, 0x5c);
const QColor kBlue(0x2f, 0x6f, 0xb5);
const QColor kRed(0xc8, 0x3e, 0x3e);
const QColor kGreen(0x2e, 0x8b, 0x57);
const QColor kOrange(0xe0, 0x8a, 0x1e);

void save(const QString& dir, const QString& name, int size,
          const std::function<void(QPainter&)>& draw) {
    // A new QImage holds undefined pixels, so the fill below is needed for a clear background.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 32-unit square onto the image: size 16 gives a factor of 0.5, size 256 gives 8. The
    // 32.0 keeps the division from truncating, which would turn 16 / 32 into 0.
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    // Finishes painting and lets go of the image before it is written.
    p.end();
    image.save(dir + QLatin1Char('/') + name);
}

// Round caps reach half the pen width past each end point, so shapes near the border need that
// much room.
QPen pen(const QColor& c, double w) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void app_icon(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    // station rows of a time-distance chart with three trains
    p.setPen(pen(QColor(255, 255, 255, 110), 1));
    for (double y : {8.0, 16.0, 24.0})
        p.drawLine(QPointF(5, y), QPointF(27, y));
    p.setPen(pen(Qt::white, 2.2));
    p.drawLine(QPointF(6, 6), QPointF(14, 26));
    p.drawLine(QPointF(13, 6), QPointF(21, 26));
    p.setPen(pen(QColor(0xff, 0xd5, 0x4f), 2.2));
    p.drawLine(QPointF(26, 6), QPointF(18, 26));
}

void line_icon(QPainter& p) {
    p.setPen(pen(kBlue, 4));
    p.drawLine(QPointF(4, 16), QPointF(28, 16));
    p.setPen(pen(kBlue, 2));
    // The white fill hides the line inside each circle, so the circles must come after it.
    p.setBrush(Qt::white);
    for (double x : {6.0, 16.0, 26.0})
        p.drawEllipse(QPointF(x, 16), 3.5, 3.5);
}

void train_type_icon(QPainter& p) {
    // a train seen from the front
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kOrange);
    p.drawRoundedRect(QRectF(7, 3, 18, 22), 5, 5);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(10, 7, 12, 7), 1.5, 1.5);
    p.setBrush(kInk);
    // Without a pen the lamps keep their exact radius of 1.8; they sit 4.5 units either side of
    // the middle, x = 16.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(11.5, 20), 1.8, 1.8);
    p.drawEllipse(QPointF(20.5, 20), 1.8, 1.8);
    p.setPen(pen(kInk, 2));
    p.drawLine(QPointF(11, 25), QPointF(7, 30));
    p.drawLine(QPointF(21, 25), QPointF(25, 30));
}

void route_icon(QPainter& p) {
    QPainterPath path(QPointF(5, 26));
    path.lineTo(12, 14);
    path.lineTo(20, 18);
    path.lineTo(27, 6);
    p.setPen(pen(kGreen, 3));
    // drawPath would fill even an open path, closing it implicitly, if a brush were set.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(pen(kGreen, 2));
    p.setBrush(Qt::white);
    // These are the corners of the path above; move both together.
    for (QPointF pt : {QPointF(5, 26), QPointF(12, 14), QPointF(20, 18), QPointF(27, 6)})
        p.drawEllipse(pt, 3, 3);
}

void dia_icon(QPainter& p) {
    // a calendar page: one service pattern of days
    p.setPen(pen(kInk, 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 6, 24, 22), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    // Inset by 0.75, half the width of the page's pen, so the red band leaves the outline
    // uncovered: 4 + 0.75 = 4.75, and 24 - 1.5 = 22.5 wide.
    p.drawRect(QRectF(4.75, 6.75, 22.5, 5));
    p.setBrush(kInk);
    // The last square starts at x = 8 + 3 * 5 = 23, y = 15 + 2 * 4 = 23 and ends at 25.5, inside
    // the page edge at 28.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.drawRect(QRectF(8 + c * 5, 15 + r * 4, 2.5, 2.5));
    p.setPen(pen(kInk, 2));
    p.drawLine(QPointF(10, 3), QPointF(10, 8));
    p.drawLine(QPointF(22, 3), QPointF(22, 8));
}

// Fills the left part of the square, up to x = 20, and leaves the right for the arrow that the
// callers draw afterwards.
void table(QPainter& p) {
    p.setPen(pen(kInk, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 4, 17, 24));
    for (double y : {10.0, 16.0, 22.0})
        p.drawLine(QPointF(3, y), QPointF(20, y));
    p.drawLine(QPointF(11.5, 4), QPointF(11.5, 28));
}

void arrow(QPainter& p, bool down, const QColor& c) {
    p.setPen(pen(c, 3));
    p.setBrush(Qt::NoBrush);
    const double top = 6, bottom = 26, x = 25;
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
    const double tip = down ? bottom : top;
    // y grows downwards, so the barbs start 6 units above a lower tip (26, back 20) or 6 below an
    // upper one (6, back 12).
    const double back = down ? tip - 6 : tip + 6;
    p.drawLine(QPointF(x - 5, back), QPointF(x, tip));
    p.drawLine(QPointF(x + 5, back), QPointF(x, tip));
}

void outbound_icon(QPainter& p) {
    table(p);
    arrow(p, true, kBlue);
}

void inbound_icon(QPainter& p) {
    table(p);
    arrow(p, false, kRed);
}

void diagram_icon(QPainter& p) {
    p.setPen(pen(kInk, 1.5));
    p.drawLine(QPointF(4, 4), QPointF(4, 28));
    p.drawLine(QPointF(4, 28), QPointF(28, 28));
    p.setPen(pen(QColor(0xbb, 0xbb, 0xbb), 1));
    for (double y : {9.0, 16.0, 23.0})
        p.drawLine(QPointF(6, y), QPointF(28, y));
    // Drawn after the grey lines so the trains cross over them.
    p.setPen(pen(kBlue, 2));
    p.drawLine(QPointF(7, 6), QPointF(15, 25));
    p.drawLine(QPointF(15, 6), QPointF(23, 25));
    p.setPen(pen(kRed, 2));
    p.drawLine(QPointF(27, 6), QPointF(19, 25));
}

void timeline_icon(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(4, 6, 14, 5), 1.5, 1.5);
    p.setBrush(kGreen);
    p.drawRoundedRect(QRectF(10, 14, 17, 5), 1.5, 1.5);
    p.setBrush(kOrange);
    p.drawRoundedRect(QRectF(6, 22, 12, 5), 1.5, 1.5);
    p.setPen(pen(kInk, 1.2));
    // The pen reaches x = 3.6, just short of the first bar at 4.
    p.drawLine(QPointF(3, 3), QPointF(3, 29));
}

void undo_icon(QPainter& p) {
    // an arrow that curves over to the left
    QPainterPath path(QPointF(25, 25));
    // The curve ends at (9, 11), inside the arrowhead drawn later, which covers its round end.
    path.cubicTo(QPointF(27, 14), QPointF(20, 9), QPointF(9, 11));
    p.setPen(pen(kInk, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    QPainterPath head(QPointF(4, 11));
    head.lineTo(12, 4.5);
    head.lineTo(12, 17.5);
    // Closing the outline gives the stroke its third side as well.
    head.closeSubpath();
    p.setPen(pen(kInk, 1));
    p.setBrush(kInk);
    p.drawPath(head);
}

// Strokes an open line from a through the corner b to c, so b is where the chevron points.
void chevron(QPainter& p, QPointF a, QPointF b, QPointF c) {
    p.setPen(pen(kInk, 3.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath path(a);
    path.lineTo(b);
    path.lineTo(c);
    p.drawPath(path);
}

void left_icon(QPainter& p) {
    // stored pointing right; the previous-match button shows it mirrored
    chevron(p, QPointF(12, 7), QPointF(21, 16), QPointF(12, 25));
}

void accordion_icon(QPainter& p) {
    chevron(p, QPointF(8, 12), QPointF(16, 20), QPointF(24, 12));
}

void draggable_icon(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x88, 0x88, 0x88));
    // Centres at x = 12 and 20 and y = 8, 16 and 24 keep the dots centred on (16, 16).
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            p.drawEllipse(QPointF(12 + c * 8, 8 + r * 8), 2.3, 2.3);
}

} // namespace

int main(int argc, char** argv) {
    // Must exist before the painting starts; no event loop is run.
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Each size is painted anew from the shapes instead of being resampled from a larger picture.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        save(dir, QStringLiteral("app_icon_%1.png").arg(size), size, app_icon);
    // The remaining icons are 32 pixels, so one drawing unit is one pixel.
    save(dir, QStringLiteral("line.png"), 32, line_icon);
    save(dir, QStringLiteral("train_type.png"), 32, train_type_icon);
    save(dir, QStringLiteral("route.png"), 32, route_icon);
    save(dir, QStringLiteral("dia.png"), 32, dia_icon);
    save(dir, QStringLiteral("outbound.png"), 32, outbound_icon);
    save(dir, QStringLiteral("inbound.png"), 32, inbound_icon);
    save(dir, QStringLiteral("diagram.png"), 32, diagram_icon);
    save(dir, QStringLiteral("timeline.png"), 32, timeline_icon);
    save(dir, QStringLiteral("undo.png"), 32, undo_icon);
    save(dir, QStringLiteral("left.png"), 32, left_icon);
    save(dir, QStringLiteral("accordion.png"), 32, accordion_icon);
    save(dir, QStringLiteral("draggable.png"), 32, draggable_icon);
    return 0;
}
