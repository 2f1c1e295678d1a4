#pragma once

#include <optional>
#include <string>
#include <utility>

#include "core/notifications.h"
#include "core/update_buffer.h"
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
    // X-Quarn-Signature verifies over the body (the bytes in memory, or the digest of a
    // streamed body); its text is then kept there.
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

// Where a body goes as it arrives when it is never held whole (quarn-update --save): into
// a buffer of the stream's own, small whatever the body's size, from which the stream
// writes it and hashes it (both may go on while the next bytes arrive).
class BodyStream {
public:
    virtual ~BodyStream() = default;
    // The body, `length` bytes, begins to arrive, and these of its digests will be asked
    // for; false to take none of it.
    virtual bool begin(std::uint32_t length, bool sha256, bool sha512) = 0;
    // Where the next bytes go, and how many fit there (at least one).
    virtual std::pair<std::uint8_t*, std::size_t> room() = 0;
    // `count` bytes were placed at room(); false to take no more.
    virtual bool placed(std::size_t count) = 0;
    // The body is whole: every byte is written and hashed once this returns true.
    virtual bool end() = 0;
    // After end(): the digests asked for in begin().
    virtual Sha256Digest sha256() = 0;
    virtual Sha512Digest sha512() = 0;
    // After any false above the stream knows why: the download ends without a word of its
    // own.
};

// The download of DownloadWorker with the body handed to `stream` as it arrives, never
// held whole, and the checks made of the digests the stream computed once the body is
// whole. Only on success (DownloadComplete with 1, after any notices) do the bytes in
// `stream` count as the update: a failure after the first byte leaves the stream with a
// part, or with a body that failed a check.
void StreamWorker(HttpLayer& http, const std::string& server, Notifier& notifier, BodyStream& stream,
                  const Sha256& sha256, const DownloadChecks& checks = {});
