// Fuzz target: an image object's saved state (the 4,776-byte record, the
// sixteen filter texts and the kept "$$$" pictures as JPEG). An odd first
// byte puts the state of a real save in front of the rest, so the fuzzer
// reaches the filter texts and kept pictures behind the record. A load that
// fails must leave the object reset; one that succeeds must update, draw
// and save again without harm.
#include <cstdint>
#include <vector>

#include "graphics/ARGB8888CellDrawLib.h"
#include "graphics/ImageCodecs.h"
#include "scene/ImageLib.h"
#include "storage/DataFile.h"

namespace {

class NullDraw final : public vek::IDrawCommands {
public:
    void AddImage(vek::TARGB8888*, int32_t, uint32_t, uint32_t, uint32_t, int32_t, float, float, float, float, float,
                  float, float) override {}
    void AddFill(uint32_t, uint32_t, float, float, float, float, float) override {}
    void AddRule(vek::TARGB8888*, int32_t, int32_t, uint32_t, uint32_t, uint32_t, float, float, float, float, float,
                 float, float) override {}
    void AddQuad(const vek::TQuad&, vek::TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, float, int32_t) override {}
    void AddCrossFadeQuad(const vek::TQuad&, vek::TARGB8888*, vek::TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t,
                          int32_t, float, int32_t) override {}
    void AddRuleQuad(const vek::TQuad&, vek::TARGB8888*, vek::TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t,
                     int32_t, int32_t, float, int32_t) override {}
    void AddAlphaMaskQuad(const vek::TQuad&, vek::TARGB8888*, vek::TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t,
                          int32_t, float, int32_t) override {}
    void SetSmoothRequest() override {}
    void MarkDirty(int32_t, int32_t) override {}
};

// A save of a generated 4 x 3 picture with a filter text, a fade and a move.
const std::vector<uint8_t>& SavedState() {
    static const std::vector<uint8_t> state = [] {
        vek::TBitmap b(4, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) b.ScanLine(y)[x] = 0xFF000000u | static_cast<uint32_t>(x * 60 + y * 5000);
        const std::vector<uint8_t> png = vek::EncodePng(b, vek::TPngKind::Rgba);
        vek::TDataFiles files;
        files.SetPseudoFiles([](const std::string& n) { return n == "$$$seed.png"; },
                             [png](const std::string& n) {
                                 return n == "$$$seed.png" ? std::make_unique<vek::TMemoryStream>(png) : nullptr;
                             });
        vek::TImageLib image;
        image.UseDataFiles(&files);
        image.Load("$$$seed.png");
        image.SetFilterText(0, "blur,1\\mirror,1");
        image.SetPlacement(10, 20, 3, 150, 100, 500);
        image.FadeTo(100, 300);
        image.Show();
        image.Update(0xFF, 100);
        vek::ByteWriter out;
        image.SaveState(out);
        return out.Take();
    }();
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> input;
    if (data[0] & 1) input = SavedState();
    input.insert(input.end(), data + 1, data + size);

    vek::TImageLib image;
    vek::ByteReader in(input);
    if (image.LoadState(in)) {
        for (const std::string& n : image.PictureNames)
            if (n.size() > 127) __builtin_trap();
        for (const std::string& t : image.UserTexts)
            if (t.size() > 63) __builtin_trap();
        NullDraw draw;
        image.Update(0xFFFFFFFF, 16);
        image.Draw(draw, 0xFFFFFFFF, 0, 0, 1, 1, 0.3f);
        image.HitTest(0xFFFFFFFF, 1, 1);
        vek::ByteWriter out;
        image.SaveState(out);
    } else if (image.X != 0 || !image.PictureNames[0].empty() || image.Visible != 0) {
        __builtin_trap();
    }
    return 0;
}
