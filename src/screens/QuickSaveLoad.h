// Quick save and quick load: which slot the next quick save writes, and the
// lines of the quick-load form, from what the save headers say.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

struct TEngineContext;

// "QuickSaveData" + n + ".svd".
std::string QuickSaveFileName(int32_t slot);
// QuickSaveCount below 1 still has one slot.
int32_t QuickSaveSlotCount(int32_t quickSaveCount);

// One quick-save slot as its file and header read.
struct TQuickSlot {
    std::string file;
    bool exists = false;
    bool readable = false;  // the header reads
    double time = 0;        // save time (days), only when readable
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::array<std::string, 4> names;
    std::string text;
};

// The slot the next quick save writes: the first whose file is missing;
// else the readable one saved longest ago (ties: the lowest slot); when
// none reads, slot 0.
int32_t ChooseQuickSaveSlot(const std::vector<TQuickSlot>& slots);

// The texts of System\QuickSaveLoad\Layout.dat.
struct TQuickLoadTexts {
    std::string caption, ok, cancel, fileExists, fileEmpty;
};
TQuickLoadTexts ReadQuickLoadLayout(std::string_view layout);

// One line of the form; `file` is empty for a slot without a readable save.
struct TQuickLoadLine {
    std::string text;
    std::string file;
};
// The lines, newest save first (ties: the lowest slot), slots without a
// readable save last, each text filled from its header and numbered.
std::vector<TQuickLoadLine> QuickLoadLines(const TQuickLoadTexts& texts, const std::vector<TQuickSlot>& slots);

// Every quick-save slot of the game as its file and header say.
std::vector<TQuickSlot> ReadQuickSlots(const TEngineContext& engine);

// Where the quick-save form's layout lives; without it the quick actions
// run their script labels instead.
inline constexpr const char* kQuickSaveLoadLayout = "System\\QuickSaveLoad\\Layout.dat";

// Shows the quick-load form over the game; the chosen save file's name, or
// empty when the player cancelled.
std::string ChooseQuickLoadFile(const TEngineContext& engine);

}  // namespace vek
