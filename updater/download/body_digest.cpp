#include "download/body_digest.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "core/ascii_text.h"
#include "core/texts.h"
#include "download/base64.h"
#include "download/shown_value.h"

namespace {

// The headers that carry a digest of the body, in the order they are read.
constexpr std::string_view kDictionaryHeaders[] = {"Repr-Digest", "Content-Digest"};
constexpr std::string_view kListHeader = "Digest";
// The algorithms that are checked, as the dictionary headers name them (the older Digest
// header names them in any letter case).
constexpr std::string_view kSha256 = "sha-256";
constexpr std::string_view kSha512 = "sha-512";

bool IsLowerAlpha(char c)
{
    return c >= 'a' && c <= 'z';
}
bool IsAlpha(char c)
{
    return IsLowerAlpha(c) || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsBase64Char(char c)
{
    return IsAlpha(c) || IsDigit(c) || c == '+' || c == '/' || c == '=';
}
// tchar of RFC 9110.
bool IsTokenChar(char c)
{
    return IsAlpha(c) || IsDigit(c) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

template <typename Digest>
std::optional<Digest> DigestFromBase64(std::string_view text)
{
    const auto bytes = DecodeBase64(text);
    if (!bytes || bytes->size() != Digest{}.size()) return std::nullopt;
    Digest digest{};
    std::copy(bytes->begin(), bytes->end(), digest.begin());
    return digest;
}

// The digests one header claims. `readable` is false when the header cannot be read.
struct FieldDigests {
    bool readable = false;
    std::optional<Sha256Digest> sha256;
    std::optional<Sha512Digest> sha512;
    std::vector<std::string> unchecked;  // the other algorithms, as spelled, each once
};

// Takes one algorithm=value member of a digest header into `found`; false when a value of
// a checked algorithm is not a digest of that algorithm.
bool TakeMember(std::string_view algorithm, std::string_view encoded, FieldDigests& found)
{
    if (EqualIgnoringAsciiCase(algorithm, kSha256)) {
        found.sha256 = DigestFromBase64<Sha256Digest>(encoded);
        return found.sha256.has_value();
    }
    if (EqualIgnoringAsciiCase(algorithm, kSha512)) {
        found.sha512 = DigestFromBase64<Sha512Digest>(encoded);
        return found.sha512.has_value();
    }
    const std::string name(algorithm);
    if (std::find(found.unchecked.begin(), found.unchecked.end(), name) == found.unchecked.end())
        found.unchecked.push_back(name);
    return true;
}

// A reader of one structured-field dictionary (the grammar of Repr-Digest and
// Content-Digest), strict: any deviation makes the whole field unreadable.
class DictionaryReader {
public:
    explicit DictionaryReader(std::string_view text) : m_text(text) {}

    // Calls `member(key, bytes)` for each member, whose value must be a byte sequence.
    template <typename Member>
    bool read(Member member)
    {
        skip(" ");
        if (atEnd()) return true;  // an empty dictionary: no digest claimed
        while (true) {
            const std::string_view key = readKey();
            if (key.empty() || !take('=')) return false;
            const auto bytes = readByteSequence();
            if (!bytes || !skipParameters()) return false;
            member(key, *bytes);
            skip(" \t");
            if (atEnd()) return true;
            if (!take(',')) return false;
            skip(" \t");
            if (atEnd()) return false;  // a trailing comma
        }
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_position]; }
    bool take(char c)
    {
        if (peek() != c || atEnd()) return false;
        ++m_position;
        return true;
    }
    void skip(std::string_view characters)
    {
        while (!atEnd() && characters.find(peek()) != std::string_view::npos) ++m_position;
    }
    template <typename Predicate>
    std::string_view takeWhile(Predicate predicate)
    {
        const std::size_t start = m_position;
        while (!atEnd() && predicate(peek())) ++m_position;
        return m_text.substr(start, m_position - start);
    }

    std::string_view readKey()
    {
        if (!IsLowerAlpha(peek()) && peek() != '*') return {};
        return takeWhile(
            [](char c) { return IsLowerAlpha(c) || IsDigit(c) || c == '_' || c == '-' || c == '.' || c == '*'; });
    }

    // ":" base64 ":", returning the text between the colons.
    std::optional<std::string_view> readByteSequence()
    {
        if (!take(':')) return std::nullopt;
        const std::string_view inner = takeWhile(IsBase64Char);
        if (!take(':')) return std::nullopt;
        return inner;
    }

    // Parameters (";key" or ";key=item") say nothing about the digest; they only have
    // to be well formed.
    bool skipParameters()
    {
        while (take(';')) {
            skip(" ");
            if (readKey().empty()) return false;
            if (take('=') && !skipBareItem()) return false;
        }
        return true;
    }

    bool skipBareItem()
    {
        const char c = peek();
        if (c == ':') return readByteSequence().has_value();
        if (c == '?') {
            ++m_position;
            return take('0') || take('1');
        }
        if (c == '"') {
            ++m_position;
            while (!atEnd()) {
                const char s = m_text[m_position++];
                if (s == '"') return true;
                if (s == '\\' && !take('"') && !take('\\')) return false;
                if (s < 0x20 || s > 0x7e) return false;
            }
            return false;
        }
        if (c == '-' || IsDigit(c)) {
            take('-');
            if (takeWhile(IsDigit).empty()) return false;
            if (take('.') && takeWhile(IsDigit).empty()) return false;
            return true;
        }
        if (IsAlpha(c) || c == '*') {
            takeWhile([](char t) { return IsTokenChar(t) || t == ':' || t == '/'; });
            return true;
        }
        return false;
    }

    std::string_view m_text;
    std::size_t m_position = 0;
};

// Repr-Digest / Content-Digest: each member's digest (the last one when repeated).
FieldDigests ReadDictionaryField(std::string_view value)
{
    // The members are taken once the whole field has been read, so that a repeated member
    // counts as its last value, as the dictionary's rules have it.
    std::vector<std::pair<std::string_view, std::string_view>> members;
    DictionaryReader reader(value);
    FieldDigests found;
    if (!reader.read([&members](std::string_view key, std::string_view bytes) {
            for (auto& member : members)
                if (member.first == key) {
                    member.second = bytes;
                    return;
                }
            members.emplace_back(key, bytes);
        }))
        return found;
    found.readable = true;
    for (const auto& [key, bytes] : members)
        // The dictionary's keys are lower case: "SHA-256" is no key, and the reader refused it.
        if (!TakeMember(key, bytes, found)) found.readable = false;
    return found;
}

// Digest: "algorithm=value" pairs separated by commas; the algorithm's letter case does
// not matter. Empty list elements are allowed, as in every HTTP list, and an empty list
// claims nothing.
FieldDigests ReadListField(std::string_view value)
{
    FieldDigests found;
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        std::string_view element = value.substr(0, comma);
        value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);

        const auto first = element.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        element = element.substr(first, element.find_last_not_of(" \t") - first + 1);

        const std::size_t equals = element.find('=');
        if (equals == std::string_view::npos || equals == 0) return found;
        const std::string_view algorithm = element.substr(0, equals);
        const std::string_view encoded = element.substr(equals + 1);
        for (const char c : algorithm)
            if (!IsTokenChar(c)) return found;
        if (encoded.empty() || !TakeMember(algorithm, encoded, found)) return found;
    }
    found.readable = true;
    return found;
}

texts::Message UnreadableText(std::string_view name, std::string_view value)
{
    return texts::Message(texts::kUnreadableDigest, {name, ShownHeaderValue(value)});
}

texts::Message MismatchText(const std::string& name)
{
    return texts::Message(texts::kDigestDiffers, {name});
}

texts::Message Sha512MismatchText(const std::string& name)
{
    return texts::Message(texts::kSha512DigestDiffers, {name});
}

}  // namespace

ClaimedDigests ReadClaimedDigests(const HeaderMap& headers)
{
    ClaimedDigests claimed;
    const auto readEach = [&](std::string_view header, auto readField) {
        for (const auto& [name, value] : headers.entriesIgnoringCase(header)) {
            const FieldDigests found = readField(value);
            if (!found.readable) {
                if (claimed.unreadable.empty()) claimed.unreadable = UnreadableText(name, value);
                continue;
            }
            if (found.sha256) claimed.sha256.push_back({std::string(name), *found.sha256});
            if (found.sha512) claimed.sha512.push_back({std::string(name), *found.sha512});
            for (const std::string& algorithm : found.unchecked)
                claimed.unchecked.push_back({std::string(name), algorithm});
        }
    };
    for (const std::string_view header : kDictionaryHeaders) readEach(header, ReadDictionaryField);
    readEach(kListHeader, ReadListField);
    return claimed;
}

namespace {

// The check itself, with each digest asked of `sha256` and `sha512` only where it matters.
template <typename Sha256Of, typename Sha512Of>
texts::Message CheckEach(const ClaimedDigests& claimed, const DigestChecks& checks, Sha256Of sha256Of,
                         Sha512Of sha512Of)
{
    if (!claimed.unreadable.empty()) return claimed.unreadable;
    for (const auto& claim : claimed.sha256)
        if (claim.digest != sha256Of()) return MismatchText(claim.header);
    if (checks.sha512 != nullptr && !claimed.sha512.empty()) {
        const Sha512Digest actual = sha512Of();
        for (const auto& claim : claimed.sha512)
            if (claim.digest != actual) return Sha512MismatchText(claim.header);
    }
    if (checks.pinnedSha256 && *checks.pinnedSha256 != sha256Of()) return texts::kDigestMismatch;
    return {};
}

}  // namespace

texts::Message CheckDigests(const ClaimedDigests& claimed, const DigestChecks& checks, const std::uint8_t* body,
                            std::size_t size)
{
    std::optional<Sha256Digest> sha256;
    return CheckEach(
        claimed, checks,
        [&]() -> const Sha256Digest& {
            if (!sha256) sha256 = checks.sha256.digest(body, size);
            return *sha256;
        },
        [&] { return checks.sha512->digest(body, size); });
}

NeededDigests DigestsToCheck(const ClaimedDigests& claimed, const DigestChecks& checks)
{
    if (!claimed.unreadable.empty()) return {};
    return {!claimed.sha256.empty() || checks.pinnedSha256.has_value(),
            checks.sha512 != nullptr && !claimed.sha512.empty()};
}

texts::Message CheckDigests(const ClaimedDigests& claimed, const DigestChecks& checks,
                            const std::optional<Sha256Digest>& sha256, const std::optional<Sha512Digest>& sha512)
{
    // A needed digest that was not computed throws (bad_optional_access) rather than
    // letting the body pass unchecked.
    return CheckEach(
        claimed, checks, [&]() -> const Sha256Digest& { return sha256.value(); },
        [&]() -> const Sha512Digest& { return sha512.value(); });
}

std::vector<texts::Message> UncheckedDigestTexts(const ClaimedDigests& claimed, bool sha512Checked)
{
    // By header, in the order the headers were read.
    std::vector<std::pair<std::string, std::string>> byHeader;
    const auto add = [&byHeader](const std::string& header, std::string_view algorithm) {
        auto found = std::find_if(byHeader.begin(), byHeader.end(), [&](const auto& e) { return e.first == header; });
        if (found == byHeader.end()) found = byHeader.insert(byHeader.end(), {header, std::string()});
        if (!found->second.empty()) found->second += ", ";
        found->second += ShownHeaderValue(algorithm);
    };
    for (const auto& unchecked : claimed.unchecked) add(unchecked.header, unchecked.algorithm);
    if (!sha512Checked)
        for (const auto& claim : claimed.sha512) add(claim.header, kSha512);
    std::vector<texts::Message> shown;
    for (const auto& [header, algorithms] : byHeader)
        shown.push_back(texts::Message(texts::kDigestUnchecked, {header, algorithms}));
    return shown;
}
