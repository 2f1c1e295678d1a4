// What QuarnUpdater.exe hands QuarnWriter.exe on its command line: every field comes back
// as it was given, and a command line that is not the window's (started by hand, a handle
// missing or given twice, a size of nothing) is refused, so that the writer then writes
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/writer_arguments.h"

namespace {

WriterArguments Typical()
{
    WriterArguments arguments;
    arguments.section = 0x1a4;
    arguments.report = 0x1b0;
    arguments.frontEnd = 0x1c8;
    arguments.size = 100000;
    arguments.device = "\\\\?\\root#quarn#0000#{8e120c45-4968-4188-ba19-9a82361c8fa8}";
    arguments.writeStallSeconds = 2;
    arguments.from = "https://updates.example:8443";
    arguments.signature = "checked";
    return arguments;
}

TEST(WriterArguments, EveryFieldComesBack)
{
    struct Case {
        const char* what;
        WriterArguments arguments;
    };
    WriterArguments firstFound = Typical();
    firstFound.device.clear();
    WriterArguments largest = Typical();
    largest.size = 0xffffffffu;
    largest.section = 0x7ffffffc;
    WriterArguments fromFile = Typical();
    fromFile.source = "file";
    fromFile.from = "C:\\Users\\Ann Lee\\Downloads\\update \"2\".bin";
    fromFile.signature = "none";
    WriterArguments withDigest = Typical();
    withDigest.sha256 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    const Case cases[] = {{"a named Quarn", Typical()},
                          {"the download's digest", withDigest},
                          {"the first Quarn found", firstFound},
                          {"the largest update and handle", largest},
                          {"an update file with spaces and quotes", fromFile}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<WriterArguments> back = ParseWriterArguments(FormatWriterArguments(c.arguments));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.arguments);
    }
}

TEST(WriterArguments, ACommandLineThatIsNotTheWindowsIsRefused)
{
    const std::vector<std::string> whole = FormatWriterArguments(Typical());
    auto without = [&](const std::string& option) {
        std::vector<std::string> line;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            if (whole[i] == option) {
                ++i;
                continue;
            }
            line.push_back(whole[i]);
        }
        return line;
    };
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> line = whole;
        line.insert(line.end(), extra.begin(), extra.end());
        return line;
    };
    auto replaced = [&](const std::string& option, const std::string& value) {
        std::vector<std::string> line = whole;
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
            if (line[i] == option) line[i + 1] = value;
        return line;
    };
    struct Case {
        const char* what;
        std::vector<std::string> line;
    };
    std::vector<std::string> noRole(whole.begin() + 1, whole.end());
    const Case cases[] = {
        {"started by hand, with nothing", {}},
        {"without the writer's role", noRole},
        {"no section", without("--section")},
        {"no report pipe", without("--report")},
        {"no window process", without("--front-end")},
        {"no size", without("--size")},
        {"a second section", with({"--section", "12"})},
        {"an option without its value", with({"--device"})},
        {"an unknown option", with({"--erase", "all"})},
        {"a size of nothing", replaced("--size", "0")},
        {"a size past 4 GiB", replaced("--size", "4294967296")},
        {"a size that is no number", replaced("--size", "100k")},
        {"a section that is no number", replaced("--section", "0x1a4")},
        {"no stall time", replaced("--write-stall-seconds", "0")},
        {"an unknown source", replaced("--source", "network")},
        {"an unknown signature", replaced("--signature", "maybe")},
        {"a digest in capitals", with({"--sha256", std::string(64, 'A')})},
        {"a digest one digit short", with({"--sha256", std::string(63, 'a')})},
        {"a digest that is no hexadecimal", with({"--sha256", std::string(64, 'g')})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ParseWriterArguments(c.line).has_value());
    }
}

}  // namespace
