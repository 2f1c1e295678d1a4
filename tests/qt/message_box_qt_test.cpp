// The message box of the Linux window on the offscreen screen: a server's text of any
// length gives a box that lies on the screen with its OK button in reach, and a short text
// gives Qt's own box, pixel for pixel.
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "qt/message_box_qt.h"

namespace {

QString Lines(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i) text += QStringLiteral("Line %1 of the server's text\n").arg(i);
    return text;
}

QString Describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT

private:
    QWidget m_owner;  // the window the box belongs to, as the updater's window

    // The box of `text` as the updater shows it, open over the owner.
    static void Open(QMessageBox& box)
    {
        box.setTextFormat(Qt::PlainText);
        box.open();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
    }

private slots:
    void initTestCase()
    {
        m_owner.resize(400, 260);
        m_owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_owner));
    }

    void fitsTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scrolls");  // too large for Qt's box, so in a scrolling area
        QTest::addColumn<bool>("tall");     // taller than the screen: read by scrolling down

        QTest::newRow("short") << QStringLiteral("Maintenance until 6 pm") << false << false;
        QTest::newRow("a few lines") << Lines(8) << false << false;
        // Qt's box of it is as wide as the screen, frame not counted.
        QTest::newRow("2000 characters without a space") << QString(2000, QLatin1Char('x')) << true << false;
        QTest::newRow("20000 characters without a space") << QString(20000, QLatin1Char('x')) << true << true;
        QTest::newRow("20000 characters of words") << QStringLiteral("word ").repeated(4000) << true << true;
        QTest::newRow("2000 lines") << Lines(2000) << true << true;
    }

    void fitsTheScreen()
    {
        QFETCH(QString, text);
        QFETCH(bool, scrolls);
        QFETCH(bool, tall);

        ScreenFittingMessageBox box(QMessageBox::Warning, QStringLiteral("QuarnUpdater"), text, QMessageBox::Ok,
                                    &m_owner);
        Open(box);
        const QRect available = box.screen()->availableGeometry();
        QVERIFY2(available.contains(box.frameGeometry()),
                 qPrintable(Describe(box.frameGeometry()) + " outside " + Describe(available)));
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        QVERIFY(ok->isVisible());
        const QRect okOnScreen(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        QVERIFY2(box.geometry().contains(okOnScreen) && available.contains(okOnScreen),
                 qPrintable(Describe(okOnScreen) + " outside " + Describe(box.geometry())));
        QCOMPARE(box.text(), text);

        QDir().mkpath(QStringLiteral(QUARN_SCREENSHOT_DIR));
        QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        if (const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR"); !scale.isEmpty() && scale != u"1")
            name += QStringLiteral("-scale") + scale;
        QVERIFY(box.grab().save(QStringLiteral(QUARN_SCREENSHOT_DIR "/message-box-%1.png").arg(name)));
        QPlainTextEdit* area = box.scrollingText();
        if (scrolls) {
            QVERIFY(area != nullptr);
            QVERIFY(area->isVisible());
            QVERIFY(box.geometry().contains(QRect(area->mapToGlobal(QPoint(0, 0)), area->size())));
            // The whole text, to be read by scrolling down and to be copied; nothing cut off
            // at the side.
            QCOMPARE(area->toPlainText(), text);
            QVERIFY(area->isReadOnly());
            QVERIFY(area->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
            QVERIFY(area->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
            if (tall) QVERIFY(area->verticalScrollBar()->maximum() > 0);
            QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
            QVERIFY2(area->height() >= 5 * area->fontMetrics().lineSpacing(), "room for more than a line or two");
        } else {
            QVERIFY(area == nullptr);
            // Exactly the box Qt makes of the same text.
            QMessageBox plain(QMessageBox::Warning, QStringLiteral("QuarnUpdater"), text, QMessageBox::Ok, &m_owner);
            Open(plain);
            QCOMPARE(box.frameGeometry(), plain.frameGeometry());
            QCOMPARE(box.grab().toImage(), plain.grab().toImage());
            plain.accept();
        }

        // OK is the default: Enter closes the box with it.
        QTest::keyClick(&box, Qt::Key_Return);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.clickedButton(), ok);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_qt_test.moc"
