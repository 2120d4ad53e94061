// One whole engine frame, as the player runs it: the headless platform
// (virtual clock, a display that keeps its back buffer, the audio sink that
// runs the engine's mixer on the caller's thread, so mixing is counted), the
// main window's idle call and everything under it: frame pacing, the sound
// pump, input, the script step with the scene's update and the typing, the
// composition and the presentation into the back buffer.
//
// The game is made at start in a temporary folder and packed as games keep
// their data: an 800 x 600 opaque background, two 300 x 500 character
// pictures with soft alpha edges (one of them moves and fades all the time),
// a 760 x 160 message window with a frame colour typing long Japanese lines
// with a few tags at the configured message speed, and looping Ogg music.
// The script repeats a six-second cycle; each run times exactly ten cycles
// of 60-frame-per-second frames after a warm-up, so runs compare. The
// 1080p frame is the same scene made for a 1920 x 1080 screen, every
// picture, place and the text scaled to it.
//
// Counters per frame: mix_us, step_us, compose_us, present_us (where the
// processor time goes, from the engine system's frame timing record) and
// bands (how many of the screen's ten 60-row bands were redrawn) and pixels
// (how many pixels of them were redrawn, converted and shown). The still
// scene is the same game with the text typed and nothing moving but the
// music. present_us includes the headless display's own copy of the
// presented rectangles to its "screen", a driver's cost that
// BM_HeadlessDisplayShowsFullFrame measures alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "../tests/TestSandbox.h"
#include "SoundFixtures.h"
#include "base/ErrorLog.h"
#include "base/ShiftJis.h"
#include "graphics/ImageCodecs.h"
#include "graphics/VekGraphicLib.h"
#include "host/Unit1.h"
#include "host/VekSystemLib.h"
#include "platform/headless/HeadlessPlatform.h"
#include "script/VekScriptLib.h"
#include "storage/PackWriter.h"

namespace vek {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kFps = 60;

// The screen the scene is made for: the 800 x 600 original, or the same
// scene at 1920 x 1080 with every picture, place and the text size scaled
// to it (2.4 across, 1.8 down).
struct TSceneSize {
    int width = kWidth, height = kHeight;
    int X(int x) const { return x * width / kWidth; }
    int Y(int y) const { return y * height / kHeight; }
};
constexpr TSceneSize kOriginal{};
constexpr TSceneSize kFullHd{1920, 1080};
// One script cycle is 6 s: 360 frames; a run is ten cycles.
constexpr int kCycleFrames = 6 * kFps;
constexpr int kTimedFrames = 10 * kCycleFrames;
// Pictures loaded, glyphs cached, music streaming and the first cycle run.
constexpr int kWarmUpFrames = kCycleFrames + 30;

uint32_t Mix(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// An evening sky: a vertical gradient with a little grain, opaque.
TBitmap Background(const TSceneSize& size) {
    const int width = size.width, height = size.height;
    TBitmap b(width, height);
    uint32_t seed = 7;
    for (int y = 0; y < height; ++y) {
        const int t = y * 255 / height;
        for (int x = 0; x < width; ++x) {
            const int grain = static_cast<int>(Mix(seed) & 15);
            const auto r = static_cast<uint32_t>(40 + t * 3 / 4 + grain);
            const auto g = static_cast<uint32_t>(30 + t / 3 + grain);
            const auto bl = static_cast<uint32_t>(120 - t / 3 + grain);
            b.ScanLine(y)[x] = 0xFF000000u | r << 16 | g << 8 | bl;
        }
    }
    return b;
}

// A figure: an upright ellipse with an 8-pixel soft rim, transparent
// around it, shaded in its own colour.
TBitmap Character(const TSceneSize& size, uint32_t colour, uint32_t seed) {
    const int w = size.X(300), h = size.Y(500);
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0 - 10), dy = (y + 0.5 - h / 2.0) / (h / 2.0 - 10);
            const double inside = (1.0 - std::sqrt(dx * dx + dy * dy)) * (w / 2.0 - 10) / 8.0;
            const auto a = static_cast<uint32_t>(std::clamp(inside, 0.0, 1.0) * 255);
            const uint32_t shade = (Mix(seed) & 0x0F0F0F) + static_cast<uint32_t>(y * 64 / h) * 0x010101u;
            b.ScanLine(y)[x] = a ? a << 24 | ((colour + shade) & 0xFFFFFF) : 0;
        }
    return b;
}

const std::vector<uint8_t>& Music() {
    static const std::vector<uint8_t> ogg = test::MakeOgg(test::Signal(44100 * 8, 2, 8000), 2, 44100);
    return ogg;
}

std::string Lines(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) s += Utf8ToSjis(l) + "\r\n";
    return s;
}

// The scene; `still`: the same scene, typed to the end and holding still,
// with the music playing.
std::string Script(const TSceneSize& z, bool still) {
    const auto n = [](int v) { return std::to_string(v); };
    std::string s = Lines({
        "@@top",
        "\\gvar,img,bg,left,right",
        "\\gvar,msg,win",
        "\\scp,snd[0]",
        "\\l,\"sound\\bgm.ogg\"",
        "\\v,200",
        "\\p,1",
        "\\scp,bg",
        "\\l,\"graphics\\bg.png\"",
        "\\e,1",
        "\\scp,left",
        "\\l,\"graphics\\left.png\"",
        ("\\p," + n(z.X(40)) + "," + n(z.Y(60)) + ",10,0").c_str(),
        "\\e,1",
        "\\scp,right",
        "\\l,\"graphics\\right.png\"",
        ("\\p," + n(z.X(460)) + "," + n(z.Y(60)) + ",11,0").c_str(),
        "\\e,1",
        "\\scp,win",
        ("\\fr,0,0," + n(z.X(760)) + "," + n(z.Y(160)) + ",$C0101828").c_str(),
        ("\\p," + n(z.X(20)) + "," + n(z.Y(430)) + ",500,0").c_str(),
        "\\e,1",
        ("\\ts," + n(z.X(16)) + "," + n(z.Y(12)) + "," + n(z.X(744)) + "," + n(z.Y(152))).c_str(),
    });
    const std::string size = "[s," + n(z.Y(24)) + "," + n(z.Y(24)) + "]";
    const std::string lineA =
        "\\t,{" + size + "夕暮れの[rb,丘,おか]に、ひとりの少女が立っていた。風が草を揺らし、遠くで鐘の音が響く。"
        "[c,$FFFFD070]「ようこそ、この町へ。長い旅だったでしょう？」[c]彼女はそう言って、静かに微笑んだ。"
        "空はゆっくりと茜色から藍色へと移り変わっていく。}";
    const std::string lineB =
        "\\t,{" + size + "坂道を下りると、古い石畳の広場に出た。[n]噴水のそばでは子どもたちが笑い、"
        "[c,$FF80D0FF]パン屋の窓からは焼きたての香りが流れてくる。[c]少女は振り返り、"
        "「明日はきっと晴れるわ」とだけ言って歩き出した。}";
    if (still)
        return s + Lines({"\\scp,win", lineA.c_str(), "@@idle", "\\wait,1000", "\\go,@@idle"});
    // Three seconds a line: about 110 characters at 20 ms each, then a rest;
    // the right-hand figure moves and fades all the time.
    const std::string away = "\\p," + n(z.X(400)) + "," + n(z.Y(40)) + ",11,3000";
    const std::string back = "\\p," + n(z.X(460)) + "," + n(z.Y(60)) + ",11,3000";
    return s + Lines({"@@loop", "\\scp,right", away.c_str(), "\\a,96,3000", "\\scp,win", "\\cc", lineA.c_str(),
                      "\\wait,3000", "\\scp,right", back.c_str(), "\\a,255,3000", "\\scp,win", "\\cc",
                      lineB.c_str(), "\\wait,3000", "\\go,@@loop"});
}

void Put(TFilePackWriter& pack, const char* name, std::span<const uint8_t> bytes) { pack.Add(name, bytes); }
void Put(TFilePackWriter& pack, const char* name, const std::string& text) {
    pack.Add(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// The game in the sandbox's folder: its data in GameData\data0.pack and the
// player's configuration beside it.
void WriteGame(test::TestSandbox& folder, const TSceneSize& size, bool still) {
    const std::vector<uint8_t> bg = EncodePng(Background(size), TPngKind::Rgb);
    const std::vector<uint8_t> left = EncodePng(Character(size, 0x604030, 1), TPngKind::Rgba);
    const std::vector<uint8_t> right = EncodePng(Character(size, 0x305070, 2), TPngKind::Rgba);
    std::filesystem::create_directories(folder / "GameData/System");
    TFilePackWriter pack;
    pack.Begin(folder / "GameData/data0.pack", TFilePackOptions{});
    Put(pack, "System\\etc\\Game.dat",
        Lines({"GameTitle=frame", ("ScreenWidth=" + std::to_string(size.width)).c_str(),
               ("ScreenHeight=" + std::to_string(size.height)).c_str(), "OldLoadTimeInvalidity=FALSE"}));
    Put(pack, "StartUp.s", Script(size, still));
    Put(pack, "graphics\\bg.png", bg);
    Put(pack, "graphics\\left.png", left);
    Put(pack, "graphics\\right.png", right);
    Put(pack, "sound\\bgm.ogg", Music());
    pack.Finish();
    folder.WriteFile("GameData/System/config.txt",
                     Lines({"FullScreen=0", "FPSLimit=60", "ScriptFrameSkip=0", "CacheSize=60000000",
                            "StreamLength=131072", "MessageSpeed=20", "MessageAlpha=224", "BGMVolume=200"}));
}

// The frame loop of the main window: the platform's events pumped, then
// one idle call, which runs one engine frame.
void RunFrames(TForm1& form, Platform& platform, int frames) {
    std::vector<WindowEvent> events;
    for (int i = 0; i < frames; ++i) {
        events.clear();
        platform.input->PumpEvents(events);
        form.Idle();
    }
}

void EngineFrame(benchmark::State& state, const TSceneSize& size, bool still) {
    test::TestSandbox folder("vek-bench-frame");
    WriteGame(folder, size, still);
    std::string why;
    std::unique_ptr<Platform> platform = CreateHeadlessPlatform(HeadlessOptions{}, &why);
    if (!platform) return state.SkipWithError(why.c_str());
    TForm1 form(*platform);
    form.Idle();  // start-up
    if (!form.Started()) return state.SkipWithError("the game did not start");
    RunFrames(form, *platform, kWarmUpFrames);
    HeadlessAudio* audio = GetHeadlessDrivers(*platform).audio;
    const uint64_t mixedBefore = audio->FramesWritten();

    // The parts' clock is the thread's processor time, a system call here
    // (about 0.7 us, eight a frame: 4% of the busy frame). It is read on
    // every seventh frame only, so that the timed frame is the engine's,
    // and the parts are averaged over the frames read (seven is prime to
    // the mixer's and the typing's rhythms).
    constexpr int64_t kPartSample = 7;
    TFrameTimes times;
    int64_t frame = 0, sampled = 0;
    const TARGB8888CellDraw& bands = form.System()->GameThread().ThreadGraphic().CellDraw();
    int64_t bandsRedrawn = 0, pixelsRedrawn = 0;
    std::vector<WindowEvent> events;
    for (auto _ : state) {
        const bool sample = frame++ % kPartSample == 0;
        if (sample) {
            form.System()->SetFrameTimes(&times);
            ++sampled;
        }
        events.clear();
        platform->input->PumpEvents(events);
        form.Idle();
        bandsRedrawn += bands.BandsRedrawn();
        for (int32_t b = 0; b < bands.BandCount(); ++b)
            for (const TARGB8888CellDraw::TBandArea& a : bands.PendingAreas(b).box)
                if (!a.Empty()) pixelsRedrawn += int64_t{a.right - a.left} * (a.bottom - a.top);
        if (sample) form.System()->SetFrameTimes(nullptr);
    }

    if (!ErrorLines().empty()) return state.SkipWithError(ErrorLines().front().c_str());
    if (audio->FramesWritten() == mixedBefore) return state.SkipWithError("nothing was mixed");
    if (sampled == 0) return state.SkipWithError("no frame was timed in parts");
    const auto perFrame = [&](int64_t ns) {
        return benchmark::Counter(static_cast<double>(ns) / 1000.0 / static_cast<double>(sampled));
    };
    state.counters["mix_us"] = perFrame(times.mixNs);
    state.counters["step_us"] = perFrame(times.stepNs);
    state.counters["compose_us"] = perFrame(times.composeNs);
    state.counters["present_us"] = perFrame(times.presentNs);
    state.counters["steps"] = static_cast<double>(times.steps) * static_cast<double>(frame) / static_cast<double>(sampled);
    // Of the screen's 60-row bands (ten at 800 x 600, eighteen at 1080 rows).
    state.counters["bands"] = benchmark::Counter(static_cast<double>(bandsRedrawn), benchmark::Counter::kAvgIterations);
    // Pixels redrawn, converted and shown: the changed areas of the bands.
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixelsRedrawn), benchmark::Counter::kAvgIterations);
}

// Typing, a figure moving and fading, music.
void BM_EngineFrame(benchmark::State& state) { EngineFrame(state, kOriginal, false); }
BENCHMARK(BM_EngineFrame)->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);

// The same scene made for a 1920 x 1080 screen.
void BM_EngineFrame1080p(benchmark::State& state) { EngineFrame(state, kFullHd, false); }
BENCHMARK(BM_EngineFrame1080p)->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);

// The same scene with the text typed and nothing moving: only the music
// changes, and the frame should cost almost nothing else.
void BM_EngineFrameStill(benchmark::State& state) { EngineFrame(state, kOriginal, true); }
BENCHMARK(BM_EngineFrameStill)->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);

// The display driver's part of presenting: the headless display copies the
// presented rectangle from its back buffer to what it shows, as a window
// driver uploads it; here the whole 800 x 600 screen.
void BM_HeadlessDisplayShowsFullFrame(benchmark::State& state) {
    HeadlessDisplay display;
    display.Open(kWidth, kHeight, false);
    for (auto _ : state) {
        display.Present(0, 0, kWidth, kHeight);
        benchmark::DoNotOptimize(display.LastFrame().pixels);
    }
}
BENCHMARK(BM_HeadlessDisplayShowsFullFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vek
