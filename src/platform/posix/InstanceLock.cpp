// Single-instance lock file (see InstanceLock.h).
#include "platform/posix/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vek {
namespace {

// Uses $XDG_RUNTIME_DIR only when it is set, non-empty and stat reports a directory; any other
// case falls back to /tmp.
std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
    return "/tmp";
}

// Each byte is XORed in and then multiplied, with 64-bit wraparound, so the same key gives the
// same file name in every process that computes it.
uint64_t Fnv1a64(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

// The moved-from object keeps -1, so its destructor's Release closes nothing and the descriptor
// has exactly one owner.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

std::string InstanceLock::LockPath(std::string_view key) {
    std::string name = "vek-";
    // Only the first 80 bytes are kept for readability, and unsafe bytes become '_', so "a/b" and
    // "a_b" share this part; the hash below covers the whole key and tells them apart.
    for (unsigned char c : key.substr(0, 80)) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '-' || c == '.';
        name += safe ? static_cast<char>(c) : '_';
    }
    // Room for '-', 16 hex digits and the terminator.
    char hash[20];
    std::snprintf(hash, sizeof hash, "-%016llx", static_cast<unsigned long long>(Fnv1a64(key)));
    return LockFolder() + "/" + name + hash + ".lock";
}

InstanceLock::Result InstanceLock::Acquire(std::string_view key, std::string* error) {
    // flock locks belong to each open file, so a second open of the same path while the old
    // descriptor still held the lock would get EWOULDBLOCK from this very object.
    Release();
    const std::string path = LockPath(key);
    // O_CLOEXEC keeps spawned programs from inheriting the descriptor, which would keep the lock
    // alive after this process ends.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "instance lock " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        close(fd);
        // Another holder is not an error, so *error is left untouched.
        if (err == EWOULDBLOCK) return Result::HeldElsewhere;
        if (error) *error = "instance lock " + path + ": " + std::strerror(err);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Acquired;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    // Closing the only descriptor of the open file drops the lock.
    close(fd_);
    fd_ = -1;
}

}  // namespace vek
