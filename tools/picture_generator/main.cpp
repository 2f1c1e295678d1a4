// Draws the updater's pictures into a folder, normally updater/resources:
//   bitmap129.bmp      the device picture (bitmap resource 129)
//   bitmap129@2x.bmp   the same picture drawn at twice the size, for high-density screens
//   icon128.ico        the program icon (icon resource 128), 16 to 256 pixels
//   quarn-updater.png  the desktop icon, 256 x 256

#include <cstdio>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include "bmp_file.h"
#include "ico_file.h"
#include "icon_drawing.h"
#include "label_font.h"
#include "panel_drawing.h"

namespace {

std::vector<std::uint8_t> PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::uint32_t> ArgbPixels(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(argb.width()) * static_cast<std::size_t>(argb.height()));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        pixels.insert(pixels.end(), line, line + argb.width());
    }
    return pixels;
}

bool Write(const QDir& folder, const QString& name, const std::vector<std::uint8_t>& bytes)
{
    QFile file(folder.filePath(name));
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
                        static_cast<qint64>(bytes.size()) &&
                    file.flush();
    if (!ok) std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
    return ok;
}

std::vector<std::uint8_t> IconFile()
{
    std::vector<IconImage> images;
    // Classic DIB images up to 48 pixels for older readers; PNG above, as is usual.
    for (int size : {16, 32, 48}) images.push_back({size, IconDib(size, ArgbPixels(DrawAppIcon(size)))});
    for (int size : {64, 128, 256}) images.push_back({size, PngBytes(DrawAppIcon(size))});
    return EncodeIco(images);
}

}  // namespace

int main(int argc, char** argv)
{
    // Drawing needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists()) {
        std::fprintf(stderr, "no such folder: %s\n", argv[1]);
        return 1;
    }
    QString error;
    if (!LoadLabelFont(QStringLiteral(QUARN_PICTURE_FONT), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    const bool ok =
        Write(folder, QStringLiteral("bitmap129.bmp"), quarn::picture::EncodeBmp24(DrawDevicePicture(1))) &&
        Write(folder, QStringLiteral("bitmap129@2x.bmp"), quarn::picture::EncodeBmp24(DrawDevicePicture(2))) &&
        Write(folder, QStringLiteral("icon128.ico"), IconFile()) &&
        Write(folder, QStringLiteral("quarn-updater.png"), PngBytes(DrawAppIcon(256)));
    return ok ? 0 : 1;
}
