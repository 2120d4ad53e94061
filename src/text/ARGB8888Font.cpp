// Font numbers and the font table.
#include "text/ARGB8888Font.h"

#include <algorithm>

#include "base/MemoryStream.h"
#include "base/ShiftJis.h"

namespace vek {

// Both streams are read even when the first succeeds; one readable set is enough. Until then the
// old font stays, so a failed load leaves the number usable.
bool TARGB8888Font::LoadBitmapFont(std::string_view name, const TMemoryStream* horizontal,
                                   const TMemoryStream* vertical) {
    if (!horizontal && !vertical) return false;
    auto font = std::make_unique<TBitmapFont>();
    bool any = false;
    if (horizontal) any |= ReadBitmapGlyphSet(horizontal->Bytes(), font->Horizontal);
    if (vertical) any |= ReadBitmapGlyphSet(vertical->Bytes(), font->Vertical);
    // Damaged files make no font: the caller falls back to a system face.
    if (!any) return false;
    // A number holds only one kind of font; the drawing methods try the system font first.
    system_.reset();
    bitmap_ = std::move(font);
    name_ = std::string(name);
    return true;
}

void TARGB8888Font::SetSystemFont(TFontFaces* faces, TSystemFontCache* cache, std::string_view face,
                                  const TFontStyle& style, int32_t factor) {
    // The name is left unchanged; SetName sets it separately.
    bitmap_.reset();
    system_ = std::make_unique<TSystemFont>(faces, cache, face, style, factor);
}

// A system font ignores `vertical`; a number holding neither kind measures as an empty size.
TTextSize TARGB8888Font::MeasureChar(std::string_view text, int32_t width, int32_t height, bool vertical) const {
    if (system_) return system_->MeasureChar(text, width, height);
    if (bitmap_) return bitmap_->MeasureChar(text, width, height, vertical);
    return {};
}

void TARGB8888Font::DrawChars(TARGB8888& target, int32_t x, int32_t y, bool vertical, uint32_t color, int32_t width,
                              int32_t height, std::string_view text) const {
    if (system_)
        system_->DrawChars(target, x, y, color, width, height, text);
    else if (bitmap_)
        bitmap_->DrawChars(target, x, y, vertical, color, width, height, text);
}

bool TARGB8888Font::InkBox(const TARGB8888& target, int32_t x, int32_t y, bool vertical, uint32_t color,
                           int32_t width, int32_t height, std::string_view text, TPictureArea& box) const {
    // Cleared first, so callers get an empty box when no box is computed.
    box = {};
    if (system_) return system_->InkBox(target, x, y, color, width, height, text, box);
    // A bitmap font draws every character into the one cell.
    if (bitmap_ && width > 0 && height > 0)
        box = {x, y, static_cast<int32_t>(std::min<int64_t>(int64_t{x} + width, INT32_MAX)),
               static_cast<int32_t>(std::min<int64_t>(int64_t{y} + height, INT32_MAX))};
    (void)vertical;
    // True even with no font or a non-positive cell; right and bottom are computed in 64 bits and
    // clamped, so x = 2147483600 with width 100 gives 2147483647.
    return true;
}

// `cache_` is built from `&faces_`; that works because `faces_` is declared, and therefore
// constructed, first.
TFontTable::TFontTable(IGlyphRasterizer* rasterizer) : faces_(rasterizer), cache_(&faces_) {
    // All eight numbers start as the same system face until the configuration replaces them.
    for (auto& f : fonts_) f.SetSystemFont(&faces_, &cache_, Sjis("ＭＳ ゴシック"), TFontStyle::Default(), 2);
}

TTextSize TFontTable::MeasureChar(int32_t fontNumber, std::string_view text, int32_t width, int32_t height,
                                  bool vertical) {
    // Font maps numbers outside 0 to 7 to font 0, so -1 or 9 draw with font 0.
    return Font(fontNumber).MeasureChar(text, width, height, vertical);
}

void TFontTable::DrawChars(int32_t fontNumber, TARGB8888& target, int32_t x, int32_t y, bool vertical, uint32_t color,
                           int32_t width, int32_t height, std::string_view text) {
    Font(fontNumber).DrawChars(target, x, y, vertical, color, width, height, text);
}

bool TFontTable::InkBox(int32_t fontNumber, const TARGB8888& target, int32_t x, int32_t y, bool vertical,
                        uint32_t color, int32_t width, int32_t height, std::string_view text, TPictureArea& box) {
    return Font(fontNumber).InkBox(target, x, y, vertical, color, width, height, text, box);
}

}  // namespace vek
