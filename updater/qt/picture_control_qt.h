#pragma once

class QLabel;
class QWidget;

// The window's picture control with the device picture set.
QLabel* MakePictureControl(QWidget* parent);
