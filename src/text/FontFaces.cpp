// Face resolution and face lists (see FontFaces.h for the rules).
#include "text/FontFaces.h"

#include <algorithm>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "platform/GlyphRasterizer.h"

namespace vek {
namespace {

// A Windows face name and the two installed families tried for it, in order.
struct TAlias {
    const char* windowsName;  // UTF-8
    const char* ipaFamily;
    const char* fallbackFamily;  // when the first is missing
};

// The Windows Japanese faces, by their Japanese and English names.
constexpr TAlias kAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic", "IPAPGothic"},   {"MS Gothic", "IPAGothic", "IPAPGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic", "IPAGothic"}, {"MS PGothic", "IPAPGothic", "IPAGothic"},
    {"MS UI Gothic", "IPAPGothic", "IPAGothic"},    {"ＭＳ 明朝", "IPAMincho", "IPAGothic"},
    {"MS Mincho", "IPAMincho", "IPAGothic"},        {"ＭＳ Ｐ明朝", "IPAPMincho", "IPAPGothic"},
    {"MS PMincho", "IPAPMincho", "IPAPGothic"},
};

// Only ASCII letters are folded; every other byte, including each byte of a multi-byte name, must
// match exactly.
bool SameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Windows raster faces, matched ignoring ASCII case, which List leaves out.
bool IsRasterFace(std::string_view sjisName) {
    for (const char* n : {"terminal", "system", "fixedsys", "small fonts"})
        if (SameAscii(sjisName, n)) return true;
    return false;
}

}  // namespace

char32_t GlyphCharacter(uint32_t code) {
    const char32_t c = SjisCodeToUnicode(code);
    return c == kNoCharacter ? char32_t{0x30FB} : c;
}

void TFontFaces::SetDefaultFace(std::string_view sjisName) {
    // A new name clears the cache, since any cached result that fell through to the default face
    // depends on it.
    if (sjisName == defaultFace_) return;
    defaultFace_ = std::string(sjisName);
    resolved_.clear();
}

// Returns the first face, in the rasteriser's order, whose family or full name matches ignoring
// ASCII case.
int32_t TFontFaces::FindExact(std::string_view utf8Name) {
    if (!rasterizer_) return -1;
    const auto& faces = rasterizer_->Faces();
    for (size_t i = 0; i < faces.size(); ++i) {
        for (const auto& n : faces[i].Families)
            if (SameAscii(n, utf8Name)) return static_cast<int32_t>(i);
        for (const auto& n : faces[i].FullNames)
            if (SameAscii(n, utf8Name)) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t TFontFaces::FindByRules(std::string_view sjisName) {
    std::string_view name = TrimView(sjisName);
    // A leading "@" is dropped, so "@MS Gothic" resolves like "MS Gothic".
    if (!name.empty() && name.front() == '@') name.remove_prefix(1);
    const std::string utf8 = SjisToUtf8(name);
    for (const TAlias& a : kAliases) {
        if (!SameAscii(utf8, a.windowsName)) continue;
        int32_t f = FindExact(a.ipaFamily);
        if (f < 0) f = FindExact(a.fallbackFamily);
        if (f >= 0) return f;
        // A table name with neither IPA family installed ends the table search and is then looked
        // up as an exact face name.
        break;
    }
    return utf8.empty() ? -1 : FindExact(utf8);
}

int32_t TFontFaces::Resolve(std::string_view sjisName) {
    const std::string key(sjisName);
    // Results are cached by the raw name, failures included, so each name is resolved once until
    // SetDefaultFace clears the cache.
    if (auto it = resolved_.find(key); it != resolved_.end()) return it->second;
    int32_t f = FindByRules(sjisName);
    if (f < 0) f = FindByRules(defaultFace_);
    if (f < 0) f = FindExact("IPAGothic");
    // Face 0 is the last resort; -1 remains only without a rasteriser or with an empty face list.
    if (f < 0 && rasterizer_ && !rasterizer_->Faces().empty()) f = 0;
    resolved_.emplace(key, f);
    return f;
}

std::vector<std::string> TFontFaces::List(TFaceListKind kind) {
    std::vector<std::string> names;
    if (!rasterizer_) return names;
    for (const TFaceInfo& f : rasterizer_->Faces()) {
        if (kind == TFaceListKind::Fixed && !f.FixedPitch) continue;
        if (kind == TFaceListKind::Proportional && f.FixedPitch) continue;
        std::string sjis = Utf8ToSjis(f.ListName);
        // A name code page 932 cannot write could not be named back.
        if (sjis.empty() || sjis.front() == '@' || IsRasterFace(sjis) || SjisToUtf8(sjis) != f.ListName) continue;
        names.push_back(std::move(sjis));
    }
    std::sort(names.begin(), names.end());
    // Sorting first lets unique drop duplicates, such as a name listed by several faces.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

int32_t TFontFaces::FillAdvance(int32_t face, uint32_t code) {
    code &= 0xFFFF;
    // The vector grows to reach face; each face's 65536-entry table is allocated on first use,
    // with -1 meaning not yet measured.
    if (static_cast<size_t>(face) >= advances_.size()) advances_.resize(static_cast<size_t>(face) + 1);
    auto& table = advances_[face];
    if (!table) {
        table = std::make_unique<int16_t[]>(0x10000);
        std::fill(table.get(), table.get() + 0x10000, int16_t{-1});
    }
    const int32_t a = rasterizer_ ? rasterizer_->Advance(face, GlyphCharacter(code), 64) : 0;
    // Clamping to 0..0x7FFF means a stored advance is never -1 and is not measured again; without
    // a rasteriser 0 is stored.
    table[code] = static_cast<int16_t>(std::clamp(a, 0, 0x7FFF));
    return table[code];
}

}  // namespace vek
