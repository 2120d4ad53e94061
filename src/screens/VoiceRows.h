// The character rows of the configuration dialog's voice page, read from
// System\Voice\VoiceData.dat: "gui[N]" (N = 0 to 31) holds the row of voice
// actor N as comma-separated fields: caption colour, name, name shown while
// the character is hidden, picture, hidden picture, condition. Empty fields
// keep their place ("$FF0000,,???" has an empty name), so the split keeps
// them. "show" = "enable" shows the page.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class TSettingsText;

inline constexpr int kVoiceRows = 32;

struct TVoiceRow {
    uint32_t colour = 0;  // 0xRRGGBB of the caption
    std::string name;         // Shift-JIS
    std::string hiddenName;
    std::string picture;      // file names in system\voice\ ("" none)
    std::string hiddenPicture;
    std::string condition;    // an expression; "" shows the character always
};

struct TVoiceData {
    // nullopt: the file is missing; otherwise whether "show" is "enable".
    std::optional<bool> show;
    // A row for each index whose entry has a name.
    std::array<std::optional<TVoiceRow>, kVoiceRows> rows;
    // The highest index with a row, -1 when none has.
    int HighestRow() const;
};

// Splits a value at commas outside double quotes and brackets: blanks
// outside quotes are dropped, "//" outside quotes ends the value, a field in
// quotes loses them, and empty fields stay.
std::vector<std::string> SplitVoiceFields(std::string_view value);

// Reads the file's text (Shift-JIS name=value lines). Unreadable colours
// give black; a row without a name is no row.
TVoiceData ParseVoiceData(const TSettingsText& file);

// "show" = "enable" after case folding, for VoiceData.dat and fontdata.dat.
bool ShowsPage(const TSettingsText& file);

}  // namespace vek
