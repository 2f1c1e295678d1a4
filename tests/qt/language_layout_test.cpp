// The window in the user's language: ctest runs this program once per language setting
// (LANGUAGE, LANG...) with QUARN_EXPECTED_LANGUAGE naming the catalogue that must be
// chosen. Every state of the window is laid out offscreen and each text must be the
// catalogue's translation, drawable with the installed fonts, and not clipped.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/dialog.h"
#include "catalogue_source.h"
#include "core/texts.h"
#include "linux/translation_qt.h"
#include "qt/dialog_qt.h"
#include "window_driver.h"

// The checks drive the real window through its state machine and compare what it shows with the
// catalogue read separately. ScriptedServices gives the answers the state machine asks for, and
// the tests call its event handlers themselves in place of timers and workers. initTestCase must
// come first: it installs the translation and fills the language and catalogue that expected()
// reads for the other tests. verifyShown then checks visibility, wording, glyphs and room for each
// listed control. The metatype declaration is what lets a texts::Message be a column in the data
// tables.
Q_DECLARE_METATYPE(texts::Message)

namespace {

// The window's services, scripted: where the Quarn is and whether the workers start is
// the test's choice, so that every state is reached in a known order.
class ScriptedServices : public UpdaterServices {
public:
    // Starts as false, so a window built on fresh services opens with the instruction. A change
    // here shows once the logic asks again, which the tests bring about with a poll or a completed
    // update.
    bool present = false;
    // Empty means that nothing stands in the way of the device; a test puts {} back to end the
    // problem.
    texts::Message accessProblem;
    bool downloadStarts = true;
    bool updateStarts = true;

    bool isDevicePresent() override { return present; }
    texts::Message deviceAccessProblem() override { return accessProblem; }
    // Only gives the scripted answer and runs nothing, so after a true the test itself must send
    // the begin, progress and complete events a worker would cause.
    bool startDownloadWorker() override { return downloadStarts; }
    bool startUpdateWorker() override { return updateStarts; }
};

// Why `widget` cannot show `text` whole, or an empty text when it can.
QString Clipping(QWidget* widget, const QString& text)
{
    const QFont font = widget->font();
    const QFontMetricsF metrics(font);
    // A button is measured by the text it holds, not by `text`, so the caller must pass the text
    // that is on it. Only the width is compared.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        // The style's own measure of the button its text needs.
        if (button->sizeHint().width() > button->width())
            return QStringLiteral("needs %1 px of %2").arg(button->sizeHint().width()).arg(button->width());
        return {};
    }
    auto* label = qobject_cast<QLabel*>(widget);
    // Any other kind of widget counts as showing its text whole.
    if (label == nullptr) return {};
    // contentsRect() already leaves out the frame, but the label's own margin has to come off each
    // side as well. A contents rectangle of 200 by 40 with a margin of 4 leaves 192 by 32 for the
    // text.
    const QRect room =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    // Laid out as the label lays out plain text: wrapped at word boundaries when it
    // wraps, so that a word wider than the label overflows it rather than breaking.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    qreal widest = 0;
    // Each line needs its width before the next is created, because the next one starts where the
    // text of this one ended. An invalid line means the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
        // The natural width is what the text really takes, so it can exceed the width given to the
        // line when a single word does not fit.
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // Text is measured in fractions of a pixel and the room in whole ones, hence the half pixel of
    // tolerance. In a room of 192, a width of 192.4 passes and 192.6 is reported.
    if (widest > room.width() + 0.5) return QStringLiteral("is %1 px wide in %2").arg(widest).arg(room.width());
    // The heights of all lines are added up: three lines of 17 make 51, which is too much for a
    // room of 40.
    if (height > room.height() + 0.5) return QStringLiteral("is %1 px high in %2").arg(height).arg(room.height());
    // And by the label's own measure, which is what its layout would ask for.
    if (label->wordWrap() && label->heightForWidth(label->width()) > label->height())
        return QStringLiteral("asks for %1 px of height in %2")
            .arg(label->heightForWidth(label->width()))
            .arg(label->height());
    return {};
}

// Characters that no installed font can draw come out as the empty glyph 0.
bool Drawable(const QString& text, const QFont& font)
{
    // No line width is set, since wrapping has no bearing on which glyphs are found. The lines
    // must still be created, because glyphRuns() has nothing to give before the text is laid out.
    // An empty text has no glyphs and counts as drawable.
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {}
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0) return false;
    return true;
}

// These names serve only to say in a failure message which control was wrong.
QString WidgetName(Control control)
{
    // Without a default case the compiler can warn when a new Control has no name here.
    switch (control) {
    case Control::StatusText: return QStringLiteral("status line");
    case Control::Picture: return QStringLiteral("picture");
    case Control::UpdateButton: return QStringLiteral("button");
    case Control::DownloadProgress: return QStringLiteral("download bar");
    case Control::UpdateProgress: return QStringLiteral("update bar");
    case Control::DownloadText: return QStringLiteral("download line");
    case Control::UpdateText: return QStringLiteral("update line");
    }
    return {};
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase before the
// rest. A slot ending in _data fills the table for the test of the same name, which then runs once
// per row.
class LanguageLayoutTest : public QObject {
    Q_OBJECT

private:
    // Empty when no catalogue was chosen; the program's own English is then expected.
    QString m_language;
    // English text to translation, filled once by initTestCase and left empty when m_language is
    // empty.
    std::map<QString, QString> m_catalogue;

    // What the user must read for an English text of the program.
    QString expected(std::string_view english) const
    {
        if (m_language.isEmpty()) return Q(english);
        const auto it = m_catalogue.find(Q(english));
        // A missing entry gives a text the window will not show, so the comparison fails. Falling
        // back to the English here would let an untranslated text pass.
        return it == m_catalogue.end() ? QStringLiteral("(no translation of \"%1\")").arg(Q(english)) : it->second;
    }

    // Every text line and the button: the translation of what the state machine set, whole.
    void verifyShown(QuarnUpdaterWindow& window, const std::map<Control, std::string_view>& english,
                     const QString& moment)
    {
        // A failed check returns from this function only: the remaining controls are skipped and
        // the test is marked as failed, but the caller goes on to its next step.
        for (const auto& [control, text] : english) {
            QWidget* widget = window.control(control);
            const QString where = moment + QStringLiteral(", ") + WidgetName(control);
            QVERIFY2(widget->isVisible(), qPrintable(where + QStringLiteral(" is hidden")));
            // The map may list only controls that are push buttons or labels, because the second
            // cast is used without a null check.
            const QString shown = qobject_cast<QPushButton*>(widget) != nullptr
                                      ? qobject_cast<QPushButton*>(widget)->text()
                                      : qobject_cast<QLabel*>(widget)->text();
            QVERIFY2(shown == expected(text),
                     qPrintable(where + QStringLiteral(": \"") + shown + QStringLiteral("\"")));
            QVERIFY2(Drawable(shown, widget->font()),
                     qPrintable(where + QStringLiteral(": no font draws \"") + shown + '"'));
            const QString clipping = Clipping(widget, shown);
            QVERIFY2(clipping.isEmpty(),
                     qPrintable(where + QStringLiteral(": \"") + shown + QStringLiteral("\" ") + clipping));
        }
    }

    void screenshot(QuarnUpdaterWindow& window, const QString& state)
    {
        // The name keeps the runs for different languages apart in one folder: state "finished"
        // gives window-en-finished.png without a catalogue and window-de-finished.png for a
        // language "de".
        const QString name = m_language.isEmpty() ? QStringLiteral("en") : m_language;
        QDir().mkpath(QStringLiteral(QUARN_SCREENSHOT_DIR));
        QVERIFY(window.grab().save(QStringLiteral(QUARN_SCREENSHOT_DIR "/window-%1-%2.png").arg(name, state)));
    }

private slots:
    void initTestCase()
    {
        // As the programs start: the catalogue of the user's languages, or none.
        m_language = quarn::translation::Install();
        // An unset variable reads as an empty text, so it stands for a run that expects English.
        // If this fails, Qt Test skips the remaining tests.
        QCOMPARE(m_language, qEnvironmentVariable("QUARN_EXPECTED_LANGUAGE"));
        if (!m_language.isEmpty()) {
            m_catalogue = CatalogueTranslations(m_language);
            QVERIFY(!m_catalogue.empty());
        }
    }

    // One window is taken through a whole run, so the order of the steps matters: each starts from
    // the state the last one left.
    void everyStateIsShownWholeInTheLanguage()
    {
        ScriptedServices services;
        QuarnUpdaterWindow window(services);
        window.show();
        // Sizes and visibility mean something only once the window is really up, so the checks
        // wait for that.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CQuarnUpdaterDlg& logic = window.logic();
        QCOMPARE(window.windowTitle(), expected(texts::kWindowTitle));

        verifyShown(window, {{Control::StatusText, texts::kAwaitingDevice}}, QStringLiteral("awaiting"));
        screenshot(window, QStringLiteral("awaiting-device"));

        services.accessProblem = texts::kNoAccessToDevice;
        // Sends the poll tick directly instead of waiting for the timer, so the new answer is
        // picked up at a known moment.
        logic.OnTimer(kPollTimerId);
        verifyShown(window, {{Control::StatusText, texts::kNoAccessToDevice}}, QStringLiteral("no access"));
        services.accessProblem = {};

        services.present = true;
        logic.OnTimer(kPollTimerId);
        verifyShown(window, {{Control::StatusText, texts::kDeviceReady}, {Control::UpdateButton, texts::kUpdateButton}},
                    QStringLiteral("ready"));
        screenshot(window, QStringLiteral("device-ready"));

        services.downloadStarts = false;
        logic.OnOK();
        verifyShown(window, {{Control::StatusText, texts::kDownloadNotStartable}}, QStringLiteral("no download"));
        services.downloadStarts = true;

        // The same click after a refused start must now lead on to the progress lines, so a
        // refusal may not leave the window stuck.
        logic.OnOK();
        verifyShown(
            window,
            {{Control::DownloadText, texts::kDownloadNotStarted}, {Control::UpdateText, texts::kUpdateNotStarted}},
            QStringLiteral("download not begun"));
        logic.OnDownloadBegin();
        logic.OnDownloadProgress(40);
        verifyShown(window,
                    {{Control::DownloadText, texts::kDownloading}, {Control::UpdateText, texts::kUpdateNotStarted}},
                    QStringLiteral("downloading"));
        screenshot(window, QStringLiteral("downloading"));

        // Must be set before the download completes, because completion is the moment at which the
        // logic asks for the update worker.
        services.updateStarts = false;
        logic.OnDownloadComplete(1);
        verifyShown(window, {{Control::StatusText, texts::kUpdateNotStartable}}, QStringLiteral("no update"));
        services.updateStarts = true;

        // The refused update ended that run, so the download is gone through again from the click.
        logic.OnOK();
        logic.OnDownloadBegin();
        logic.OnDownloadComplete(1);
        logic.OnUpdateBegin();
        logic.OnUpdateProgress(30);
        verifyShown(window,
                    {{Control::DownloadText, texts::kDownloadComplete}, {Control::UpdateText, texts::kUpdating}},
                    QStringLiteral("updating"));
        screenshot(window, QStringLiteral("updating"));

        // Closing is refused in a message box of its own size; its words still count.
        QVERIFY(!logic.OnCancel());
        // The box is looked for as soon as OnCancel has returned, so it must be a child of the
        // window and be opened without waiting for an answer; a blocking box would hold up the
        // test here.
        auto* notice = window.findChild<QMessageBox*>();
        QVERIFY(notice != nullptr);
        QCOMPARE(notice->text(), expected(texts::kCloseRefused));
        QCOMPARE(notice->button(QMessageBox::Ok)->text(), expected(texts::kOkButton));
        QVERIFY(Drawable(notice->text(), notice->font()));
        notice->close();

        // The notice takes the status line while the update line stays up, so both must fit at
        // once.
        logic.OnEndDeferred();
        verifyShown(window, {{Control::StatusText, texts::kEndDeferred}, {Control::UpdateText, texts::kUpdating}},
                    QStringLiteral("end deferred"));

        logic.OnUpdateComplete(static_cast<std::uint32_t>(UpdateResult::Success));
        verifyShown(window, {{Control::StatusText, texts::kFinished}, {Control::UpdateButton, texts::kDoneButton}},
                    QStringLiteral("finished"));
        screenshot(window, QStringLiteral("finished"));
    }

    void everyFailureIsShownWholeInTheLanguage_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("present");
        // This list is kept by hand: a new failure result is covered only once it is added here.
        // Success is left out because the walk through the states ends with it. Eight results with
        // two presences make sixteen rows.
        for (const UpdateResult result :
             {UpdateResult::PipeNotOpened, UpdateResult::WriteFailed, UpdateResult::ShortWrite,
              UpdateResult::UpdateTooShort, UpdateResult::DeviceGone, UpdateResult::AccessDenied,
              UpdateResult::AnotherUpdater, UpdateResult::StoppedAnswering}) {
            // Back at the button, or at the instruction when the Quarn has gone.
            for (const bool present : {true, false}) {
                const QByteArray name =
                    QByteArray::number(static_cast<int>(result)) + (present ? " at the button" : " waiting");
                QTest::newRow(name.constData()) << static_cast<int>(result) << present;
            }
        }
    }

    void everyFailureIsShownWholeInTheLanguage()
    {
        QFETCH(int, result);
        QFETCH(bool, present);
        ScriptedServices services;
        services.present = true;
        QuarnUpdaterWindow window(services);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CQuarnUpdaterDlg& logic = window.logic();
        logic.OnOK();
        logic.OnDownloadBegin();
        logic.OnDownloadComplete(1);
        logic.OnUpdateBegin();
        // Changed only now, since the device had to be there for the click; the logic meets the
        // new answer when it handles the result.
        services.present = present;
        const auto outcome = static_cast<UpdateResult>(result);
        logic.OnUpdateComplete(static_cast<std::uint32_t>(outcome));
        std::map<Control, std::string_view> shown{{Control::StatusText, texts::UpdateFailureText(outcome)}};
        if (present) shown[Control::UpdateButton] = texts::kUpdateButton;
        verifyShown(window, shown, QStringLiteral("failure %1").arg(result));
        // The file name does not carry the row, so only one row may save under it.
        if (outcome == UpdateResult::AnotherUpdater && present) screenshot(window, QStringLiteral("another-updater"));
    }

    // A wrong setting takes the status line in place of the instruction, with its name,
    // its value and what it must hold.
    void settingProblemsAreShownWholeInTheLanguage_data()
    {
        QTest::addColumn<texts::Message>("problem");
        QTest::addColumn<QString>("shown");
        const auto row = [this](const char* name, texts::Text pattern, std::vector<texts::Message> parts,
                                std::vector<QString> shownParts) {
            // Part i of the list replaces %i+1 in the translated pattern: for "seconds", %1
            // becomes QUARN_STALL_SECONDS, %2 becomes 1e9 and %3 the translated rule. The
            // replacements run one after another over the whole text, so a value used in these
            // rows must not itself contain a later marker such as %2.
            QString shown = expected(pattern);
            for (std::size_t i = 0; i < shownParts.size(); ++i)
                shown.replace(QStringLiteral("%") + QString::number(i + 1), shownParts[i]);
            QTest::newRow(name) << texts::Message(pattern, std::move(parts)) << shown;
        };
        // A part can be a pattern with a part of its own: the inner text must be translated and
        // filled before it stands in the outer one. Outside() marks words that are to be kept as
        // they are.
        const texts::Message seconds(texts::kMustBeSeconds, {texts::Message::Outside("3599")});
        const QString secondsShown = expected(texts::kMustBeSeconds).replace("%1", "3599");
        row("seconds", texts::kSettingWrong, {texts::Message::Outside("QUARN_STALL_SECONDS"), texts::Message::Outside("1e9"), seconds},
            {"QUARN_STALL_SECONDS", "1e9", secondsShown});
        row("server", texts::kSettingWrong, {texts::Message::Outside("QUARN_UPDATE_SERVER"), texts::Message::Outside("http://host/update"), texts::kMustBeServer},
            {"QUARN_UPDATE_SERVER", "http://host/update", expected(texts::kMustBeServer)});
        row("USB identifiers", texts::kSettingWrong, {texts::Message::Outside("QUARN_USB_IDS"), texts::Message::Outside("garbage"), texts::kMustBeUsbIds},
            {"QUARN_USB_IDS", "garbage", expected(texts::kMustBeUsbIds)});
        row("a list", texts::kSettingIsList, {texts::Message::Outside("UpdateServer"), texts::Message::Outside("a, b"), texts::kMustBeServer},
            {"UpdateServer", "a, b", expected(texts::kMustBeServer)});
        row("no such folder", texts::kSettingFolderMissing, {texts::Message::Outside("QUARN_SIM_DIR"), texts::Message::Outside("/home/user/sim"), texts::kMustBeFolder},
            {"QUARN_SIM_DIR", "/home/user/sim", expected(texts::kMustBeFolder)});
        row("not a folder", texts::kSettingNotFolder, {texts::Message::Outside("QUARN_SIM_DIR"), texts::Message::Outside("/home/user/sim"), texts::kMustBeFolder},
            {"QUARN_SIM_DIR", "/home/user/sim", expected(texts::kMustBeFolder)});
        // The reason comes from the system, not from the catalogue, so it is passed as outside
        // words and expected unchanged.
        row("unreadable folder", texts::kSettingFolderUnreadable,
            {texts::Message::Outside("QUARN_SIM_DIR"), texts::Message::Outside("/home/user/sim"), texts::Message::Outside("Permission denied"), texts::kMustBeFolder},
            {"QUARN_SIM_DIR", "/home/user/sim", "Permission denied", expected(texts::kMustBeFolder)});
    }

    void settingProblemsAreShownWholeInTheLanguage()
    {
        QFETCH(texts::Message, problem);
        QFETCH(QString, shown);
        ScriptedServices services;
        // Set before the window is built, because the text is checked without a poll in between.
        services.accessProblem = problem;
        QuarnUpdaterWindow window(services);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // verifyShown looks up a fixed text in the catalogue, and a filled pattern is no entry
        // there, so the same checks are made here against the row's finished text.
        auto* status = qobject_cast<QLabel*>(window.control(Control::StatusText));
        QCOMPARE(status->text(), shown);
        QVERIFY2(Drawable(shown, status->font()), qPrintable(shown));
        const QString clipping = Clipping(status, shown);
        QVERIFY2(clipping.isEmpty(), qPrintable(QStringLiteral("\"") + shown + QStringLiteral("\" ") + clipping));
        if (QByteArray(QTest::currentDataTag()) == "seconds") screenshot(window, QStringLiteral("setting-problem"));
    }

    // A text made from a pattern comes out as the translated pattern with the same parts;
    // words that are not the program's own (a server's) come out as they came in, also
    // where they read like a text of the program.
    void composedTextsKeepTheirParts_data()
    {
        QTest::addColumn<texts::Message>("message");
        QTest::addColumn<QString>("shown");
        const auto row = [](const char* name, const texts::Message& message, const QString& shown) {
            QTest::newRow(name) << message << shown;
        };
        row("one part", texts::Message(texts::kHttpStatus, {texts::Message::Outside("404")}), expected(texts::kHttpStatus).replace("%1", "404"));
        row("two parts", texts::Message(texts::kEndedEarly, {texts::Message::Outside("100"), texts::Message::Outside("2048")}),
            expected(texts::kEndedEarly).replace("%1", "100").replace("%2", "2048"));
        // Markers inside a part must survive. The single replace does not look again at what it
        // inserted, so "odd %1 %2 reply" is expected word for word.
        row("a part with a percent sign", texts::Message(texts::kNotHttp, {texts::Message::Outside("odd %1 %2 reply")}),
            expected(texts::kNotHttp).replace("%1", "odd %1 %2 reply"));
        row("a part that is a text of its own", texts::Message(texts::kNoDeviceFound, {texts::Message::Outside("5"), texts::kAwaitingDevice}),
            expected(texts::kNoDeviceFound).replace("%1", "5").replace("%2", expected(texts::kAwaitingDevice)));
        row("a server's own words", texts::Message::Outside("Maintenance until 14:00, try later."),
            QStringLiteral("Maintenance until 14:00, try later."));
        row("a server's words around a pattern", texts::Message::Outside("Proxy said: HTTP Status Code 404"),
            QStringLiteral("Proxy said: HTTP Status Code 404"));
        // What decides is where the words came from, not how they read: outside words equal to a
        // text of the program must not be translated.
        row("a server's words that read as the button", texts::Message::Outside("Done!"), QStringLiteral("Done!"));
        row("a server's words that read as a filled pattern", texts::Message::Outside("HTTP Status Code 503"),
            QStringLiteral("HTTP Status Code 503"));
        row("a server's words inside a pattern", texts::Message(texts::kNotHttp, {texts::Message::Outside("Done!")}),
            expected(texts::kNotHttp).replace("%1", "Done!"));
    }

    // Needs no window: the message is turned into text directly and compared with the row.
    void composedTextsKeepTheirParts()
    {
        QFETCH(texts::Message, message);
        QFETCH(QString, shown);
        QCOMPARE(quarn::translation::InLanguage(message), shown);
    }
};

int main(int argc, char* argv[])
{
    // Widgets and fonts need the application object, so it is made before the tests and outlives
    // them.
    QApplication app(argc, argv);
    LanguageLayoutTest test;
    // The result is the number of failed tests, so ctest sees zero only when all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "language_layout_test.moc"
