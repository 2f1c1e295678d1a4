#pragma once

#include <string>

#include "core/message.h"

#include "download/signature_check.h"

// The maker's signature of a saved update lives beside it, as PATH.sig: the text of the
// update server's X-Quarn-Signature, on one line.
std::string SignatureFilePath(const std::string& updatePath);

// What the signature file holds for the signature `signatureText`: the text on one line.
std::string SignatureFileText(const std::string& signatureText);

// Reads the signature file of the update file `updatePath` into `text` (without its line
// end). Returns why it cannot be read; empty when it was.
texts::Message ReadSignatureBeside(const std::string& updatePath, std::string& text);

// Why the update file `updatePath` cannot pass the maker's key `check`, as far as can be
// told before the update is read: its signature file is missing or unreadable, or holds
// no signature. Empty when it may pass.
texts::Message UpdateFileSignatureProblem(const std::string& updatePath, const SignatureCheck& check);
