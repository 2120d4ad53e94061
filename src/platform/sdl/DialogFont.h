// Finds the font the dialogs are drawn with: one that has Japanese glyphs,
// since the engine's own texts and most games' texts are Japanese.
#pragma once

#include <string>

namespace vek {

struct FontFile {
    std::string path;  // empty: none found
    int index = 0;     // face within a collection (.ttc)
};

// Asks fontconfig for IPA Gothic, then for any face covering Japanese that
// Dear ImGui can read (TrueType or OpenType).
FontFile FindJapaneseFont();

}  // namespace vek
