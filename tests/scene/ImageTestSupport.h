// Helpers for image-object tests: a compositor that records the commands it
// is given, game files served from memory through the data-file layer's
// hooks, and small pictures and animations built by the project's writers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animation/AnimationBmpWriter.h"
#include "base/Names.h"
#include "graphics/ARGB8888CellDrawLib.h"
#include "graphics/ImageCodecs.h"
#include "storage/DataFile.h"
#include "../MemoryFiles.h"

namespace vek::test {

struct TRecordedQuad {
    TQuad quad;
    TARGB8888* image = nullptr;
    uint32_t tint = 0;
    int32_t opacity = 0;
    float priority = 0;
    float Left() const { return quad.X[0]; }
    float Top() const { return quad.Y[0]; }
};

class RecordingDraw : public IDrawCommands {
public:
    std::vector<TRecordedQuad> quads;

    void AddImage(TARGB8888*, int32_t, uint32_t, uint32_t, uint32_t, int32_t, float, float, float, float, float, float,
                  float) override {}
    void AddFill(uint32_t, uint32_t, float, float, float, float, float) override {}
    void AddRule(TARGB8888*, int32_t, int32_t, uint32_t, uint32_t, uint32_t, float, float, float, float, float, float,
                 float) override {}
    void AddQuad(const TQuad& quad, TARGB8888* image, uint32_t, uint32_t tint, uint32_t, int32_t opacity,
                 float priority, int32_t) override {
        quads.push_back({quad, image, tint, opacity, priority});
    }
    void AddCrossFadeQuad(const TQuad&, TARGB8888*, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, float,
                          int32_t) override {}
    void AddRuleQuad(const TQuad&, TARGB8888*, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t,
                     float, int32_t) override {}
    void AddAlphaMaskQuad(const TQuad&, TARGB8888*, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, int32_t,
                          float, int32_t) override {}
    void SetSmoothRequest() override {}
    void MarkDirty(int32_t, int32_t) override {}
};

// A PNG of one colour.
inline std::vector<uint8_t> PngFile(int32_t w, int32_t h, uint32_t color) {
    TBitmap b(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) b.ScanLine(y)[x] = color;
    return EncodePng(b, TPngKind::Rgba);
}

// A picture key of `w` x `h` showing picture entry `image` from `time` ms.
inline TABMPKey PictureKey(int32_t time, uint8_t image, int16_t w, int16_t h) {
    TABMPKey k = TABMPKey::NewKey(time);
    k.Type = 2;
    k.Blend = 1;
    k.Image1 = image;
    k.SrcW = w;
    k.SrcH = h;
    k.GeoCurve = 0;
    k.ImageCurve = 0;
    k.SrcCurve = 0;
    k.ColorCurve = 0;
    k.FrameCurve = 0;
    return k;
}

// A ".b" file: motions of one layer each, given as their label and keys,
// over one picture entry per colour (each `w` x `h`). With `hitArea` every
// motion gets a second layer: a hit rectangle over the whole picture.
inline std::vector<uint8_t> AnimationFile(const std::vector<std::pair<std::string, std::vector<TABMPKey>>>& motions,
                                          const std::vector<uint32_t>& colors, int16_t w, int16_t h,
                                          bool hitArea = false) {
    TAnimationFile file;
    file.Data.Width = w;
    file.Data.Height = h;
    for (const auto& [label, keys] : motions) {
        TABMPMotion10& m = file.Data.Motions.emplace_back();
        m.Label = label;
        TABMPLayer10& layer = m.Layers.emplace_back();
        layer.Keys = keys;
        file.Data.Length = std::max(file.Data.Length, layer.LastTime());
        if (hitArea) {
            TABMPKey k = TABMPKey::NewKey(0);
            k.Type = 6;
            k.W = w;
            k.H = h;
            k.GeoCurve = 0;
            m.Layers.emplace_back().Keys = {k};
        }
    }
    file.Data.Prepare();
    for (size_t i = 0; i < colors.size(); ++i) {
        TAnimationFileEntry& e = file.Pictures.emplace_back();
        e.Name = "p" + std::to_string(i);
        e.FileName = e.Name + ".png";
        e.Kind = 2;
        e.Bytes = PngFile(w, h, colors[i]);
    }
    std::vector<uint8_t> out;
    std::string error;
    WriteAnimationFile(file, TAnimationWriteOptions{}, out, &error);
    return out;
}

}  // namespace vek::test
