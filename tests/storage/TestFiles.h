// Small helpers for storage tests: writing and reading host files and
// deterministic test data. Temporary folders and the working folder are
// TestSandbox.h's.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../TestSandbox.h"

namespace vek::test {

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline void WriteFile(const std::string& path, const std::string& text) {
    WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Deterministic test data: `distinct` byte values in runs, so that it
// compresses somewhat but not trivially.
inline std::vector<uint8_t> Pattern(size_t size, uint32_t seed, int distinct = 40) {
    std::vector<uint8_t> out(size);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = static_cast<uint8_t>('A' + (x >> 16) % static_cast<uint32_t>(distinct));
        if ((x >> 8) % 4 == 0 && i > 0) out[i] = out[i - 1];
    }
    return out;
}

}  // namespace vek::test
