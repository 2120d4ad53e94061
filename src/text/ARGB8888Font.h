// The font table: eight numbered fonts (0 to 7) and the glyph cache they
// share, installed as the picture's IFontTable so that TARGB8888::DrawText
// and MeasureText draw through it.
//
// A font number holds either a system font (an installed face with the
// engine's own anti-aliasing and layered styles) or a bitmap font (".of"
// files). The eight fonts are configured from the game settings and from
// the candidate lists of "system\font\fontdata.dat".
//
// Index: TFontCandidate, TARGB8888Font, TFontTable (ARGB8888Font.cpp);
// configuration (FontSettings.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/FontTableInterface.h"
#include "services/SystemConfigLib.h"
#include "text/BitmapFont.h"
#include "text/FontFaces.h"
#include "text/SystemFont.h"
#include "text/SystemFontCache.h"

namespace vek {

class TMemoryStream;
class TSettingsText;
class TDataFiles;

inline constexpr int kFontCount = 8;
inline constexpr int kFontCandidateEntries = 32;

// One choice of a font number: a name and how it got there ('1' named in
// the candidate file, '0' found by listing the installed faces).
struct TFontCandidate {
    std::string Name;
    char Kind = '1';
};

class TARGB8888Font {
public:
    const std::string& Name() const { return name_; }
    TSystemFont* SystemFont() const { return system_.get(); }
    TBitmapFont* BitmapFont() const { return bitmap_.get(); }

    // Frees the current font; reads each given stream as one glyph set.
    // False (and the font unchanged) when neither stream was given or no
    // set could be read.
    bool LoadBitmapFont(std::string_view name, const TMemoryStream* horizontal, const TMemoryStream* vertical);
    void SetSystemFont(TFontFaces* faces, TSystemFontCache* cache, std::string_view face, const TFontStyle& style,
                       int32_t factor);
    void SetName(std::string_view name) { name_ = std::string(name); }

    TTextSize MeasureChar(std::string_view text, int32_t width, int32_t height, bool vertical) const;
    void DrawChars(TARGB8888& target, int32_t x, int32_t y, bool vertical, uint32_t color, int32_t width,
                   int32_t height, std::string_view text) const;
    // The area DrawChars writes (see IFontTable::InkBox).
    bool InkBox(const TARGB8888& target, int32_t x, int32_t y, bool vertical, uint32_t color, int32_t width,
                int32_t height, std::string_view text, TPictureArea& box) const;

private:
    std::string name_;
    std::unique_ptr<TSystemFont> system_;
    std::unique_ptr<TBitmapFont> bitmap_;
};

class TFontTable final : public IFontTable {
public:
    // Eight system fonts of "ＭＳ ゴシック", factor 2, default style. The
    // rasteriser is not owned.
    explicit TFontTable(IGlyphRasterizer* rasterizer);

    TTextSize MeasureChar(int32_t fontNumber, std::string_view text, int32_t width, int32_t height,
                          bool vertical) override;
    void DrawChars(int32_t fontNumber, TARGB8888& target, int32_t x, int32_t y, bool vertical, uint32_t color,
                   int32_t width, int32_t height, std::string_view text) override;
    bool InkBox(int32_t fontNumber, const TARGB8888& target, int32_t x, int32_t y, bool vertical, uint32_t color,
                int32_t width, int32_t height, std::string_view text, TPictureArea& box) override;

    TARGB8888Font& Font(int32_t n) { return fonts_[(n >= 0 && n < kFontCount) ? n : 0]; }
    TFontFaces& Faces() { return faces_; }
    TSystemFontCache& Cache() { return cache_; }

    // ---- configuration (FontSettings.cpp) ------------------------------------
    // Fills the eight candidate lists from the text of fontdata.dat.
    void LoadFontCandidates(const TSettingsText& file);
    const std::vector<TFontCandidate>& Candidates(int32_t n) const {
        return candidates_[(n >= 0 && n < kFontCount) ? n : 0];
    }
    // The game data the ".of" bitmap fonts are read from; none: only system
    // fonts.
    void UseDataFiles(TDataFiles* files) { files_ = files; }
    // Configures fonts 0 to 7 from the settings and the fallback face.
    void ApplyFontSettings(const std::array<TFontSetting, kSettingFonts>& fonts, std::string_view defaultFace);

private:
    TFontFaces faces_;
    TSystemFontCache cache_;
    std::array<TARGB8888Font, kFontCount> fonts_;
    std::array<std::vector<TFontCandidate>, kFontCount> candidates_;
    TDataFiles* files_ = nullptr;
};

// The style record of a configured system font: the text on layer 15, bold
// (bit 0), a shadow (bit 1), a 1-pixel (bit 2) or 2-pixel (bit 3) outline in
// the style colour.
TFontStyle StyleFromSettings(int32_t styleBits, int32_t styleColor);
// The supersampling factor of an AA setting: 0 -> 1, 1 -> 2, 2 -> 4, else 2.
int32_t FactorFromSetting(int32_t aa);
// The file-name part of a path: the text after the last '\' or '/' that is
// not the trail byte of a two-byte character.
std::string_view FileNamePart(std::string_view path);

}  // namespace vek
