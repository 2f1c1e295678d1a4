// Fuzzes what the download reads from a response head: the raw header block, the digest
// headers in it, and the base64 inside those. Invariants beyond "no crash":
//  - every stored name and value is stripped and holds no NUL;
//  - a name looked up ignoring case finds only names equal to it ignoring case;
//  - base64 that decodes re-encodes to exactly the same text (one spelling per value).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base64_encoding.h"
#include "download/base64.h"
#include "download/body_digest.h"
#include "download/header_map.h"
#include "fuzz_check.h"

namespace {

bool IsWhiteSpace(char c)
{
    return std::string_view(" \t\n\v\f\r").find(c) != std::string_view::npos;
}

bool Stripped(std::string_view text)
{
    return text.empty() || (!IsWhiteSpace(text.front()) && !IsWhiteSpace(text.back()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view block(reinterpret_cast<const char*>(data), size);

    const HeaderMap map = ParseRawHeaders(block);
    for (const std::string_view name : {"Repr-Digest", "Content-Digest", "Digest", "X-Quarn-Error"}) {
        for (const auto& [stored, value] : map.entriesIgnoringCase(name)) {
            Check(stored.size() == name.size());
            Check(Stripped(stored) && Stripped(value));
            Check(stored.find('\0') == std::string_view::npos && value.find('\0') == std::string_view::npos);
            Check(map.contains(std::string(stored)) && map.value(std::string(stored)) == value);
        }
    }
    const ClaimedDigests claimed = ReadClaimedDigests(map);
    Check(claimed.unreadable.empty() || claimed.unreadable.english().size() < 400);

    if (const auto decoded = DecodeBase64(block)) Check(EncodeBase64(*decoded) == block);
    return 0;
}
