// What the engine's own screens (menu, backlog, save and load) share: the
// number lists, colours and counts of their layout files, and the frozen
// picture of the game they are drawn over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class IDrawCommands;
class TARGB8888;
class TSettingsText;
class TVekScript;

inline constexpr size_t kLayoutListFields = 8;
// No layout needs more buttons or images than this; a larger count is a
// damaged file, not a reason to allocate.
inline constexpr int32_t kLayoutMaxCount = 256;
// Behind everything the screen adds.
inline constexpr float kFrozenDepth = -1000.0f;

// How a layout splits a list value at commas.
enum class TLayoutListRule : uint8_t {
    // Empty fields are dropped, so "1,,2" is 1, 2 (the backlog's files).
    SkipEmpty,
    // Spaces and tabs are removed and "//" ends the value (the menu's and
    // the save screen's files).
    StripBlanks,
};

// The fields of a list value, padded with empty fields to at least 8.
std::vector<std::string> SplitLayoutList(std::string_view value, TLayoutListRule rule);

using TLayoutNumbers = std::array<int32_t, kLayoutListFields>;
// The first 8 fields as integers (decimal, or hexadecimal after "$"; the
// low 32 bits of a 64-bit value); a missing or unreadable field takes its
// default.
TLayoutNumbers LayoutNumbers(std::string_view value, TLayoutListRule rule, const TLayoutNumbers& defaults = {});
// The same for the value named `name` (absent: the defaults).
TLayoutNumbers LayoutNumbers(const TSettingsText& layout, std::string_view name, TLayoutListRule rule,
                             const TLayoutNumbers& defaults = {});

// Colours are written as 64-bit integers of which the low 32 bits count
// (-1 is 0xFFFFFFFF); unreadable text gives the fallback.
uint32_t LayoutColor(std::string_view text, uint32_t fallback);
uint32_t LayoutColor(const TSettingsText& layout, std::string_view name, uint32_t fallback);

// A count of entries: negative is 0, above `cap` is `cap`.
int32_t CapCount(int64_t count, int32_t cap = kLayoutMaxCount);
// The count named `name` (absent or unreadable: 0), capped.
int32_t LayoutCount(const TSettingsText& layout, std::string_view name, int32_t cap = kLayoutMaxCount);

// The game as it was when a screen opened: the composed scene copied,
// made opaque, with the screen's colour blended over it.
class TFrozenPicture {
public:
    TFrozenPicture();
    ~TFrozenPicture();
    TFrozenPicture(const TFrozenPicture&) = delete;
    TFrozenPicture& operator=(const TFrozenPicture&) = delete;

    // Composes the game thread's scene on every drawing layer without the
    // screen-fixed objects (priority 1000 and above: the game's own
    // interface, which the screen replaces) and freezes the result.
    void Freeze(TVekScript& game, uint32_t color);
    // Freezes a composed picture: a copy with alpha 255 everywhere, then,
    // when `color` is not 0, `color` blended over the whole (mode 2).
    void Freeze(const TARGB8888& composed, uint32_t color);
    // Adds the picture as a plain copy at `depth`; nothing when empty.
    void Draw(IDrawCommands& draw, float depth = kFrozenDepth);
    void Free();
    bool Empty() const;
    const TARGB8888* Picture() const { return picture_.get(); }

private:
    std::unique_ptr<TARGB8888> picture_;
};

}  // namespace vek
