// The IPA Gothic file that glyph hashes and reference frames were drawn with.
// Another version of the font draws other pixels, so a test that compares
// pixels of real glyphs checks the file first and leaves those pixels alone
// when it differs.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/ShiftJis.h"
#include "platform/GlyphRasterizer.h"
#include "text/ARGB8888Font.h"

namespace vek::test {

inline uint64_t Fnv1a(const uint8_t* p, size_t n) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

inline uint64_t FileChecksum(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Fnv1a(bytes.data(), bytes.size());
}

// IPA Gothic 003.03 as Debian packages it (fonts-ipafont-gothic).
inline constexpr uint64_t kPackagedGothic = 0x0dc84137dc85334cull;

// Empty when the engine's default face, ＭＳ ゴシック, is drawn from the
// packaged IPA Gothic on this machine; else why not, for a skip message.
inline std::string PackagedGothicMismatch() {
    const std::unique_ptr<IGlyphRasterizer> glyphs = CreateFreeTypeRasterizer();
    TFontTable table{glyphs.get()};
    const int32_t face = table.Faces().Resolve(Sjis("ＭＳ ゴシック"));
    if (face < 0 || glyphs->Faces()[face].Families.front() != "IPAGothic") return "IPA Gothic is not installed";
    const std::string& file = glyphs->Faces()[face].File;
    const uint64_t sum = FileChecksum(file);
    if (sum == kPackagedGothic) return {};
    std::ostringstream why;
    why << file << " differs from the packaged font: " << std::hex << sum;
    return why.str();
}

}  // namespace vek::test
