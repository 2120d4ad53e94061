// Saved forms and limits of the routine stack (see VekScriptStack.h).
#include "script/VekScriptStack.h"

namespace vek {
namespace {

// The smallest saved block and routine, which bound the counts a damaged
// stream may claim.
constexpr size_t kMinBlockBytes = 2 + 1 + 2 + 4 + 4 + 2 * kBlockSlots;
// Each term is the size of a field in the order Save writes it, with each counted string counted
// at 2 bytes; a block comes to 29 bytes and a routine, leaving out its blocks, to 55.
constexpr size_t kMinRoutineBytes = 4 + 2 * kScopeSlots + 1 + 4 + 4 + 2 + 4 + 2 + 2;

// Refuses a negative count, or one larger than the bytes left could hold, before any vector is
// sized; with 100 bytes left and 29-byte blocks at most 3 are accepted.
bool ReadCount(ByteReader& in, size_t minBytes, size_t& count) {
    const int32_t n = in.I32();
    if (!in.Ok() || n < 0 || static_cast<size_t>(n) > in.Remaining() / minBytes) return false;
    count = static_cast<size_t>(n);
    return true;
}

}  // namespace

void TScriptBlock::Save(ByteWriter& out) const {
    out.CountedString(fileName);
    out.U8(kind);
    out.CountedString(labelName);
    out.I32(linesSinceLabel);
    out.I32(column);
    for (const std::string& s : slot) out.CountedString(s);
}

// Fields are overwritten as they read, so a failed load leaves this block partly changed; kind is
// checked only after every field has read.
bool TScriptBlock::Load(ByteReader& in) {
    fileName = in.CountedString();
    kind = in.U8();
    labelName = in.CountedString();
    linesSinceLabel = in.I32();
    column = in.I32();
    for (std::string& s : slot) s = in.CountedString();
    return in.Ok() && kind <= kBlockSubroutine;
}

bool TScriptRoutine::PushBlock(TScriptBlock block) {
    blocks.push_back(std::move(block));
    // Checked after the push, so the 1025th block is the first to give false.
    return blocks.size() <= kStackLimit;
}

void TScriptRoutine::Save(ByteWriter& out) const {
    out.I32(static_cast<int32_t>(blocks.size()));
    for (const TScriptBlock& b : blocks) b.Save(out);
    for (const std::string& s : scope) out.CountedString(s);
    out.U8(waitKind);
    out.I32(timer1);
    out.I32(timer2);
    out.CountedString(timeoutLabel);
    out.I32(soundChannel);
    out.CountedString(stopLabel);
    out.CountedString(stopArgument);
}

// Fills this routine in place; TScriptThread::Load reads into its own vector, so a failure here
// never reaches a running stack.
bool TScriptRoutine::Load(ByteReader& in) {
    size_t count = 0;
    if (!ReadCount(in, kMinBlockBytes, count)) return false;
    blocks.assign(count, TScriptBlock{});
    for (TScriptBlock& b : blocks)
        if (!b.Load(in)) return false;
    for (std::string& s : scope) s = in.CountedString();
    waitKind = in.U8();
    timer1 = in.I32();
    timer2 = in.I32();
    timeoutLabel = in.CountedString();
    soundChannel = in.I32();
    stopLabel = in.CountedString();
    stopArgument = in.CountedString();
    return in.Ok() && waitKind <= kWaitWave;
}

// As with PushBlock, the 1025th routine is the first to give false.
bool TScriptThread::Push() {
    routines_.emplace_back();
    return routines_.size() <= kStackLimit;
}

// The thread's name is not written; Load keeps the name the thread already has.
void TScriptThread::Save(ByteWriter& out) const {
    out.I32(static_cast<int32_t>(routines_.size()));
    for (const TScriptRoutine& r : routines_) r.Save(out);
}

bool TScriptThread::Load(ByteReader& in) {
    size_t count = 0;
    if (!ReadCount(in, kMinRoutineBytes, count)) return false;
    std::vector<TScriptRoutine> loaded(count);
    for (TScriptRoutine& r : loaded)
        if (!r.Load(in)) return false;
    // A stack without a routine, or a routine without its bottom block,
    // cannot run; such a record is damaged.
    if (loaded.empty()) return false;
    // Each routine must start with a kBlockSubroutine block, its return position.
    for (const TScriptRoutine& r : loaded)
        if (r.blocks.empty() || r.blocks.front().kind != kBlockSubroutine) return false;
    routines_ = std::move(loaded);
    return true;
}

}  // namespace vek
