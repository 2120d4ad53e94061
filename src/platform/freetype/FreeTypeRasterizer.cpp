// The glyph rasteriser on FreeType, with fontconfig listing the faces.
//
// Rules that make glyphs the same on every machine with the same font file:
//   - fontconfig only lists the scalable faces that cover Japanese, sorted by
//     file path and face index; it never chooses a face (its fuzzy match
//     answers a Windows face name with whatever it likes best);
//   - outlines are loaded unscaled and unhinted (font units) and scaled here
//     in double precision: x by EmWidth / units per em, y by EmHeight / units
//     per em; no kerning, no vertical forms;
//   - the baseline sits at EmHeight * winAscent / (winAscent + winDescent)
//     from the top (the OS/2 table; hhea when there is none), rounded half
//     up, so the face's whole ascent and descent fit in the em-high cell the
//     way the Windows faces do;
//   - bold (weight above 400) is synthesised: the filled mask is widened to
//     the right by max(1, (weight - 400) * EmHeight / 9600) pixels (one
//     target pixel at weight 700 and a 32-pixel em), the advance is kept;
//   - a character the face lacks is drawn as U+30FB.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <tuple>
#include <unordered_map>

#include "platform/GlyphRasterizer.h"
#include "platform/freetype/OutlineFill.h"

namespace vek {
namespace {

constexpr char32_t kMissingGlyph = 0x30FB;

struct TLoadedFace {
    FT_Face face = nullptr;
    double unitsPerEm = 1000;
    double ascentShare = 0.88;  // ascent / (ascent + descent)
};

std::vector<std::string> Strings(FcPattern* p, const char* object) {
    std::vector<std::string> out;
    FcChar8* s = nullptr;
    for (int i = 0; FcPatternGetString(p, object, i, &s) == FcResultMatch; ++i)
        out.emplace_back(reinterpret_cast<const char*>(s));
    return out;
}

// The name in language "ja" when the file gives one, else the first.
std::string JapaneseOrFirst(const std::vector<std::string>& names, const std::vector<std::string>& langs) {
    for (size_t i = 0; i < names.size() && i < langs.size(); ++i)
        if (langs[i] == "ja" || langs[i].starts_with("ja-")) return names[i];
    return names.empty() ? std::string() : names.front();
}

// Lists through a configuration of its own, freed afterwards, so the
// process-wide default configuration is neither needed nor kept alive.
std::vector<TFaceInfo> ListJapaneseFaces() {
    std::vector<TFaceInfo> faces;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return faces;
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FULLNAME, FC_FULLNAMELANG, FC_FILE, FC_INDEX,
                                            FC_SPACING, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* p = set->fonts[i];
            TFaceInfo f;
            f.Families = Strings(p, FC_FAMILY);
            f.FullNames = Strings(p, FC_FULLNAME);
            const auto file = Strings(p, FC_FILE);
            if (file.empty()) continue;
            f.File = file.front();
            int index = 0, spacing = FC_PROPORTIONAL;
            FcPatternGetInteger(p, FC_INDEX, 0, &index);
            FcPatternGetInteger(p, FC_SPACING, 0, &spacing);
            f.Index = index;
            f.FixedPitch = spacing == FC_MONO || spacing == FC_DUAL || spacing == FC_CHARCELL;
            f.ListName = JapaneseOrFirst(f.FullNames, Strings(p, FC_FULLNAMELANG));
            if (f.ListName.empty()) f.ListName = JapaneseOrFirst(f.Families, Strings(p, FC_FAMILYLANG));
            if (f.ListName.empty()) continue;
            faces.push_back(std::move(f));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcLangSetDestroy(langs);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    std::sort(faces.begin(), faces.end(), [](const TFaceInfo& a, const TFaceInfo& b) {
        return std::tie(a.File, a.Index) < std::tie(b.File, b.Index);
    });
    return faces;
}

class TFreeTypeRasterizer final : public IGlyphRasterizer {
public:
    TFreeTypeRasterizer() {
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    }
    ~TFreeTypeRasterizer() override {
        for (auto& [index, loaded] : loaded_)
            if (loaded.face) FT_Done_Face(loaded.face);
        if (library_) FT_Done_FreeType(library_);
    }

    const std::vector<TFaceInfo>& Faces() override {
        if (!listed_) {
            faces_ = ahead_.valid() ? ahead_.get() : ListJapaneseFaces();
            listed_ = true;
        }
        return faces_;
    }

    // The listing reads fontconfig's whole configuration and caches (tens
    // of milliseconds); it uses a configuration of its own, so it can run
    // beside anything else the process does.
    void ListFacesAhead() override {
        if (!listed_ && !ahead_.valid()) ahead_ = std::async(std::launch::async, ListJapaneseFaces);
    }

    int32_t Advance(int32_t face, char32_t c, int32_t emPixels) override {
        TLoadedFace* f = Load(face);
        if (!f) return 0;
        FT_Fixed advance = 0;
        if (FT_Get_Advance(f->face, GlyphIndex(*f, c), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) != 0) return 0;
        // Rounded half up from font units, in 64-bit so no em size overflows.
        return static_cast<int32_t>(std::floor(static_cast<double>(advance) * emPixels / f->unitsPerEm + 0.5));
    }

    void Render(int32_t face, char32_t c, const TGlyphRequest& r, uint8_t* mask) override {
        TLoadedFace* f = Load(face);
        if (!f || r.Width <= 0 || r.Height <= 0) return;
        if (FT_Load_Glyph(f->face, GlyphIndex(*f, c), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return;
        FT_GlyphSlot slot = f->face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
        const double sx = r.EmWidth / f->unitsPerEm, sy = r.EmHeight / f->unitsPerEm;
        const double baseline = std::floor(r.EmHeight * f->ascentShare + 0.5);
        TWalk walk{&filler_, sx, sy, baseline};
        filler_.Clear();
        FT_Outline_Funcs funcs{};
        funcs.move_to = [](const FT_Vector* to, void* u) {
            auto* w = static_cast<TWalk*>(u);
            w->filler->MoveTo(w->X(to), w->Y(to));
            return 0;
        };
        funcs.line_to = [](const FT_Vector* to, void* u) {
            auto* w = static_cast<TWalk*>(u);
            w->filler->LineTo(w->X(to), w->Y(to));
            return 0;
        };
        funcs.conic_to = [](const FT_Vector* c1, const FT_Vector* to, void* u) {
            auto* w = static_cast<TWalk*>(u);
            w->filler->ConicTo(w->X(c1), w->Y(c1), w->X(to), w->Y(to));
            return 0;
        };
        funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
            auto* w = static_cast<TWalk*>(u);
            w->filler->CubicTo(w->X(c1), w->Y(c1), w->X(c2), w->Y(c2), w->X(to), w->Y(to));
            return 0;
        };
        if (FT_Outline_Decompose(&slot->outline, &funcs, &walk) != 0) return;
        filler_.Fill(mask, r.Width, r.Height);
        if (r.Weight > 400) Embolden(mask, r);
    }

private:
    struct TWalk {
        TOutlineFiller* filler;
        double sx, sy, baseline;
        double X(const FT_Vector* v) const { return static_cast<double>(v->x) * sx; }
        double Y(const FT_Vector* v) const { return baseline - static_cast<double>(v->y) * sy; }
    };

    static void Embolden(uint8_t* mask, const TGlyphRequest& r) {
        const int64_t grow = std::max<int64_t>(1, int64_t{std::min(r.Weight, 1000) - 400} * r.EmHeight / 9600);
        std::vector<uint8_t> source(static_cast<size_t>(r.Width));
        for (int32_t y = 0; y < r.Height; ++y) {
            uint8_t* row = mask + static_cast<int64_t>(y) * r.Width;
            std::copy(row, row + r.Width, source.begin());
            for (int32_t x = 0; x < r.Width; ++x)
                if (source[x]) std::fill(row + x, row + std::min<int64_t>(r.Width, x + grow + 1), uint8_t{255});
        }
    }

    static FT_UInt GlyphIndex(const TLoadedFace& f, char32_t c) {
        FT_UInt g = FT_Get_Char_Index(f.face, c);
        return g ? g : FT_Get_Char_Index(f.face, kMissingGlyph);
    }

    TLoadedFace* Load(int32_t face) {
        if (!library_) return nullptr;
        if (auto it = loaded_.find(face); it != loaded_.end()) return it->second.face ? &it->second : nullptr;
        TLoadedFace& f = loaded_[face];
        const auto& faces = Faces();
        if (face < 0 || face >= static_cast<int32_t>(faces.size())) return nullptr;
        if (FT_New_Face(library_, faces[face].File.c_str(), faces[face].Index, &f.face) != 0) {
            f.face = nullptr;
            return nullptr;
        }
        FT_Select_Charmap(f.face, FT_ENCODING_UNICODE);
        f.unitsPerEm = f.face->units_per_EM > 0 ? f.face->units_per_EM : 1000;
        double ascent = f.face->ascender, descent = -static_cast<double>(f.face->descender);
        if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f.face, FT_SFNT_OS2));
            os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        }
        if (ascent + descent > 0) f.ascentShare = ascent / (ascent + descent);
        return &f;
    }

    FT_Library library_ = nullptr;
    bool listed_ = false;
    std::vector<TFaceInfo> faces_;
    // The listing started by ListFacesAhead; taken by the first Faces(), and
    // waited for by the destructor when never taken.
    std::future<std::vector<TFaceInfo>> ahead_;
    std::unordered_map<int32_t, TLoadedFace> loaded_;
    TOutlineFiller filler_;
};

}  // namespace

std::unique_ptr<IGlyphRasterizer> CreateFreeTypeRasterizer() { return std::make_unique<TFreeTypeRasterizer>(); }

}  // namespace vek
