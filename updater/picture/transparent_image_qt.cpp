#include "transparent_image_qt.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>

#include "picture/pixel_rule.h"
#include "picture/raster_qt.h"

TransparentImageQt::TransparentImageQt(QWidget* parent) : QLabel(parent)
{
    // What shows through the picture's white is the parent's painting: the control must
    // never lay a background of its own under the picture.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_NoSystemBackground, true);
}

TransparentImageQt::~TransparentImageQt() = default;

void TransparentImageQt::setPicture(const QImage& picture)
{
    if (picture.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    // The pixmap is in the display's format, so white is judged as the screen would show it.
    setPixmap(QPixmap::fromImage(picture));
}

void TransparentImageQt::setSharpPicture(const QImage& picture)
{
    m_sharpPictureSource = nullptr;
    m_sharpPicture = picture;
    if (!m_sharpPicture.isNull()) m_sharpPicture.setDevicePixelRatio(2.0);
    update();
}

QImage TransparentImageQt::sharpPicture() const
{
    if (!m_sharpPictureSource) return m_sharpPicture;
    QImage picture = m_sharpPictureSource();
    if (!picture.isNull()) picture.setDevicePixelRatio(2.0);
    return picture;
}

void TransparentImageQt::setSharpPictureSource(std::function<QImage()> source)
{
    m_sharpPicture = QImage();
    m_sharpPictureSource = std::move(source);
    update();
}

const QImage& TransparentImageQt::heldSharpPicture()
{
    if (m_sharpPictureSource) {
        m_sharpPicture = sharpPicture();
        m_sharpPictureSource = nullptr;
    }
    return m_sharpPicture;
}

void TransparentImageQt::paintEvent(QPaintEvent* event)
{
    const QPixmap held = pixmap();
    if (held.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    const QRegion region = event->region().intersected(rect());
    const QRect bounds = region.boundingRect();
    if (bounds.isEmpty()) return;

    QPainter painter(this);
    // A screen with more than one pixel to a unit gets the double-size drawing, laid out in
    // its own pixels: the rule is applied to them, and the same area is covered. The ratio
    // is that of what is painted on (the window's backing store, or the image of a grab),
    // which only the engine knows: the painter reports the widget's.
    const QPaintDevice* target = painter.paintEngine()->paintDevice();
    const bool sharp = target->devicePixelRatioF() > 1.0 && !heldSharpPicture().isNull();
    const int scale = sharp ? 2 : 1;
    const QRect area(bounds.topLeft() * scale, bounds.size() * scale);

    // One paint's working copy: opaque where the rule paints, fully transparent where the
    // screen is to stay as it is. It lives only for this paint.
    const quarn::picture::Raster picture = quarn::picture::RasterFromImage(sharp ? m_sharpPicture : held.toImage());
    QImage overlay(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < area.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(overlay.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            const auto painted = quarn::picture::PaintedPixel(picture, area.x() + x, area.y() + y);
            line[x] = painted ? (0xFF000000u | *painted) : 0u;
        }
    }
    overlay.setDevicePixelRatio(scale);

    painter.setClipRegion(region);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Where the screen's pixels are not the overlay's (a ratio of 1.5, say), each screen
    // pixel takes the nearest overlay pixel whole: smoothing would mix the picture's edge
    // with the transparent white around it.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(bounds.topLeft(), overlay);
}
