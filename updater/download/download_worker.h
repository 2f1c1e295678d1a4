#pragma once

#include <string>

#include "core/notifications.h"
#include "download/sha256.h"
#include "download/update_signature.h"
#include "http_layer.h"

inline constexpr char kUserAgent[] = "Quarn Updater";

// Fetches the update from `server` into UpdateBuffer and reports to the window. On any
// failure it shows the failure text through the notifier and then sends
// DownloadComplete with 0; on success DownloadComplete with 1. When the response claims
// a SHA-256 digest of the body, `sha256` checks it before the body counts as the update.
// With `signature` (the maker's key is set) the update counts only when the answer's
// X-Quarn-Signature verifies over the bytes in memory; its text is then kept there.
void DownloadWorker(HttpLayer& http, const std::string& server, Notifier& notifier, const Sha256& sha256,
                    MakerSignature* signature = nullptr);
