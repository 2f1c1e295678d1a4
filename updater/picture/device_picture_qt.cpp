#include "device_picture_qt.h"

#include <QImageReader>

#include "resources/resources_qt.h"

namespace {

// Read as the format it is: left to guess, the reader first asks every image plugin
// installed whether it knows the file, which loads each one (and the libraries they use)
// into a window that is still to appear.
QImage ReadBmp(const char* path)
{
    quarn::resources::EnsureLoaded();
    QImageReader reader(QString::fromLatin1(path), "bmp");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

}  // namespace

QImage LoadDevicePicture()
{
    return ReadBmp(quarn::resources::kDevicePicturePath);
}

QImage LoadSharpDevicePicture()
{
    QImage picture = ReadBmp(quarn::resources::kSharpDevicePicturePath);
    picture.setDevicePixelRatio(2.0);
    return picture;
}
