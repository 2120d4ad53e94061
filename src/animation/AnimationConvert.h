// Bringing the keys of older ".b" files to the current semantics: corner
// rectangles become anchor and size, scaled keys are re-anchored to their
// centre, missing scales become 100 %, group openers are marked, "*rep"
// layers become copies. These run only on data freshly decoded from a file,
// never on data from the cache, so nothing is converted twice.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "animation/AnimationData.h"

namespace vek {

class TAnimationBMP;

// Conversions 1 to 3 and the "*rep" copies. `fileVersion` is 7, 10, 11 or 12;
// picture sizes for re-anchoring come from `player`'s picture entries.
void ConvertKeys(TABMPData10& data, const TAnimationBMP& player, int fileVersion, bool abmp7);
// The first layer of every motion opens a group.
void MarkGroupOpeners(TABMPData10& data);

// Expands and parses the data of an "ABMP7" file holding `motions` motions.
std::shared_ptr<TABMPData10> DecodeAbmp7Data(std::span<const uint8_t> compressed, size_t motions, std::string* error);

// The 32-byte key of "ABMP7" files as the current key; `previous` is the
// raw previous key (the key itself for key 0), whose colour curve and type
// decide what the colour means.
TABMPKey ConvertOldKey(std::span<const uint8_t> raw, std::span<const uint8_t> previous);

}  // namespace vek
