// A growable byte buffer with a position: what the data-file layer hands out
// for every file it opens, and what saved state is written into.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace vek {

class TMemoryStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> data) : data_(std::move(data)) {}

    size_t Size() const { return data_.size(); }
    size_t Position() const { return pos_; }
    void Seek(size_t pos) { pos_ = std::min(pos, data_.size()); }

    // Reads up to n bytes; returns how many were read.
    size_t Read(void* out, size_t n) {
        n = std::min(n, data_.size() - pos_);
        if (n) std::memcpy(out, data_.data() + pos_, n);
        pos_ += n;
        return n;
    }
    void Write(const void* in, size_t n) {
        if (pos_ + n > data_.size()) data_.resize(pos_ + n);
        if (n) std::memcpy(data_.data() + pos_, in, n);
        pos_ += n;
    }
    void Clear() {
        data_.clear();
        pos_ = 0;
    }

    const uint8_t* Data() const { return data_.data(); }
    std::span<const uint8_t> Bytes() const { return data_; }
    std::vector<uint8_t>& Buffer() { return data_; }
    const std::vector<uint8_t>& Buffer() const { return data_; }

private:
    std::vector<uint8_t> data_;
    size_t pos_ = 0;
};

}  // namespace vek
