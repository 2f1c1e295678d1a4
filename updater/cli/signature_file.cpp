#include "signature_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/texts.h"
#include "download/update_signature.h"

namespace {

// A signature's text is about a hundred characters; a file far longer holds none.
constexpr std::size_t kLongestSignatureFile = 4096;

}  // namespace

std::string SignatureFilePath(const std::string& updatePath)
{
    return updatePath + ".sig";
}

std::string SignatureFileText(const std::string& signatureText)
{
    return signatureText + "\n";
}

texts::Message ReadSignatureBeside(const std::string& updatePath, std::string& text)
{
    const std::string path = SignatureFilePath(updatePath);
    // Not a pipe or a device to wait on: O_NONBLOCK makes their open return at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return texts::Message(texts::kSignatureFileUnreadable, {path, texts::Message::Outside(std::strerror(errno))});
    text.clear();
    char buffer[kLongestSignatureFile + 1];
    texts::Message failure;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failure = texts::Message(texts::kSignatureFileUnreadable, {path, texts::Message::Outside(std::strerror(errno))});
            break;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Longer than any signature: what it holds is refused as not base64 below.
        if (text.size() > kLongestSignatureFile) break;
    }
    ::close(fd);
    // One line: its line end is no part of the signature.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return failure;
}

texts::Message UpdateFileSignatureProblem(const std::string& updatePath, const SignatureCheck& check)
{
    std::string text;
    if (texts::Message problem = ReadSignatureBeside(updatePath, text); !problem.empty()) return problem;
    return SignatureFormProblem(check, text, SignatureFilePath(updatePath));
}
