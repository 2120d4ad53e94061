// Writing ".b" files in any of the four versions, for the author tool and
// for tests that need animation files. Keys are given in the current
// semantics (anchor and size); for layers older than "ablayer13" and for
// "ABMP7" they are written back as corner rectangles, and for "abmp10" and
// "abmp11" the blend byte is lowered by one, so that a reader brings every
// version back to the same keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "animation/AnimationData.h"

namespace vek {

struct TAnimationFileEntry {
    std::string Name;
    std::string FileName;  // written by "abimgdat11"/"absnddat11" only
    uint8_t Kind = 2;      // pictures: 0 bmp, 1 jpg, 2 png, 4 movie, 5 argb, 6 ".b"; sounds: 0 wav, 1 ogg
    std::vector<uint8_t> Bytes;
};

struct TAnimationFile {
    TABMPData10 Data;
    std::vector<TAnimationFileEntry> Pictures;
    std::vector<TAnimationFileEntry> Sounds;
};

struct TAnimationWriteOptions {
    int Version = 12;       // 7, 10, 11 or 12
    int LayerVersion = 0;   // 10..14; 0: 14 for 12, 13 for 11, 12 for 10
    bool EntryFileNames = true;  // "abimgdat11"/"absnddat11" entries
    // Write keys exactly as given (corner rectangles and blend bytes already
    // in the old form): for making files that show the reader's conversions.
    bool RawKeys = false;
};

// The file's bytes; false with the reason in `error` when the content cannot
// be written in that version (too many motions, layers, keys or entries; an
// "ABMP7" layer with more than 32 keys).
bool WriteAnimationFile(const TAnimationFile& file, const TAnimationWriteOptions& options, std::vector<uint8_t>& out,
                        std::string* error);

// The old 32-byte key of "ABMP7" files for a current key (corners, type and
// blend folded into the old type, colour by the old type's meaning).
void WriteOldKey(ByteWriter& w, const TABMPKey& key);

// Corner rectangles from anchor-and-size keys: the inverse of the reader's
// first conversion.
void SizesToCorners(std::vector<TABMPKey>& keys);

}  // namespace vek
