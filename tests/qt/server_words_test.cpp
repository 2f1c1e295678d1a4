// The window in German (ctest runs it with LANGUAGE=de) against the local update server:
// the program's own texts are German, the server's words and the network library's reasons
// stay exactly as they came, also where they read like a text the program has.
#include <QApplication>
#include <QTest>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/dialog.h"
#include "catalogue_source.h"
#include "core/texts.h"
#include "front_end_peers.h"
#include "linux/translation_qt.h"
#include "sim_process.h"
#include "update_server_process.h"
#include "window_driver.h"

class ServerWordsTest : public QObject {
    Q_OBJECT

private:
    TempDir m_dir;
    std::unique_ptr<UpdateServerProcess> m_server;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<WindowDriver> m_driver;
    std::map<QString, QString> m_german;  // the German catalogue as its translator wrote it

    QString german(texts::Text english) const
    {
        const auto found = m_german.find(Q(english));
        return found == m_german.end() ? QStringLiteral("(no translation)") : found->second;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(quarn::translation::Install(), QStringLiteral("de"));
        m_german = CatalogueTranslations(QStringLiteral("de"));
        QVERIFY(!m_german.empty());
        m_server = StartUpdateServer();
        m_sim = std::make_unique<SimProcess>(m_dir.path(), std::vector<std::string>{});
        QVERIFY(m_sim->ready());
        m_driver = std::make_unique<WindowDriver>(PeerSettings(m_server->server(), m_dir.path(), 2, 2));
        QVERIFY(m_driver->open());
    }

    void cleanupTestCase()
    {
        m_driver.reset();
        m_sim.reset();
        m_server.reset();
    }

    void failureIsShownWithTheServersWordsAsSent_data()
    {
        QTest::addColumn<QString>("scenario");  // what the test server answers
        QTest::addColumn<QString>("words");     // its X-Quarn-Error, or where it redirects
        QTest::addColumn<QString>("shown");     // the whole message box, or the start of it
        QTest::addColumn<QString>("kept");      // words of the server or the library that must be in it
        // An X-Quarn-Error that reads like the window's button and like its status text.
        QTest::newRow("X-Quarn-Error: Done!") << "error"
                                              << "Done!"
                                              << "Done!"
                                              << "Done!";
        QTest::newRow("X-Quarn-Error: HTTP Status Code 503") << "error"
                                                             << "HTTP Status Code 503"
                                                             << "HTTP Status Code 503"
                                                             << "HTTP Status Code 503";
        // The same words when the program says them are German.
        QTest::newRow("status 503") << "status-503" << QString()
                                    << german(texts::kHttpStatus).replace(QStringLiteral("%1"), QStringLiteral("503"))
                                    << "503";
        // A server's address inside the program's sentence.
        QTest::newRow("redirect to gopher://Done!")
            << "redirect-302"
            << "gopher://Done!"
            << german(texts::kRedirectNotHttp).replace(QStringLiteral("%1"), QStringLiteral("gopher://Done!"))
            << "gopher://Done!";
        // The network library's reason inside the program's sentence, in libcurl's English.
        const QString notHttp = german(texts::kNotHttp);
        QTest::newRow("not HTTP") << "not-http" << QString() << notHttp.left(notHttp.indexOf(QStringLiteral("%1")))
                                  << "HTTP/0.9";
    }

    void failureIsShownWithTheServersWordsAsSent()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, words);
        QFETCH(QString, shown);
        QFETCH(QString, kept);
        if (scenario.startsWith(QStringLiteral("redirect-")))
            m_server->setRedirect(scenario.toStdString(), words.toStdString());
        else
            m_server->setScenario(scenario.toStdString(), words.toStdString());
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->state(), DeviceReady, 3000);
        QCOMPARE(m_driver->text(Control::StatusText), german(texts::kDeviceReady));
        m_driver->pressButton();
        const std::optional<ShownMessage> box = m_driver->takeMessageBox(10000);
        QVERIFY2(box.has_value(), "no message box");
        if (QTest::currentDataTag() == QByteArrayLiteral("not HTTP")) {
            QVERIFY2(box->text.startsWith(shown), qPrintable(box->text));
        } else {
            QCOMPARE(box->text, shown);
        }
        QVERIFY2(box->text.contains(kept), qPrintable(box->text));
        // Back at the button, in German, with the server's words gone from the window.
        QTRY_VERIFY_WITH_TIMEOUT(!m_driver->workerRunning(), 3000);
        QCOMPARE(m_driver->state(), DeviceReady);
        QCOMPARE(m_driver->text(Control::StatusText), german(texts::kDeviceReady));
        QCOMPARE(m_driver->text(Control::UpdateButton), german(texts::kUpdateButton));
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ServerWordsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "server_words_test.moc"
