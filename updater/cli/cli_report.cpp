#include "cli_report.h"

#include "qt/translation_qt.h"
#include "terminal_text.h"

CliReport::CliReport(bool json, std::FILE* out, bool interactive) : out_(out)
{
    state_ = [] { return std::string_view("starting"); };
    if (json) {
        json_ = std::make_unique<JsonControls>(out, [this] { return state_(); });
    } else {
        terminal_ = std::make_unique<TerminalControls>(out, interactive);
    }
}

DialogControls& CliReport::controls()
{
    if (json_) return *json_;
    return *terminal_;
}

void CliReport::setStateName(JsonControls::StateName state) { state_ = std::move(state); }

void CliReport::message(std::string_view text)
{
    // Failure texts carry the server's words (X-Quarn-Error, header values) and the
    // settings' values: never raw to the terminal.
    std::fprintf(stderr, "quarn-update: %s\n", TerminalSafe(quarn::translation::TranslatedUtf8(text)).c_str());
    if (json_) json_->message(text);
}

int CliReport::finish(std::string_view result, std::string_view text, int exitStatus)
{
    if (!text.empty()) {
        std::FILE* to = exitStatus == 0 ? out_ : stderr;
        if (exitStatus != 0 || !json_)
            std::fprintf(to, "%s%s\n", exitStatus == 0 ? "" : "quarn-update: ",
                         TerminalSafe(quarn::translation::TranslatedUtf8(text)).c_str());
    }
    if (json_) json_->outcome(result, text, exitStatus);
    return exitStatus;
}
