#include <algorithm>

#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QtTest>

#include "picture/device_picture_qt.h"
#include "picture/transparent_image_qt.h"
#include "resources/resources_qt.h"

namespace {

const QColor kMagenta(255, 0, 255);
const QColor kCyan(0, 255, 255);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kPanelGrey = qRgb(247, 247, 247);

// What the rule puts at (x, y) of the control over `under`: the picture where it reaches
// and is not white, `under` everywhere else.
QRgb Expected(const QImage& picture, int x, int y, QRgb under)
{
    if (!picture.rect().contains(x, y)) return under;
    const QRgb p = picture.pixel(x, y) | 0xFF000000u;
    return p == kWhite ? under : p;
}

QString Colour(QRgb c)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// Compares `image` (the control's area) with the rule; within `region` only, when given,
// and untouched `under` outside it. Stops at the first difference with its position.
void CompareWithRule(const QImage& image, const QImage& picture, QRgb under, const QRegion& region = QRegion())
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool painted = region.isEmpty() || region.contains(QPoint(x, y));
            const QRgb expected = painted ? Expected(picture, x, y, under) : under;
            const QRgb got = image.pixel(x, y) | 0xFF000000u;
            if (got != expected) {
                QFAIL(qPrintable(
                    QStringLiteral("at %1,%2: got %3, expected %4").arg(x).arg(y).arg(Colour(got), Colour(expected))));
            }
        }
    }
}

int CountOtherThan(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) | 0xFF000000u) != colour;
    return count;
}

// Paints `widget` alone over a plain colour, through `region` (everything when empty).
QImage RenderOver(QWidget& widget, const QColor& under, const QRegion& region = QRegion())
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(under);
    widget.render(&image, QPoint(), region, QWidget::RenderFlags());
    return image;
}

}  // namespace

class TransparentImageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_picture = LoadDevicePicture().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!m_picture.isNull(), "the device picture is missing from the built-in resources");
        QCOMPARE(m_picture.size(), QSize(268, 62));
    }

    void windowShowsThroughTheWhiteOfTheRealPicture()
    {
        QWidget window;
        window.resize(320, 110);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, kMagenta);
        window.setPalette(palette);
        window.setAutoFillBackground(true);

        auto* control = new TransparentImageQt(&window);
        control->setPicture(m_picture);
        // Wider and taller than the picture: the strip beyond it must be transparent too.
        control->setGeometry(12, 14, 290, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QImage grabbed = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        grabbed.save(QStringLiteral(QUARN_ARTIFACT_DIR "/transparent_image.png"));

        const QImage area = grabbed.copy(control->geometry());
        QCOMPARE(area.pixel(0, 0), kMagenta.rgb());
        QCOMPARE(area.pixel(267, 61), kMagenta.rgb());
        QCOMPARE(area.pixel(280, 70), kMagenta.rgb());
        const QPoint panel(134, 50);
        QCOMPARE(m_picture.pixel(panel) | 0xFF000000u, kPanelGrey);
        QCOMPARE(area.pixel(panel), kPanelGrey);
        CompareWithRule(area, m_picture, kMagenta.rgb());
    }

    void partialPaintChangesOnlyItsRegion()
    {
        TransparentImageQt control;
        control.setPicture(m_picture);
        control.resize(m_picture.size());
        // Two separate pieces, one across the panel's left edge and one over the switch.
        const QRegion region = QRegion(0, 0, 40, 30) + QRegion(200, 20, 50, 25);
        const QImage image = RenderOver(control, kCyan, region);
        CompareWithRule(image, m_picture, kCyan.rgb(), region);
    }

    void repeatedPaintsAreIdenticalAndFollowANewPicture()
    {
        TransparentImageQt control;
        control.setPicture(m_picture);
        control.resize(m_picture.size());
        const QImage first = RenderOver(control, kMagenta);
        for (int i = 0; i < 5; ++i) QCOMPARE(RenderOver(control, kMagenta), first);

        // Nothing from earlier paints may linger: a new picture shows at once.
        QImage other(40, 20, QImage::Format_RGB32);
        other.fill(kWhite);
        for (int x = 0; x < 40; x += 2) other.setPixel(x, 5, qRgb(254, 255, 255));
        control.setPicture(other);
        CompareWithRule(RenderOver(control, kMagenta), other, kMagenta.rgb());
    }

    void withoutAPicturePaintsAsALabel()
    {
        const QString text = QStringLiteral("No picture here");
        QLabel label(text);
        TransparentImageQt control;
        control.setText(text);
        for (QLabel* l : {static_cast<QLabel*>(&label), static_cast<QLabel*>(&control)}) l->resize(160, 30);

        const QImage expected = RenderOver(label, kCyan);
        QVERIFY2(CountOtherThan(expected, kCyan.rgb()) > 20,
                 "the label drew no text; the comparison would prove nothing");
        QCOMPARE(RenderOver(control, kCyan), expected);

        // Removing a picture returns the control to label painting.
        control.setPicture(m_picture);
        control.setPicture(QImage());
        control.setText(text);
        QCOMPARE(RenderOver(control, kCyan), expected);
    }

    // Rendered for two pixels to a unit (a grab on such a screen), the control paints the
    // double-size drawing pixel for pixel, its white left out; for one pixel to a unit,
    // bitmap 129, whatever double-size drawing it holds.
    void paintsTheDrawingMadeForTheDensity_data()
    {
        QTest::addColumn<int>("ratio");
        QTest::newRow("1x") << 1;
        QTest::newRow("2x") << 2;
    }
    void paintsTheDrawingMadeForTheDensity()
    {
        QFETCH(int, ratio);
        const QImage sharp = LoadSharpDevicePicture().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(sharp.size(), m_picture.size() * 2);
        TransparentImageQt control;
        control.setPicture(m_picture);
        control.setSharpPicture(sharp);
        control.resize(m_picture.size() + QSize(6, 4));

        QImage image(control.size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(kMagenta);
        control.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        image.setDevicePixelRatio(1);
        CompareWithRule(image, ratio == 2 ? sharp : m_picture, kMagenta.rgb());
    }

    void iconsReadBackAtEverySize()
    {
        quarn::resources::EnsureLoaded();
        QImageReader reader(QString::fromLatin1(quarn::resources::kIconPath));
        QList<int> sides;
        for (int i = 0; i < reader.imageCount(); ++i) {
            QVERIFY(reader.jumpToImage(i));
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(image.width(), image.height());
            // Transparent round the tile, opaque in its middle.
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
            sides << image.width();
        }
        std::sort(sides.begin(), sides.end());
        QCOMPARE(sides, (QList<int>{16, 32, 48, 64, 128, 256}));

        const QImage desktop(QString::fromLatin1(quarn::resources::kDesktopIconPath));
        QCOMPARE(desktop.size(), QSize(256, 256));
    }

private:
    QImage m_picture;
};

QTEST_MAIN(TransparentImageTest)
#include "transparent_image_qt_test.moc"
