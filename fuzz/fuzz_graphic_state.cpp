// Fuzz target: the graphic's saved block (transition, rule file name,
// colours, which pictures follow, the transition animation's state and the
// JPEG pictures). An odd first byte puts the block of a real save in front
// of the rest, so the fuzzer reaches the animation state and the pictures
// behind it. A failed load must leave the graphic as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/VekGraphicLib.h"

namespace {

const std::vector<uint8_t>& SavedBlock() {
    static const std::vector<uint8_t> block = [] {
        vek::TVekGraphic g;
        g.SetSize(8, 8);
        g.SetBackground(0xFF336699u);
        g.Compose(false, 65535, 1, 1);
        g.Freeze(65535);
        vek::ByteWriter out;
        g.SaveState(out);
        return std::vector<uint8_t>(out.Data().begin(), out.Data().begin() + vek::TVekGraphic::kBlockSize);
    }();
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> input;
    if (data[0] & 1) input = SavedBlock();
    input.insert(input.end(), data + 1, data + size);

    vek::TVekGraphic g;
    g.SetSize(8, 8);
    // Rules are not read from game data here.
    g.LoadPicture = [](std::string_view, vek::TARGB8888&) { return false; };
    g.SetBackground(0xFF010203u);
    vek::ByteReader in(input);
    std::string error;
    if (g.LoadState(in, error)) {
        if (g.TransitionType() > 9 || g.Elapsed() < 0 || g.Elapsed() > g.Duration() || g.Vague() < 0 || g.Vague() > 7 ||
            g.RuleFileName().size() > 127)
            __builtin_trap();
        // The loaded state must compose and present without harm.
        g.UpdateTransition(16);
        g.Compose(false, 65535, 1, 1);
    } else if (g.Background() != 0xFF010203u || error.empty()) {
        __builtin_trap();
    }
    return 0;
}
