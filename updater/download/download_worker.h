#pragma once

#include <optional>
#include <string>

#include "core/notifications.h"
#include "core/update_buffer.h"
#include "download/body_hashing.h"
#include "download/sha256.h"
#include "download/sha512.h"
#include "download/update_signature.h"
#include "http_layer.h"

inline constexpr char kUserAgent[] = "Quarn Updater";

// What a download checks the update against besides its length and the SHA-256 digests
// the server claims.
struct DownloadChecks {
    // Checks a SHA-512 digest the server claims; without it such a digest is reported as
    // unchecked.
    const Sha512* sha512 = nullptr;
    // The SHA-256 digest the user gave (quarn-update --sha256): the update must have it.
    std::optional<Sha256Digest> pinnedSha256;
    // With the maker's key set (UpdateKey), the update counts only when the answer's
    // X-Quarn-Signature verifies over the bytes in memory; its text is then kept there.
    MakerSignature* signature = nullptr;
};

// Fetches the update from `server` into a block of `sink`'s, hands it to `sink` whole and
// checked, and reports to the window. On any
// failure it shows the failure text through the notifier and then sends
// DownloadComplete with 0; on success DownloadComplete with 1. An answer that is not an
// update (a text page, a part of a file: see update_answer.h) fails before any of its body
// is taken. When the response claims a SHA-256 digest of the body, `sha256` checks it
// before the body counts as the update, as do `checks`; a claimed digest that cannot be
// checked is shown as a message before the success.
void DownloadWorker(HttpLayer& http, const std::string& server, Notifier& notifier, UpdateSink& sink,
                    const Sha256& sha256, const DownloadChecks& checks = {});

// Where a body goes as it arrives when it is never held whole (quarn-update --save).
class BodyStream {
public:
    virtual ~BodyStream() = default;
    // The body, `length` bytes, begins to arrive; false to take none of it.
    virtual bool begin(std::uint32_t length) = 0;
    // The body's next bytes, in order; false to take no more.
    // After a false the stream knows why: the download ends without a word of its own.
    virtual bool write(const std::uint8_t* data, std::size_t size) = 0;
};

// How much of a streamed body is gathered before it goes to the stream: large writes,
// in memory that stays small whatever the update's size.
inline constexpr std::size_t kStreamBufferSize = 4 * 1024 * 1024;

// The download of DownloadWorker with the body written to `stream` as it arrives, never
// held whole: each piece is hashed by `hashing` on the way, and the checks are made of the
// digests so computed once the body is whole. Only on success (DownloadComplete with 1,
// after any notices) do the bytes in `stream` count as the update: a failure after the
// first byte leaves the stream with a part, or with a body that failed a check.
void StreamWorker(HttpLayer& http, const std::string& server, Notifier& notifier, BodyStream& stream,
                  BodyHashing& hashing, const Sha256& sha256, const DownloadChecks& checks = {});
