#include <QApplication>

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/texts.h"
#include "linux/locale_encoding_linux.h"
#include "linux/termination_signals_linux.h"
#include "linux/translation_qt.h"
#include "qt/first_paint_report_qt.h"
#include "qt/updater_app_qt.h"

namespace {

// The status of a window that could not be opened at all.
constexpr int kNoDisplayStatus = 1;

// What Qt says while it opens the display is held back: when no display can be opened,
// Qt's own lines (which tell a user to reinstall the program) and its abort (a core dump)
// give way to one line of ours and a failure status. When the display opens, what was
// held back is said after all.
class DisplayOpening {
public:
    DisplayOpening() { s_previous = qInstallMessageHandler(&DisplayOpening::Take); }
    ~DisplayOpening()
    {
        qInstallMessageHandler(s_previous);
        for (const HeldMessage& held : s_held) {
            const QMessageLogContext context(held.file, held.line, held.function, held.category);
            qt_message_output(held.type, context, held.text);
        }
        s_held.clear();
    }
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;

private:
    // A message's context is Qt's own texts, which outlive it.
    struct HeldMessage {
        QtMsgType type;
        const char* file;
        int line;
        const char* function;
        const char* category;
        QString text;
    };

    static void Take(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type != QtFatalMsg) {
            s_held.push_back({type, context.file, context.line, context.function, context.category, text});
            return;
        }
        const std::string line = "QuarnUpdater: " + quarn::translation::InLanguageUtf8(texts::kNoDisplay) + "\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        _exit(kNoDisplayStatus);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline std::vector<HeldMessage> s_held;
};

}  // namespace

int main(int argc, char* argv[])
{
    // What the window says on standard error is in the terminal's encoding.
    locale_encoding::WriteInLocaleEncoding(stderr);
    // Before any other thread starts: every thread must leave these signals to it.
    TerminationSignals termination;
    quarn::translation::Install();
    std::optional<DisplayOpening> opening(std::in_place);
    QApplication qt(argc, argv);
    opening.reset();
    const FirstPaintReport benchmarkOnly(qt);
    CQuarnUpdaterApp app(termination);
    app.InitInstance();
    return app.ExitStatus();
}
