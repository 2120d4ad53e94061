// Helpers for animation tests: a recording compositor, a recording sound
// system, PNG pictures made in memory, and ".b" files built with the
// project's own writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animation/AnimationBmpLib.h"
#include "animation/AnimationBmpWriter.h"
#include "graphics/ARGB8888CellDrawLib.h"
#include "graphics/ImageCodecs.h"

namespace vek::test {

// One recorded draw call; fields that a call does not have stay 0 or null.
struct TRecordedDraw {
    std::string kind;  // "quad", "crossfade", "rule", "mask", "smooth"
    TQuad quad;
    TARGB8888* image = nullptr;
    TARGB8888* second = nullptr;
    uint32_t mode = 0, tint = 0, addColor = 0;
    // For "mask" draws, progress holds the mask strength, and vague is set only by "rule" draws.
    int32_t opacity = 0, progress = 0, vague = 0, frame = 0;
    float priority = 0;
};

// Records only the quad calls and SetSmoothRequest; image, fill and rule calls and MarkDirty are
// ignored.
class TRecordingDraw : public IDrawCommands {
public:
    std::vector<TRecordedDraw> draws;

    void AddImage(TARGB8888*, int32_t, uint32_t, uint32_t, uint32_t, int32_t, float, float, float, float, float, float,
                  float) override {}
    void AddFill(uint32_t, uint32_t, float, float, float, float, float) override {}
    void AddRule(TARGB8888*, int32_t, int32_t, uint32_t, uint32_t, uint32_t, float, float, float, float, float, float,
                 float) override {}
    // Every Add*Quad below stores the second image or mask in `second` and keeps the call's
    // priority and frame.
    void AddQuad(const TQuad& q, TARGB8888* image, uint32_t mode, uint32_t tint, uint32_t add, int32_t opacity,
                 float priority, int32_t frame) override {
        draws.push_back({"quad", q, image, nullptr, mode, tint, add, opacity, 0, 0, frame, priority});
    }
    void AddCrossFadeQuad(const TQuad& q, TARGB8888* image, TARGB8888* second, uint32_t mode, uint32_t tint,
                          uint32_t add, int32_t opacity, int32_t progress, float priority, int32_t frame) override {
        draws.push_back({"crossfade", q, image, second, mode, tint, add, opacity, progress, 0, frame, priority});
    }
    void AddRuleQuad(const TQuad& q, TARGB8888* image, TARGB8888* mask, uint32_t mode, uint32_t tint, uint32_t add,
                     int32_t opacity, int32_t progress, int32_t vague, float priority, int32_t frame) override {
        draws.push_back({"rule", q, image, mask, mode, tint, add, opacity, progress, vague, frame, priority});
    }
    void AddAlphaMaskQuad(const TQuad& q, TARGB8888* image, TARGB8888* mask, uint32_t mode, uint32_t tint,
                          uint32_t add, int32_t opacity, int32_t strength, float priority, int32_t frame) override {
        draws.push_back({"mask", q, image, mask, mode, tint, add, opacity, strength, 0, frame, priority});
    }
    // Records a "smooth" entry with every other field empty.
    void SetSmoothRequest() override { draws.push_back({"smooth", {}, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0}); }
    void MarkDirty(int32_t, int32_t) override {}
};

// Logs each sound call as a short text line, so a test can compare the sequence.
class TRecordingSound : public IAnimationSound {
public:
    std::vector<std::string> calls;
    // The value that Level returns for every channel, which a test can set.
    double level = 0;

    // Logs the name and byte count and returns a shared int holding the size as the wave handle.
    std::shared_ptr<void> DecodeWave(std::span<const uint8_t> file, uint8_t kind, std::string_view name) override {
        calls.push_back("decode " + std::string(name) + " " + std::to_string(file.size()));
        return std::make_shared<int>(static_cast<int>(file.size()));
    }
    void ReleaseWave(const std::shared_ptr<void>&) override {}
    // Reports 15 static channels.
    int32_t StaticChannelCount() const override { return 15; }
    void LoadFromMemory(int32_t channel, const std::shared_ptr<void>& pcm, bool force, int32_t group,
                        std::string_view name) override {
        calls.push_back("load " + std::to_string(channel) + " " + std::to_string(group) + " " + std::string(name));
    }
    void SetVolume(int32_t channel, int32_t volume) override {
        calls.push_back("volume " + std::to_string(channel) + " " + std::to_string(volume));
    }
    void Play(int32_t channel, bool loop, int32_t from) override {
        // The start position `from` is not recorded, only the channel and whether it loops.
        calls.push_back("play " + std::to_string(channel) + (loop ? " loop" : " once"));
    }
    void Stop(int32_t channel) override { calls.push_back("stop " + std::to_string(channel)); }
    double Level(int32_t) const override { return level; }
};

// A PNG of w x h pixels of one colour (top-left pixel `corner` when given).
inline std::vector<uint8_t> MakePng(int32_t w, int32_t h, uint32_t color, uint32_t corner = 0) {
    // Every pixel is set to the colour, then the top-left one is overwritten when a corner colour
    // is given.
    TBitmap b(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) b.ScanLine(y)[x] = color;
    // A corner of 0 means no corner, so a fully transparent black corner cannot be asked for.
    if (corner) b.ScanLine(0)[0] = corner;
    return EncodePng(b, TPngKind::Rgba);
}

// Builds a new key at `time` with the given type and blend 1.
inline TABMPKey Key(int32_t time, uint8_t type = 2) {
    TABMPKey k = TABMPKey::NewKey(time);
    k.Type = type;
    k.Blend = 1;
    return k;
}

// Wraps keys in a layer labelled "NoName" in group 0 unless other values are given.
inline TABMPLayer10 Layer(std::vector<TABMPKey> keys, std::string label = "NoName", uint8_t group = 0) {
    TABMPLayer10 l;
    l.Label = std::move(label);
    l.Group = group;
    l.Keys = std::move(keys);
    return l;
}

// A 64 by 48 file with one motion "*Normal" holding the given layers.
inline TAnimationFile OneMotion(std::vector<TABMPLayer10> layers) {
    TAnimationFile f;
    f.Data.Width = 64;
    f.Data.Height = 48;
    f.Data.Motions.emplace_back().Label = "*Normal";
    f.Data.Motions[0].Layers = std::move(layers);
    return f;
}

// Writes the file with the given file version, layer version and raw-keys flag; the default layer
// version is 0.
inline std::vector<uint8_t> WriteFile(const TAnimationFile& f, int version = 12, int layerVersion = 0,
                                      bool raw = false) {
    TAnimationWriteOptions o;
    o.Version = version;
    o.LayerVersion = layerVersion;
    o.RawKeys = raw;
    std::vector<uint8_t> out;
    std::string error;
    // A failed write marks the test failed but still returns whatever is in `out`.
    EXPECT_TRUE(WriteAnimationFile(f, o, out, &error)) << error;
    return out;
}

// Loads bytes under `name` (unique names keep tests from sharing cached data).
inline bool LoadBytes(TAnimationBMP& a, const std::vector<uint8_t>& bytes, const std::string& name) {
    // Wraps the bytes in a memory stream and loads them under `name`.
    TMemoryStream s(bytes);
    return a.Load(s, name);
}

}  // namespace vek::test
