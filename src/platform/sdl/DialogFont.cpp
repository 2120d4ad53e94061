// Japanese font lookup through fontconfig (see DialogFont.h).
#include "platform/sdl/DialogFont.h"

#include <fontconfig/fontconfig.h>

#include <string_view>

namespace vek {
namespace {

bool ReadableByImGui(std::string_view path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(path.substr(dot + 1));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext == "ttf" || ext == "otf" || ext == "ttc";
}

// The best match for a pattern, if it covers Japanese.
FontFile Match(const char* pattern) {
    FontFile found;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return found;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return found;
    // fontconfig always answers with something; a face without Japanese
    // would draw every kana as a box.
    FcLangSet* langs = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        ReadableByImGui(reinterpret_cast<const char*>(file))) {
        found.path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

FontFile FindJapaneseFont() {
    if (!FcInit()) return {};
    for (const char* pattern : {"IPAGothic:lang=ja", "IPAPGothic:lang=ja", "sans-serif:lang=ja"}) {
        FontFile f = Match(pattern);
        if (!f.path.empty()) return f;
    }
    return {};
}

}  // namespace vek
