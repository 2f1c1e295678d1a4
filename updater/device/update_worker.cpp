#include "device/update_worker.h"

#include <algorithm>
#include <optional>

#include "core/device_write_layout.h"
#include "core/percentage.h"
#include "device/locator.h"

namespace {

using namespace device_write_layout;

// Writes one block of the layout until the Quarn has taken all of it. A Quarn cannot see
// where the host's transfers begin and end, only its packets, so a busy spell or a halt
// often falls inside a transfer: the transfer then ends having moved part of the block,
// and the Quarn holds exactly those bytes. The rest follows at once, as a transfer of its
// own, under the same rule as a whole block (retried, and waited for while the Quarn is
// busy), so that the Quarn receives the same byte stream as when nothing was in the way.
// Sending the whole block again would put the part it took in twice.
UpdateResult WriteWholeBlock(DeviceBus& bus, DeviceHandle pipe, const std::uint8_t* block, std::uint32_t length)
{
    std::uint32_t taken = 0;
    while (taken < length) {
        WriteStatus ending = WriteStatus::Written;
        const std::uint32_t written = WriteWithRetry(bus, pipe, block + taken, length - taken, &ending);
        if (ending == WriteStatus::Gone) return UpdateResult::DeviceGone;
        if (ending == WriteStatus::Stalled) return UpdateResult::StoppedAnswering;
        // Nothing of what was left went through on any attempt.
        if (written == 0) return taken == 0 ? UpdateResult::WriteFailed : UpdateResult::ShortWrite;
        // A count beyond what was asked cannot have reached the device: it took the rest.
        taken += std::min(written, length - taken);
    }
    return UpdateResult::Success;
}

// Why the Quarn did not open: this user's rights, a Quarn that is no longer there, or its
// pipe. A Quarn unplugged after the window's last check did not fail to open, and telling
// the user so would send them looking for a fault in the device.
UpdateResult PipeOpenFailure(DeviceBus& bus, const DevicePath& quarn)
{
    if (bus.heldByAnotherProgram()) return UpdateResult::AnotherUpdater;
    if (!bus.accessProblem().empty()) return UpdateResult::AccessDenied;
    if (quarn.empty()) return UpdateResult::DeviceGone;
    return QuarnNamed(bus.presentQuarns(), quarn.text()) ? UpdateResult::PipeNotOpened : UpdateResult::DeviceGone;
}

// Writes the update into the open pipe. The first block that does not go through whole
// ends the transfer: what follows it would land in the device at the wrong place.
UpdateResult WriteUpdate(DeviceBus& bus, Notifier& notifier, DeviceHandle pipe, const std::uint8_t* update,
                         std::uint32_t size)
{
    UpdateResult result = WriteWholeBlock(bus, pipe, update, kFirstWriteLength);
    if (result != UpdateResult::Success) return result;

    ProgressTracker progress;
    // Once the window is gone there is no one to tell, but the device is still written to
    // the end: an update cut off half way can leave it unusable.
    bool windowPresent = true;
    std::uint32_t position = kHeaderBlockSize;
    std::uint32_t remaining = size - kHeaderBlockSize;
    std::uint32_t sent = 0;
    while (remaining > 0) {
        const std::uint32_t length = std::min(remaining, kBodyBlockSize);
        result = WriteWholeBlock(bus, pipe, update + position, length);
        if (result != UpdateResult::Success) return result;

        sent += length;
        const int percentage = progress.advance(sent, size);
        if (percentage > 0 && windowPresent) {
            windowPresent = notifier.send(Notification::UpdateProgress, static_cast<std::uint32_t>(percentage));
        }
        position += length;
        remaining -= length;
    }
    return UpdateResult::Success;
}

}  // namespace

std::uint32_t WriteWithRetry(DeviceBus& bus, DeviceHandle handle, const std::uint8_t* block, std::uint32_t length,
                             WriteStatus* ending)
{
    if (ending != nullptr) *ending = WriteStatus::Written;
    for (unsigned attempt = 0; attempt < kWriteAttempts; ++attempt) {
        const WriteOutcome outcome = bus.write(handle, block, length);
        switch (outcome.status) {
        case WriteStatus::Written: return outcome.count;
        case WriteStatus::Gone:
        case WriteStatus::Stalled:
            // Waiting out the remaining attempts could not bring the device back.
            if (ending != nullptr) *ending = outcome.status;
            return 0;
        case WriteStatus::Failed: bus.sleep(kRetryPauseMs); break;
        }
    }
    return 0;
}

UpdateResult TransferUpdate(DeviceBus& bus, Notifier& notifier, const DevicePath& quarn, const std::uint8_t* update,
                            std::uint32_t size, const std::function<void()>& release)
{
    UpdateResult result = UpdateResult::Success;
    DeviceHandle pipe = kInvalidHandle;
    if (update == nullptr || size < kHeaderBlockSize) {
        // Without a whole header block there is no layout to send; the device is not touched.
        result = UpdateResult::UpdateTooShort;
    } else {
        pipe = quarn.empty() ? kInvalidHandle : bus.open(quarn);
        if (pipe == kInvalidHandle) {
            result = PipeOpenFailure(bus, quarn);
        } else {
            result = WriteUpdate(bus, notifier, pipe, update, size);
        }
    }

    if (release) release();
    if (pipe != kInvalidHandle) bus.close(pipe);
    return result;
}

void UpdateWorker(DeviceBus& bus, Notifier& notifier, UpdateBuffer update, const DevicePath& quarn)
{
    // The window closed before anything was written: starting on the device now would only
    // risk an update interrupted by the program's end.
    if (!notifier.send(Notification::UpdateBegin, 0)) return;
    // Unless one is named, the Quarn the window offered: the first found, written to the end
    // whatever else is attached meanwhile.
    DevicePath target = quarn;
    if (target.empty() && update.size() >= kHeaderBlockSize) {
        if (const std::optional<PresentQuarn> first = FindQuarn(bus)) target = first->id;
    }
    const UpdateResult result =
        TransferUpdate(bus, notifier, target, update.data(), update.size(), [&update] { update.release(); });
    notifier.send(Notification::UpdateComplete, static_cast<std::uint32_t>(result));
}
