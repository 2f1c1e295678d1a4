#pragma once

#include <QImage>
#include <QLabel>

class QPaintEvent;

// The picture control of the main window: shows its picture with every pure-white pixel
// left out, so the picture sits on whatever the window has painted beneath it. The
// picture is held by the label itself (as its pixmap) and read again on every paint;
// nothing else is kept. Without a picture the control is an ordinary label.
class CTransparentImage : public QLabel {
    Q_OBJECT

public:
    explicit CTransparentImage(QWidget* parent = nullptr);
    ~CTransparentImage() override;

    // Shows `picture` from the control's top-left corner, unscaled; a null image
    // removes the picture. Like a label's pixmap, it replaces any text.
    void setPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
};
