#include "signal_outcome.h"

#include <string.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/texts.h"
#include "json_controls.h"

void PrintOutcomeBeforeSignal(std::FILE* out, int signal)
{
    // Another thread may be in the middle of a line: it is let finish it. One that stays
    // in the stream (a reader that stopped reading) does not keep the program from ending
    // as the signal asks: after a moment the outcome is left out.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (ftrylockfile(out) != 0) {
        if (std::chrono::steady_clock::now() >= until) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const char* abbreviation = sigabbrev_np(signal);
    const std::string name = abbreviation != nullptr ? std::string("SIG") + abbreviation : std::to_string(signal);
    JsonControls(out, [] {
        return std::string_view("ended");
    }).outcome("ended", texts::Message(texts::kEndedBeforeWrite, {name}), 128 + signal);
    std::fflush(out);
}
