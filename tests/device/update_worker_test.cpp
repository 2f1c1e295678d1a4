/*
 * Runs the update worker and its retrying write against a fake device bus and a recording
 * notifier, and compares what the device got and what the window was told with expected values. In
 * the fixture tests `hold` puts an update in a shared memory file, the worker is given the only
 * copy of it, and the notifier's callback samples the bus and that file while the worker is still
 * running. `run` then checks the rules common to complete runs, and `TearDown` looks for misuse
 * and open handles. Table tests keep one fixture for all their cases, so each case starts by
 * replacing the bus and clearing the sent notifications.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "device/locator.h"
#include "device/update_worker.h"
#include "fake_device_bus.h"
#include "held_update.h"
#include "recording_notifier.h"
#include "update_writes.h"

namespace {

using Lengths = std::vector<std::uint32_t>;
using Values = std::vector<std::uint32_t>;

const std::string kDevice = "usb:1-1.4";

// The notifier records its values as plain 32-bit numbers, so a result has to be converted before
// it can be compared with a recorded pair.
constexpr std::uint32_t Result(UpdateResult result)
{
    return static_cast<std::uint32_t>(result);
}

// The bytes the device should receive, write after write.
Bytes ExpectedStream(const Bytes& update)
{
    // The layout comes from `UpdateWrites`, so the stream can be shorter than the update. For 5000
    // bytes the writes are 20, 2048 and 1928 long, 3996 bytes in all.
    Bytes stream;
    for (const auto& [offset, length] : UpdateWrites(update.size()))
        stream.insert(stream.end(), update.begin() + offset, update.begin() + offset + length);
    return stream;
}

class UpdateWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus.quarns = {{kDevice}};
        // What the window's handlers would see at each notification.
        notifier.onSend = [this](Notification notification, std::uint32_t) {
            // The samples are taken inside the callback because the order is what matters: once
            // the worker has returned, a device opened too early or a buffer freed too late would
            // look the same as a correct run. The lambda reaches the bus through `this`, so it
            // still works after a test replaces the bus.
            if (notification == Notification::UpdateBegin) opensAtBegin = bus.opened.size();
            if (notification == Notification::UpdateComplete) {
                bufferEmptyAtComplete = !UpdateHeld();
                handlesOpenAtComplete = bus.openHandles.size();
            }
        };
    }

    void TearDown() override
    {
        EXPECT_EQ(bus.misuse, std::vector<std::string>{});
        EXPECT_TRUE(bus.openHandles.empty()) << "a handle was left open";
    }

    // Hands `update` over as the download leaves it, in a memory file, so that whether the
    // worker still holds it shows: the file's descriptor is closed once no copy holds it.
    void hold(const Bytes& update)
    {
        held = HoldUpdate(update, UpdateBlock::Memory::Shared);
        // Only the descriptor's number is kept here. It owns nothing, so it does not keep the file
        // open.
        heldFile = held.memoryFile();
    }
    // `F_GETFD` fails on a closed descriptor, which is how the release of the last copy is seen.
    // With -1, when nothing was ever held, the answer is false.
    bool UpdateHeld() const { return heldFile >= 0 && fcntl(heldFile, F_GETFD) != -1; }

    // Runs the worker on the update held and checks what every run must end with.
    void run(UpdateResult expected)
    {
        // `std::exchange` empties the fixture's own copy as it passes the update on. If `held`
        // kept one, the file would stay open and the checks on `UpdateHeld` would fail whatever
        // the worker did.
        UpdateWorker(bus, notifier, std::exchange(held, {}));
        // Begin and complete must be two separate entries. The assertion also guards `front` and
        // `back` below, which need a non-empty list; it leaves only `run`, not the test that
        // called it.
        ASSERT_GE(notifier.sent.size(), 2u);
        EXPECT_EQ(notifier.sent.front(), std::make_pair(Notification::UpdateBegin, 0u));
        EXPECT_EQ(opensAtBegin, 0u) << "the device was opened before UpdateBegin was handled";
        EXPECT_EQ(notifier.sent.back(), std::make_pair(Notification::UpdateComplete, Result(expected)));
        // The check of the last entry would not notice an earlier completion, so the count is
        // checked too.
        EXPECT_EQ(notifier.values(Notification::UpdateComplete).size(), 1u);
        EXPECT_TRUE(bufferEmptyAtComplete) << "the update still held at UpdateComplete";
        EXPECT_EQ(handlesOpenAtComplete, 0u) << "the Quarn still open at UpdateComplete";
        EXPECT_FALSE(UpdateHeld());
    }

    // Joins the bytes of every attempt, failed ones included, so it equals the expected stream
    // only in runs without retries or partial writes. Tests with those compare `bus.received` or
    // `bus.takenLengths()` instead.
    Bytes written() const
    {
        Bytes all;
        for (const auto& attempt : bus.writes) all.insert(all.end(), attempt.bytes.begin(), attempt.bytes.end());
        return all;
    }

    Lengths attemptLengths() const
    {
        Lengths lengths;
        for (const auto& attempt : bus.writes) lengths.push_back(static_cast<std::uint32_t>(attempt.bytes.size()));
        return lengths;
    }

    FakeDeviceBus bus;
    RecordingNotifier notifier;
    UpdateBuffer held;
    int heldFile = -1;
    std::size_t opensAtBegin = 0;
    bool bufferEmptyAtComplete = false;
    // Starts at a value other than 0, so the check in `run` cannot pass merely because no
    // `UpdateComplete` was seen.
    std::size_t handlesOpenAtComplete = 99;
};

TEST_F(UpdateWorkerTest, WritesTheLayoutAndReportsProgressForEachSize)
{
    // The largest case has 512 body writes, each moving the percentage by less than one, so every
    // value from 1 to 99 must turn up exactly once.
    Values oneToNinetyNine(99);
    std::iota(oneToNinetyNine.begin(), oneToNinetyNine.end(), 1u);

    struct Case {
        std::uint32_t size;
        std::uint32_t bodyWrites;
        std::uint32_t lastBodyLength;
        std::optional<Values> progress;  // the whole sequence, where it is short enough to state
        std::uint32_t lastProgress;      // 0: none sent
    };
    // The percentage is the body bytes written over the whole update size, rounded down. For 5000
    // bytes, 2048/5000 gives 40 and 3976/5000 gives 79. For 1025 the single body byte gives 0,
    // which is not sent. 102400 and 102399 sit on either side of a boundary: 101376/102400 is
    // exactly 99 percent, 101375/102399 just below it.
    const Case cases[] = {
        {1024, 0, 0, Values{}, 0},
        {1025, 1, 1, Values{}, 0},
        {3072, 1, 2048, Values{66}, 66},
        {3073, 2, 1, Values{66}, 66},
        {5000, 2, 1928, Values{40, 79}, 79},
        {102400, 50, 1024, std::nullopt, 99},
        {102399, 50, 1023, std::nullopt, 98},
        {1049600, 512, 2048, oneToNinetyNine, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The new bus has no devices, no open handles and no recorded writes, so the device must
        // be listed again before the run.
        bus = FakeDeviceBus{};
        bus.quarns = {{kDevice}};
        notifier.sent.clear();
        const Bytes update = MakeUpdate(c.size);
        hold(update);

        run(UpdateResult::Success);

        Lengths lengths{20};
        // Starting at 1 leaves out the last body write, whose length may differ. For 5000 bytes
        // there are two body writes, giving 20, 2048, 1928.
        for (std::uint32_t i = 1; i < c.bodyWrites; ++i) lengths.push_back(2048);
        if (c.bodyWrites > 0) lengths.push_back(c.lastBodyLength);
        EXPECT_EQ(attemptLengths(), lengths);
        EXPECT_TRUE(written() == ExpectedStream(update)) << "the device received other bytes";
        EXPECT_TRUE(bus.sleeps.empty());
        // Together with the single entry in `opened`, this shows that the whole update went
        // through one handle, without a reopening between blocks.
        for (const auto& attempt : bus.writes) EXPECT_EQ(attempt.handle, bus.lastHandle);
        EXPECT_EQ(bus.opened, std::vector<std::string>{kDevice});

        const Values progress = notifier.values(Notification::UpdateProgress);
        if (c.progress) {
            EXPECT_EQ(progress, *c.progress);
        }
        EXPECT_EQ(progress.empty() ? 0u : progress.back(), c.lastProgress);
        for (std::size_t i = 0; i < progress.size(); ++i) {
            EXPECT_GE(progress[i], 1u);
            EXPECT_LE(progress[i], 99u);
            // Strictly rising: many blocks of a large update fall within the same percentage, and
            // a repeated value must not be sent again.
            if (i > 0) {
                EXPECT_GT(progress[i], progress[i - 1]) << "a percentage was sent twice or fell";
            }
        }
    }
}

TEST(WriteWithRetryTest, AttemptsPausesAndResult)
{
    using Respond = std::function<WriteOutcome(const FakeDeviceBus::WriteContext&)>;
    struct Case {
        const char* name;
        Respond respond;
        std::uint32_t returned;
        std::size_t attempts;
        std::size_t pauses;
        WriteStatus ending;
    };
    // A default `WriteOutcome` is a failed attempt and is retried, whereas a short count, a lost
    // device or a stall ends the call at once. When all 3000 attempts fail, a pause follows the
    // last one too, and the ending is `Written` with 0 returned, so the ending alone does not tell
    // this from success: the count has to be looked at as well.
    const Case cases[] = {
        {"taken at once", nullptr, 300, 1, 0, WriteStatus::Written},
        {"fails twice, then taken",
         [](auto& w) {
             return w.attempt < 2 ? WriteOutcome{} : WriteOutcome{WriteStatus::Written, w.length};
         },
         300, 3, 2, WriteStatus::Written},
        {"short count returned as it is",
         [](auto&) {
             return WriteOutcome{WriteStatus::Written, 120};
         },
         120, 1, 0, WriteStatus::Written},
        {"fails every time", [](auto&) { return WriteOutcome{}; }, 0, 3000, 3000, WriteStatus::Written},
        {"gone after one failure",
         [](auto& w) {
             return WriteOutcome{w.attempt == 0 ? WriteStatus::Failed : WriteStatus::Gone, 0};
         },
         0, 2, 1, WriteStatus::Gone},
        {"gone at once",
         [](auto&) {
             return WriteOutcome{WriteStatus::Gone, 0};
         },
         0, 1, 0, WriteStatus::Gone},
        {"stalled after one failure",
         [](auto& w) {
             return WriteOutcome{w.attempt == 0 ? WriteStatus::Failed : WriteStatus::Stalled, 0};
         },
         0, 2, 1, WriteStatus::Stalled},
    };
    const Bytes block = MakeUpdate(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDeviceBus bus;
        bus.quarns = {{kDevice}};
        bus.respond = c.respond;
        const DeviceHandle pipe = bus.open(DevicePath(kDevice));
        ASSERT_NE(pipe, kInvalidHandle);
        // No case expects `Failed`, so an ending that the call never sets shows up as a mismatch.
        WriteStatus ending = WriteStatus::Failed;
        EXPECT_EQ(WriteWithRetry(bus, pipe, block.data(), 300, &ending), c.returned);
        EXPECT_EQ(ending, c.ending);
        ASSERT_EQ(bus.writes.size(), c.attempts);
        for (const auto& attempt : bus.writes) EXPECT_TRUE(attempt.bytes == block) << "a retry sent other bytes";
        // Checks number and length at once: the vector holds one entry of 5 for each expected
        // pause.
        EXPECT_EQ(bus.sleeps, std::vector<unsigned>(c.pauses, 5u));
        bus.close(pipe);
    }
}

// Whatever goes wrong, no block follows a failed one and the run ends as every run does.
TEST_F(UpdateWorkerTest, FailureEndsTheTransferAndIsReported)
{
    using Respond = std::function<WriteOutcome(const FakeDeviceBus::WriteContext&)>;
    // `block` counts the writes taken so far, so 0 is the header write and 2 the second body
    // block. A failed attempt does not advance it, so every retry of that block meets the same
    // outcome. The inner lambda captures by value because it outlives this call.
    const auto failAt = [](std::size_t block, WriteOutcome outcome) -> Respond {
        return [=](const FakeDeviceBus::WriteContext& w) {
            return w.block == block ? outcome : WriteOutcome{WriteStatus::Written, w.length};
        };
    };
    struct Case {
        const char* name;
        Respond respond;
        bool pipeOpens;
        std::string accessProblem;
        UpdateResult result;
        Lengths attempts;     // lengths of all write attempts, in order
        bool present = true;  // the Quarn is still listed when the pipe is to be opened
    };
    // The parentheses matter: this is 3000 elements of value 20, while braces would make a list of
    // the two numbers.
    const Lengths header3000(3000, 20);
    Lengths third3000 = {20, 2048};
    third3000.insert(third3000.end(), 3000, 2048);
    // The first three cases all fail to open the pipe and differ only in what the worker can learn
    // afterwards: an access problem text gives `AccessDenied`, a device no longer listed gives
    // `DeviceGone`, and neither leaves `PipeNotOpened`.
    const Case cases[] = {
        {"pipe does not open", nullptr, false, "", UpdateResult::PipeNotOpened, {}},
        {"pipe may not be opened by this user", nullptr, false, "No permission", UpdateResult::AccessDenied, {}},
        {"Quarn gone before the pipe opens", nullptr, false, "", UpdateResult::DeviceGone, {}, false},
        {"first write never taken", failAt(0, {}), true, "", UpdateResult::WriteFailed, header3000},
        {"a body block never taken", failAt(2, {}), true, "", UpdateResult::WriteFailed, third3000},
        {"device gone during a body block",
         failAt(2, {WriteStatus::Gone, 0}),
         true,
         "",
         UpdateResult::DeviceGone,
         {20, 2048, 2048}},
        {"device took nothing for the stall time",
         failAt(2, {WriteStatus::Stalled, 0}),
         true,
         "",
         UpdateResult::StoppedAnswering,
         {20, 2048, 2048}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus = FakeDeviceBus{};
        bus.quarns = {{kDevice, true, c.pipeOpens}};
        // Found when the write starts, and gone by the time its open has failed.
        if (!c.present) bus.onOpen = [this] { bus.quarns[0].answers = false; };
        bus.respond = c.respond;
        bus.accessProblemText = c.accessProblem;
        notifier.sent.clear();
        // Five body blocks, so a failure at the second leaves three more that would appear in the
        // attempt lengths if the worker went on.
        hold(MakeUpdate(1024 + 5 * 2048));

        run(c.result);
        EXPECT_EQ(attemptLengths(), c.attempts);
    }
}

// A block the Quarn takes in part (a busy spell or a halt that fell inside the transfer) is
// finished with its rest, at once, never sent again from its start: the Quarn receives the
// byte stream it would have received had nothing been in the way. Only what ends a whole
// block ends a partial one, and then the result says the Quarn holds part of a block.
TEST_F(UpdateWorkerTest, ABlockTakenInPartIsFinishedWithItsRest)
{
    using Respond = std::function<WriteOutcome(const FakeDeviceBus::WriteContext&)>;
    // The writes taken before, counted from 0, decide: a taken write answered `count`.
    const auto answers = [](std::map<std::size_t, WriteOutcome> outcomes) -> Respond {
        return [=](const FakeDeviceBus::WriteContext& w) {
            const auto found = outcomes.find(w.block);
            // Writes without an entry in the map are taken whole, so a case lists only the ones
            // that go differently.
            return found == outcomes.end() ? WriteOutcome{WriteStatus::Written, w.length} : found->second;
        };
    };
    const auto taken = [](std::uint32_t count) { return WriteOutcome{WriteStatus::Written, count}; };
    // Writes of an update of 1024 + 3 * 2048 bytes, when nothing is in the way.
    const Lengths whole = {20, 2048, 2048, 2048};
    // The first body block loses 512 bytes to the device, and its rest, 2048 - 512 = 1536, is then
    // refused as many times as a write is tried.
    Lengths restRefused = {20, 2048};
    restRefused.insert(restRefused.end(), kWriteAttempts, 1536);
    struct Case {
        const char* name;
        Respond respond;
        UpdateResult result;
        Lengths attempts;         // lengths of all write attempts, in order
        std::size_t streamTaken;  // bytes of the stream the device holds at the end
        std::size_t pauses = 0;
    };
    // The keys count writes, not blocks: after a partial write 1, key 2 is the rest of that same
    // block. With 512 taken at 1 and 1024 at 2, the lengths go 2048, 1536, 512 before the next
    // block. A rest answered as written with a count of 0 ends the run at once, while a failed one
    // is retried with pauses.
    const Case cases[] = {
        {"nothing in the way", nullptr, UpdateResult::Success, whole, 20 + 3 * 2048},
        {"the first write taken in part",
         answers({{0, taken(19)}}),
         UpdateResult::Success,
         {20, 1, 2048, 2048, 2048},
         20 + 3 * 2048},
        // Four packets of 512 per block; a time-out after the first moved it alone.
        {"a body block taken one packet in",
         answers({{2, taken(512)}}),
         UpdateResult::Success,
         {20, 2048, 2048, 1536, 2048},
         20 + 3 * 2048},
        {"the rest taken in part again",
         answers({{1, taken(512)}, {2, taken(1024)}}),
         UpdateResult::Success,
         {20, 2048, 1536, 512, 2048, 2048},
         20 + 3 * 2048},
        {"the last block taken in part",
         answers({{3, taken(2047)}}),
         UpdateResult::Success,
         {20, 2048, 2048, 2048, 1},
         20 + 3 * 2048},
        // A count beyond what was asked cannot have reached the device: nothing is sent twice.
        {"a count beyond the block", answers({{1, taken(4096)}}), UpdateResult::Success, whole, 20 + 3 * 2048},
        {"the rest refused on every attempt", answers({{1, taken(512)}, {2, {}}}), UpdateResult::ShortWrite,
         restRefused, 20 + 512, kWriteAttempts},
        {"the rest taken nothing of",
         answers({{1, taken(512)}, {2, taken(0)}}),
         UpdateResult::ShortWrite,
         {20, 2048, 1536},
         20 + 512},
        {"gone during the rest",
         answers({{1, taken(512)}, {2, {WriteStatus::Gone, 0}}}),
         UpdateResult::DeviceGone,
         {20, 2048, 1536},
         20 + 512},
        {"the rest not taken for the stall time",
         answers({{1, taken(512)}, {2, {WriteStatus::Stalled, 0}}}),
         UpdateResult::StoppedAnswering,
         {20, 2048, 1536},
         20 + 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus = FakeDeviceBus{};
        bus.quarns = {{kDevice}};
        bus.respond = c.respond;
        notifier.sent.clear();
        const Bytes update = MakeUpdate(1024 + 3 * 2048);
        hold(update);

        run(c.result);
        EXPECT_EQ(attemptLengths(), c.attempts);
        // Whatever the end, the device holds a prefix of the stream, never other bytes.
        Bytes stream = ExpectedStream(update);
        // Cuts the expected stream to what the device should hold. A run that ends inside the
        // first body block leaves 20 + 512 = 532 bytes.
        stream.resize(c.streamTaken);
        EXPECT_TRUE(bus.received == stream) << "the device holds other bytes than the stream's first " << c.streamTaken;
        EXPECT_EQ(bus.sleeps.size(), c.pauses);
        // Progress counts whole blocks only.
        const Values progress = notifier.values(Notification::UpdateProgress);
        // 2048, 4096 and 6144 of 7168 bytes give 28, 57 and 85. The failing cases all end within
        // the first body block, so they send no percentage.
        EXPECT_EQ(progress, c.result == UpdateResult::Success ? (Values{28, 57, 85}) : Values{});
    }
}

// The window's Quarn is the first that answers when the write starts; quarn-update names one.
TEST_F(UpdateWorkerTest, WritesTheQuarnNamedOrElseTheFirstFound)
{
    struct Case {
        const char* name;
        std::string named;
        UpdateResult result;
        std::vector<std::string> opened;
    };
    // A named device that cannot be used ends the run as gone. The attempt to open it is still
    // recorded, and no other device is tried in its place, although `quarn-b` would answer.
    const Case cases[] = {
        {"none named: the first that answers", "", UpdateResult::Success, {"quarn-b"}},
        {"the third, named", "quarn-c", UpdateResult::Success, {"quarn-c"}},
        {"one that does not answer, named", "quarn-a", UpdateResult::DeviceGone, {"quarn-a"}},
        {"one not attached, named", "quarn-d", UpdateResult::DeviceGone, {"quarn-d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus = FakeDeviceBus{};
        // The first device in the list does not answer, so taking simply the first entry would be
        // caught.
        bus.quarns = {{"quarn-a", false}, {"quarn-b"}, {"quarn-c"}};
        notifier.sent.clear();
        hold(MakeUpdate(5000));
        UpdateWorker(bus, notifier, std::exchange(held, {}), DevicePath(c.named));
        EXPECT_EQ(notifier.sent.back(), std::make_pair(Notification::UpdateComplete, Result(c.result)));
        EXPECT_EQ(bus.opened, c.opened);
        EXPECT_EQ(bus.writes.empty(), c.result != UpdateResult::Success);
        EXPECT_FALSE(UpdateHeld());
    }
}

TEST_F(UpdateWorkerTest, AQuarnHeldByAnotherProgramIsNotWritten)
{
    bus.heldElsewhere = true;
    hold(MakeUpdate(5000));
    run(UpdateResult::AnotherUpdater);
    EXPECT_TRUE(bus.writes.empty());
}

TEST_F(UpdateWorkerTest, RetriedBlocksStillCompleteTheUpdate)
{
    // `attempt` starts again for each block, so each of the three writes fails twice before it is
    // taken: nine attempts and six pauses in all.
    bus.respond = [](const FakeDeviceBus::WriteContext& w) {
        return w.attempt < 2 ? WriteOutcome{} : WriteOutcome{WriteStatus::Written, w.length};
    };
    const Bytes update = MakeUpdate(5000);
    hold(update);

    run(UpdateResult::Success);
    EXPECT_EQ(attemptLengths(), (Lengths{20, 20, 20, 2048, 2048, 2048, 1928, 1928, 1928}));
    EXPECT_EQ(bus.takenLengths(), (Lengths{20, 2048, 1928}));
    EXPECT_EQ(bus.sleeps, std::vector<unsigned>(6, 5u));
    EXPECT_EQ(notifier.values(Notification::UpdateProgress), (Values{40, 79}));
}

TEST_F(UpdateWorkerTest, UpdateWithoutAWholeHeaderBlockTouchesNoDevice)
{
    struct Case {
        const char* name;
        bool data;
        std::uint32_t size;
    };
    // 1023 is the largest size refused; the layout test covers 1024, which succeeds with the
    // header write alone.
    const Case cases[] = {
        {"no update held", false, 0},
        {"empty block", true, 0},
        {"20 bytes", true, 20},
        {"1023 bytes", true, 1023},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus = FakeDeviceBus{};
        bus.quarns = {{kDevice}};
        notifier.sent.clear();
        // Without data, `held` stays empty and `heldFile` stays -1, so the checks in `run` on the
        // released buffer also hold for this case.
        if (c.data) hold(MakeUpdate(c.size));

        run(UpdateResult::UpdateTooShort);
        EXPECT_TRUE(bus.opened.empty());
        EXPECT_TRUE(bus.writes.empty());
    }
}

TEST_F(UpdateWorkerTest, WindowGoneBeforeTheStartLeavesTheDeviceAlone)
{
    hold(MakeUpdate(5000));
    // The very first notification already fails. The worker must stop there without an
    // `UpdateComplete`, so `run`, which expects one, cannot be used.
    notifier.goneFromSend = 1;

    UpdateWorker(bus, notifier, std::exchange(held, {}));
    EXPECT_TRUE(bus.opened.empty());
    EXPECT_TRUE(bus.writes.empty());
    EXPECT_FALSE(UpdateHeld());
    EXPECT_EQ(notifier.sent.size(), 1u);
}

TEST_F(UpdateWorkerTest, WindowGoneDuringTheTransferStillGetsTheWholeUpdateWritten)
{
    // One block is 2048 of 205824 bytes, just under one percent. The first block therefore sends
    // nothing, the second sends 1 and the third sends 2.
    const Bytes update = MakeUpdate(1024 + 100 * 2048);
    hold(update);
    notifier.goneFromSend = 3;  // UpdateBegin and the first percentage reach it

    UpdateWorker(bus, notifier, std::exchange(held, {}));
    EXPECT_TRUE(written() == ExpectedStream(update));
    // The second percentage finds the window gone; no more are tried.
    EXPECT_EQ(notifier.values(Notification::UpdateProgress), (Values{1, 2}));
    // Giving up on percentages does not extend to the result: the completion is still sent after
    // the window was found gone.
    EXPECT_EQ(notifier.sent.back(), std::make_pair(Notification::UpdateComplete, Result(UpdateResult::Success)));
    EXPECT_FALSE(UpdateHeld());
}

}  // namespace
