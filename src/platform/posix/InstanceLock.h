// The single-instance guard: one running copy per game.
//
// A lock file under $XDG_RUNTIME_DIR (or /tmp) named after the caller's key
// is locked with flock. The lock belongs to the open file, so it vanishes
// with the process however that ends: a crashed copy never blocks the next
// start. The file itself stays; removing it would let two processes lock
// two different files of the same name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vek {

class InstanceLock {
public:
    enum class Result : uint8_t {
        Acquired,      // this object holds the lock now
        HeldElsewhere, // another copy (or another InstanceLock) holds it
        Failed,        // the lock file could not be opened; see the error
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;

    // Takes the lock for `key` without waiting. Acquiring again while held
    // releases the old lock first.
    Result Acquire(std::string_view key, std::string* error = nullptr);
    void Release();
    bool Held() const { return fd_ >= 0; }

    // The lock file for a key. Keys may hold any bytes (game folder names in
    // Shift-JIS, slashes); the file name keeps the safe characters for
    // readability and adds a hash of the whole key so that two keys never
    // share a file.
    static std::string LockPath(std::string_view key);

private:
    int fd_ = -1;
};

}  // namespace vek
