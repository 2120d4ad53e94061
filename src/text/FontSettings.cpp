// Configuring the eight fonts: the candidate lists of fontdata.dat and the
// font settings (face, style, style colour, anti-aliasing).
#include <cstdio>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "services/SettingsText.h"
#include "storage/DataFile.h"
#include "text/ARGB8888Font.h"

namespace vek {

// Returns what follows the last backslash or slash, so "system\font\a.of" gives "a.of"; a path
// with no separator comes back whole, and an empty path comes back empty.
std::string_view FileNamePart(std::string_view path) {
    size_t start = 0;
    // Step whole characters: 0x5C is also the trail byte of characters such
    // as "ソ" and "表".
    for (size_t i = 0; i < path.size(); i = NextCharPos(path, i))
        if (path[i] == '\\' || path[i] == '/') start = i + 1;
    return path.substr(start);
}

// Maps the anti-aliasing setting 0, 1 and 2 to the factors 1, 2 and 4; any other value falls back
// to 2, the same as setting 1.
int32_t FactorFromSetting(int32_t aa) {
    switch (aa) {
        case 0: return 1;
        case 1: return 2;
        case 2: return 4;
        default: return 2;
    }
}

// Layer 15 carries the text itself, always white, and bit 1 makes it weight 3. Bit 2 adds a
// translucent shadow in layer 0; bit 8 adds an eight-direction outline two pixels out in layers 2
// to 9; bit 4 adds a four-direction outline one pixel out in layers 2 to 5. No branch here sets
// layer 1 or layers 10 to 14.
TFontStyle StyleFromSettings(int32_t styleBits, int32_t styleColor) {
    TFontStyle s;
    s.Color[15] = 0xFFFFFFFF;
    // This must come before any layer call, because each decoration layer copies Weight[15] and so
    // gets the text's weight.
    if (styleBits & 1) s.Weight[15] = 3;
    // The style colour is RGB; its own top byte must not leak into the alpha.
    const uint32_t rgb = static_cast<uint32_t>(styleColor) & 0x00FFFFFF;
    auto layer = [&](int i, uint32_t alpha, int x, int y) {
        s.Color[i] = rgb | alpha;
        s.XOff[i] = static_cast<int16_t>(x);
        s.YOff[i] = static_cast<int16_t>(y);
        s.Weight[i] = s.Weight[15];
        s.Flags[i] = 1;
    };
    // For example, style colour 0x12345678 keeps RGB 0x345678, and the shadow becomes 0x66345678
    // at offset (2, 2).
    if (styleBits & 2) layer(0, 0x66000000, 2, 2);
    // When bits 8 and 4 are both set, only the wider outline is built.
    if (styleBits & 8) {
        layer(2, 0xFF000000, -2, 0);
        layer(3, 0xFF000000, 2, 0);
        layer(4, 0xFF000000, 0, 2);
        layer(5, 0xFF000000, 0, -2);
        layer(6, 0xFF000000, -1, -1);
        layer(7, 0xFF000000, 1, -1);
        layer(8, 0xFF000000, -1, 1);
        layer(9, 0xFF000000, 1, 1);
    } else if (styleBits & 4) {
        layer(2, 0xFF000000, -1, 0);
        layer(3, 0xFF000000, 1, 0);
        layer(4, 0xFF000000, 0, 1);
        layer(5, 0xFF000000, 0, -1);
    }
    return s;
}

// For each font, reads the keys font[n].list[0] onwards in order. Each value is cut to its file
// name and trimmed; missing keys and blank names are skipped. "system", "system_fix" and
// "system_pro" expand to the face list of that kind with each face tagged '0'. Any other name is
// kept as a single entry tagged '1'.
void TFontTable::LoadFontCandidates(const TSettingsText& file) {
    for (int n = 0; n < kFontCount; ++n) {
        auto& list = candidates_[n];
        list.clear();
        for (int m = 0; m < kFontCandidateEntries; ++m) {
            char key[32];
            std::snprintf(key, sizeof key, "font[%d].list[%d]", n, m);
            const auto value = file.Find(key);
            if (!value) continue;
            const std::string_view name = TrimView(FileNamePart(*value));
            if (name.empty()) continue;
            const bool all = SameName(name, "system"), fixed = SameName(name, "system_fix"),
                       proportional = SameName(name, "system_pro");
            if (all || fixed || proportional) {
                const auto kind = all ? TFaceListKind::All : fixed ? TFaceListKind::Fixed : TFaceListKind::Proportional;
                for (auto& face : faces_.List(kind)) list.push_back({std::move(face), '0'});
            } else {
                list.push_back({std::string(name), '1'});
            }
        }
    }
}

// The default face goes in first, so any font that falls back to it below gets the new one.
void TFontTable::ApplyFontSettings(const std::array<TFontSetting, kSettingFonts>& settings,
                                   std::string_view defaultFace) {
    faces_.SetDefaultFace(defaultFace);
    for (int n = 0; n < kFontCount; ++n) {
        const TFontSetting& setting = settings[n];
        const auto& list = candidates_[n];
        std::string name(TrimView(setting.Name));
        if (list.empty()) {
            name = std::string(defaultFace);
        } else {
            bool listed = false;
            for (const auto& c : list) listed |= SameName(c.Name, name);
            if (!listed) {
                // The kind at position n of list n decides; a shorter list
                // has none there, and its first entry's kind decides.
                const char kind = list.size() > static_cast<size_t>(n) ? list[n].Kind : list.front().Kind;
                name = kind == '0' ? std::string(defaultFace) : list.front().Name;
            }
        }
        TARGB8888Font& font = fonts_[n];
        // An empty current name never counts as the same, so such a font is always set up again.
        const bool sameName = SameName(name, font.Name()) && !font.Name().empty();
        // A font that keeps its name but is not a bitmap font skips the bitmap probe. It is
        // rebuilt as a system font, so a changed style or anti-aliasing setting still takes
        // effect.
        if (sameName && font.BitmapFont()) continue;
        if (!sameName && files_) {
            const auto horizontal = files_->Open("system\\font\\" + name + ".of");
            const auto vertical = files_->Open("system\\font\\@" + name + ".of");
            // If neither file opens or the load fails, the font falls through to a system font
            // under the same name.
            if ((horizontal || vertical) && font.LoadBitmapFont(name, horizontal.get(), vertical.get())) continue;
        }
        font.SetSystemFont(&faces_, &cache_, name, StyleFromSettings(setting.Style, setting.StyleColor),
                           FactorFromSetting(setting.AA));
        font.SetName(name);
    }
}

}  // namespace vek
