// Pack byte sources (see PackSource.h). The host file source uses 64-bit
// offsets so that packs beyond 2 GB read correctly.
#include "storage/PackSource.h"

#include <cstring>

#include <sys/stat.h>

namespace vek {

bool TMemoryPackSource::ReadAt(uint64_t offset, void* out, size_t n) {
    // This is written as n > size - offset rather than offset + n > size, so a huge n cannot wrap
    // around; reading 0 bytes at the very end succeeds.
    if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
    if (n) std::memcpy(out, bytes_.data() + offset, n);
    return true;
}

std::unique_ptr<THostFilePackSource> THostFilePackSource::Open(const std::string& hostPath, bool keepOpen) {
    std::unique_ptr<THostFilePackSource> s(new THostFilePackSource(hostPath, keepOpen));
    if (!s->EnsureOpen()) return nullptr;
    struct stat st;
    // Only a regular file is accepted, and its size is taken once here from the open file, so
    // ReadAt never sees later growth of the file.
    if (fstat(fileno(s->file_), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    s->size_ = static_cast<uint64_t>(st.st_size);
    if (!keepOpen) s->Release();
    return s;
}

THostFilePackSource::~THostFilePackSource() {
    if (file_) std::fclose(file_);
}

bool THostFilePackSource::EnsureOpen() {
    if (!file_) file_ = std::fopen(path_.c_str(), "rb");
    return file_ != nullptr;
}

bool THostFilePackSource::ReadAt(uint64_t offset, void* out, size_t n) {
    if (offset > size_ || n > size_ - offset) return false;
    if (!EnsureOpen()) return false;
    bool ok = fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(out, 1, n, file_) == n;
    // A source that does not keep the file open closes it after every read, and EnsureOpen reopens
    // it on the next one.
    if (!keepOpen_) Release();
    return ok;
}

void THostFilePackSource::Release() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace vek
