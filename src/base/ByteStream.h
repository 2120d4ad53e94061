// Little-endian readers and writers for every binary format of the engine.
//
// Saved records are packed, unaligned and little-endian, and every file may be
// damaged: ByteReader never reads past the end of its span. The first read
// that would do so sets a sticky error flag and returns zeros (or an empty
// string) from then on, so a reader can parse a whole record and check
// `Ok()` once at the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
    ByteReader(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data), size) {}

    bool Ok() const { return !error_; }
    bool Failed() const { return error_; }
    size_t Position() const { return pos_; }
    size_t Size() const { return data_.size(); }
    size_t Remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ >= data_.size(); }
    std::span<const uint8_t> Data() const { return data_; }

    // Moves to an absolute position; a position past the end is an error.
    bool Seek(size_t pos) {
        if (error_ || pos > data_.size()) return Fail();
        pos_ = pos;
        return true;
    }
    bool Skip(size_t n) { return Seek(n <= Remaining() ? pos_ + n : data_.size() + 1); }

    uint8_t U8() { return Read<uint8_t>(); }
    int8_t I8() { return static_cast<int8_t>(Read<uint8_t>()); }
    uint16_t U16() { return Read<uint16_t>(); }
    int16_t I16() { return static_cast<int16_t>(Read<uint16_t>()); }
    uint32_t U32() { return Read<uint32_t>(); }
    int32_t I32() { return static_cast<int32_t>(Read<uint32_t>()); }
    uint64_t U64() { return Read<uint64_t>(); }
    int64_t I64() { return static_cast<int64_t>(Read<uint64_t>()); }
    float F32() {
        uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    double F64() {
        uint64_t bits = U64();
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }

    // Copies n bytes; on a short read nothing is copied and `out` is zeroed.
    bool Bytes(void* out, size_t n) {
        if (error_ || n > Remaining()) {
            if (n) std::memset(out, 0, n);
            return Fail();
        }
        if (n) std::memcpy(out, data_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    // A view of the next n bytes (empty on a short read).
    std::span<const uint8_t> View(size_t n) {
        if (error_ || n > Remaining()) {
            Fail();
            return {};
        }
        auto v = data_.subspan(pos_, n);
        pos_ += n;
        return v;
    }
    std::string String(size_t n) {
        auto v = View(n);
        return std::string(reinterpret_cast<const char*>(v.data()), v.size());
    }

    // Counted string: a 16-bit length followed by that many bytes.
    std::string CountedString() { return String(U16()); }

    // Short-string field: a length byte and up to 127 bytes in a fixed field of
    // `fieldSize` bytes (128 in saved records). The bytes after the text carry
    // no meaning; a length byte larger than the field is cut to the field.
    std::string ShortString(size_t fieldSize = 128) {
        auto v = View(fieldSize);
        if (v.empty()) return {};
        size_t len = v[0];
        if (len > fieldSize - 1) len = fieldSize - 1;
        return std::string(reinterpret_cast<const char*>(v.data() + 1), len);
    }

private:
    template <typename T>
    T Read() {
        if (error_ || sizeof(T) > Remaining()) {
            Fail();
            return 0;
        }
        T v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<T>(static_cast<T>(data_[pos_ + i]) << (8 * i));
        pos_ += sizeof(T);
        return v;
    }
    bool Fail() {
        error_ = true;
        return false;
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool error_ = false;
};

class ByteWriter {
public:
    ByteWriter() = default;

    const std::vector<uint8_t>& Data() const { return buf_; }
    std::vector<uint8_t>& Data() { return buf_; }
    std::vector<uint8_t> Take() { return std::move(buf_); }
    size_t Size() const { return buf_.size(); }

    void U8(uint8_t v) { buf_.push_back(v); }
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void U16(uint16_t v) { Write(v); }
    void I16(int16_t v) { Write(static_cast<uint16_t>(v)); }
    void U32(uint32_t v) { Write(v); }
    void I32(int32_t v) { Write(static_cast<uint32_t>(v)); }
    void U64(uint64_t v) { Write(v); }
    void I64(int64_t v) { Write(static_cast<uint64_t>(v)); }
    void F32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    void F64(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        U64(bits);
    }
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        buf_.insert(buf_.end(), b, b + n);
    }
    void Bytes(std::string_view s) { Bytes(s.data(), s.size()); }
    void Zeros(size_t n) { buf_.insert(buf_.end(), n, 0); }

    // Overwrites 4 bytes at an earlier position (for lengths known later).
    void PatchU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) buf_[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }

    // Counted string; text longer than 65535 bytes is cut, since the length
    // field cannot say more.
    void CountedString(std::string_view s) {
        size_t n = s.size() > 0xFFFF ? 0xFFFF : s.size();
        U16(static_cast<uint16_t>(n));
        Bytes(s.data(), n);
    }
    // Short-string field: length byte, text cut to fieldSize - 1, zero fill.
    void ShortString(std::string_view s, size_t fieldSize = 128) {
        size_t n = s.size() > fieldSize - 1 ? fieldSize - 1 : s.size();
        U8(static_cast<uint8_t>(n));
        Bytes(s.data(), n);
        Zeros(fieldSize - 1 - n);
    }

private:
    template <typename T>
    void Write(T v) {
        for (size_t i = 0; i < sizeof(T); ++i) buf_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> buf_;
};

}  // namespace vek
