// The routine stack of a script thread: a thread holds routines (one per
// open subroutine call), a routine holds blocks (its bottom block records
// where the call returns to; one more for each open \if, \for and \case).
//
// Everything here has a saved form, written field by field, that a save file
// carries; loading refuses counts the rest of the stream cannot hold.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ByteStream.h"

namespace vek {

enum TBlockKind : uint8_t {
    kBlockPlain = 0,
    kBlockIfSkipped = 1,   // \if met inside a skipped region
    kBlockIfRun = 2,
    kBlockIfNotRun = 3,
    kBlockForSkipped = 4,  // \for met inside a skipped region
    kBlockForRun = 5,
    kBlockForDone = 6,     // finished, or \brk
    kBlockForContinue = 7, // \cnt
    kBlockCaseSkipped = 8, // \case met inside a skipped region
    kBlockCaseRun = 9,
    kBlockCaseSearch = 10, // searching for a matching \ans, or done
    kBlockSubroutine = 11, // the position a routine returns to
};

// Whether lines inside a block of this kind are skipped.
constexpr bool SkipsLines(uint8_t kind) {
    return kind == 1 || kind == 3 || kind == 4 || kind == 6 || kind == 7 || kind == 8 || kind == 10;
}

enum TWaitKind : uint8_t {
    kWaitNone = 0,
    kWaitPlay = 1,     // \play on a stopped routine
    kWaitStop = 2,     // \stop
    kWaitTime = 3,     // \wait
    kWaitClick = 4,    // \clk
    kWaitTimer = 5,    // \time
    kWaitSound = 6,    // \sndt
    kWaitMessage = 7,  // \msg
    kWaitPage = 8,     // \msg, a window waits at a full page
    kWaitButton = 9,   // \btn
    kWaitWave = 10,    // \wav
};

// More routines or blocks than this are reported (not refused).
inline constexpr size_t kStackLimit = 1024;
inline constexpr size_t kScopeSlots = 16;
inline constexpr size_t kBlockSlots = 8;

struct TScriptBlock {
    std::string fileName;
    uint8_t kind = kBlockPlain;
    std::string labelName;
    int32_t linesSinceLabel = 0;
    int32_t column = 0;
    std::array<std::string, kBlockSlots> slot;  // 0: condition or value, 1: step or matched flag

    void Save(ByteWriter& out) const;
    bool Load(ByteReader& in);
};

struct TScriptRoutine {
    std::vector<TScriptBlock> blocks;
    std::array<std::string, kScopeSlots> scope;
    uint8_t waitKind = kWaitNone;
    int32_t timer1 = -1;
    int32_t timer2 = 0;
    std::string timeoutLabel;
    int32_t soundChannel = 0;
    std::string stopLabel;
    std::string stopArgument;

    // Pushes a block; false when the stack has grown past its limit (the
    // block is pushed all the same).
    bool PushBlock(TScriptBlock block);
    TScriptBlock& Top() { return blocks.back(); }
    void Save(ByteWriter& out) const;
    bool Load(ByteReader& in);
};

class TScriptThread {
public:
    explicit TScriptThread(std::string name = {}) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    size_t Count() const { return routines_.size(); }
    TScriptRoutine& At(size_t i) { return routines_[i]; }
    TScriptRoutine& Top() { return routines_.back(); }
    // Pushes an empty routine; false past the limit (pushed all the same).
    bool Push();
    void Pop() { routines_.pop_back(); }
    void PopTo(size_t count) {
        if (routines_.size() > count) routines_.resize(count);
    }
    void Clear() { routines_.clear(); }

    void Save(ByteWriter& out) const;
    // A damaged record gives false and leaves the stack as it was.
    bool Load(ByteReader& in);

private:
    std::string name_;
    std::vector<TScriptRoutine> routines_;
};

}  // namespace vek
