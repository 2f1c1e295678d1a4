#include <QImage>
#include <QPalette>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

#include "app/dialog.h"
#include "front_end_peers.h"
#include "picture/device_picture_qt.h"
#include "qt/dialog_qt.h"
#include "sim_process.h"
#include "window_driver.h"

namespace {

// The screen's pixels to a unit, as the test case runs the program (QT_SCALE_FACTOR).
double ScreenScale()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 1.0;
}

// How a grab of the window shows the picture control: each screen pixel, where its
// centre lies in the control, and what the window shows there.
struct ControlOnScreen {
    QImage screen;   // the window's screen pixels
    double ratio;    // screen pixels to a unit
    QRectF control;  // the control, in units of the window
};

// The picture pixel under the centre of screen pixel (x, y), for a picture of `scale`
// pixels to a unit laid at the control's top-left.
QPoint PicturePixel(const ControlOnScreen& grab, int x, int y, int scale)
{
    const double u = ((x + 0.5) / grab.ratio - grab.control.x()) * scale;
    const double v = ((y + 0.5) / grab.ratio - grab.control.y()) * scale;
    return QPoint(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
}

bool IsWhite(QRgb c)
{
    return (c & 0x00FFFFFFu) == 0x00FFFFFFu;
}

// Checks every screen pixel of the control against `picture` (of `scale` pixels to a
// unit): where the picture is white, or beyond it, the window's `under` colour shows;
// elsewhere exactly one of the picture's own colours. `slack` picture pixels either way
// allow for where a screen pixel falls when the scales do not divide (0 demands the very
// pixel). Returns how many screen pixels break the rule; `first` tells of the first.
int RuleBreaks(const ControlOnScreen& grab, const QImage& picture, int scale, int slack, QRgb under, QString* first)
{
    auto colourAt = [&](QPoint p) {
        return picture.rect().contains(p) ? picture.pixel(p) | 0xFF000000u : 0xFFFFFFFFu;  // white beyond it
    };
    int breaks = 0;
    for (int y = 0; y < grab.screen.height(); ++y) {
        for (int x = 0; x < grab.screen.width(); ++x) {
            if (!grab.control.contains(QPointF((x + 0.5) / grab.ratio, (y + 0.5) / grab.ratio))) continue;
            const QRgb shown = grab.screen.pixel(x, y) | 0xFF000000u;
            const QPoint at = PicturePixel(grab, x, y, scale);
            bool allowed = false;
            for (int dy = -slack; dy <= slack && !allowed; ++dy) {
                for (int dx = -slack; dx <= slack && !allowed; ++dx) {
                    const QRgb c = colourAt(at + QPoint(dx, dy));
                    allowed = IsWhite(c) ? shown == under : shown == c;
                }
            }
            if (!allowed && breaks++ == 0 && first != nullptr) {
                *first = QStringLiteral("screen pixel %1,%2 (picture pixel %3,%4) shows #%5; the picture has #%6")
                             .arg(x)
                             .arg(y)
                             .arg(at.x())
                             .arg(at.y())
                             .arg(shown & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                             .arg(colourAt(at) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
            }
        }
    }
    return breaks;
}

// What a control would show that paints `picture` (of `scale` pixels to a unit) with the
// rule, each screen pixel taking the picture pixel under its centre: the window's grab
// with the control's area painted so.
ControlOnScreen PaintedWith(const ControlOnScreen& grab, const QImage& picture, int scale, QRgb under)
{
    ControlOnScreen painted = grab;
    for (int y = 0; y < painted.screen.height(); ++y) {
        for (int x = 0; x < painted.screen.width(); ++x) {
            if (!grab.control.contains(QPointF((x + 0.5) / grab.ratio, (y + 0.5) / grab.ratio))) continue;
            const QPoint at = PicturePixel(grab, x, y, scale);
            const QRgb c = picture.rect().contains(at) ? picture.pixel(at) | 0xFF000000u : 0xFFFFFFFFu;
            painted.screen.setPixel(x, y, IsWhite(c) ? under : c);
        }
    }
    return painted;
}

}  // namespace

// The window on a screen of the scale the test case sets: the device picture is drawn
// from the picture made for that density, sharp and with its white left out.
class ScreenScaleTest : public QObject {
    Q_OBJECT

private:
    TempDir m_simDir;
    std::unique_ptr<WindowDriver> m_driver;

    QString scaleName() const { return QString::number(ScreenScale()).replace(QLatin1Char('.'), QLatin1Char('_')); }

    void openWindow()
    {
        m_driver =
            std::make_unique<WindowDriver>(PeerSettings("127.0.0.1:9", m_simDir.path()));  // nothing listens there
        QVERIFY(m_driver->open());
    }

private slots:
    void initTestCase()
    {
        openWindow();
        // The case must really run at its scale, or every check below would be of 1x.
        QCOMPARE(m_driver->window().devicePixelRatioF(), ScreenScale());
        m_driver.reset();
    }

    void cleanup() { m_driver.reset(); }

    void pictureIsSharpWithItsWhiteLeftOut()
    {
        openWindow();
        QuarnUpdaterWindow& window = m_driver->window();
        QCOMPARE(m_driver->state(), AwaitingDevice);  // the state that shows the picture
        QVERIFY(m_driver->screenshot(QStringLiteral("awaiting-device-scale") + scaleName()));

        const QImage standard = LoadDevicePicture().convertToFormat(QImage::Format_RGB32);
        const QImage sharp = LoadSharpDevicePicture().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(sharp.size(), standard.size() * 2);
        const bool dense = ScreenScale() > 1.0;
        const QImage& expected = dense ? sharp : standard;
        const QImage& other = dense ? standard : sharp;
        const int expectedScale = dense ? 2 : 1;
        const int otherScale = dense ? 1 : 2;

        const QPixmap grabbed = window.grab();
        ControlOnScreen grab{grabbed.toImage().convertToFormat(QImage::Format_RGB32), grabbed.devicePixelRatio(),
                             QRectF(window.control(Control::Picture)->geometry())};
        QCOMPARE(grab.ratio, ScreenScale());
        const QRgb under = window.palette().color(QPalette::Window).rgb();
        QVERIFY2(!IsWhite(under), "a white window would hide a fault of the rule");

        // Where the screen's pixels match the picture's, pixel for pixel; else within one.
        const bool whole = std::floor(grab.ratio) == grab.ratio && expectedScale == grab.ratio;
        const int slack = whole || grab.ratio == 1.0 ? 0 : 1;
        QString why;
        const int breaks = RuleBreaks(grab, expected, expectedScale, slack, under, &why);
        QVERIFY2(breaks == 0, qPrintable(QString::number(breaks) + " screen pixels break the rule; " + why));

        // The check tells the pictures apart: the other one, painted by the same rule and
        // scaled to this screen without smoothing, fails it at many pixels (at 1.5 and 2,
        // a picture scaled up from 1x: blocky, its edges not those of the sharp drawing).
        const int otherBreaks =
            RuleBreaks(PaintedWith(grab, other, otherScale, under), expected, expectedScale, slack, under, nullptr);
        QVERIFY2(otherBreaks > 500, qPrintable(QString::number(otherBreaks) + " breaks with the other picture"));
    }
};

QTEST_MAIN(ScreenScaleTest)
#include "screen_scale_test.moc"
