#include "linux/locale_encoding_linux.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/ascii_text.h"
#include "core/utf8_text.h"

namespace locale_encoding {

namespace {

bool IsUtf8(const std::string& encoding)
{
    return EqualIgnoringAsciiCase(encoding, "UTF-8") || EqualIgnoringAsciiCase(encoding, "UTF8");
}

std::string Escape(std::uint32_t code)
{
    char text[16];
    if (code < 0x10000)
        std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned>(code));
    else
        std::snprintf(text, sizeof text, "\\U%08x", static_cast<unsigned>(code));
    return text;
}

// A conversion from UTF-8, closed with its owner; none when the C library has none for
// the encoding (every character beyond ASCII is then escaped).
class Conversion {
public:
    explicit Conversion(const std::string& encoding) : m_handle(iconv_open(encoding.c_str(), "UTF-8")) {}
    ~Conversion()
    {
        if (valid()) iconv_close(m_handle);
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // One character's UTF-8 sequence in the encoding; false when the encoding has no such
    // character.
    bool convert(std::string_view sequence, std::string& into)
    {
        char out[32];
        char* in = const_cast<char*>(sequence.data());
        std::size_t inLeft = sequence.size();
        char* outAt = out;
        std::size_t outLeft = sizeof out;
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_handle, &in, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) ||
            iconv(m_handle, nullptr, nullptr, &outAt, &outLeft) == static_cast<std::size_t>(-1))
            return false;
        into.append(out, static_cast<std::size_t>(outAt - out));
        return true;
    }

private:
    iconv_t m_handle;
};

// How many bytes at the end of `text` begin a UTF-8 sequence that is not complete yet: a
// stream's write may end in the middle of a character, whose rest comes with the next.
std::size_t UnfinishedTail(std::string_view text)
{
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xc0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// What a stream in the locale's encoding writes through: the descriptor and the
// conversion.
struct ConvertingWriter {
    int fd;
    PieceConverter converter;
};

// The writers of the streams made to convert (standard output and error): they serve to
// the process's very end, when the C library flushes its streams without closing them, so
// they are never freed; kept here, they stay reachable rather than lost.
ConvertingWriter* g_writers[8] = {};

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

ssize_t WriteConverted(void* cookie, const char* data, std::size_t size)
{
    auto& writer = *static_cast<ConvertingWriter*>(cookie);
    return WriteAll(writer.fd, writer.converter.convert(std::string_view(data, size))) ? static_cast<ssize_t>(size)
                                                                                       : -1;
}

int CloseConverted(void* cookie)
{
    auto* writer = static_cast<ConvertingWriter*>(cookie);
    WriteAll(writer->fd, writer->converter.finish());
    std::replace(std::begin(g_writers), std::end(g_writers), writer, static_cast<ConvertingWriter*>(nullptr));
    delete writer;
    return 0;
}

// The user's locale for characters: LC_ALL, LC_CTYPE and LANG, the first one set, as the
// C library reads them; none set is the C locale.
std::string_view LocaleName()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

}  // namespace

std::string OfLocale()
{
    const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) {
        // A locale that is not installed still names the encoding it stands for
        // ("de_DE.UTF-8", "de_DE.ISO-8859-1@euro"), which the terminal is set to.
        const std::string_view name = LocaleName();
        const std::size_t dot = name.find('.');
        if (dot == std::string_view::npos) return {};
        return std::string(name.substr(dot + 1, name.find('@', dot) - dot - 1));
    }
    std::string encoding = nl_langinfo_l(CODESET, user);
    freelocale(user);
    return encoding;
}

std::string Converted(std::string_view utf8, const std::string& encoding)
{
    if (IsUtf8(encoding)) return std::string(utf8);
    Conversion conversion(encoding);
    std::string converted;
    while (!utf8.empty()) {
        std::uint32_t code = 0;
        const std::size_t length = Utf8Sequence(utf8, code);
        if (length == 0) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(utf8.front()));
            converted += escaped;
            utf8.remove_prefix(1);
            continue;
        }
        if (code >= 0x80 && !(conversion.valid() && conversion.convert(utf8.substr(0, length), converted)))
            converted += Escape(code);
        else if (code < 0x80)
            converted += static_cast<char>(code);
        utf8.remove_prefix(length);
    }
    return converted;
}

std::string PieceConverter::convert(std::string_view piece)
{
    m_pending.append(piece);
    const std::size_t whole = m_pending.size() - UnfinishedTail(m_pending);
    std::string converted = Converted(std::string_view(m_pending).substr(0, whole), m_encoding);
    m_pending.erase(0, whole);
    return converted;
}

std::string PieceConverter::finish()
{
    return Converted(std::exchange(m_pending, {}), m_encoding);
}

void WriteInLocaleEncoding(std::FILE*& stream)
{
    if (LocaleName() == "C" || LocaleName() == "POSIX") return;
    std::string encoding = OfLocale();
    // A locale that is not installed and names no encoding says nothing of the terminal.
    if (encoding.empty() || IsUtf8(encoding)) return;
    std::fflush(stream);
    const int fd = fileno(stream);
    const bool terminal = isatty(fd) != 0;
    const bool unbuffered = stream == stderr;
    ConvertingWriter** slot = std::find(std::begin(g_writers), std::end(g_writers), nullptr);
    if (slot == std::end(g_writers)) return;
    auto* writer = new ConvertingWriter{fd, PieceConverter(std::move(encoding))};
    std::FILE* converting = fopencookie(writer, "w", {nullptr, WriteConverted, nullptr, CloseConverted});
    if (converting == nullptr) {
        delete writer;
        return;
    }
    *slot = writer;
    setvbuf(converting, nullptr, unbuffered ? _IONBF : terminal ? _IOLBF : _IOFBF, BUFSIZ);
    stream = converting;
}

}  // namespace locale_encoding
