#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/update_buffer.h"
#include "device/device_bus_sim.h"
#include "device/update_worker.h"
#include "held_update.h"
#include "recording_notifier.h"
#include "sim_process.h"
#include "update_writes.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// The simulator's bus, counting the attempts that reach it. Pauses between attempts are
// real unless a case turns them off: 3000 refused attempts would otherwise wait 15 s,
// while the attempts themselves still go to the simulator and are refused there.
class CountingSimBus : public SimDeviceBus {
public:
    using SimDeviceBus::SimDeviceBus;

    bool realPauses = true;
    std::size_t attempts = 0;
    std::vector<unsigned> pauses;

    WriteOutcome write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length) override
    {
        ++attempts;
        return SimDeviceBus::write(handle, data, length);
    }

    void sleep(unsigned milliseconds) override
    {
        pauses.push_back(milliseconds);
        if (realPauses) SimDeviceBus::sleep(milliseconds);
    }
};

// A record line as the simulator writes it, computed here independently.
std::string RecordLine(const std::uint8_t* data, std::size_t length)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_Digest(data, length, digest, &digestLength, EVP_sha256(), nullptr);
    std::string line = std::to_string(length) + " ";
    char hex[3];
    for (unsigned int i = 0; i < digestLength; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        line += hex;
    }
    return line;
}

// The writes the device must receive for `update`.
Lines ProtocolLines(const Bytes& update)
{
    Lines lines;
    for (const auto& [offset, length] : UpdateWrites(update.size()))
        lines.push_back(RecordLine(update.data() + offset, length));
    return lines;
}

Lines ReadLines(const std::string& path)
{
    Lines lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

class SimTransferTest : public ::testing::Test {
protected:
    void SetUp() override { descriptorsBefore = OpenDescriptorCount(); }

    void TearDown() override { EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore) << "a descriptor was left open"; }

    // Runs the worker and checks how every run ends.
    void run(CountingSimBus& bus, UpdateResult expected)
    {
        UpdateWorker(bus, notifier, std::exchange(held, {}));
        ASSERT_FALSE(notifier.sent.empty());
        EXPECT_EQ(notifier.sent.back(),
                  std::make_pair(Notification::UpdateComplete, static_cast<std::uint32_t>(expected)));
    }

    TempDir dir;
    std::string recordPath = dir.path() + ".record";
    RecordingNotifier notifier;
    UpdateBuffer held;
    std::size_t descriptorsBefore = 0;

    ~SimTransferTest() override { std::remove(recordPath.c_str()); }
};

TEST_F(SimTransferTest, WholeUpdateReachesTheDeviceWriteByWrite)
{
    SimProcess sim(dir.path(), {"--record", recordPath});
    ASSERT_TRUE(sim.ready()) << sim.complaint();
    const Bytes update = MakeUpdate(1024 + 150 * 2048 + 333);
    held = HoldUpdate(update);
    CountingSimBus bus(dir.path(), 2000ms);

    run(bus, UpdateResult::Success);
    const Lines expected = ProtocolLines(update);
    EXPECT_EQ(expected.size(), 152u);
    EXPECT_EQ(ReadLines(recordPath), expected);
    EXPECT_EQ(bus.attempts, expected.size());
    EXPECT_EQ(notifier.values(Notification::UpdateProgress).back(), 99u);
}

TEST_F(SimTransferTest, EachDeviceFaultEndsInItsResult)
{
    // 20 bytes, then six blocks of 2048 and one of 100.
    const Bytes update = MakeUpdate(1024 + 6 * 2048 + 100);
    const Lines all = ProtocolLines(update);
    const auto firstLines = [&](std::size_t count) { return Lines(all.begin(), all.begin() + count); };
    // The record of writes that took these parts of the update: {offset, length taken}.
    const auto pieces = [&](std::vector<std::pair<std::size_t, std::size_t>> taken) {
        Lines lines;
        for (const auto& [offset, length] : taken) lines.push_back(RecordLine(update.data() + offset, length));
        return lines;
    };

    struct Case {
        const char* name;
        std::vector<std::string> options;
        UpdateResult result;
        Lines record;
        std::size_t attempts;
        std::size_t pauses;
        bool realPauses;
        std::chrono::milliseconds writeStall;
        std::chrono::milliseconds least = 0ms;  // a wait that must have run its course
    };
    const Case cases[] = {
        {"taken as sent", {}, UpdateResult::Success, all, 8, 0, true, 2000ms},
        {"first two attempts of each write refused",
         {"--fail-first", "2"},
         UpdateResult::Success,
         all,
         24,
         16,
         true,
         2000ms},
        {"every write refused", {"--fail-always"}, UpdateResult::WriteFailed, {}, 3000, 3000, false, 2000ms},
        // The rest of a write taken in part follows at once; a Quarn that then takes
        // nothing of the rest holds part of the update.
        {"five bytes short of each write",
         {"--short-count", "5"},
         UpdateResult::ShortWrite,
         pieces({{0, 15}}),
         2,
         0,
         true,
         2000ms},
        {"every third write taken 1000 bytes short",
         {"--short-count", "1000", "--short-every", "3"},
         UpdateResult::Success,
         pieces({{0, 20},
                 {1024, 2048},
                 {3072, 1048},
                 {4120, 1000},
                 {5120, 2048},
                 {7168, 1048},
                 {8216, 1000},
                 {9216, 2048},
                 {11264, 1048},
                 {12312, 1000},
                 {13312, 100}}),
         11,
         0,
         true,
         2000ms},
        {"pipe refused", {"--refuse-pipe"}, UpdateResult::PipeNotOpened, {}, 0, 0, true, 2000ms},
        {"vanishes after three writes",
         {"--vanish-after", "3"},
         UpdateResult::DeviceGone,
         firstLines(3),
         4,
         0,
         true,
         2000ms},
        // A busy Quarn is waited for, once or again and again, within the write stall time.
        {"busy at the first write", {"--busy-ms", "400"}, UpdateResult::Success, all, 8, 0, true, 1000ms, 400ms},
        {"busy at every third write",
         {"--busy-ms", "300", "--busy-every", "3"},
         UpdateResult::Success,
         all,
         8,
         0,
         true,
         1000ms,
         600ms},
        // Busy for longer than the write stall time: it has stopped answering, and the
        // write it held is not taken after the writer gave up.
        {"busy beyond the write stall time",
         {"--busy-ms", "700", "--busy-every", "3"},
         UpdateResult::StoppedAnswering,
         firstLines(2),
         3,
         0,
         true,
         300ms,
         300ms},
        {"never answers", {"--stall"}, UpdateResult::StoppedAnswering, {}, 1, 0, true, 300ms, 300ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(recordPath.c_str());
        notifier.sent.clear();
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--record", recordPath});
        SimProcess sim(dir.path(), options);
        ASSERT_TRUE(sim.ready()) << sim.complaint();
        held = HoldUpdate(update);
        CountingSimBus bus(dir.path(), 2000ms, c.writeStall);
        bus.realPauses = c.realPauses;

        const auto started = std::chrono::steady_clock::now();
        run(bus, c.result);
        const auto took = std::chrono::steady_clock::now() - started;

        EXPECT_EQ(bus.attempts, c.attempts);
        EXPECT_EQ(bus.pauses, std::vector<unsigned>(c.pauses, 5u));
        EXPECT_GE(took, c.least);
        if (c.result == UpdateResult::StoppedAnswering) {
            EXPECT_LT(took, c.writeStall + 1500ms);
            // Past the time the held write would have been due.
            std::this_thread::sleep_for(600ms);
        }
        EXPECT_EQ(ReadLines(recordPath), c.record);
        if (c.result == UpdateResult::DeviceGone && c.options.front() == "--vanish-after") {
            EXPECT_TRUE(sim.exitsWithin(2000ms));
            EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
        }
    }
}

}  // namespace
