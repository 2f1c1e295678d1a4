#include "transparent_image_qt.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>

#include "picture/pixel_rule.h"
#include "picture/raster_qt.h"

CTransparentImage::CTransparentImage(QWidget* parent) : QLabel(parent) {
    // What shows through the picture's white is the parent's painting: the control must
    // never lay a background of its own under the picture.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_NoSystemBackground, true);
}

CTransparentImage::~CTransparentImage() = default;

void CTransparentImage::setPicture(const QImage& picture) {
    if (picture.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    // The pixmap is in the display's format, so white is judged as the screen would show it.
    setPixmap(QPixmap::fromImage(picture));
}

void CTransparentImage::paintEvent(QPaintEvent* event) {
    const QPixmap held = pixmap();
    if (held.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    const QRegion region = event->region().intersected(rect());
    const QRect bounds = region.boundingRect();
    if (bounds.isEmpty()) return;

    // One paint's working copy: opaque where the rule paints, fully transparent where the
    // screen is to stay as it is. It lives only for this paint.
    const quarn::picture::Raster picture = quarn::picture::RasterFromImage(held.toImage());
    QImage overlay(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < bounds.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(overlay.scanLine(y));
        for (int x = 0; x < bounds.width(); ++x) {
            const auto painted = quarn::picture::PaintedPixel(picture, bounds.x() + x, bounds.y() + y);
            line[x] = painted ? (0xFF000000u | *painted) : 0u;
        }
    }

    QPainter painter(this);
    painter.setClipRegion(region);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(bounds.topLeft(), overlay);
}
