#include "icon_drawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

namespace {

// The drawing is laid out on a 256-unit square and scaled to the size asked for.
constexpr qreal kUnits = 256.0;

void DrawTile(QPainter& p, qreal unit)
{
    const QRectF tile(12.0, 12.0, 232.0, 232.0);
    QLinearGradient fill(0.0, tile.top(), 0.0, tile.bottom());
    fill.setColorAt(0.0, QColor(72, 156, 236));
    fill.setColorAt(1.0, QColor(26, 86, 178));
    p.setPen(QPen(QColor(20, 66, 140), qMax(1.0, 4.0 * unit) / unit));
    p.setBrush(fill);
    p.drawRoundedRect(tile, 52.0, 52.0);
    // A soft sheen over the upper half.
    QLinearGradient sheen(0.0, tile.top(), 0.0, tile.center().y());
    sheen.setColorAt(0.0, QColor(255, 255, 255, 70));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawRoundedRect(tile.adjusted(6.0, 6.0, -6.0, -tile.height() / 2.0), 46.0, 46.0);
}

// The device's side panel with its switch pushed to the download position.
void DrawPanel(QPainter& p, bool detailed)
{
    const QRectF panel(34.0, 160.0, 188.0, 58.0);
    p.setPen(QPen(QColor(60, 60, 66), 5.0));
    p.setBrush(QColor(247, 247, 247));
    p.drawRoundedRect(panel, 26.0, 26.0);
    if (!detailed) return;

    const QRectF slot(104.0, 178.0, 96.0, 22.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 80, 88));
    p.drawRoundedRect(slot, 11.0, 11.0);
    const QPointF knob(180.0, 189.0);
    QRadialGradient glow(knob, 34.0);
    glow.setColorAt(0.0, QColor(255, 230, 100, 255));
    glow.setColorAt(0.6, QColor(255, 236, 130, 190));
    glow.setColorAt(1.0, QColor(255, 246, 190, 0));
    p.setBrush(glow);
    p.drawEllipse(knob, 34.0, 26.0);
    p.setPen(QPen(QColor(90, 90, 96), 3.0));
    p.setBrush(QColor(236, 236, 238));
    p.drawRoundedRect(QRectF(knob.x() - 17.0, knob.y() - 16.0, 34.0, 32.0), 7.0, 7.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 66));
    p.drawRoundedRect(QRectF(56.0, 180.0, 30.0, 18.0), 5.0, 5.0);
}

// The download arrow, pointing into the panel.
void DrawArrow(QPainter& p)
{
    QPolygonF arrow;
    arrow << QPointF(104.0, 38.0) << QPointF(152.0, 38.0) << QPointF(152.0, 94.0) << QPointF(190.0, 94.0)
          << QPointF(128.0, 152.0) << QPointF(66.0, 94.0) << QPointF(104.0, 94.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawPolygon(arrow.translated(0.0, 5.0));
    p.setPen(QPen(QColor(214, 232, 250), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 255, 255));
    p.drawPolygon(arrow);
}

}  // namespace

QImage DrawAppIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / kUnits;
    p.scale(unit, unit);
    DrawTile(p, unit);
    DrawArrow(p);
    DrawPanel(p, size >= 32);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}
