#include "win/Mailbox.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <vector>
#include "com/testing/TimeScale.h"

namespace {

void EnsureApp() {
    static int argc = 1;
    static char name[] = "win_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Delivers posted events until `done` holds; false after a generous deadline.
template <typename Pred>
bool DeliverUntil(Pred done) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::seconds(20 * com::testing::kTimeScale);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::yield();
    }
    return true;
}

// A worker's calls run on the mailbox's thread in the order posted, and see
// what the worker wrote before posting (the sanitizer stage checks this).
TEST(Mailbox, PostedCallsRunOnItsThreadInOrder) {
    EnsureApp();
    win::Mailbox box;
    std::vector<std::string> seen;
    std::vector<bool> onOwner;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            auto text = std::make_shared<std::string>("call " + std::to_string(i));
            box.Post([&, text] {
                seen.push_back(*text);
                onOwner.push_back(QThread::currentThread() == box.thread());
            });
        }
    });
    ASSERT_TRUE(DeliverUntil([&] { return seen.size() == 50; }));
    worker.join();
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(seen[i], "call " + std::to_string(i));
        EXPECT_TRUE(onOwner[i]);
    }
}

// Send waits for the call on the owner's thread; on that thread it runs at once.
TEST(Mailbox, SendWaitsForTheAnswer) {
    EnsureApp();
    win::Mailbox box;
    int answer = 0;
    box.Send([&] { answer = 1; });
    EXPECT_EQ(answer, 1);
    std::atomic<int> read{0};
    std::thread worker([&] {
        box.Send([&] { answer = 42; });
        read = answer;
    });
    ASSERT_TRUE(DeliverUntil([&] { return read.load() != 0; }));
    worker.join();
    EXPECT_EQ(read.load(), 42);
}

// Calls still queued when the mailbox goes never run.
TEST(Mailbox, QueuedCallsDieWithTheMailbox) {
    EnsureApp();
    auto box = std::make_unique<win::Mailbox>();
    bool ran = false;
    std::thread([&] { box->Post([&] { ran = true; }); }).join();
    box.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

}  // namespace
