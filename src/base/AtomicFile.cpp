// Atomic whole-file writes (see AtomicFile.h).
#include "base/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vek {

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* why) {
    const std::string temp = path + ".tmp";
    auto fail = [&](const std::string& what) {
        if (why) *why = what + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    };
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return fail(temp);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) return fail(temp);
    if (std::rename(temp.c_str(), path.c_str()) != 0) return fail(path);
    return true;
}

}  // namespace vek
