/*
 * Draws the toolbar pictures with QPainter instead of loading image files. Each key maps to a
 * drawing function working on a 32 x 32 grid. toolbarIcon paints the function at several sizes
 * into one QIcon, and the painter's scale lets the same coordinates serve every size. A key that
 * is not in the map gives an empty icon.
 */
#include "app/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <functional>
#include <map>

namespace gv {

namespace {

// Each picture is drawn on a 32 x 32 grid and scaled to the size asked for.
using Drawing = std::function<void(QPainter&)>;

// The outline colour shared through ink() and used as a fill by drawDates.
const QColor kInk(0x33, 0x3d, 0x4a);

QPen ink(qreal width = 1.6) {
    // Round caps and joins keep stroke ends soft when the pictures are scaled down to 16 pixels.
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawDates(QPainter& p) {
    // A calendar sheet: red band with two rings, a grid of days.
    p.setPen(ink());
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 6, 24, 22), 2, 2);
    p.setBrush(QColor(0xd9, 0x3b, 0x2f));
    p.drawRect(QRectF(4, 6, 24, 6));
    p.setBrush(kInk);
    p.drawRect(QRectF(9, 3, 2, 6));
    p.drawRect(QRectF(21, 3, 2, 6));
    p.setPen(Qt::NoPen);
    // Three rows of four cells. The last column starts at 7 + 3 * 5.2 = 22.6 and ends at 25.6,
    // inside the sheet's right edge at 28.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(7 + col * 5.2, 15 + row * 4.2, 3, 2.4));
}

void drawDisc(QPainter& p, const QRectF& r) {
    QRadialGradient g(r.center(), r.width() / 2);
    g.setColorAt(0.0, QColor(0xf4, 0xf6, 0xfa));
    g.setColorAt(0.6, QColor(0xb8, 0xc6, 0xd8));
    g.setColorAt(1.0, QColor(0x8a, 0x9b, 0xb3));
    p.setPen(ink());
    p.setBrush(g);
    p.drawEllipse(r);
    p.setBrush(Qt::white);
    // The hole's radius is a fifth of the width, for example 5.2 for the 26-wide disc.
    const qreal hole = r.width() / 5;
    p.drawEllipse(r.center(), hole, hole);
}

void drawRecordings(QPainter& p) {
    // A compact disc with a light arc.
    drawDisc(p, QRectF(3, 3, 26, 26));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // QPainter arc angles are in sixteenths of a degree: this arc starts at 100 degrees and spans
    // 60.
    p.drawArc(QRectF(7, 7, 18, 18), 100 * 16, 60 * 16);
}

void drawSongs(QPainter& p) {
    // Two quavers joined by a beam.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2b, 0x5d, 0xa8));
    p.drawEllipse(QRectF(4, 20, 9, 7));
    p.drawEllipse(QRectF(18, 17, 9, 7));
    p.setPen(QPen(QColor(0x2b, 0x5d, 0xa8), 2.4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(12, 23), QPointF(12, 7));
    p.drawLine(QPointF(26, 20), QPointF(26, 4));
    p.setPen(QPen(QColor(0x2b, 0x5d, 0xa8), 4, Qt::SolidLine, Qt::FlatCap));
    // The thick beam runs from the left stem near its top (y 8) to the right stem's top (y 5).
    p.drawLine(QPointF(12, 8), QPointF(26, 5));
}

void drawFind(QPainter& p) {
    // A magnifying glass.
    p.setPen(QPen(QColor(0x6b, 0x4a, 0x2a), 4.5, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn before the lens, so the lens covers its inner end.
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
    p.setPen(ink(2.4));
    p.setBrush(QColor(0xcf, 0xe8, 0xfb));
    p.drawEllipse(QRectF(3, 3, 18, 18));
}

void drawReports(QPainter& p) {
    // A written page with a folded corner.
    QPainterPath page;
    page.moveTo(6, 3);
    page.lineTo(20, 3);
    page.lineTo(26, 9);
    page.lineTo(26, 29);
    page.lineTo(6, 29);
    page.closeSubpath();
    p.setPen(ink());
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(QColor(0xdd, 0xe3, 0xea));
    p.drawPolygon(QPolygonF({QPointF(20, 3), QPointF(20, 9), QPointF(26, 9)}));
    p.setPen(QPen(QColor(0x5a, 0x6b, 0x80), 1.6, Qt::SolidLine, Qt::FlatCap));
    // Line lengths alternate: even lines end at 23 and odd ones at 19.
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(9, 13 + i * 3.2), QPointF(i % 2 ? 19 : 23, 13 + i * 3.2));
}

void drawStats(QPainter& p) {
    // A bar chart on its axes.
    p.setPen(Qt::NoPen);
    const QColor bars[] = {QColor(0x3f, 0x8f, 0x4a), QColor(0xe0, 0x9a, 0x1e),
                           QColor(0x2b, 0x5d, 0xa8)};
    const qreal heights[] = {10, 20, 14};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(bars[i]);
        // Every bar stands on y 27: heights 10, 20 and 14 give tops at 17, 7 and 13.
        p.drawRect(QRectF(8 + i * 7, 27 - heights[i], 5, heights[i]));
    }
    p.setPen(ink(2));
    p.drawLine(QPointF(4, 3), QPointF(4, 28));
    p.drawLine(QPointF(4, 28), QPointF(29, 28));
}

void drawCdPlayer(QPainter& p) {
    // A small disc behind a green play button.
    drawDisc(p, QRectF(2, 2, 20, 20));
    p.setPen(ink());
    p.setBrush(QColor(0x3f, 0x9f, 0x4a));
    p.drawEllipse(QRectF(14, 14, 16, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(19.5, 18), QPointF(19.5, 26), QPointF(26, 22)}));
}

void drawLetterBadge(QPainter& p, const QColor& fill, const QString& letter) {
    p.setPen(ink());
    p.setBrush(fill);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    QFont f = p.font();
    f.setFamily("serif");
    f.setBold(true);
    // The pixel size is in grid units, so the letter scales with the rest of the picture.
    f.setPixelSize(19);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, letter);
}

void drawInfo(QPainter& p) {
    drawLetterBadge(p, QColor(0x2b, 0x6c, 0xc4), "i");
}

void drawHelp(QPainter& p) {
    drawLetterBadge(p, QColor(0x7a, 0x4c, 0xb0), "?");
}

void drawImport(QPainter& p) {
    // Two arrows going opposite ways: out and in.
    auto arrow = [&p](qreal y, bool right, const QColor& c) {
        p.setPen(QPen(c, 3.2, Qt::SolidLine, Qt::FlatCap));
        // The rightward arrow's shaft runs from 4 to 22 under a head from 20 to the tip at 29; the
        // leftward one mirrors it from 28 to 10, with its tip at 3.
        const qreal from = right ? 4 : 28, to = right ? 22 : 10;
        p.drawLine(QPointF(from, y), QPointF(to, y));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        const qreal tip = right ? 29 : 3, back = right ? 20 : 12;
        p.drawPolygon(QPolygonF({QPointF(tip, y), QPointF(back, y - 6), QPointF(back, y + 6)}));
    };
    arrow(10, true, QColor(0x2b, 0x5d, 0xa8));
    arrow(22, false, QColor(0x3f, 0x8f, 0x4a));
}

const std::map<QString, Drawing>& drawings() {
    // Built once, on first use, and shared by every later lookup.
    static const std::map<QString, Drawing> d = {
        {"Dates", drawDates},       {"Recordings", drawRecordings},
        {"Songs", drawSongs},       {"Find", drawFind},
        {"Reports", drawReports},   {"Stats", drawStats},
        {"CDPlayer", drawCdPlayer}, {"Info", drawInfo},
        {"Import", drawImport},     {"Help", drawHelp},
    };
    return d;
}

QPixmap paint(const Drawing& draw, int size) {
    QPixmap pixmap(size, size);
    // The transparent fill leaves everything outside the drawing see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The scale maps the 32-unit grid onto the pixmap; for example, size 16 gives 0.5, so grid
    // point 32 lands at pixel 16.
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    return pixmap;
}

} // namespace

QIcon toolbarIcon(const QString& key) {
    auto it = drawings().find(key);
    if (it == drawings().end()) return {};
    QIcon icon;
    // Four sizes are painted, so the icon can pick a drawn pixmap close to the size asked for
    // instead of scaling a single one.
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(paint(it->second, size));
    return icon;
}

} // namespace gv
