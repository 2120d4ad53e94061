// Small records of a thread's saved state that belong to parts which do not
// run yet, kept so that a save carries them whole and a load gives them back:
// the text-input dialog's settings and the movie and Flash players' records.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vek {

class ByteReader;
class ByteWriter;

// The thread's text-input dialog: caption, prompt, preset text and the
// maximum length in bytes (-1: none); saved as three counted strings and
// the length.
struct TTextDialogState {
    std::string caption;
    std::string prompt;
    std::string text;
    int32_t maxLength = -1;

    TTextDialogState() { Reset(); }
    void Reset();
    void Save(ByteWriter& out) const;
    // False when cut short; nothing changes then.
    bool Load(ByteReader& in);
};

// The movie player's record (156 bytes: place, size, file name, state,
// volume, position) and the Flash player's (2,198 bytes), as they stand.
inline constexpr size_t kMovieRecordSize = 156;
inline constexpr size_t kFlashRecordSize = 2198;
struct TPlayerRecords {
    std::array<uint8_t, kMovieRecordSize> movie{};
    std::array<uint8_t, kFlashRecordSize> flash{};

    TPlayerRecords() { Reset(); }
    // Both records as after the players' reset: the movie at (0, 0), 200 x
    // 200, volume 255; the Flash record zero.
    void Reset();
};

}  // namespace vek
