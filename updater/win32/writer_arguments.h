#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the window hands QuarnWriter.exe on its command line: the numbers of the handles
// it inherits and what the write and its history line need. Plain C++, so that both ends'
// agreement is tested on any machine.
struct WriterArguments {
    long section = 0;   // the update's section, mappable for reading only
    long report = 0;    // the write end of the report pipe (app/writer_report.h)
    long frontEnd = 0;  // the window's process, for waiting on (SYNCHRONIZE)
    std::uint32_t size = 0;
    std::string device;  // the Quarn's id; empty: the first Quarn found
    unsigned writeStallSeconds = 60;
    std::string source = "server";
    std::string from;
    std::string signature = "none";
    // The update's SHA-256 for the history, as the download took it (64 lowercase
    // hexadecimal digits); empty: the writer takes it once the write is over.
    std::string sha256;

    bool operator==(const WriterArguments&) const = default;
};

// The first argument after the program's name that makes QuarnWriter.exe a writer; a
// start without it (by hand) writes nothing.
inline constexpr char kWriterRole[] = "--write-for-window";

// The arguments after the program's name, kWriterRole first.
std::vector<std::string> FormatWriterArguments(const WriterArguments& arguments);
// Back from what FormatWriterArguments gave; nullopt for anything else (a missing or
// repeated handle, a size that is no number or 0, a digest that is not one, an unknown
// option).
std::optional<WriterArguments> ParseWriterArguments(const std::vector<std::string>& arguments);
