// Scroll bars and the backlog screen. One hundred bars stepped and drawn in
// a frame (goal: 20 microseconds); the backlog's list laid out again after
// a scroll step, 8 entries of 50 glyphs at 24 pixels in a 600 x 800 area
// with the glyphs cached (goal: 1 ms); and opening the screen: the game
// composed once, copied and coloured at 800 x 600 (goal: 2 ms).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animation/AnimationBmpWriter.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "commands/ObjectTypeTable.h"
#include "graphics/ImageCodecs.h"
#include "platform/GlyphRasterizer.h"
#include "screens/BacklogEntries.h"
#include "screens/BacklogScreen.h"
#include "script/BRegExpLib.h"
#include "script/VekScriptLib.h"
#include "services/EngineContext.h"
#include "storage/DataFile.h"
#include "storage/VekLogData.h"
#include "text/ARGB8888Font.h"
#include "text/ScrollBarLib.h"

namespace vek {
namespace {

// An animation of one w x h picture with a hit rectangle over it.
std::vector<uint8_t> Picture(int16_t w, int16_t h) {
    // The animation has one motion, "Default", with two layers: a picture key sized w x h and a
    // hit key of the same size, both at frame 0.
    TAnimationFile file;
    file.Data.Width = w;
    file.Data.Height = h;
    TABMPMotion10& m = file.Data.Motions.emplace_back();
    m.Label = "Default";
    TABMPKey picture = TABMPKey::NewKey(0);
    picture.Type = 2;
    picture.Blend = 1;
    picture.SrcW = w;
    picture.SrcH = h;
    m.Layers.emplace_back().Keys = {picture};
    TABMPKey hit = TABMPKey::NewKey(0);
    hit.Type = 6;
    hit.W = w;
    hit.H = h;
    m.Layers.emplace_back().Keys = {hit};
    file.Data.Prepare();
    TBitmap b(w, h);
    TAnimationFileEntry& e = file.Pictures.emplace_back();
    e.Name = "p0";
    e.FileName = "p0.png";
    // The picture's pixels are those of a freshly built w x h bitmap, stored as an RGBA PNG entry
    // named p0.
    e.Bytes = EncodePng(b, TPngKind::Rgba);
    std::vector<uint8_t> out;
    std::string error;
    WriteAnimationFile(file, TAnimationWriteOptions{}, out, &error);
    return out;
}

// Game files from memory for as long as the object lives.
struct MemoryFiles {
    // Keys are case-folded, and Put and both hooks fold the same way, so "Track.b" and "track.b"
    // name one file.
    std::map<std::string, std::vector<uint8_t>> files;
    MemoryFiles() {
        // The hooks capture this, so the object must outlive every read that goes through them;
        // the destructor removes them by installing empty functions.
        SetHooks([this](const std::string& n) { return files.count(FoldCase(n)) > 0; },
                 [this](const std::string& n) -> std::unique_ptr<TMemoryStream> {
                     auto it = files.find(FoldCase(n));
                     // A name that was never Put opens as a null stream.
                     return it == files.end() ? nullptr : std::make_unique<TMemoryStream>(it->second);
                 });
    }
    ~MemoryFiles() { SetHooks({}, {}); }
    void Put(const std::string& name, std::vector<uint8_t> bytes) { files[FoldCase(name)] = std::move(bytes); }
};

// Counts image, fill and quad commands only; rules, cross-fades, masks and the rest are accepted
// and dropped, so the counter reflects only the first three kinds.
class NullDraw final : public IDrawCommands {
public:
    // Accumulates over the whole run; the kAvgIterations counter divides it by the iteration count
    // to give commands per frame.
    int commands = 0;
    void AddImage(TARGB8888*, int32_t, uint32_t, uint32_t, uint32_t, int32_t, float, float, float, float, float, float,
                  float) override {
        ++commands;
    }
    void AddFill(uint32_t, uint32_t, float, float, float, float, float) override { ++commands; }
    void AddRule(TARGB8888*, int32_t, int32_t, uint32_t, uint32_t, uint32_t, float, float, float, float, float, float,
                 float) override {}
    void AddQuad(const TQuad&, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, float, int32_t) override {
        ++commands;
    }
    void AddCrossFadeQuad(const TQuad&, TARGB8888*, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, float,
                          int32_t) override {}
    void AddRuleQuad(const TQuad&, TARGB8888*, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t,
                     float, int32_t) override {}
    void AddAlphaMaskQuad(const TQuad&, TARGB8888*, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, float,
                          int32_t) override {}
    void SetSmoothRequest() override {}
    void MarkDirty(int32_t, int32_t) override {}
};

void BM_HundredScrollBarsFrame(benchmark::State& state) {
    MemoryFiles files;
    files.Put("track.b", Picture(200, 16));
    files.Put("thumb.b", Picture(16, 16));
    std::vector<std::unique_ptr<TImageScrollBar>> bars;
    for (int i = 0; i < 100; ++i) {
        auto b = std::make_unique<TImageScrollBar>();
        b->Load("thumb.b", "track.b", false);
        // Four columns of 200 pixels and rows 20 pixels apart: bar 5 sits at (200, 20), and bar 99
        // at (600, 480).
        b->MoveTo((i % 4) * 200, (i / 4) * 20, 0, 0);
        b->SetPosition(i);
        b->Show();
        bars.push_back(std::move(b));
    }
    NullDraw draw;
    int frame = 0;
    for (auto _ : state) {
        // The pointer drags across the first bar; the others only advance.
        bars[0]->PointerEvent(0xFF, 8, 8 + frame++ % 190, 8);
        for (auto& b : bars) {
            b->Update(0xFF, 16);
            b->Draw(draw, 0xFFFFFFFF, 0, 0, 1, 1, 0);
        }
    }
    state.counters["commands"] = benchmark::Counter(draw.commands, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HundredScrollBarsFrame)->Unit(benchmark::kMicrosecond);

// A game thread with a backlog of 8 entries of 50 kana and the backlog
// screen over it.
struct Backlog {
    // Members are built in declaration order, so glyphs exists before fonts takes its pointer.
    // They are destroyed in reverse, so screen goes before thread and thread before engine and
    // files.
    std::unique_ptr<IGlyphRasterizer> glyphs = CreateFreeTypeRasterizer();
    TFontTable fonts{glyphs.get()};
    TEngineContext engine;
    TVekLogData log;
    MemoryFiles files;
    TBRegExp regex;
    std::unique_ptr<TVekScript> thread;
    std::unique_ptr<TVekLog> screen;

    Backlog() {
        engine.fonts = &fonts;
        engine.backlog = &log;
        // Lines end in CR LF; the layout sets 24-pixel glyphs, a 600 x 800 text and hit area, 8
        // entries in view and the scroll bar's two pictures.
        const std::string layout =
            "Font.Size=24,24\r\nmsg.TextSize=0,0,600,800\r\nmsg.HitSize=0,0,600,800\r\nDefaultViewCount=8\r\n"
            "scrollbar.button.filename=thumb.b\r\nscrollbar.bar.filename=track.b\r\nscrollbar.type=1\r\n";
        files.Put("System\\Log\\Layout.dat", std::vector<uint8_t>(layout.begin(), layout.end()));
        files.Put("System\\Log\\thumb.b", Picture(16, 16));
        // A tall, narrow track, matching the 800-pixel-high text area.
        files.Put("System\\Log\\track.b", Picture(16, 400));
        const std::string kana = Utf8ToSjis("あいうえおかきくけこさしすせそたちつてとなにぬねの");
        // Each entry is the 25-character kana string twice, 50 characters; nine entries are added
        // against a view count of 8.
        for (int i = 0; i < 9; ++i) log.Add(kana + kana, "", 0, 255, 0, 0, "");
        thread = std::make_unique<TVekScript>("GameThread", EngineObjectTypes(), &engine);
        TScriptServices services;
        services.regex = &regex;
        thread->Initialize(services, nullptr, 800, 600);
        // The screen is built over the thread, which is why thread is declared before it.
        screen = std::make_unique<TVekLog>(*thread);
    }
};

void BM_BacklogRelayoutAfterScrollStep(benchmark::State& state) {
    Backlog b;
    b.screen->Open(0);
    // One untimed step after opening fills the glyph cache, so the loop measures layout and not
    // rasterizing.
    b.screen->Step(16);  // the glyphs cached
    int32_t position = b.screen->ScrollBar()->Position;
    for (auto _ : state) {
        // Toggling the lowest bit alternates between two neighbouring positions, for example 4, 5,
        // 4, so every step sees the position change.
        position ^= 1;
        b.screen->ScrollBar()->SetPosition(position);
        b.screen->Step(16);
    }
    // Reports the line count left by the last step, as a check that the entries were laid out.
    state.counters["lines"] = b.screen->Entries()->LineCount();
}
BENCHMARK(BM_BacklogRelayoutAfterScrollStep)->Unit(benchmark::kMicrosecond);

void BM_BacklogOpen(benchmark::State& state) {
    Backlog b;
    // This untimed first open reads the layout, so later opens time only the screen's setup.
    b.screen->Open(0);  // the layout read once
    for (auto _ : state) {
        b.screen->Open(0);
        // Close runs with the clock paused, so each iteration times Open alone and the next Open
        // starts from a closed screen.
        state.PauseTiming();
        b.screen->Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BacklogOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vek
