// Atomic whole-file writes (see AtomicFile.h).
#include "base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vek {
namespace {

// The folder part of a path ("." for a bare name), whose entry the rename
// changes and which is synced after it.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* why) {
    const std::string temp = path + ".tmp";
    int fd = -1;
    auto fail = [&](const std::string& what) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        if (why) *why = what + ": " + std::strerror(error);
        return false;
    };
    // Only a file is replaced: a rename over a folder fails anyway, and one
    // over a device or pipe (a log pointed at /dev/null) would take it away
    // from everybody else.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        errno = EINVAL;
        if (why) *why = path + ": not a regular file";
        return false;
    }
    // A temporary file left by a writer that was killed is ours to drop.
    // The new one must be a fresh file of our own: never a link planted in
    // its place, never a file someone else holds open.
    ::unlink(temp.c_str());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail(temp);
    // The bytes must be on the disk before the name points at them, or a
    // power cut after the rename leaves an empty file under the old name.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) return fail(temp);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(temp);
    if (std::rename(temp.c_str(), path.c_str()) != 0) return fail(path);
    // The rename itself is durable only once its folder is synced.
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace vek
