#include "sim_options.h"

#include <unistd.h>

#include <charconv>

#include "device/device_bus_sim.h"

namespace {

bool ParseCount(const std::string& text, std::uint32_t& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

}  // namespace

std::string SimUsage()
{
    return "Usage: quarn-sim [OPTION]...\n"
           "Makes one simulated Quarn in download mode present until SIGINT or SIGTERM.\n"
           "Prints \"present <interface path>\" once it can be found.\n"
           "\n"
           "  --dir DIR            folder where the Quarn appears (default " +
           DefaultSimDir() +
           ")\n"
           "  --id ID              the interface is DIR/quarn-ID (default: the process id)\n"
           "  --record FILE        append a line per write taken: its length, a space and\n"
           "                       the lowercase hex SHA-256 of the bytes taken (a write\n"
           "                       that takes nothing adds none)\n"
           "  --fail-first N       refuse the first N attempts of each write\n"
           "  --fail-always        refuse every write\n"
           "  --short-count N      take each write but its last N bytes, and answer that\n"
           "                       count (0 when the write is N bytes or shorter)\n"
           "  --short-every K      with --short-count: only every K-th write received\n"
           "                       (writes K, 2K, ...) is taken short (K >= 1)\n"
           "  --refuse-interface   the interface does not open\n"
           "  --refuse-pipe        the pipe PIPE00 does not open\n"
           "  --vanish-after N     disappear, closing everything, once N writes are taken\n"
           "                       (N >= 1)\n"
           "  --stall              open the pipe but never answer a write\n"
           "  --busy-ms N          hold off the first write N ms before answering it, as a\n"
           "                       device busy erasing its flash (N >= 1); interface opens\n"
           "                       are still answered meanwhile\n"
           "  --busy-every K       with --busy-ms: hold off every K-th write (writes K, 2K,\n"
           "                       ...) instead of the first one only (K >= 1)\n"
           "  --write-delay-us N   answer each taken write N microseconds late (a slow\n"
           "                       flash: a long write that a test can catch midway)\n"
           "  --help               show this text\n"
           "\n"
           "One connection at a time has the pipe open: while one has, a second open of\n"
           "PIPE00 is refused as held by another program.\n";
}

std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error)
{
    SimOptions options;
    options.dir = DefaultSimDir();
    options.id = std::to_string(getpid());

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        const auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = option + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        const auto count = [&](std::uint32_t& target, std::uint32_t minimum) {
            const std::string* text = value();
            if (text == nullptr) return false;
            if (!ParseCount(*text, target) || target < minimum) {
                error =
                    option + " takes a whole number of at least " + std::to_string(minimum) + ", not \"" + *text + "\"";
                return false;
            }
            return true;
        };

        if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--dir" || option == "--id" || option == "--record") {
            const std::string* text = value();
            if (text == nullptr) return std::nullopt;
            if (text->empty()) {
                error = option + " needs a non-empty value";
                return std::nullopt;
            }
            (option == "--dir" ? options.dir : option == "--id" ? options.id : options.recordFile) = *text;
        } else if (option == "--fail-first") {
            if (!count(options.failFirst, 0)) return std::nullopt;
        } else if (option == "--short-count") {
            if (!count(options.shortCount, 1)) return std::nullopt;
        } else if (option == "--short-every") {
            if (!count(options.shortEvery, 1)) return std::nullopt;
        } else if (option == "--vanish-after") {
            if (!count(options.vanishAfter, 1)) return std::nullopt;
        } else if (option == "--busy-ms") {
            if (!count(options.busyMs, 1)) return std::nullopt;
        } else if (option == "--busy-every") {
            if (!count(options.busyEvery, 1)) return std::nullopt;
        } else if (option == "--write-delay-us") {
            if (!count(options.writeDelayUs, 1)) return std::nullopt;
        } else if (option == "--fail-always") {
            options.failAlways = true;
        } else if (option == "--refuse-interface") {
            options.refuseInterface = true;
        } else if (option == "--refuse-pipe") {
            options.refusePipe = true;
        } else if (option == "--stall") {
            options.stall = true;
        } else {
            error = "unknown option \"" + option + "\"";
            return std::nullopt;
        }
    }

    if (options.busyEvery != 0 && options.busyMs == 0) {
        error = "--busy-every needs --busy-ms";
        return std::nullopt;
    }
    if (options.shortEvery != 0 && options.shortCount == 0) {
        error = "--short-every needs --short-count";
        return std::nullopt;
    }

    // The path goes through "<path>\PIPE00", split at the last backslash, and a slash in
    // the id would put the interface outside the folder.
    if (options.dir.find('\\') != std::string::npos) {
        error = "--dir must not contain a backslash";
        return std::nullopt;
    }
    if (options.id.find_first_of("/\\") != std::string::npos) {
        error = "--id must not contain a slash or a backslash";
        return std::nullopt;
    }
    return options;
}
