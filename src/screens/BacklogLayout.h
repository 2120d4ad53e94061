// The backlog screen's layout file ("System\Log\Layout.dat" or the game's
// own name in that folder): the values of its name=value lines with their
// defaults, the 32 characters that colour and picture the entries by their
// speaker, and the speaker line put in front of an entry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screens/ScreenLayout.h"

namespace vek {

class TSettingsText;

inline constexpr int32_t kBacklogCharacters = 32;

struct TBacklogCharacter {
    uint32_t lineColour = 0;            // the separator fill under an entry; 0: none
    uint32_t textColour = 0xFFFFFFFF;
    std::string picture;                // "system\log\" + name, or empty
    std::vector<std::string> names;     // folded, blanks removed
};

struct TBacklogLayout {
    std::string divideNameText;
    int32_t divideNameIndex = 0;
    std::string divideNameFormat;
    int32_t defaultViewCount = 4;  // at least 1
    int32_t beginMuteTime = 0;
    std::string emptyText;
    uint32_t bgColor = 0;
    std::string bgImage;
    bool wheelDownReturnGame = false;
    TLayoutNumbers characterImagePosition{};
    TLayoutNumbers voiceIconImagePosition{};
    uint32_t borderLineColor = 0;
    bool lockColor = false, lockSize = false, lockFontNo = false, lockPitch = false;
    TLayoutNumbers position{};
    TLayoutNumbers hitSize{};   // left, top, right, bottom
    TLayoutNumbers textSize{};  // left, top, right, bottom
    uint32_t selectColor = 0x88FFFFFF;
    int32_t space = 0;
    TLayoutNumbers fontPitch{}, fontSize{};
    int32_t fontNo = 0;
    int32_t returnSpace = 0;
    TLayoutNumbers rubyPosition{}, rubyPitch{}, rubySize{};
    int32_t rubyFontNo = 0;
    std::string voiceIconImage;
    std::string scrollThumb, scrollTrack;
    int32_t scrollType = 0;
    TLayoutNumbers scrollPosition{};
    std::array<TBacklogCharacter, kBacklogCharacters> characters;

    // The character of a speaker: the first whose names hold the name
    // (without regard to case) or "*"; an empty or unlisted name gives 31.
    int32_t CharacterOf(std::string_view speaker) const;
    // The line put in front of an entry of `speaker` whose character has
    // the text colour `colour`: the name piece put into DivideNameFormat,
    // or nothing when the piece is empty.
    std::string SpeakerHead(std::string_view speaker, uint32_t colour) const;
};

TBacklogLayout ReadBacklogLayout(const TSettingsText& layout);

// The fields of a character line: split at commas outside quotes and
// brackets, spaces and tabs dropped, "//" ending the value.
std::vector<std::string> SplitCharacterFields(std::string_view value);

// The piece `index` of `name` split at `separator` (one character, not
// inside quotes or brackets); the whole name when the separator is empty or
// the index names no piece.
std::string NamePiece(std::string_view name, std::string_view separator, int32_t index);

}  // namespace vek
