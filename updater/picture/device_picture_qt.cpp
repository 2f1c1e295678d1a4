#include "device_picture_qt.h"

#include "resources/resources_qt.h"

QImage LoadDevicePicture()
{
    quarn::resources::EnsureLoaded();
    return QImage(QString::fromLatin1(quarn::resources::kDevicePicturePath));
}

QImage LoadSharpDevicePicture()
{
    quarn::resources::EnsureLoaded();
    QImage picture(QString::fromLatin1(quarn::resources::kSharpDevicePicturePath));
    picture.setDevicePixelRatio(2.0);
    return picture;
}
