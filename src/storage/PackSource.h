// Where a pack's bytes come from: a file on the host (held open, or opened
// for each read) or a buffer in memory (tests, fuzzing, packs inside other
// files). The pack reader asks only for sized reads at absolute offsets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vek {

class IPackSource {
public:
    virtual ~IPackSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads exactly n bytes at `offset`; false when they are not all there
    // or the file cannot be read.
    virtual bool ReadAt(uint64_t offset, void* out, size_t n) = 0;
    // Lets go of the file between reads (a source opened for each read).
    virtual void Release() {}
};

class TMemoryPackSource final : public IPackSource {
public:
    explicit TMemoryPackSource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(uint64_t offset, void* out, size_t n) override;

private:
    std::vector<uint8_t> bytes_;
};

class THostFilePackSource final : public IPackSource {
public:
    // Null when the file cannot be opened.
    static std::unique_ptr<THostFilePackSource> Open(const std::string& hostPath, bool keepOpen);
    ~THostFilePackSource() override;

    uint64_t Size() const override { return size_; }
    bool ReadAt(uint64_t offset, void* out, size_t n) override;
    void Release() override;

private:
    THostFilePackSource(std::string path, bool keepOpen) : path_(std::move(path)), keepOpen_(keepOpen) {}
    bool EnsureOpen();

    std::string path_;
    bool keepOpen_;
    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
};

}  // namespace vek
