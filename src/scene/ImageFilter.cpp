// Filter texts (see ImageFilter.h). The parser steps over two-byte
// characters so that a second byte equal to "\" or "," never splits.
#include "scene/ImageFilter.h"

#include <cstdlib>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "graphics/ARGB8888Lib.h"

namespace vek {
namespace {

// An argument as an integer: decimal, or hexadecimal after "$"; empty or
// unreadable arguments take the default.
int64_t ArgNumber(const std::vector<std::string>& args, size_t i, int64_t fallback) {
    // An index past the end and an empty argument both give the fallback, so in "blur,,3" the
    // first argument takes blur's default.
    if (i >= args.size() || args[i].empty()) return fallback;
    const std::string& a = args[i];
    char* end = nullptr;
    // After "$" the digits are hexadecimal, so "$ff" gives 255. When no digit follows, strtoull
    // leaves `end` at the start and the fallback is used. Trailing characters after the digits are
    // ignored, so "12px" gives 12.
    if (a[0] == '$') {
        const unsigned long long v = std::strtoull(a.c_str() + 1, &end, 16);
        return end == a.c_str() + 1 ? fallback : static_cast<int64_t>(v);
    }
    const long long v = std::strtoll(a.c_str(), &end, 10);
    return end == a.c_str() ? fallback : static_cast<int64_t>(v);
}

// Out-of-range values clamp to the int32 range rather than wrapping, so "99999999999" reaches the
// picture operation as INT32_MAX.
int32_t Arg32(const std::vector<std::string>& args, size_t i, int64_t fallback) {
    const int64_t v = ArgNumber(args, i, fallback);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

std::vector<TFilterEffect> ParseFilterText(std::string_view text) {
    // The text is folded first, so words compare in one case and "BLUR" and "blur" select the same
    // effect.
    const std::string folded = FoldCase(text);
    std::vector<TFilterEffect> effects;
    // items[0] collects the word and each later item one argument; a fresh effect starts with a
    // single empty item.
    std::vector<std::string> items(1);
    // An effect with an empty word is dropped together with its arguments, for example the empty
    // piece between "\\" or a leading ",3".
    auto finishEffect = [&] {
        if (!items[0].empty()) {
            TFilterEffect e;
            e.word = std::move(items[0]);
            e.args.assign(items.begin() + 1, items.end());
            effects.push_back(std::move(e));
        }
        items.assign(1, std::string());
    };
    for (size_t i = 0; i < folded.size(); ++i) {
        const char c = folded[i];
        // A lead byte takes the following byte with it and skips every other test. A lead byte at
        // the very end is treated as an ordinary character.
        if (IsLeadByte(c) && i + 1 < folded.size()) {
            items.back() += c;
            items.back() += folded[++i];
            continue;
        }
        // Only a doubled slash ends the text; a single "/" stays part of the current item.
        if (c == '/' && i + 1 < folded.size() && folded[i + 1] == '/') break;
        // Blanks are dropped anywhere, even inside a word, so "bl ur" reads as "blur".
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '\\') finishEffect();
        else if (c == ',') items.emplace_back();
        else items.back() += c;
    }
    // The last effect has no closing "\", so it is finished here. For example, "blur,2\gamma,120"
    // gives blur with arguments [2], then gamma with [120].
    finishEffect();
    return effects;
}

void ApplyFilterText(TARGB8888& picture, std::string_view text) {
    for (const TFilterEffect& e : ParseFilterText(text)) {
        const auto& a = e.args;
        // Arguments 2 and 3 are percentages, and the vertical one defaults to the horizontal one.
        // For example, "zoom,0,0,50" scales by 0.5 in both directions.
        if (e.word == "zoom" || e.word == "zoom2") {
            const int32_t sx = Arg32(a, 2, 100);
            const int32_t sy = Arg32(a, 3, sx);
            if (e.word == "zoom") picture.Zoom(Arg32(a, 0, 0), Arg32(a, 1, 0), sx / 100.0, sy / 100.0);
            else picture.Zoom2(Arg32(a, 0, 0), Arg32(a, 1, 0), sx / 100.0, sy / 100.0);
        } else if (e.word == "stretch") {
            picture.Stretch(Arg32(a, 0, 0), Arg32(a, 1, 0), Arg32(a, 2, 0), Arg32(a, 3, 0));
        } else if (e.word == "blur") {
            // The default radius is 4, and the second radius defaults to the first.
            const int32_t x = Arg32(a, 0, 4);
            picture.Blur(x, Arg32(a, 1, x));
        } else if (e.word == "bright") {
            // The second argument is passed as Bright's first parameter and the first argument as
            // its second.
            picture.Bright(Arg32(a, 1, 0) / 100.0, Arg32(a, 0, 0) / 100.0);
        } else if (e.word == "gamma") {
            picture.Gamma(Arg32(a, 0, 100) / 100.0);
        } else if (e.word == "range") {
            picture.Range(Arg32(a, 0, 0), Arg32(a, 1, 255));
        } else if (e.word == "toneline") {
            picture.ToneLine(Arg32(a, 0, 0), Arg32(a, 1, 0), Arg32(a, 2, 255), Arg32(a, 3, 255));
        } else if (e.word == "color") {
            const int32_t op = Arg32(a, 1, 0);
            // The colour is read through ArgNumber, not Arg32, so "$FFFFFF" keeps its full value.
            // Operations outside 0..5 skip the effect; valid ones are passed on as op + 2.
            if (op >= 0 && op <= 5) picture.ColorEffect(static_cast<uint32_t>(ArgNumber(a, 0, 0)), op + 2);
        } else if (e.word == "chroma") {
            picture.Chroma(Arg32(a, 0, 0) / 100.0);
        } else if (e.word == "mirror") {
            // A flag is set only by exactly 1; any other value, or a missing argument, leaves that
            // axis unmirrored.
            picture.Mirror(Arg32(a, 0, 0) == 1, Arg32(a, 1, 0) == 1);
        }
    }
    // Touch runs once after the whole chain, even when the text held no known effect.
    picture.Touch();
}

bool SameFilterText(std::string_view a, std::string_view b) { return SameName(FoldCase(a), FoldCase(b)); }

}  // namespace vek
