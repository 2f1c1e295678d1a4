#include "cli_options.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

const char kCliUsage[] =
    "Usage: quarn-update [--wait SECONDS] [--file PATH | --save PATH] [--sha256 HEX] [--json]\n"
    "\n"
    "Downloads the latest update from the update server and writes it into the\n"
    "attached Quarn (in D/L mode), showing the progress of both steps.\n"
    "\n"
    "  --wait SECONDS  how long to wait for a Quarn to be attached (default 60)\n"
    "  --file PATH     write this update file into the Quarn; no server is contacted\n"
    "  --save PATH     download the update (with every check) and save it as PATH;\n"
    "                  no Quarn is looked for or written\n"
    "  --sha256 HEX    the update must have this SHA-256 digest (64 hexadecimal digits);\n"
    "                  checked before anything is written or saved\n"
    "  --json          print one JSON object per line for every event, for scripts\n"
    "  --help          show this text\n"
    "\n"
    "Settings: QUARN_UPDATE_SERVER (host[:port]), QUARN_SIM_DIR (look for simulated\n"
    "Quarns in this folder instead of on the USB bus), QUARN_USB_IDS (vvvv:pppp[,...]:\n"
    "the USB identifiers of a Quarn), QUARN_STALL_SECONDS, QUARN_WRITE_STALL_SECONDS;\n"
    "otherwise the stored settings. Every setting is checked before anything starts.\n"
    "Exit status: 0 when the update was written (or saved), 1 when it failed, 2 when\n"
    "no Quarn was found in time, 64 on a wrong command line, 78 when a setting is wrong,\n"
    "128 + N after signal N (SIGTERM, SIGHUP, SIGINT, SIGQUIT) that came while the Quarn\n"
    "was written: the write goes on to its end, and only then does the program end.\n";

namespace {

bool ParseWait(const char* text, long& seconds)
{
    char* end = nullptr;
    seconds = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && seconds >= 0 && seconds <= 86400;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Sha256Digest> ParseDigest(std::string_view hex)
{
    Sha256Digest digest{};
    if (hex.size() != digest.size() * 2) return std::nullopt;
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = HexValue(hex[2 * i]);
        const int low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        digest[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return digest;
}

}  // namespace

CliParse ParseCliOptions(int argc, const char* const argv[])
{
    CliParse parse;
    CliOptions& options = parse.options;
    auto fail = [&parse](std::string text) {
        parse.error = std::move(text);
        return parse;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--help") {
            options.help = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--wait") {
            if (value == nullptr || !ParseWait(value, options.waitSeconds))
                return fail("--wait needs a whole number of seconds from 0 to 86400");
            ++i;
        } else if (arg == "--file" || arg == "--save") {
            if (value == nullptr || *value == '\0') return fail(std::string(arg) + " needs a file name");
            (arg == "--file" ? options.file : options.save) = std::string(value);
            ++i;
        } else if (arg == "--sha256") {
            if (value == nullptr || !(options.sha256 = ParseDigest(value)))
                return fail("--sha256 needs the update's SHA-256 digest as 64 hexadecimal digits");
            ++i;
        } else {
            return fail("unexpected argument '" + std::string(arg) + "'");
        }
    }
    if (options.file && options.save)
        return fail("--file and --save cannot be used together: --file writes a saved update into a Quarn");
    if (options.sha256 && !options.file && !options.save)
        return fail("--sha256 goes with --file or --save: a download is checked against the digests its server gives");
    return parse;
}
