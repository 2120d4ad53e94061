// TImageLib: loading pictures by name, the "rect" shortcut, kept copies of
// generated "$$$" pictures, and filter texts (see ImageLib.h).
//
// Filtered pictures: the animation's picture entries hold pictures shared
// through the image cache. A filter never touches a shared picture; the
// entry is given a filtered copy and the shared picture is kept here, and
// put back before the animation lets go of its entries (every reset and
// load of the animation goes through this class), so the cache gets back
// exactly what it handed out.
#include <cstdio>
#include <random>
#include <utility>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "scene/ImageFilter.h"
#include "scene/ImageLib.h"
#include "storage/DataFile.h"

namespace vek {
namespace {

bool IsGenerated(std::string_view name) { return name.size() >= 3 && name.substr(0, 3) == "$$$"; }

// The name without its extension (the part after the last "." of the last
// path component).
std::string_view Stem(std::string_view name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("\\/");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return name;
    return name.substr(0, dot);
}

// Splits on "," except inside brackets or double quotes.
std::vector<std::string> SplitItems(std::string_view text) {
    std::vector<std::string> parts(1);
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsLeadByte(c) && i + 1 < text.size()) {
            parts.back() += c;
            parts.back() += text[++i];
            continue;
        }
        if (c == '"') quoted = !quoted;
        else if (!quoted && (c == '(' || c == '[')) ++depth;
        else if (!quoted && (c == ')' || c == ']') && depth > 0) --depth;
        if (c == ',' && !quoted && depth == 0) parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

int64_t ParseInteger(std::string_view text, int64_t fallback) {
    const std::string t = Trim(text);
    if (t.empty()) return fallback;
    char* end = nullptr;
    if (t[0] == '$') {
        const unsigned long long v = std::strtoull(t.c_str() + 1, &end, 16);
        return end == t.c_str() + 1 || *end ? fallback : static_cast<int64_t>(v);
    }
    const long long v = std::strtoll(t.c_str(), &end, 10);
    return end == t.c_str() || *end ? fallback : static_cast<int64_t>(v);
}

int32_t Clamp32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A run-time random prefix for generated pictures, so that two of them
// never share an image-cache entry.
std::string GeneratedPrefix() {
    static std::minstd_rand random{std::random_device{}()};
    return std::to_string(random() % 16777215u) + "_";
}

}  // namespace

std::string TImageLib::RectName(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "rect,%d,%d,%d,%d,$%.8x", x1, y1, x2, y2, color);
    return buf;
}

bool TImageLib::LoadRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    return Load({RectName(x1, y1, x2, y2, color)}, true, false);
}

void TImageLib::ClearPicture(bool fromSaved) {
    RestoreUnfiltered();
    animation_->Reset();
    for (std::string& n : PictureNames) n.clear();
    if (!fromSaved) {
        for (TKept& k : kept_) {
            k.data.Clear();
            k.name.clear();
        }
    }
}

bool TImageLib::Load(const std::array<std::string, 8>& names, bool force, bool fromSaved) {
    if (names[0].empty()) {
        ClearPicture(fromSaved);
        return true;
    }

    const std::vector<std::string> parts = SplitItems(FoldCase(names[0]));
    if (parts.size() == 6 && Trim(parts[0]) == "rect") {
        ClearPicture(fromSaved);
        animation_->SetFillRect(Clamp32(ParseInteger(parts[1], 0)), Clamp32(ParseInteger(parts[2], 0)),
                                Clamp32(ParseInteger(parts[3], 800)), Clamp32(ParseInteger(parts[4], 600)),
                                static_cast<uint32_t>(ParseInteger(parts[5], -1)));
        PictureNames[0] = CutSjis(names[0], 127);
        HandSettingsToAnimation();
        ApplyFilterTexts();
        return true;
    }

    // A kept picture from a save stands in for a generated file that no
    // longer exists; it is matched by name without the extension, since a
    // save keeps every picture as ".bmp".
    auto keptMatch = [&](size_t i, std::string_view name) {
        return fromSaved && kept_[i].data.Size() > 0 && !name.empty() &&
               SameName(Stem(kept_[i].name), Stem(name));
    };
    std::array<std::string, 8> resolved;
    for (size_t i = 0; i < 8; ++i) {
        if (names[i].empty()) continue;
        resolved[i] = files_ ? files_->Resolve(names[i]) : std::string();
        if (resolved[i].empty() && keptMatch(i, names[i])) resolved[i] = names[i];
    }
    if (resolved[0].empty()) {
        ClearPicture(fromSaved);
        return false;
    }

    if (!force) {
        bool same = true;
        for (size_t i = 0; i < 8 && same; ++i)
            same = resolved[i] == PictureNames[i] && !IsGenerated(resolved[i]);
        if (same) return true;
    }

    Hide();
    ClearPicture(fromSaved);

    // Opens picture i: a kept copy when it stands for the name, else the
    // data file. `dataName` is the name whose extension tells the format.
    auto open = [&](size_t i, std::string& dataName) -> std::unique_ptr<TMemoryStream> {
        std::unique_ptr<TMemoryStream> stream;
        if (keptMatch(i, resolved[i])) {
            stream = std::make_unique<TMemoryStream>(kept_[i].data.Buffer());
            dataName = kept_[i].name;
        } else {
            stream = files_ ? files_->Open(resolved[i]) : nullptr;
            dataName = resolved[i];
        }
        // Renew the kept copy of a generated picture.
        kept_[i].data.Clear();
        kept_[i].name.clear();
        if (stream && IsGenerated(resolved[i])) {
            kept_[i].data = TMemoryStream(stream->Buffer());
            kept_[i].name = dataName;
        }
        return stream;
    };
    auto animationName = [](const std::string& name) {
        return IsGenerated(name) ? GeneratedPrefix() + name : name;
    };

    std::string dataName;
    std::unique_ptr<TMemoryStream> main = open(0, dataName);
    bool ok = main && animation_->Load(*main, animationName(dataName));
    if (ok) {
        for (size_t i = 1; i < 8; ++i) {
            if (resolved[i].empty()) continue;
            std::unique_ptr<TMemoryStream> s = open(i, dataName);
            if (s) animation_->LoadEmbeddedPicture(static_cast<int>(i) - 1, *s, animationName(dataName));
        }
        for (size_t i = 0; i < 8; ++i) PictureNames[i] = CutSjis(resolved[i], 127);
    } else {
        // Nothing half-read may stay behind to animate, play cues or be hit.
        ClearPicture(fromSaved);
    }
    HandSettingsToAnimation();
    ApplyFilterTexts();
    return ok;
}

// ---- filter texts ----------------------------------------------------------

void TImageLib::SetFilterText(int32_t index, std::string_view text) {
    if (index < 0 || index > 15) return;
    filterTexts_[static_cast<size_t>(index)] = text;
    ApplyFilterTexts();
}

void TImageLib::ApplyFilterTexts() {
    auto& pictures = animation_->Pictures;
    const size_t count = std::min<size_t>(16, pictures.size());
    for (size_t i = 0; i < count; ++i) {
        TABMPImageData10* entry = pictures[i].get();
        TFiltered& f = filtered_[i];
        if (f.entry != entry) f = TFiltered{};
        if (!entry || entry->Kind == 4) continue;  // a movie always shows its frame
        const std::string& text = filterTexts_[i];
        if (SameFilterText(f.text, text)) continue;
        if (f.original) entry->Image = std::move(f.original);
        f = TFiltered{};
        f.entry = entry;
        f.text = text;
        if (text.empty() || !entry->Image) continue;
        auto copy = std::make_shared<TARGB8888>();
        copy->Assign(*entry->Image);
        ApplyFilterText(*copy, text);
        f.original = std::exchange(entry->Image, std::move(copy));
    }
}

void TImageLib::RestoreUnfiltered() {
    for (TFiltered& f : filtered_) {
        if (f.original) {
            for (const auto& p : animation_->Pictures) {
                if (p.get() == f.entry) {
                    p->Image = std::move(f.original);
                    break;
                }
            }
        }
        f = TFiltered{};
    }
}

}  // namespace vek
