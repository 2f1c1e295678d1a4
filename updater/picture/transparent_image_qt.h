#pragma once

#include <QImage>
#include <QLabel>

#include <functional>

class QPaintEvent;

// The picture control of the main window: shows its picture with every pure-white pixel
// left out, so the picture sits on whatever the window has painted beneath it. The
// picture is held by the label itself (as its pixmap) and read again on every paint;
// nothing else is kept but, when given, the same drawing at twice the size, which a screen
// with more than one pixel to a unit gets instead. Without a picture the control is an
// ordinary label.
class TransparentImageQt : public QLabel {
    Q_OBJECT

public:
    explicit TransparentImageQt(QWidget* parent = nullptr);
    ~TransparentImageQt() override;

    // Shows `picture` from the control's top-left corner, unscaled; a null image
    // removes the picture. Like a label's pixmap, it replaces any text.
    void setPicture(const QImage& picture);

    // The picture drawn at twice the size (its device pixel ratio is taken as 2 whatever
    // it says), painted in its place where the screen has more than one pixel to a unit.
    // Its white is left out by the same rule, pixel for pixel, and it is never smoothed:
    // every pixel painted is one of its own. A null image removes it.
    void setSharpPicture(const QImage& picture);
    QImage sharpPicture() const;

    // Where the double-size drawing comes from, read at the first paint that needs it: a
    // screen with one pixel to a unit never pays for reading and decoding it.
    void setSharpPictureSource(std::function<QImage()> source);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The double-size drawing, read from its source first where that is still to be done.
    const QImage& heldSharpPicture();

    QImage m_sharpPicture;
    std::function<QImage()> m_sharpPictureSource;
};
