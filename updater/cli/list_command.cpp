#include "list_command.h"

#include <string>
#include <vector>

#include "core/texts.h"
#include "json_line.h"
#include "linux/translation_qt.h"
#include "terminal_text.h"

int ListQuarns(DeviceBus& bus, CliReport& report, bool json, std::FILE* out)
{
    const std::vector<PresentQuarn> quarns = bus.presentQuarns();
    for (const PresentQuarn& quarn : quarns) {
        if (json) {
            PrintJsonLine(out, {{"event", "quarn"},
                                {"device", JsonText(quarn.id.text())},
                                {"where", JsonText(quarn.where)},
                                {"serial", JsonText(quarn.serial)}});
            continue;
        }
        // The ids, places and serials are the devices' own words: shown safe, never translated.
        std::string line = TerminalSafe(quarn.id.text()) + "  " + TerminalSafe(quarn.where);
        if (!quarn.serial.empty())
            line += "  " + quarn::translation::InLanguageUtf8(
                               texts::Message(texts::kListedSerial, {TerminalSafe(quarn.serial)}));
        std::fprintf(out, "%s\n", line.c_str());
    }
    std::fflush(out);
    if (quarns.empty()) {
        // Why none can be seen, where that is something the user can fix.
        const texts::Message problem = bus.accessProblem();
        report.message(problem.empty() ? texts::Message(texts::kNoQuarnAttached) : problem);
    }
    return report.finish("list", {}, 0);
}
