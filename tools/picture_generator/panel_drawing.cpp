#include "panel_drawing.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <utility>

#include "label_font.h"
#include "picture/pixel_rule.h"
#include "picture/raster_qt.h"

namespace {

using quarn::picture::Pixel;
using quarn::picture::Raster;

// The drawing's own size: one unit is one pixel of the picture at 1×.
constexpr int kWidth = 268;
constexpr int kHeight = 62;
const QRectF kPanel(6.0, 5.0, 256.0, 51.0);
constexpr qreal kPanelRadius = 17.4;

const QColor kPanelGrey(247, 247, 247);
const QColor kRim(166, 166, 166);
// Partly covered edge pixels are mixed with this instead of the white around the panel:
// mixed with white they would be near-white, a pale fringe on any darker window.
const QColor kEdge(158, 158, 158);
// Below this coverage a pixel stays outside: a faint dark dot reads as a jagged edge.
constexpr int kMinCoverage = 64;

const QColor kLabelInk(92, 92, 96);
const QColor kActiveLabelInk(34, 34, 38);
constexpr int kLabelPixelSize = 8;
constexpr qreal kLabelBaseline = 47.0;

QPainterPath PanelPath()
{
    QPainterPath path;
    path.addRoundedRect(kPanel, kPanelRadius, kPanelRadius);
    return path;
}

QLinearGradient Vertical(qreal top, qreal bottom, const QColor& from, const QColor& to)
{
    QLinearGradient g(0.0, top, 0.0, bottom);
    g.setColorAt(0.0, from);
    g.setColorAt(1.0, to);
    return g;
}

// A soft shadow without a blur filter: a few widening, fading copies of the shape.
void SoftShadow(QPainter& p, const QRectF& shape, qreal radius, qreal dy)
{
    p.setPen(Qt::NoPen);
    for (int i = 3; i >= 1; --i) {
        const qreal grow = i * 0.7;
        p.setBrush(QColor(0, 0, 0, 14 + 6 * (3 - i)));
        p.drawRoundedRect(shape.adjusted(-grow, -grow + dy, grow, grow + dy), radius + grow, radius + grow);
    }
}

void Label(QPainter& p, const QString& text, qreal centreX, const QColor& ink)
{
    const QFont font = LabelFont(kLabelPixelSize);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);
    // Whole-pixel positions keep the hinted strokes sharp.
    const QPointF origin(qRound(centreX - width / 2.0), kLabelBaseline);
    p.setPen(QColor(255, 255, 255, 150));  // a faint lit edge under the print, as on moulded plastic
    p.drawText(origin + QPointF(0.0, 1.0), text);
    p.setPen(ink);
    p.drawText(origin, text);
}

void DrawPanelBody(QPainter& p)
{
    const QPainterPath panel = PanelPath();
    p.fillPath(panel, kPanelGrey);
    // Rim and a light inner bevel, so the panel reads as a moulded part.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kRim, 1.0));
    p.drawRoundedRect(kPanel.adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadius - 0.5, kPanelRadius - 0.5);
    QLinearGradient bevel = Vertical(kPanel.top(), kPanel.bottom(), QColor(255, 255, 255, 200), QColor(0, 0, 0, 22));
    bevel.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.setPen(QPen(QBrush(bevel), 1.0));
    p.drawRoundedRect(kPanel.adjusted(1.5, 1.5, -1.5, -1.5), kPanelRadius - 1.5, kPanelRadius - 1.5);
}

void DrawEnterKey(QPainter& p)
{
    const QRectF key(25.0, 11.0, 44.0, 21.0);
    SoftShadow(p, key, 4.5, 1.2);
    p.setPen(QPen(QColor(122, 122, 126), 1.0));
    p.setBrush(Vertical(key.top(), key.bottom(), QColor(252, 252, 252), QColor(208, 208, 210)));
    p.drawRoundedRect(key.adjusted(0.5, 0.5, -0.5, -0.5), 4.0, 4.0);
    // The slightly dished top of the key.
    const QRectF face = key.adjusted(3.5, 2.5, -3.5, -4.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(face.top(), face.bottom(), QColor(232, 232, 234), QColor(246, 246, 247)));
    p.drawRoundedRect(face, 2.5, 2.5);
    Label(p, QStringLiteral("ENTER"), key.center().x(), kLabelInk);
}

void DrawPort(QPainter& p)
{
    const QRectF bezel(86.0, 12.5, 34.0, 17.0);
    p.setPen(QPen(QColor(150, 150, 154), 1.0));
    p.setBrush(Vertical(bezel.top(), bezel.bottom(), QColor(206, 206, 209), QColor(238, 238, 240)));
    p.drawRoundedRect(bezel.adjusted(0.5, 0.5, -0.5, -0.5), 4.0, 4.0);
    const QRectF opening(92.0, 17.0, 22.0, 8.0);
    p.setPen(QPen(QColor(24, 24, 28), 1.0));
    p.setBrush(QColor(44, 44, 50));
    p.drawRoundedRect(opening.adjusted(0.5, 0.5, -0.5, -0.5), 2.0, 2.0);
    // The contact tongue inside the socket.
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(19.0, 22.0, QColor(196, 196, 200), QColor(128, 128, 134)));
    p.drawRect(QRectF(96.0, 19.0, 14.0, 3.0));
    Label(p, QStringLiteral("PORT"), bezel.center().x(), kLabelInk);
}

void DrawSwitch(QPainter& p)
{
    constexpr qreal kCentreY = 21.5;
    const qreal detents[] = {159.0, 198.0, 236.0};
    const QRectF slot(146.0, kCentreY - 7.0, 103.0, 14.0);
    const QPointF knobCentre(detents[2], kCentreY);
    const QRectF knob(knobCentre.x() - 11.0, kCentreY - 10.0, 22.0, 20.0);

    // The glow that rings the knob in its D/L position: a soft halo on the panel, then,
    // over the slot, an even band following the knob's outline so the ring reads all the
    // way round.
    p.save();
    p.translate(knobCentre);
    p.scale(1.3, 1.0);
    QRadialGradient halo(QPointF(0.0, 0.0), 20.0);
    halo.setColorAt(0.0, QColor(255, 232, 110, 255));
    halo.setColorAt(0.55, QColor(255, 236, 130, 210));
    halo.setColorAt(0.8, QColor(255, 242, 165, 100));
    halo.setColorAt(1.0, QColor(255, 248, 200, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QPointF(0.0, 0.0), 20.0, 20.0);
    p.restore();

    p.setPen(QPen(QColor(96, 96, 100), 1.0));
    p.setBrush(Vertical(slot.top(), slot.bottom(), QColor(62, 62, 68), QColor(112, 112, 118)));
    p.drawRoundedRect(slot.adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);

    // A mark under each position, leading the eye to its label.
    p.setPen(QPen(QColor(150, 150, 154), 1.0));
    for (qreal x : detents) p.drawLine(QPointF(x, slot.bottom() + 5.0), QPointF(x, slot.bottom() + 8.0));

    p.setBrush(Qt::NoBrush);
    for (const auto& [width, alpha] : {std::pair{7.0, 90}, std::pair{4.0, 150}}) {
        p.setPen(QPen(QColor(255, 236, 130, alpha), width));
        p.drawRoundedRect(knob, 5.0, 5.0);
    }

    SoftShadow(p, knob, 4.5, 1.0);
    p.setPen(QPen(QColor(112, 112, 116), 1.0));
    p.setBrush(Vertical(knob.top(), knob.bottom(), QColor(253, 253, 253), QColor(198, 198, 202)));
    p.drawRoundedRect(knob.adjusted(0.5, 0.5, -0.5, -0.5), 4.0, 4.0);
    // Grip ridges.
    for (int i = -1; i <= 1; ++i) {
        const qreal x = knobCentre.x() + 4.0 * i;
        p.setPen(QPen(QColor(136, 136, 140), 1.0));
        p.drawLine(QPointF(x - 0.5, knob.top() + 5.0), QPointF(x - 0.5, knob.bottom() - 5.0));
        p.setPen(QPen(QColor(252, 252, 252), 1.0));
        p.drawLine(QPointF(x + 0.5, knob.top() + 5.0), QPointF(x + 0.5, knob.bottom() - 5.0));
    }

    Label(p, QStringLiteral("CAM"), detents[0], kLabelInk);
    Label(p, QStringLiteral("NORMAL"), detents[1], kLabelInk);
    Label(p, QStringLiteral("D/L"), detents[2], kActiveLabelInk);
}

QImage PanelCoverage(int scale)
{
    QImage coverage(kWidth * scale, kHeight * scale, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    QPainter p(&coverage);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.fillPath(PanelPath(), Qt::black);
    return coverage;
}

// Drawn through a scaled painter, so that a larger picture gets the same drawing with more
// detail (finer curves, edges and letters) rather than enlarged pixels.
QImage PanelContent(int scale)
{
    QImage content(kWidth * scale, kHeight * scale, QImage::Format_RGB32);
    content.fill(kPanelGrey);
    QPainter p(&content);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    p.setClipPath(PanelPath());
    DrawPanelBody(p);
    DrawEnterKey(p);
    DrawPort(p);
    DrawSwitch(p);
    return content;
}

int Mix(int over, int under, int alpha)
{
    return (over * alpha + under * (255 - alpha) + 127) / 255;
}

}  // namespace

Raster DrawDevicePicture(int scale)
{
    const QImage coverage = PanelCoverage(scale);
    const Raster content = quarn::picture::RasterFromImage(PanelContent(scale));

    Raster picture(content.width, content.height, quarn::picture::kWhite);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int alpha = qAlpha(coverage.pixel(x, y));
            if (alpha < kMinCoverage) continue;  // outside stays exactly white
            const Pixel c = content.At(x, y);
            Pixel out = quarn::picture::MakePixel(Mix(quarn::picture::RedOf(c), kEdge.red(), alpha),
                                                  Mix(quarn::picture::GreenOf(c), kEdge.green(), alpha),
                                                  Mix(quarn::picture::BlueOf(c), kEdge.blue(), alpha));
            // White on the panel would be a hole in it.
            if (quarn::picture::IsKeyColour(out)) out = quarn::picture::MakePixel(254, 254, 254);
            picture.Set(x, y, out);
        }
    }
    return picture;
}
