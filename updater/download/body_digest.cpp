#include "download/body_digest.h"

#include <optional>
#include <string_view>

#include "core/ascii_text.h"
#include "core/text_pattern.h"
#include "core/texts.h"
#include "download/base64.h"

namespace {

// The headers that carry a digest of the body, in the order they are read.
constexpr std::string_view kDictionaryHeaders[] = {"Repr-Digest", "Content-Digest"};
constexpr std::string_view kListHeader = "Digest";
constexpr std::string_view kAlgorithm = "sha-256";

// How much of an unreadable header the user is shown.
constexpr std::size_t kShownValueLength = 80;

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

std::optional<Sha256Digest> DigestFromBase64(std::string_view text)
{
    const auto bytes = DecodeBase64(text);
    if (!bytes || bytes->size() != Sha256Digest{}.size()) return std::nullopt;
    Sha256Digest digest{};
    std::copy(bytes->begin(), bytes->end(), digest.begin());
    return digest;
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

// Repr-Digest / Content-Digest: the SHA-256 member (the last one when repeated), or
// nullopt with `readable` false.
std::optional<Sha256Digest> ReadDictionaryField(std::string_view value, bool& readable)
{
    std::optional<std::string_view> sha256;
    DictionaryReader reader(value);
    readable = reader.read([&sha256](std::string_view key, std::string_view bytes) {
        if (key == kAlgorithm) sha256 = bytes;
    });
    if (!readable || !sha256) return std::nullopt;
    const auto digest = DigestFromBase64(*sha256);
    readable = digest.has_value();
    return digest;
}

// Digest: "algorithm=value" pairs separated by commas; the algorithm's letter case does
// not matter. Empty list elements are allowed, as in every HTTP list, and an empty list
// claims nothing.
std::optional<Sha256Digest> ReadListField(std::string_view value, bool& readable)
{
    readable = false;
    std::optional<Sha256Digest> sha256;
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        std::string_view element = value.substr(0, comma);
        value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);

        const auto first = element.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        element = element.substr(first, element.find_last_not_of(" \t") - first + 1);

        const std::size_t equals = element.find('=');
        if (equals == std::string_view::npos || equals == 0) return std::nullopt;
        const std::string_view algorithm = element.substr(0, equals);
        const std::string_view encoded = element.substr(equals + 1);
        for (const char c : algorithm)
            if (!IsTokenChar(c)) return std::nullopt;
        if (encoded.empty()) return std::nullopt;
        if (EqualIgnoringAsciiCase(algorithm, kAlgorithm)) {
            sha256 = DigestFromBase64(encoded);
            if (!sha256) return std::nullopt;
        }
    }
    readable = true;
    return sha256;
}

std::string Shown(std::string_view value)
{
    std::string shown;
    for (const char c : value.substr(0, kShownValueLength)) shown += (c >= 0x20 && c <= 0x7e) ? c : '?';
    if (value.size() > kShownValueLength) shown += "...";
    return shown;
}

std::string UnreadableText(std::string_view name, std::string_view value)
{
    return texts::Fill(texts::kUnreadableDigest, {name, Shown(value)});
}

std::string MismatchText(const std::string& name)
{
    return texts::Fill(texts::kDigestDiffers, {name});
}

}  // namespace

ClaimedDigests ReadClaimedDigests(const HeaderMap& headers)
{
    ClaimedDigests claimed;
    const auto readEach = [&](std::string_view header, auto readField) {
        for (const auto& [name, value] : headers.entriesIgnoringCase(header)) {
            bool readable = false;
            const auto digest = readField(value, readable);
            if (!readable) {
                if (claimed.unreadable.empty()) claimed.unreadable = UnreadableText(name, value);
                continue;
            }
            if (digest) claimed.sha256.push_back({std::string(name), *digest});
        }
    };
    for (const std::string_view header : kDictionaryHeaders) readEach(header, ReadDictionaryField);
    readEach(kListHeader, ReadListField);
    return claimed;
}

std::string CheckClaimedDigests(const ClaimedDigests& claimed, const Sha256& sha256, const std::uint8_t* body,
                                std::size_t size)
{
    if (!claimed.unreadable.empty()) return claimed.unreadable;
    if (claimed.sha256.empty()) return {};
    const Sha256Digest actual = sha256.digest(body, size);
    for (const auto& claim : claimed.sha256)
        if (claim.digest != actual) return MismatchText(claim.header);
    return {};
}
