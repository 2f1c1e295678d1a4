#include "cli_options.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "core/texts.h"

namespace {

// The options that take a value, and those that do not; every one is long.
constexpr std::string_view kValueOptions[] = {"device", "wait", "file", "save", "sha256"};
constexpr std::string_view kFlagOptions[] = {"help", "json", "history", "list", "all"};

bool TakesValue(std::string_view name)
{
    return std::find(std::begin(kValueOptions), std::end(kValueOptions), name) != std::end(kValueOptions);
}

bool IsFlag(std::string_view name)
{
    return std::find(std::begin(kFlagOptions), std::end(kFlagOptions), name) != std::end(kFlagOptions);
}

// An argument reaches the parser as one character per byte (Latin-1), and comes back as the
// same bytes: a path or an id keeps whatever bytes it had, UTF-8 or not, while the option
// names the parser looks for are ASCII. (QFile::decodeName reads the bytes as UTF-8 and
// turns those that are not into U+FFFD, which would lose a file name that is not.)
QString Characters(const char* bytes)
{
    return QString::fromLatin1(bytes);
}

std::string Bytes(const QString& characters)
{
    return characters.toLatin1().toStdString();
}

bool ParseWait(const std::string& text, long& seconds)
{
    char* end = nullptr;
    seconds = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0' && seconds >= 0 && seconds <= 86400;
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

// What is wrong with an option's value, or nothing when it can be used (and is stored).
texts::Message TakeValue(std::string_view name, const std::string& value, CliOptions& options)
{
    if (name == "device") {
        // An id or a serial is one word.
        if (value.empty() || value.find_first_of(" \t\n") != std::string::npos) return texts::kDeviceNeedsId;
        options.device = value;
    } else if (name == "wait") {
        if (!ParseWait(value, options.waitSeconds)) return texts::kWaitNeedsSeconds;
    } else if (name == "file" || name == "save") {
        if (value.empty()) return texts::Message(texts::kNeedsFileName, {"--" + std::string(name)});
        (name == "file" ? options.file : options.save) = value;
    } else if (name == "sha256") {
        if (!(options.sha256 = ParseDigest(value))) return texts::kSha256NeedsDigest;
    }
    return {};
}

// Why the parser refused the line, in our words. It says so only in its own (translated)
// sentence, so the line is looked at again for the argument it stopped at: the first that
// is no option of ours (shown as it was typed), or else the option at the end whose value
// is missing. The values of the options before it are skipped, as the parser skips them.
texts::Message RefusedLine(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) break;
        // "-" and what does not start with a dash are no options: told once the line parses.
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() == 1) continue;
        // Every option is long: -abc would be the short options a, b and c, which there are not.
        if (!argument.startsWith(QLatin1String("--"))) return texts::Message(texts::kUnexpectedArgument, {Bytes(argument)});
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const std::string name = Bytes(argument.mid(2, equals < 0 ? -1 : equals - 2));
        if (TakesValue(name)) {
            if (equals >= 0) continue;
            if (i + 1 == arguments.size()) {
                CliOptions unused;
                return TakeValue(name, std::string(), unused);  // a missing value is told as an empty one
            }
            ++i;  // the value, whatever it looks like
        } else if (!IsFlag(name) || equals >= 0) {
            return texts::Message(texts::kUnexpectedArgument, {Bytes(argument)});
        }
    }
    // The parser refuses nothing else; should it one day, the line is still refused.
    return texts::Message(texts::kUnexpectedArgument, {Bytes(arguments.last())});
}

}  // namespace

CliParse ParseCliOptions(int argc, const char* const argv[])
{
    QStringList arguments;
    arguments << (argc > 0 ? Characters(argv[0]) : QString());
    for (int i = 1; i < argc; ++i) arguments << Characters(argv[i]);

    // The parser only reads the line: it prints nothing and ends nothing (our own help and
    // texts stay), and knows no short options, so that -json is refused as before.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    for (std::string_view name : kFlagOptions) parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
    for (std::string_view name : kValueOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));

    CliParse parse;
    CliOptions& options = parse.options;
    auto fail = [&parse, argc, argv](texts::Message text) {
        parse.error = std::move(text);
        // --json anywhere on the line asks for the outcome as JSON, the one of a wrong line too.
        for (int i = 1; i < argc; ++i) parse.options.json = parse.options.json || std::string_view(argv[i]) == "--json";
        return parse;
    };
    if (!parser.parse(arguments)) return fail(RefusedLine(arguments));
    if (!parser.positionalArguments().isEmpty())
        return fail(texts::Message(texts::kUnexpectedArgument, {Bytes(parser.positionalArguments().first())}));

    // The options in the order they were given: an option with a value counts once (which
    // of two would win is no guess to leave to a script), and the first wrong value is told.
    QStringList seen;
    for (const QString& found : parser.optionNames()) {
        const std::string name = Bytes(found);
        if (!TakesValue(name)) continue;
        if (seen.contains(found)) return fail(texts::Message(texts::kRepeatedOption, {"--" + name}));
        seen << found;
        // value() would be the last one given: this occurrence's is the first.
        if (texts::Message problem = TakeValue(name, Bytes(parser.values(found).first()), options); !problem.empty())
            return fail(std::move(problem));
    }
    options.help = parser.isSet(QStringLiteral("help"));
    options.json = parser.isSet(QStringLiteral("json"));
    options.history = parser.isSet(QStringLiteral("history"));
    options.list = parser.isSet(QStringLiteral("list"));
    options.all = parser.isSet(QStringLiteral("all"));

    if (options.history &&
        (options.file || options.save || options.sha256 || options.list || options.device || options.all))
        return fail(texts::kHistoryWithOthers);
    if (options.list &&
        (options.file || options.save || options.sha256 || options.device || options.all || parser.isSet(QStringLiteral("wait"))))
        return fail(texts::kListGoesAlone);
    if (options.device && options.all) return fail(texts::kDeviceWithAll);
    if (options.save && (options.device || options.all)) return fail(texts::kSaveWritesNoQuarn);
    if (options.file && options.save) return fail(texts::kFileWithSave);
    return parse;
}
