// Glyph rasteriser: what the fonts ask of the machine.
//
// The engine supersamples and anti-aliases glyphs itself; from the platform
// it wants only bilevel (0 or 255) glyph masks of an installed face at a
// given em size and weight, advance widths, and the list of Japanese faces.
// Face names are resolved above this layer (by fixed rules, never by a
// platform's fuzzy matching); here a face is an index into Faces().
//
// The one driver (freetype/) reads the fonts fontconfig lists with FreeType;
// tests use a fake with hand-made glyphs. Texts crossing this layer are
// UTF-8; characters are Unicode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vek {

struct TFaceInfo {
    std::vector<std::string> Families;   // family names in every language the file gives
    std::vector<std::string> FullNames;  // full names likewise
    std::string ListName;                // the name face lists show: the Japanese full name, else the first
    bool FixedPitch = false;             // a monospaced face
    std::string File;                    // font file path ("" for a fake face)
    int32_t Index = 0;                   // face index within the file
};

// One glyph to render: a canvas of Width x Height pixels whose top edge is
// the top of the em box, the em scaled to EmWidth x EmHeight pixels, the
// glyph's origin at x = 0.
struct TGlyphRequest {
    int32_t EmWidth = 0;
    int32_t EmHeight = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Weight = 400;  // 0..1000; above 400 is synthesised bold
};

class IGlyphRasterizer {
public:
    virtual ~IGlyphRasterizer() = default;
    // The Japanese faces of the machine in a fixed order; the same on every
    // call.
    virtual const std::vector<TFaceInfo>& Faces() = 0;
    // Starts listing the faces on another thread, so that a later Faces()
    // finds them ready; for a start-up that has other slow work to do
    // meanwhile. A rasterizer whose listing is quick does nothing.
    virtual void ListFacesAhead() {}
    // Advance width of `c` in whole pixels at an em of `emPixels`, rounded
    // from the font's own advance (no hinting, no kerning).
    virtual int32_t Advance(int32_t face, char32_t c, int32_t emPixels) = 0;
    // Renders `c` into `mask` (Width x Height bytes, row stride Width, all 0
    // on entry): 255 inside the glyph, 0 outside. A character the face lacks
    // is drawn as U+30FB.
    virtual void Render(int32_t face, char32_t c, const TGlyphRequest& request, uint8_t* mask) = 0;
};

// The FreeType and fontconfig driver; never null (without fonts it lists no
// faces).
std::unique_ptr<IGlyphRasterizer> CreateFreeTypeRasterizer();

}  // namespace vek
