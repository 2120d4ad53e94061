// Face names to installed faces, and the face lists of the candidate file.
//
// Games name Windows faces. A name is resolved by fixed rules, so the same
// game draws with the same face on every machine: first a table of the
// Windows Japanese faces and their IPA counterparts (Mincho falls back to
// Gothic when the Mincho fonts are missing), then an exact family or full
// name among the Japanese faces the rasteriser lists, then the game's
// DefaultFont by the same two steps, then IPA Gothic, then the first listed
// face. A platform's fuzzy matching never decides: a stock machine answers
// the Windows Gothic name with a face that has no kana.
//
// Also keeps each face's advance widths at the 64-pixel measuring size, one
// entry per character code, filled as characters are first measured.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vek {

class IGlyphRasterizer;

enum class TFaceListKind { All, Fixed, Proportional };

class TFontFaces {
public:
    explicit TFontFaces(IGlyphRasterizer* rasterizer) : rasterizer_(rasterizer) {}

    IGlyphRasterizer* Rasterizer() const { return rasterizer_; }
    // The game's fallback face (Shift-JIS); resolution results are kept
    // until it changes.
    void SetDefaultFace(std::string_view sjisName);
    // Face index for a Shift-JIS face name; -1 when the machine has no
    // Japanese face at all.
    int32_t Resolve(std::string_view sjisName);
    // Names (Shift-JIS) for "system", "system_fix" and "system_pro":
    // Japanese faces, deduplicated, sorted by name, without vertical ("@")
    // variants and the Windows raster faces.
    std::vector<std::string> List(TFaceListKind kind);

    // Advance of character code `code` at the 64-pixel measuring size.
    int32_t Advance64(int32_t face, uint32_t code) {
        if (face < 0) return 0;
        if (static_cast<size_t>(face) >= advances_.size() || !advances_[face]) return FillAdvance(face, code);
        const int16_t a = advances_[face][code & 0xFFFF];
        return a >= 0 ? a : FillAdvance(face, code);
    }

private:
    int32_t FindExact(std::string_view utf8Name);
    int32_t FindByRules(std::string_view sjisName);
    int32_t FillAdvance(int32_t face, uint32_t code);

    IGlyphRasterizer* rasterizer_;
    std::string defaultFace_;
    std::unordered_map<std::string, int32_t> resolved_;
    std::vector<std::unique_ptr<int16_t[]>> advances_;
};

// Unicode character drawn for a Shift-JIS character code: the CP932 table,
// U+30FB for a code it does not map.
char32_t GlyphCharacter(uint32_t code);

}  // namespace vek
