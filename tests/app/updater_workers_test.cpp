// The workers as every front end starts them: the computer is kept awake exactly while
// the device is being written, whatever the outcome, and the download checks digests
// with the Sha256 it was given.
#include "app/updater_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "download/sha256_openssl.h"
#include "download/sha512_openssl.h"
#include "fake_device_bus.h"
#include "recording_sleep_inhibitor.h"
#include "scripted_http_layer.h"

namespace {

using namespace std::string_literals;
using Strings = std::vector<std::string>;

const std::string kDevice = "usb:1-1.4";

// One log for the worker thread and the test; read after the workers have been joined.
class SharedLog {
public:
    void add(std::string entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
    }
    Strings entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }

private:
    mutable std::mutex m_mutex;
    Strings m_entries;
};

// A window that logs what it is told, except progress, and can be gone from the start.
class LoggingNotifier : public Notifier {
public:
    explicit LoggingNotifier(SharedLog& log) : m_log(log) {}
    bool send(Notification n, std::uint32_t value) override
    {
        if (gone) return false;
        if (n != Notification::UpdateProgress && n != Notification::DownloadProgress)
            m_log.add(std::string(NotificationName(n)) + " " + std::to_string(value));
        return true;
    }
    void showMessage(const texts::Message& text) override { m_log.add("MESSAGE " + text.english()); }
    bool gone = false;

private:
    SharedLog& m_log;
};

class UpdaterWorkersTest : public testing::Test {
protected:
    void SetUp() override { bus.quarns = {{kDevice}}; }

    UpdaterWorkers makeWorkers(std::string head = {}, std::string body = {})
    {
        // Answers 200 with a fixed head and body.
        auto http = [head, body](const std::atomic<bool>&) {
            auto layer = std::make_unique<ScriptedHttpLayer>();
            layer->rawHeaderBlock = head;
            layer->body = body;
            layer->announcedLength = body.size();
            return std::unique_ptr<HttpLayer>(std::move(layer));
        };
        return UpdaterWorkers(bus, http, "server", notifier, std::make_unique<OpenSslSha256>(),
                              std::make_unique<RecordingSleepInhibitor>([this](const char* e) { log.add(e); }));
    }

    // An update of `size` bytes, as a download of the session leaves it.
    static void holdUpdate(UpdaterWorkers& workers, std::uint32_t size)
    {
        std::unique_ptr<UpdateBlock> block = workers.updateSink().block(size);
        ASSERT_TRUE(block->reach(size));
        for (std::uint32_t i = 0; i < size; ++i) block->data()[i] = static_cast<std::uint8_t>(i);
        workers.updateSink().take(UpdateBuffer(std::move(block)));
    }

    SharedLog log;
    FakeDeviceBus bus;
    LoggingNotifier notifier{log};
};

std::string Begin()
{
    return "UWM_UPDATE_BEGIN 0";
}
std::string Complete(UpdateResult result)
{
    return "UWM_UPDATE_COMPLETE " + std::to_string(static_cast<std::uint32_t>(result));
}

TEST_F(UpdaterWorkersTest, AwakeFromBeforeTheUpdateBeginsUntilAfterItCompletesOnEveryOutcome)
{
    const struct {
        const char* what;
        std::uint32_t size;
        std::function<void(FakeDeviceBus&)> device;
        UpdateResult result;
    } cases[] = {
        {"written", 5000, [](FakeDeviceBus&) {}, UpdateResult::Success},
        {"pipe does not open", 5000, [](FakeDeviceBus& b) { b.quarns[0].opens = false; }, UpdateResult::PipeNotOpened},
        {"device refuses every write", 5000,
         [](FakeDeviceBus& b) {
             b.respond = [](const FakeDeviceBus::WriteContext&) { return WriteOutcome{WriteStatus::Failed, 0}; };
         },
         UpdateResult::WriteFailed},
        {"device goes away", 5000,
         [](FakeDeviceBus& b) {
             b.respond = [](const FakeDeviceBus::WriteContext&) { return WriteOutcome{WriteStatus::Gone, 0}; };
         },
         UpdateResult::DeviceGone},
        {"update too short", 100, [](FakeDeviceBus&) {}, UpdateResult::UpdateTooShort},
    };
    for (const auto& c : cases) {
        bus = FakeDeviceBus{};
        log.clear();
        SetUp();
        c.device(bus);
        {
            UpdaterWorkers workers = makeWorkers();
            holdUpdate(workers, c.size);
            ASSERT_TRUE(workers.startUpdateWorker()) << c.what;
            workers.stop();
        }
        EXPECT_EQ(log.entries(), (Strings{"HOLD", Begin(), Complete(c.result), "RELEASE"})) << c.what;
        EXPECT_TRUE(bus.openHandles.empty()) << c.what;
    }
}

TEST_F(UpdaterWorkersTest, WindowGoneBeforeTheUpdateStillReleases)
{
    notifier.gone = true;
    UpdaterWorkers workers = makeWorkers();
    holdUpdate(workers, 5000);
    ASSERT_TRUE(workers.startUpdateWorker());
    workers.stop();
    EXPECT_EQ(log.entries(), (Strings{"HOLD", "RELEASE"}));
    EXPECT_TRUE(bus.writes.empty());
}

TEST_F(UpdaterWorkersTest, DownloadKeepsNoHoldAndChecksTheClaimedDigest)
{
    // SHA-256 of "0123456789" is not the digest of this body.
    UpdaterWorkers workers = makeWorkers(
        "HTTP/1.1 200 OK\0Repr-Digest: sha-256=:hNiYd/DUBB77a/kaFvAkjy/Vc+avBcGflr7bn4gveII=:\0\0"s, "0123456788");
    ASSERT_TRUE(workers.startDownloadWorker());
    workers.stop();
    const Strings entries = log.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], "UWM_DOWNLOAD_BEGIN 0");
    EXPECT_EQ(entries[1].rfind("MESSAGE The update did not arrive intact", 0), 0u) << entries[1];
    EXPECT_EQ(entries[2], "UWM_DOWNLOAD_COMPLETE 0");
}

// The digest a front end pins (quarn-update --sha256) and SHA-512 reach the download the
// workers start.
TEST_F(UpdaterWorkersTest, DownloadChecksThePinnedDigestAndSha512)
{
    // SHA-256 of "0123456789", and SHA-512 of "0123456788".
    const Sha256Digest sha256Of0To9 = {0x84, 0xd8, 0x98, 0x77, 0xf0, 0xd4, 0x04, 0x1e, 0xfb, 0x6b, 0xf9,
                                       0x1a, 0x16, 0xf0, 0x24, 0x8f, 0x2f, 0xd5, 0x73, 0xe6, 0xaf, 0x05,
                                       0xc1, 0x9f, 0x96, 0xbe, 0xdb, 0x9f, 0x88, 0x2f, 0x78, 0x82};
    const std::string wrongSha512 =
        "Repr-Digest: sha-512=:gXT6JSD+bzNMCCEPxPufxLatdq7heGJTyD38dqz/8/6ZfL+v8kmrsi8dlRwyZROEivjev9Uk7vrrzd/HpNBwjQ==:";
    const struct {
        const char* what;
        std::string head;
        std::string body;
        bool sha512;
        std::string said;  // the message, if any
        int complete;      // the completion's value: 1 when the update may be written
    } cases[] = {
        {"the pinned digest", "HTTP/1.1 200 OK\0\0"s, "0123456789", false, "", 1},
        {"another update than the pinned digest", "HTTP/1.1 200 OK\0\0"s, "0123456788", false,
         "MESSAGE The update does not have the SHA-256 digest given with --sha256, so it was not used.", 0},
        {"a SHA-512 digest that differs", "HTTP/1.1 200 OK\0"s + wrongSha512 + "\0\0"s, "0123456789", true,
         "MESSAGE The update did not arrive intact: its SHA-512 digest differs from the one in the update server's "
         "Repr-Digest header, so it was not used.",
         0},
        {"SHA-512 not given: said to be unchecked", "HTTP/1.1 200 OK\0"s + wrongSha512 + "\0\0"s, "0123456789", false,
         "MESSAGE The update server's Repr-Digest header gives a digest of the update in sha-512, which this updater "
         "cannot check, so the update was not checked against it.",
         1},
    };
    for (const auto& c : cases) {
        log.clear();
        UpdaterWorkers workers = makeWorkers(c.head, c.body);
        workers.setPinnedDigest(sha256Of0To9);
        if (c.sha512) workers.setSha512(std::make_unique<OpenSslSha512>());
        ASSERT_TRUE(workers.startDownloadWorker()) << c.what;
        workers.stop();
        Strings expected{"UWM_DOWNLOAD_BEGIN 0"};
        if (!c.said.empty()) expected.push_back(c.said);
        expected.push_back("UWM_DOWNLOAD_COMPLETE " + std::to_string(c.complete));
        EXPECT_EQ(log.entries(), expected) << c.what;
    }
}

// The session hands its update to the write and holds it no longer: a second write has
// nothing to write, and a new download is needed.
TEST_F(UpdaterWorkersTest, TheUpdateGoesToTheWriteItIsHandedTo)
{
    UpdaterWorkers workers = makeWorkers();
    holdUpdate(workers, 5000);
    ASSERT_TRUE(workers.startUpdateWorker());
    workers.stop();
    ASSERT_TRUE(workers.startUpdateWorker());
    workers.stop();
    const Strings entries = log.entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), Complete(UpdateResult::Success)), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), Complete(UpdateResult::UpdateTooShort)), 1);
}

// quarn-update --device: the checks look for the Quarn named (by id or serial), and the
// write goes to it, whichever is found first.
TEST_F(UpdaterWorkersTest, TheQuarnNamedIsLookedForAndWritten)
{
    const struct {
        const char* what;
        std::string name;
        bool present;
        std::vector<std::string> opened;
    } cases[] = {
        {"none named: the first", "", true, {"usb:1-1.3"}},
        {"the second, by its id", "usb:1-1.4", true, {"usb:1-1.4"}},
        {"the second, by its serial", "Q2", true, {"usb:1-1.4"}},
        {"one not attached", "usb:1-1.9", false, {"usb:1-1.9"}},
    };
    for (const auto& c : cases) {
        bus = FakeDeviceBus{};
        bus.quarns = {{"usb:1-1.3", true, true, "Q1"}, {"usb:1-1.4", true, true, "Q2"}};
        UpdaterWorkers workers = makeWorkers();
        workers.setQuarn(c.name);
        EXPECT_EQ(workers.isDevicePresent(), c.present) << c.what;
        holdUpdate(workers, 5000);
        ASSERT_TRUE(workers.startUpdateWorker()) << c.what;
        workers.stop();
        EXPECT_EQ(bus.opened, c.opened) << c.what;
        EXPECT_EQ(bus.writes.empty(), !c.present) << c.what;
    }
}

}  // namespace
