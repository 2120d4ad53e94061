// Buttons: the per-frame motion choice of one hundred buttons, each with the
// full set of button labels, from a pointer that moves over a 10 x 10 grid
// of them (one button entered and one left per frame), and from a pointer
// held and released in turn over a hundred stacked buttons (every button
// changes motion every frame). Goal: 20 microseconds a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/AnimationBmpWriter.h"
#include "graphics/ImageCodecs.h"
#include "services/EngineContext.h"
#include "storage/DataFile.h"
#include "text/ButtonLib.h"

namespace vek {
namespace {

// A 32 x 32 button animation: every label a motion of one picture key and a
// hit rectangle over the picture.
std::shared_ptr<std::vector<uint8_t>> ButtonFile() {
    static const char* kLabels[] = {"Default",         "*OnMouse",        "*OnMouseDown",       "*OffMouse",
                                    "*OnClick",        "*OnCheck",        "*OnCheckOnMouse",    "*OnCheckOnMouseDown",
                                    "*OnCheckOffMouse", "*OnCheckClick",  "*OffCheck",          "*OnLock",
                                    "*OnLockOnMouse",  "*OnLockOnMouseDown", "*OnLockOffMouse", "*OffLock"};
    TAnimationFile file;
    file.Data.Width = file.Data.Height = 32;
    for (const char* label : kLabels) {
        TABMPMotion10& m = file.Data.Motions.emplace_back();
        m.Label = label;
        TABMPKey picture = TABMPKey::NewKey(0);
        picture.Type = 2;
        picture.Blend = 1;
        picture.SrcW = picture.SrcH = 32;
        m.Layers.emplace_back().Keys = {picture};
        TABMPKey hit = TABMPKey::NewKey(0);
        hit.Type = 6;
        hit.W = hit.H = 32;
        m.Layers.emplace_back().Keys = {hit};
    }
    file.Data.Prepare();
    TBitmap b(32, 32);
    TAnimationFileEntry& e = file.Pictures.emplace_back();
    e.Name = "p0";
    e.FileName = "p0.png";
    e.Bytes = EncodePng(b, TPngKind::Rgba);
    auto out = std::make_shared<std::vector<uint8_t>>();
    std::string error;
    WriteAnimationFile(file, TAnimationWriteOptions{}, *out, &error);
    return out;
}

std::vector<std::unique_ptr<TButtonLib>> Buttons(bool grid) {
    auto bytes = ButtonFile();
    // Every name is the button's file.
    static TEngineContext engine;
    engine.files.SetPseudoFiles([](const std::string&) { return true; },
                                [bytes](const std::string&) { return std::make_unique<TMemoryStream>(*bytes); });
    std::vector<std::unique_ptr<TButtonLib>> buttons;
    for (int i = 0; i < 100; ++i) {
        auto b = std::make_unique<TButtonLib>();
        b->SetEngine(&engine);
        b->Load("button.b");
        b->SetPlacement(grid ? (i % 10) * 40 : 0, grid ? (i / 10) * 40 : 0, 0, 100, 100, 0);
        b->Show();
        b->Update(0xFFFFFFFF, 0);  // places the hit areas
        buttons.push_back(std::move(b));
    }
    engine.files.SetPseudoFiles({}, {});
    return buttons;
}

void BM_HundredButtonsPointerMoving(benchmark::State& state) {
    auto buttons = Buttons(true);
    int frame = 0;
    for (auto _ : state) {
        const int cell = frame++ % 100;
        const int x = (cell % 10) * 40 + 16, y = (cell / 10) * 40 + 16;
        for (auto& b : buttons) b->PointerEvent(0xFFFFFFFF, 0, x, y);
    }
    int hovered = 0;
    for (auto& b : buttons) hovered += b->CurrentMotionName() == "*OnMouse" ? 1 : 0;
    state.counters["hovered"] = hovered;  // the one under the pointer
}
BENCHMARK(BM_HundredButtonsPointerMoving)->Unit(benchmark::kMicrosecond);

void BM_HundredButtonsAllChanging(benchmark::State& state) {
    auto buttons = Buttons(false);
    uint32_t held = 0;
    for (auto _ : state) {
        held ^= kPointerHeld;
        for (auto& b : buttons) b->PointerEvent(0xFFFFFFFF, held, 16, 16);
    }
    int changed = 0;
    for (auto& b : buttons) changed += b->CurrentMotionName() != "Default" ? 1 : 0;
    state.counters["changed"] = changed;  // all of them
}
BENCHMARK(BM_HundredButtonsAllChanging)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vek
