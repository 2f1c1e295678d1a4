#include "history_command.h"

#include <string>

#include "app/history_writes.h"
#include "core/texts.h"
#include "history_json.h"
#include "json_line.h"
#include "linux/translation_qt.h"
#include "linux/update_history_linux.h"
#include "terminal_text.h"

namespace {

std::string PersonLine(const HistoryEntry& entry)
{
    const texts::Text from = entry.source == "file" ? texts::kHistoryFromFile : texts::kHistoryFromServer;
    // The Quarn as --list names it: its id, and its serial where it has one.
    std::string quarnNamed = entry.quarn;
    if (!entry.serial.empty())
        quarnNamed += ", " + quarn::translation::InLanguageUtf8(texts::Message(texts::kListedSerial, {entry.serial}));
    // The paths and the server setting are the user's own words, never translated; the
    // catalogue texts around them are, and so is the window's text for the write, which
    // the history keeps in English.
    std::string line = quarn::translation::InLanguageUtf8(texts::Message(
        texts::kHistoryEntry, {entry.time, texts::UpdateOutcomeText(entry.text), quarnNamed, std::to_string(entry.size),
                               entry.sha256, texts::Message(from, {entry.from})}));
    if (!entry.frontEndPresent) line += "  " + quarn::translation::InLanguageUtf8(texts::kHistoryFinishedAlone);
    if (entry.signature == kHistorySignatureChecked)
        line += "  " + quarn::translation::InLanguageUtf8(texts::kHistorySignatureChecked);
    return TerminalSafe(line);
}

}  // namespace

int PrintUpdateHistory(CliReport& report, bool json, std::FILE* out)
{
    HistoryProblem problem;
    const std::vector<std::string> lines = ReadUpdateHistory(problem);
    if (!problem.path.empty())
        return report.finish("failed", texts::Message(texts::kHistoryUnreadable, {problem.path, problem.reason}), 1);

    const std::string path = UpdateHistoryPath();
    // Every damaged line is named and left out; the good ones around it, and a whole record
    // glued to the end of a damaged one, are shown.
    const HistoryWrites read = ReadHistoryWrites(lines);
    for (const std::size_t number : read.damagedLines)
        report.message(texts::Message(texts::kHistoryLineUnreadable, {std::to_string(number), path}));
    for (const HistoryWrite& write : read.writes) {
        if (json)
            PrintJsonLine(out, HistoryJson(write.entry, write.finished));
        else
            std::fprintf(out, "%s\n", PersonLine(write.entry).c_str());
    }
    std::fflush(out);
    if (lines.empty()) report.message(texts::Message(texts::kHistoryEmpty, {path}));
    return report.finish("history", {}, 0);
}
