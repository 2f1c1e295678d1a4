#include "download/update_signature.h"

#include <optional>
#include <vector>

#include "core/text_pattern.h"
#include "core/texts.h"
#include "download/base64.h"

namespace {

struct ReadSignature {
    std::optional<EcdsaSignature> signature;
    std::string problem;
};

ReadSignature Read(const SignatureCheck& check, std::string_view text, std::string_view where)
{
    // Said first: whatever the signature, it could not be checked here.
    if (!check.available()) return {std::nullopt, std::string(texts::kSignatureUncheckable)};
    if (text.empty()) return {std::nullopt, texts::Fill(texts::kSignatureMissing, {where})};
    const std::optional<std::vector<std::uint8_t>> der = DecodeBase64(text);
    if (!der) return {std::nullopt, texts::Fill(texts::kSignatureNotBase64, {where})};
    std::optional<EcdsaSignature> signature = ParseDerEcdsaSignature(*der);
    if (!signature) return {std::nullopt, texts::Fill(texts::kSignatureMalformed, {where})};
    return {signature, {}};
}

}  // namespace

std::string SignatureHeaderText(const HeaderMap& headers)
{
    if (headers.contains(kSignatureHeader)) return headers.value(kSignatureHeader);
    const auto others = headers.entriesIgnoringCase(kSignatureHeader);
    return others.empty() ? std::string() : std::string(others.front().second);
}

std::string SignatureFormProblem(const SignatureCheck& check, std::string_view text, std::string_view where)
{
    return Read(check, text, where).problem;
}

std::string UpdateSignatureProblem(const SignatureCheck& check, const Sha256& sha256, std::string_view text,
                                   std::string_view where, const std::uint8_t* data, std::size_t size)
{
    const ReadSignature read = Read(check, text, where);
    if (!read.signature) return read.problem;
    if (check.verify(sha256.digest(data, size), *read.signature)) return {};
    return texts::Fill(texts::kSignatureWrong, {where});
}
