// The lock beside the store's file when its writer left it without its
// process number.
#include <gtest/gtest.h>

#include <QLockFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "../src/HiveLock.h"
#include "TempFolder.h"
#include "win/Registry.h"
#include "win/Settings.h"

namespace {

namespace fs = std::filesystem;
using win::Hive;
using win::RegKey;
using win::RegResult;

// Writes the file and then sets its times back by agedSeconds. A negative number puts them ahead
// of the clock: -5 gives a file dated five seconds from now. With 0 the times stay as the write
// left them.
void Put(const std::string& path, const std::string& bytes, int agedSeconds) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    if (agedSeconds == 0) return;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec -= agedSeconds;
    const struct timespec times[2] = {now, now};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(StoreLock, OnlyALockWithoutItsWriterIsRemoved) {
    // The process number is the test's own, so its writer is surely running.
    const std::string live = std::to_string(::getpid()) + "\nwin_tests\nhost\n";
    struct Case {
        const char* name;
        std::string bytes;
        int age;
        bool heldOpen;  // by a writer that took its flock
        bool removed;
    };
    // A lock without a number goes only if it is old enough and nobody holds its flock. A new
    // empty one may belong to a writer that has made the file but not yet put its number in. A
    // date ahead of the clock does not protect a lock, or it could stay for good.
    const Case cases[] = {
        {"empty, old", "", 5, false, true},
        {"empty, new", "", 0, false, false},
        {"empty, old, its writer still at it", "", 5, true, false},
        {"no number in it, old", "garbage\n", 5, false, true},
        {"no number in it, ahead of the clock", "", -5, false, true},
        {"a live writer's number, old", live, 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const std::string lock = temp / "HKEY_CURRENT_USER.ini.lock";
        Put(lock, c.bytes, c.age);
        // A flock belongs to the open file and not to the process, so this one stands in the way
        // of a second open even within the test itself.
        const int writer = c.heldOpen ? ::open(lock.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        if (c.heldOpen) {
            ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
        }
        EXPECT_EQ(win::detail::RemoveDeadHiveLock(lock), c.removed);
        EXPECT_EQ(fs::exists(lock), !c.removed);
        // Only after the checks, since closing gives up the flock.
        if (writer >= 0) ::close(writer);
    }
}

TEST(StoreLock, AWriteTakesALockItsWriterLeftEmpty) {
    // Younger than the half minute after which QLockFile takes any lock.
    for (const int age : {10, 0}) {
        SCOPED_TRACE(age);
        TempFolder temp;
        RegKey key;
        // Makes the store and its folder first, while no lock is in the way; only the later
        // SetString meets the abandoned one.
        ASSERT_EQ(RegKey::Create(Hive::CurrentUser, "Software/Maker/Product", key),
                  RegResult::Success);
        const std::string lock = temp / "config/registry/HKEY_CURRENT_USER.ini.lock";
        Put(lock, "", age);
        // An old one goes at once; a new one once it is older than a write takes,
        // not after QLockFile's half minute.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(key.SetString("after", "1"), RegResult::Success);
        EXPECT_EQ(win::RegWriteFailure(Hive::CurrentUser), "");
        // One second for the lock aged 10, five for the one aged 0, which has to grow old first.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(age ? 1 : 5));
        EXPECT_FALSE(fs::exists(lock)) << "the write let its own go";
        std::string text;
        // A new session, so "after" is read from the file and not from memory.
        win::SetSettingsRoot(temp / "elsewhere");
        win::SetSettingsRoot(temp / "config");
        ASSERT_EQ(RegKey::Open(Hive::CurrentUser, "Software/Maker/Product", key),
                  RegResult::Success);
        EXPECT_EQ(key.QueryString("after", text), RegResult::Success);
        EXPECT_EQ(text, "1");
    }
}

}  // namespace
