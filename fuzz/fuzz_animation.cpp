// Fuzz target: loading ".b" animation files of every version, then playing,
// drawing and hit-testing whatever loaded. Each player keeps caches of its
// own, freed with it, so nothing is shared between inputs.
#include <cstdint>
#include <string>
#include <vector>

#include "animation/AnimationBmpLib.h"
#include "graphics/ARGB8888CellDrawLib.h"

namespace {

// Draw sink handed to the player: it drops every command, so drawing runs only the player's own
// work, and AddQuad just bumps count.
class NullDraw : public vek::IDrawCommands {
public:
    void AddImage(vek::TARGB8888*, int32_t, uint32_t, uint32_t, uint32_t, int32_t, float, float, float, float, float,
                  float, float) override {}
    void AddFill(uint32_t, uint32_t, float, float, float, float, float) override {}
    void AddRule(vek::TARGB8888*, int32_t, int32_t, uint32_t, uint32_t, uint32_t, float, float, float, float, float,
                 float, float) override {}
    void AddQuad(const vek::TQuad&, vek::TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, float, int32_t) override {
        ++count;
    }
    void AddCrossFadeQuad(const vek::TQuad&, vek::TARGB8888*, vek::TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t,
                          int32_t, float, int32_t) override {}
    void AddRuleQuad(const vek::TQuad&, vek::TARGB8888*, vek::TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t,
                     int32_t, int32_t, float, int32_t) override {}
    void AddAlphaMaskQuad(const vek::TQuad&, vek::TARGB8888*, vek::TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t,
                          int32_t, float, int32_t) override {}
    void SetSmoothRequest() override {}
    void MarkDirty(int32_t, int32_t) override {}
    int count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so it counts inputs across the whole process and each load gets its own name,
    // fuzz\1.b, then fuzz\2.b, and so on.
    static uint64_t run = 0;
    vek::TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    {
        // Built inside the block so the player and its caches are freed before the next input.
        vek::TAnimationBMP a;
        a.Load(stream, "fuzz\\" + std::to_string(++run) + ".b");
        // However damaged the file, reading must never leave the stream position past its end.
        if (stream.Position() > stream.Size()) __builtin_trap();
        NullDraw draw;
        // The low bit of the input size turns collision display on or off, so both drawing paths
        // get inputs.
        a.ShowCollision = (size & 1) != 0;
        // Motions 0 to 2 are asked for whatever the file defines, so missing motion numbers are
        // played too.
        for (int32_t m = 0; m < 3; ++m) {
            a.PlayMotion(m);
            for (int i = 0; i < 4; ++i) {
                // Times 0, 37, 74 and 111; only the last step passes true as the second argument.
                a.Advance(37.0 * i, i == 3, 0, {});
                a.Draw(&draw, 255, 0, {0.25, 1, 1, 0, 0, 0}, 0, 0xFFFFFF, -1);
                a.HitTest(10, 10);
            }
        }
    }
    return 0;
}
