// Filter texts: a script's effect chain for one picture of an image object,
// such as "blur,2\gamma,120". Words name picture operations, applied in
// order to a copy of the picture; unknown words are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vek {

class TARGB8888;

struct TFilterEffect {
    std::string word;
    // Arguments as written (an empty one takes the effect's default).
    std::vector<std::string> args;
};

// Folds the text, drops blanks, ends at "//", splits on "\" into effects
// and each effect on "," into its word and arguments.
std::vector<TFilterEffect> ParseFilterText(std::string_view text);

// Applies the effects of `text` to `picture` in place.
void ApplyFilterText(TARGB8888& picture, std::string_view text);

// Whether two filter texts are the same (after folding, ignoring case).
bool SameFilterText(std::string_view a, std::string_view b);

}  // namespace vek
