#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "app/ui_channel.h"

namespace {

using namespace std::chrono_literals;

// The test's main thread plays the user-interface thread: a wake-up makes it run the
// channel's queued calls.
class FakeUiThread {
public:
    UiChannel::Wake wake()
    {
        return [this] {
            std::lock_guard lock(m_mutex);
            ++m_wakes;
            m_woken.notify_all();
        };
    }
    // Waits for a wake-up (bounded) and runs what is queued.
    bool runOnce(UiChannel& channel)
    {
        {
            std::unique_lock lock(m_mutex);
            if (!m_woken.wait_for(lock, 5s, [this] { return m_wakes > 0; })) return false;
            --m_wakes;
        }
        channel.runPending();
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_woken;
    int m_wakes = 0;
};

TEST(UiChannel, SendReturnsOnlyAfterTheHandlerRanOnTheUserInterfaceThread)
{
    FakeUiThread ui;
    UiChannel channel(ui.wake());
    const std::thread::id uiThread = std::this_thread::get_id();
    std::vector<std::pair<Notification, std::uint32_t>> handled;  // touched on the UI thread only
    std::vector<bool> onUiThread;
    channel.setHandler([&](Notification n, std::uint32_t value) {
        handled.emplace_back(n, value);
        onUiThread.push_back(std::this_thread::get_id() == uiThread);
    });

    std::atomic<int> returned{0};
    std::vector<std::size_t> seenByWorker;
    std::thread worker([&] {
        for (std::uint32_t value : {10u, 20u, 30u}) {
            EXPECT_TRUE(channel.send(Notification::DownloadProgress, value));
            // The handler's effect is visible as soon as send returns.
            seenByWorker.push_back(handled.size());
            ++returned;
        }
    });
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ui.runOnce(channel));
    worker.join();

    EXPECT_EQ(returned.load(), 3);
    EXPECT_EQ(seenByWorker, (std::vector<std::size_t>{1, 2, 3}));
    ASSERT_EQ(handled.size(), 3u);
    EXPECT_EQ(handled[2], std::make_pair(Notification::DownloadProgress, 30u));
    EXPECT_EQ(onUiThread, (std::vector<bool>{true, true, true}));
}

TEST(UiChannel, ClosingReleasesAWaitingWorkerAndLaterSendsFailAtOnce)
{
    FakeUiThread ui;
    UiChannel channel(ui.wake());
    bool handlerRan = false;
    channel.setHandler([&](Notification, std::uint32_t) { handlerRan = true; });

    std::atomic<bool> blockedSendResult{true};
    std::atomic<bool> laterSendResult{true};
    std::thread worker([&] {
        blockedSendResult = channel.send(Notification::DownloadBegin, 0);  // nobody runs it
        laterSendResult = channel.send(Notification::DownloadComplete, 0);
    });
    std::this_thread::sleep_for(20ms);  // let the worker block; the result does not depend on it
    channel.close();
    worker.join();  // hangs here if closing does not release the worker

    EXPECT_FALSE(blockedSendResult.load());
    EXPECT_FALSE(laterSendResult.load());
    channel.runPending();
    EXPECT_FALSE(handlerRan) << "no handler runs once the window is gone";
}

TEST(UiChannel, ACallRunningWhenTheWindowClosesFinishesSafely)
{
    // A message box runs its own event loop, in which the window can close.
    FakeUiThread ui;
    UiChannel channel(ui.wake());
    std::atomic<bool> boxShown{false};
    channel.setMessageBox([&](const texts::Message& text) {
        channel.close();
        std::this_thread::sleep_for(10ms);
        boxShown = (text.english() == "Server down");
    });
    std::thread worker([&] { channel.showMessage(texts::Message::Outside("Server down")); });
    ASSERT_TRUE(ui.runOnce(channel));
    worker.join();
    EXPECT_TRUE(boxShown.load());
    EXPECT_FALSE(channel.send(Notification::DownloadComplete, 0));
}

}  // namespace
