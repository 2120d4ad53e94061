/*
 * Checks that a key can be held by only one InstanceLock at a time, whether the second try comes
 * from another object in this process or from a forked child. It also checks that moving a lock
 * carries the hold with it, and that LockPath turns any key into a distinct file name made of
 * plain characters.
 */
#include "platform/posix/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vek {
namespace {

// Appending the process id gives each test run its own keys, so runs at the same time do not
// refuse each other.
std::string UniqueKey(const char* name) { return std::string("Application_test_") + name + std::to_string(getpid()); }

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    const std::string key = UniqueKey("a");
    InstanceLock first, second, other;
    std::string error;
    // The error text is only printed if acquiring fails, to explain why.
    ASSERT_EQ(first.Acquire(key, &error), InstanceLock::Result::Acquired) << error;
    EXPECT_EQ(second.Acquire(key), InstanceLock::Result::HeldElsewhere);
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(other.Acquire(UniqueKey("b")), InstanceLock::Result::Acquired);

    // Another process sees it as held too.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock inChild;
        // The child exits with 0 only when it is refused, and the parent reads that through
        // waitpid.
        _exit(inChild.Acquire(key) == InstanceLock::Result::HeldElsewhere ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The moved-from lock reports that it holds nothing, yet the key stays taken until the new
    // owner releases it.
    InstanceLock moved = std::move(first);
    EXPECT_FALSE(first.Held());
    EXPECT_EQ(second.Acquire(key), InstanceLock::Result::HeldElsewhere);
    moved.Release();
    EXPECT_EQ(second.Acquire(key), InstanceLock::Result::Acquired);
}

TEST(InstanceLock, PathIsSafeAndDistinctPerKey) {
    // The two keys differ only in their last byte, and they must still give different paths.
    const std::string a = InstanceLock::LockPath("Application_/home/x/\x83Q\x81[\x83\x80");
    const std::string b = InstanceLock::LockPath("Application_/home/x/\x83Q\x81[\x83\x81");
    EXPECT_NE(a, b);
    const std::string name = a.substr(a.rfind('/') + 1);
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-."),
              std::string::npos)
        << name;
    // The expected prefix shows that slashes in the key become underscores behind a vek- prefix.
    EXPECT_EQ(name.rfind("vek-Application__home_x_", 0), 0u) << name;
}

}  // namespace
}  // namespace vek
