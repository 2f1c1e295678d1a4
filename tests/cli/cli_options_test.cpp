/*
 * Runs ParseCliOptions on whole command lines and checks the options it sets or the reason it
 * gives for a refusal. Two tables drive this: one of accepted lines with the options they set, one
 * of refused lines with the catalogue text, its English wording and whether JSON was asked for.
 * Parse turns a row's words into the count and pointers that main would get, and Shown puts the
 * same words into the failure trace. The digest's bytes have a test of their own, since the first
 * table checks just whether a digest was read. No state passes from one row to the next.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/texts.h"

namespace {

using namespace std::string_literals;

// Holds 64 hexadecimal digits for 32 bytes: the same 16 bytes twice, first in small letters, then
// in capitals. The refused table makes its bad digests from it: substr(2) leaves 62 digits, and
// "g" + substr(1) keeps 64 characters, one of them no hexadecimal digit.
const std::string kDigest = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";

// The pointers in argv are borrowed from the strings in arguments. The digest test passes a
// temporary list that is gone by the time it looks at the result, so the result has to own its
// values. No null pointer follows the last argument, as one does in main's argv, so the parser
// must stop by the count.
CliParse Parse(const std::vector<std::string>& arguments)
{
    // Index 0 is the program's name and must not be read as an argument: the empty row of the
    // accepted table would then be refused, as the bare word update.bin is.
    std::vector<const char*> argv = {"quarn-update"};
    // c_str() ends an argument at its first NUL byte, so a row cannot hold one, just as a real
    // command line cannot.
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return ParseCliOptions(static_cast<int>(argv.size()), argv.data());
}

// Each argument stands in brackets, so that an empty one or one with a space can be told from its
// neighbours: {"--file", ""} becomes [--file] [] and {"--device", "quarn a"} becomes [--device]
// [quarn a]. An empty list gives an empty text.
std::string Shown(const std::vector<std::string>& arguments)
{
    std::string line;
    // The bracketed part is grouped so that it is a std::string before the separator, a plain char
    // pointer, is put in front of it; two char pointers cannot be added.
    for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + ("[" + argument + "]");
    return line;
}

// Every form a script may write, with what it asks for; the values come back as the bytes
// typed, UTF-8 or not.
TEST(ParseCliOptions, ReadsEveryAcceptedForm)
{
    // The defaults are what an empty line must give, as the first row checks, so a row names just
    // the values its arguments change. The names in a row have to follow the order of these
    // fields, as designated initialisers require: .wait before .file, .sha256 before .json.
    struct Expected {
        // In seconds. The rows take both ends of the accepted range, 0 and 86400; the refused
        // table has -1 and 86401, just outside it.
        long wait = 60;
        // The first equals sign ends the option's name and later ones belong to the value, so
        // --file=a=b.bin must give a=b.bin.
        std::optional<std::string> file = {}, save = {}, device = {};
        bool sha256 = false, json = false, history = false, list = false, all = false, help = false;
    };
    const struct {
        // Kept as std::string so that a row can hold bytes that are not UTF-8, and without the
        // program's name, which Parse adds.
        std::vector<std::string> arguments;
        Expected expected;
    } cases[] = {
        {{}, {}},
        {{"--help"}, {.help = true}},
        {{"--help", "--json"}, {.json = true, .help = true}},
        {{"--json", "--json"}, {.json = true}},  // a flag twice asks for nothing more
        {{"--history"}, {.history = true}},
        {{"--json", "--history"}, {.json = true, .history = true}},
        {{"--history", "--wait", "3"}, {.wait = 3, .history = true}},
        {{"--list", "--json"}, {.json = true, .list = true}},
        {{"--all"}, {.all = true}},
        {{"--all", "--wait", "5", "--sha256", kDigest}, {.wait = 5, .sha256 = true, .all = true}},
        {{"--all", "--file", "u.bin"}, {.file = "u.bin", .all = true}},
        {{"--device", "quarn-a"}, {.device = "quarn-a"}},
        {{"--device=SN-0042"}, {.device = "SN-0042"}},
        {{"--device", "\xff\xfe-id"s}, {.device = "\xff\xfe-id"s}},
        {{"--wait", "0"}, {.wait = 0}},
        {{"--wait", "86400"}, {.wait = 86400}},
        {{"--wait=5"}, {.wait = 5}},
        {{"--file", "update.bin"}, {.file = "update.bin"}},
        {{"--file=update.bin"}, {.file = "update.bin"}},
        {{"--file=a=b.bin"}, {.file = "a=b.bin"}},
        // The word after an option that takes a value is its value, whatever it looks like.
        {{"--file", "-x.bin"}, {.file = "-x.bin"}},
        {{"--file", "--json"}, {.file = "--json"}},
        {{"--file", "--"}, {.file = "--"}},
        {{"--file", "/tmp/upd\xe4te-\xff.bin"s}, {.file = "/tmp/upd\xe4te-\xff.bin"s}},
        {{"--file", "/tmp/\xe6\x9b\xb4\xe6\x96\xb0.bin"}, {.file = "/tmp/\xe6\x9b\xb4\xe6\x96\xb0.bin"}},
        {{"--file", "u.bin", "--sha256", kDigest, "--wait", "2", "--json"},
         {.wait = 2, .file = "u.bin", .sha256 = true, .json = true}},
        {{"--save", "saved-\x80.bin"s}, {.save = "saved-\x80.bin"s}},
        {{"--save=saved.bin", "--sha256=" + kDigest}, {.save = "saved.bin", .sha256 = true}},
        {{"--sha256", kDigest, "--device", "quarn-b"}, {.device = "quarn-b", .sha256 = true}},
        // "--" ends the options; nothing may follow it.
        {{"--json", "--"}, {.json = true}},
    };
    for (const auto& c : cases) {
        const CliParse parse = Parse(c.arguments);
        const CliOptions& got = parse.options;
        const Expected& want = c.expected;
        SCOPED_TRACE(Shown(c.arguments));
        // EXPECT and not ASSERT, so that the fields below are still compared and one run shows
        // each that is wrong, along with the reason for an unwanted refusal.
        EXPECT_TRUE(parse.error.empty()) << parse.error.english();
        EXPECT_EQ(got.waitSeconds, want.wait);
        // Whole optionals are compared, so an option that was not given but came back as an empty
        // text fails here.
        EXPECT_EQ(got.file, want.file);
        EXPECT_EQ(got.save, want.save);
        EXPECT_EQ(got.device, want.device);
        EXPECT_EQ(got.sha256.has_value(), want.sha256);
        EXPECT_EQ(got.json, want.json);
        EXPECT_EQ(got.history, want.history);
        EXPECT_EQ(got.list, want.list);
        EXPECT_EQ(got.all, want.all);
        EXPECT_EQ(got.help, want.help);
    }
}

// The two halves of kDigest spell the same bytes, so the expected array starts over after 0xff: aa
// in the first half and AA in the second must both give 0xaa.
TEST(ParseCliOptions, ReadsTheDigestInEitherCase)
{
    const CliParse parse = Parse({"--sha256", kDigest});
    // Ends the test if no digest was read, since the comparison below dereferences the optional.
    ASSERT_TRUE(parse.options.sha256);
    // Two digits make one byte, in the order typed: "00" gives 0x00, "11" gives 0x11, and so on to
    // 32 bytes.
    const Sha256Digest expected = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa,
                                   0xbb, 0xcc, 0xdd, 0xee, 0xff, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55,
                                   0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    EXPECT_EQ(*parse.options.sha256, expected);
}

// Every wrong line, with its reason as the user reads it (a catalogue text, so that it is
// translated, with the argument as typed) and whether the outcome is asked for as JSON.
TEST(ParseCliOptions, RefusesEveryWrongLineWithItsReason)
{
    // The longer reasons as the user reads them in English.
    const std::string wait = "--wait needs a whole number of seconds from 0 to 86400";
    // Told for a missing or empty value and also for one with a space or a tab in it, such as
    // "quarn a".
    const std::string device = "--device needs the id or the serial of a Quarn, as --list shows it";
    const std::string digest = "--sha256 needs the update's SHA-256 digest as 64 hexadecimal digits";
    // --wait is not among the options refused here: the accepted table has --history with --wait
    // 3.
    const std::string history = "--history goes alone (or with --json): it prints the history and writes nothing";
    // --list is stricter about --wait than --history is. --list --wait=60 is refused although 60
    // is also the default, so the parser has to know that the option was given and cannot just
    // compare its value.
    const std::string list = "--list goes alone (or with --json): it lists the Quarns attached and writes nothing";
    // Asking for help does not excuse the rest of the line: --help --bogus is refused like --bogus
    // alone.
    const struct {
        std::vector<std::string> arguments;
        // Where a line has two faults, this settles which one is told: --wait soon --wait 5 stops
        // at the bad value, but --wait 5 --wait soon is refused for the repeat and not for "soon".
        texts::Text reason;
        // The entry alone would not show which option was blamed, since kNeedsFileName serves both
        // --file and --save and kRepeatedOption serves five options; the wording with its
        // parameters filled in does.
        std::string english;
        // Stands last with a default so that rows can leave it out. On a refused line the exact
        // word --json counts wherever it is, even as the value of --file or after "--"; on an
        // accepted line, --file --json just names a file and json stays false. --json=1 is not
        // that word.
        bool json = false;
    } cases[] = {
        // What is no option of ours, shown as typed.
        {{"--bogus"}, texts::kUnexpectedArgument, "unexpected argument '--bogus'"},
        {{"--bogus=1"}, texts::kUnexpectedArgument, "unexpected argument '--bogus=1'"},
        {{"--Json"}, texts::kUnexpectedArgument, "unexpected argument '--Json'"},
        {{"--jso"}, texts::kUnexpectedArgument, "unexpected argument '--jso'"},  // no abbreviations
        {{"---json"}, texts::kUnexpectedArgument, "unexpected argument '---json'"},
        {{"-json"}, texts::kUnexpectedArgument, "unexpected argument '-json'"},  // no short options
        {{"-abc=2"}, texts::kUnexpectedArgument, "unexpected argument '-abc=2'"},
        {{"-h"}, texts::kUnexpectedArgument, "unexpected argument '-h'"},
        {{"-"}, texts::kUnexpectedArgument, "unexpected argument '-'"},
        {{""}, texts::kUnexpectedArgument, "unexpected argument ''"},
        {{"update.bin"}, texts::kUnexpectedArgument, "unexpected argument 'update.bin'"},
        {{"--wait", "5", "extra"}, texts::kUnexpectedArgument, "unexpected argument 'extra'"},
        {{"--", "x"}, texts::kUnexpectedArgument, "unexpected argument 'x'"},
        {{"--json=1"}, texts::kUnexpectedArgument, "unexpected argument '--json=1'"},
        {{"--help=yes"}, texts::kUnexpectedArgument, "unexpected argument '--help=yes'"},
        {{"--list="}, texts::kUnexpectedArgument, "unexpected argument '--list='"},
        {{"--\xff\xfe"s}, texts::kUnexpectedArgument, "unexpected argument '--\xff\xfe'"s},
        {{"\xe6\x9b\xb4\xe6\x96\xb0"}, texts::kUnexpectedArgument, "unexpected argument '\xe6\x9b\xb4\xe6\x96\xb0'"},
        // The one that is no value of an option before it.
        {{"--file", "--bogus=1", "--bogus=2"}, texts::kUnexpectedArgument, "unexpected argument '--bogus=2'"},
        {{"--help", "--bogus"}, texts::kUnexpectedArgument, "unexpected argument '--bogus'"},
        // A value missing, empty or wrong.
        {{"--file"}, texts::kNeedsFileName, "--file needs a file name"},
        {{"--file", ""}, texts::kNeedsFileName, "--file needs a file name"},
        {{"--file="}, texts::kNeedsFileName, "--file needs a file name"},
        {{"--save"}, texts::kNeedsFileName, "--save needs a file name"},
        {{"--save="}, texts::kNeedsFileName, "--save needs a file name"},
        {{"--json", "--save"}, texts::kNeedsFileName, "--save needs a file name", true},
        {{"--wait"}, texts::kWaitNeedsSeconds, wait},
        {{"--wait", "soon"}, texts::kWaitNeedsSeconds, wait},
        {{"--wait", "-1"}, texts::kWaitNeedsSeconds, wait},
        {{"--wait", "86401"}, texts::kWaitNeedsSeconds, wait},
        {{"--wait", "5s"}, texts::kWaitNeedsSeconds, wait},
        {{"--wait="}, texts::kWaitNeedsSeconds, wait},
        {{"--device"}, texts::kDeviceNeedsId, device},
        {{"--device", ""}, texts::kDeviceNeedsId, device},
        {{"--device", "quarn a"}, texts::kDeviceNeedsId, device},
        {{"--device=a\tb"}, texts::kDeviceNeedsId, device},
        {{"--sha256"}, texts::kSha256NeedsDigest, digest},
        {{"--sha256", kDigest.substr(2)}, texts::kSha256NeedsDigest, digest},
        {{"--sha256", "g" + kDigest.substr(1)}, texts::kSha256NeedsDigest, digest},
        // An option with a value given twice, in either form, even with the same value.
        {{"--wait", "5", "--wait", "5"}, texts::kRepeatedOption, "--wait may be given only once"},
        {{"--wait=5", "--wait", "6"}, texts::kRepeatedOption, "--wait may be given only once"},
        {{"--file", "a", "--file=b"}, texts::kRepeatedOption, "--file may be given only once"},
        {{"--save", "a", "--save", "a"}, texts::kRepeatedOption, "--save may be given only once"},
        {{"--sha256", kDigest, "--sha256", kDigest}, texts::kRepeatedOption, "--sha256 may be given only once"},
        {{"--device", "a", "--device", "b"}, texts::kRepeatedOption, "--device may be given only once"},
        // The first of the options is told first.
        {{"--wait", "soon", "--wait", "5"}, texts::kWaitNeedsSeconds, wait},
        {{"--wait", "5", "--wait", "soon"}, texts::kRepeatedOption, "--wait may be given only once"},
        // Options that do not go together.
        {{"--history", "--file", "a"}, texts::kHistoryWithOthers, history},
        {{"--history", "--save", "a"}, texts::kHistoryWithOthers, history},
        {{"--history", "--sha256", kDigest}, texts::kHistoryWithOthers, history},
        {{"--history", "--list"}, texts::kHistoryWithOthers, history},
        {{"--history", "--device", "a"}, texts::kHistoryWithOthers, history},
        {{"--all", "--history", "--json"}, texts::kHistoryWithOthers, history, true},
        {{"--list", "--wait", "5"}, texts::kListGoesAlone, list},
        {{"--list", "--wait=60"}, texts::kListGoesAlone, list},
        {{"--list", "--file", "a"}, texts::kListGoesAlone, list},
        {{"--list", "--save", "a"}, texts::kListGoesAlone, list},
        {{"--list", "--sha256", kDigest}, texts::kListGoesAlone, list},
        {{"--list", "--device", "a"}, texts::kListGoesAlone, list},
        {{"--list", "--all"}, texts::kListGoesAlone, list},
        {{"--device", "a", "--all"}, texts::kDeviceWithAll,
         "--device and --all cannot be used together: --device writes one Quarn, --all every one"},
        {{"--save", "a", "--device", "b"}, texts::kSaveWritesNoQuarn,
         "--save writes no Quarn, so it cannot be used with --device or --all"},
        {{"--all", "--save", "a"}, texts::kSaveWritesNoQuarn,
         "--save writes no Quarn, so it cannot be used with --device or --all"},
        {{"--file", "a", "--save", "b"}, texts::kFileWithSave,
         "--file and --save cannot be used together: --file writes a saved update into a Quarn"},
        // --json anywhere on a wrong line: the outcome of the line is asked for as JSON.
        {{"--json", "--bogus"}, texts::kUnexpectedArgument, "unexpected argument '--bogus'", true},
        {{"--bogus", "--json"}, texts::kUnexpectedArgument, "unexpected argument '--bogus'", true},
        {{"--json", "--wait", "5", "--wait", "5"}, texts::kRepeatedOption, "--wait may be given only once", true},
        {{"--file", "--json", "--bogus"}, texts::kUnexpectedArgument, "unexpected argument '--bogus'", true},
        {{"--", "--json"}, texts::kUnexpectedArgument, "unexpected argument '--json'", true},
        {{"--json=1"}, texts::kUnexpectedArgument, "unexpected argument '--json=1'", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.arguments));
        const CliParse parse = Parse(c.arguments);
        EXPECT_TRUE(parse.error.is(c.reason)) << parse.error.english();
        // The argument must come back byte for byte: '--\xff\xfe' keeps both bytes here, although
        // they are not UTF-8.
        EXPECT_EQ(parse.error.english(), c.english);
        // The options are read even though the parse failed: json has to be right beside an error,
        // because it decides how the refusal itself is told.
        EXPECT_EQ(parse.options.json, c.json);
    }
}

}  // namespace
