/*
 * Creates the picture label, loading the device picture at once but handing over the sharp
 * picture's loader uncalled.
 */
#include "qt/picture_control_qt.h"

#include "picture/device_picture_qt.h"
#include "picture/transparent_image_qt.h"

QLabel* MakePictureControl(QWidget* parent)
{
    auto* picture = new TransparentImageQt(parent);
    picture->setPicture(LoadDevicePicture());
    picture->setSharpPictureSource(LoadSharpDevicePicture);
    return picture;
}
