#include "download/update_signature.h"

#include <optional>
#include <vector>

#include "core/texts.h"
#include "download/base64.h"

namespace {

struct ReadSignature {
    std::optional<EcdsaSignature> signature;
    texts::Message problem;
};

ReadSignature Read(const SignatureCheck& check, std::string_view text, std::string_view where)
{
    // Said first: whatever the signature, it could not be checked here.
    if (!check.available()) return {std::nullopt, texts::kSignatureUncheckable};
    if (text.empty()) return {std::nullopt, texts::Message(texts::kSignatureMissing, {where})};
    const std::optional<std::vector<std::uint8_t>> der = DecodeBase64(text);
    if (!der) return {std::nullopt, texts::Message(texts::kSignatureNotBase64, {where})};
    std::optional<EcdsaSignature> signature = ParseDerEcdsaSignature(*der);
    if (!signature) return {std::nullopt, texts::Message(texts::kSignatureMalformed, {where})};
    return {signature, {}};
}

}  // namespace

std::string SignatureHeaderText(const HeaderMap& headers)
{
    if (headers.contains(kSignatureHeader)) return headers.value(kSignatureHeader);
    const auto others = headers.entriesIgnoringCase(kSignatureHeader);
    return others.empty() ? std::string() : std::string(others.front().second);
}

texts::Message SignatureFormProblem(const SignatureCheck& check, std::string_view text, std::string_view where)
{
    return Read(check, text, where).problem;
}

texts::Message UpdateSignatureProblem(const SignatureCheck& check, const Sha256& sha256, std::string_view text,
                                      std::string_view where, const std::uint8_t* data, std::size_t size)
{
    // Read before the bytes are hashed: a signature that cannot be one costs no pass over them.
    const ReadSignature read = Read(check, text, where);
    if (!read.signature) return read.problem;
    return UpdateSignatureProblem(check, text, where, sha256.digest(data, size));
}

texts::Message UpdateSignatureProblem(const SignatureCheck& check, std::string_view text, std::string_view where,
                                      const Sha256Digest& digest)
{
    const ReadSignature read = Read(check, text, where);
    if (!read.signature) return read.problem;
    if (check.verify(digest, *read.signature)) return {};
    return texts::Message(texts::kSignatureWrong, {where});
}
