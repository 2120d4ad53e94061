// Layout values and the frozen picture of the engine's screens (see
// ScreenLayout.h).
#include "screens/ScreenLayout.h"

#include <algorithm>

#include "base/Names.h"
#include "graphics/ARGB8888CellDrawLib.h"
#include "graphics/ARGB8888Lib.h"
#include "script/VekScriptLib.h"
#include "services/SettingsText.h"

namespace vek {

// For example, with StripBlanks " 3, 4 // x" becomes "3,4", which gives "3" and "4" and is then
// padded with six empty fields. Fields beyond the eighth are kept.
std::vector<std::string> SplitLayoutList(std::string_view value, TLayoutListRule rule) {
    std::string text;
    if (rule == TLayoutListRule::StripBlanks) {
        const size_t comment = value.find("//");
        if (comment != std::string_view::npos) value = value.substr(0, comment);
        for (char c : value)
            if (c != ' ' && c != '\t') text += c;
    } else {
        text = value;
    }
    std::vector<std::string> fields;
    size_t start = 0;
    // The loop runs while start is at most the size, so a trailing comma still yields a final
    // empty field. Under SkipEmpty that field is dropped: "1,2," gives "1", "2".
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string field = text.substr(start, end - start);
        if (!(rule == TLayoutListRule::SkipEmpty && field.empty())) fields.push_back(std::move(field));
        start = end + 1;
    }
    // An empty value has no fields at all; "" alone is not a field.
    if (fields.size() == 1 && fields[0].empty()) fields.clear();
    // The padding lets callers index fields 0 to 7 without checking the count.
    if (fields.size() < kLayoutListFields) fields.resize(kLayoutListFields);
    return fields;
}

TLayoutNumbers LayoutNumbers(std::string_view value, TLayoutListRule rule, const TLayoutNumbers& defaults) {
    const std::vector<std::string> fields = SplitLayoutList(value, rule);
    TLayoutNumbers numbers = defaults;
    // Only the first eight fields count. Each readable 64-bit value is cast to int32_t, so it
    // keeps its low 32 bits.
    for (size_t i = 0; i < kLayoutListFields; ++i)
        if (const auto n = ParseSettingInt64(TrimView(fields[i]))) numbers[i] = static_cast<int32_t>(*n);
    return numbers;
}

TLayoutNumbers LayoutNumbers(const TSettingsText& layout, std::string_view name, TLayoutListRule rule,
                             const TLayoutNumbers& defaults) {
    const auto value = layout.Find(name);
    return value ? LayoutNumbers(*value, rule, defaults) : defaults;
}

uint32_t LayoutColor(std::string_view text, uint32_t fallback) {
    const auto n = ParseSettingInt64(TrimView(text));
    // The cast goes through uint64_t and keeps the low 32 bits: -1 gives 0xFFFFFFFF, and
    // 0x1FFFFFFFF gives 0xFFFFFFFF.
    return n ? static_cast<uint32_t>(static_cast<uint64_t>(*n)) : fallback;
}

uint32_t LayoutColor(const TSettingsText& layout, std::string_view name, uint32_t fallback) {
    const auto value = layout.Find(name);
    return value ? LayoutColor(*value, fallback) : fallback;
}

int32_t CapCount(int64_t count, int32_t cap) {
    // A negative cap counts as 0, which clamps every count to 0. With the default cap, 300 gives
    // 256 and -5 gives 0.
    return static_cast<int32_t>(std::clamp<int64_t>(count, 0, std::max(cap, 0)));
}

int32_t LayoutCount(const TSettingsText& layout, std::string_view name, int32_t cap) {
    const auto value = layout.Find(name);
    const auto n = value ? ParseSettingInt64(TrimView(*value)) : std::nullopt;
    // A value that is present but unreadable gives 0, the same as an absent one.
    return n ? CapCount(*n, cap) : 0;
}

TFrozenPicture::TFrozenPicture() = default;
TFrozenPicture::~TFrozenPicture() = default;

void TFrozenPicture::Freeze(TVekScript& game, uint32_t color) {
    game.Compose(TInterlace{}, false);
    Freeze(game.ThreadGraphic().PresentedImage(), color);
}

void TFrozenPicture::Freeze(const TARGB8888& composed, uint32_t color) {
    // The image is allocated once and resized on later freezes. A source with no pixels, or a
    // failed SetSize, frees it, so Empty reports true and Draw adds nothing.
    if (!picture_) picture_ = std::make_unique<TARGB8888>();
    const int32_t w = composed.Width(), h = composed.Height();
    if (w <= 0 || h <= 0 || !picture_->SetSize(w, h)) {
        picture_.reset();
        return;
    }
    // Every pixel opaque, the odd last column too: the screen is drawn as a
    // plain copy, and a transparent pixel there would show last frame's.
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* s = composed.ScanLine(y);
        uint32_t* d = picture_->ScanLine(y);
        for (int32_t x = 0; x < w; ++x) d[x] = s[x] | 0xFF000000u;
    }
    if (color != 0) {
        // Blends `color` over the whole image, rows 0 to h, in mode 2.
        picture_->FillRect(color, 2, TClipWindow{0, h, {}}, 0, 0, w, h);
        // The blend mixes the alpha channel too; what lies under the
        // screen stays opaque.
        for (int32_t y = 0; y < h; ++y) {
            uint32_t* d = picture_->ScanLine(y);
            for (int32_t x = 0; x < w; ++x) d[x] |= 0xFF000000u;
        }
    }
    // Called after the last pixel write, so the image's alpha flag and change mark describe the
    // finished contents.
    picture_->UpdateAlphaFlag();
    picture_->Touch();
}

void TFrozenPicture::Draw(IDrawCommands& draw, float depth) {
    if (Empty()) return;
    const auto w = static_cast<float>(picture_->Width()), h = static_cast<float>(picture_->Height());
    // Drawn from 0,0 at full size, with colour 0xFFFFFF and opacity 255.
    draw.AddImage(picture_.get(), 0, 1, 0xFFFFFF, 0, 255, depth, 0, 0, w, h, 0, 0);
}

void TFrozenPicture::Free() { picture_.reset(); }

// An image of zero width counts as empty, the same as having no image.
bool TFrozenPicture::Empty() const { return !picture_ || picture_->Width() <= 0; }

}  // namespace vek
