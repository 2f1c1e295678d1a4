/*
 * Turns the argument list into a CliParse: a loop reads the options from left to right, then the
 * checks after it refuse combinations that exclude each other. The first failure ends the parse
 * with its text in error, while the options read up to that point stay in the result. Values with
 * a format of their own go through small parsers that only tell good from bad; the loop picks the
 * text for the user.
 */
#include "cli_options.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

#include "core/texts.h"

namespace {

bool ParseWait(const char* text, long& seconds)
{
    char* end = nullptr;
    seconds = std::strtol(text, &end, 10);
    // No digit read leaves end at text, and trailing characters leave it before the terminator, so
    // both "" and "10s" fail. A number too large for long comes back as LONG_MAX and fails the
    // upper bound.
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
    // Two hex digits make one byte, so a 32-byte digest takes exactly 64 characters; this also
    // keeps the indexes below within hex.
    if (hex.size() != digest.size() * 2) return std::nullopt;
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = HexValue(hex[2 * i]);
        const int low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // For example, "a7" gives 10 * 16 + 7 = 167.
        digest[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return digest;
}

}  // namespace

CliParse ParseCliOptions(int argc, const char* const argv[])
{
    CliParse parse;
    CliOptions& options = parse.options;
    auto fail = [&parse, argc, argv](texts::Message text) {
        parse.error = std::move(text);
        // --json anywhere on the line asks for the outcome as JSON, the one of a wrong line too.
        for (int i = 1; i < argc; ++i) parse.options.json = parse.options.json || std::string_view(argv[i]) == "--json";
        return parse;
    };
    // An option with a value counts once: which of two would win is no guess to leave to
    // a script.
    std::set<std::string_view> given;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Null when the option is the last word on the line, so each branch that uses the value
        // tests for that first.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        const bool takesValue =
            arg == "--wait" || arg == "--file" || arg == "--save" || arg == "--sha256" || arg == "--device";
        if (takesValue && !given.insert(arg).second) return fail(texts::Message(texts::kRepeatedOption, {arg}));
        if (arg == "--help") {
            options.help = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--history") {
            options.history = true;
        } else if (arg == "--list") {
            options.list = true;
        } else if (arg == "--all") {
            options.all = true;
        } else if (arg == "--device") {
            // An id or a serial is one word.
            if (value == nullptr || *value == '\0' || std::strpbrk(value, " \t\n") != nullptr)
                return fail(std::string(texts::kDeviceNeedsId));
            options.device = std::string(value);
            ++i;
        } else if (arg == "--wait") {
            if (value == nullptr || !ParseWait(value, options.waitSeconds)) return fail(texts::kWaitNeedsSeconds);
            ++i;
        } else if (arg == "--file" || arg == "--save") {
            if (value == nullptr || *value == '\0') return fail(texts::Message(texts::kNeedsFileName, {arg}));
            (arg == "--file" ? options.file : options.save) = std::string(value);
            // Steps over the value, which would otherwise be read as the next option.
            ++i;
        } else if (arg == "--sha256") {
            if (value == nullptr || !(options.sha256 = ParseDigest(value))) return fail(texts::kSha256NeedsDigest);
            ++i;
        } else {
            return fail(texts::Message(texts::kUnexpectedArgument, {arg}));
        }
    }
    if (options.history &&
        (options.file || options.save || options.sha256 || options.list || options.device || options.all))
        return fail(texts::kHistoryWithOthers);
    // waitSeconds has a default, so its value cannot show whether --wait was on the line; given
    // can.
    if (options.list &&
        (options.file || options.save || options.sha256 || options.device || options.all || given.count("--wait") != 0))
        return fail(texts::kListGoesAlone);
    if (options.device && options.all) return fail(texts::kDeviceWithAll);
    if (options.save && (options.device || options.all)) return fail(texts::kSaveWritesNoQuarn);
    if (options.file && options.save) return fail(texts::kFileWithSave);
    return parse;
}
