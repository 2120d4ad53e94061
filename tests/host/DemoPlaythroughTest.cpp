// The demo played as a player plays it: from the title through one branch of
// the story, back to the title, through the other branch, quick-saved near
// its end, continued from that save by the title's "continue", saved and
// loaded back through the menu and the save and load screens, its backlog
// opened by the wheel, and out through the quit button. Chosen frames must equal the stored references pixel for
// pixel, the music must sound where the story plays it, and the run must end
// with status 0. Frames with text hold glyphs of the machine's IPA Gothic:
// they are compared only where that font is the packaged file the references
// were drawn with; elsewhere the test says which frames it left out.
//
// After a deliberate change to what the demo shows, write the references
// (and the README's screenshots, which are three of them) again and look at
// them before committing:
//   VEK_UPDATE_REFERENCES=1 build/vek_tests --gtest_filter='DemoPlaythrough*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <span>

#include "CapturedFrames.h"
#include "VekRunner.h"
#include "sound/uWaveLoader.h"
#include "text/PackagedFont.h"

namespace vek {
namespace {

const fs::path kSource = VEK_SOURCE_DIR;
const fs::path kReferences = kSource / "tests" / "host" / "demo-reference";

// Whether a frame shows text, drawn with the machine's font.
enum Shows { kText, kPicturesOnly };

// The frames compared, each named for the moment it shows.
struct Moment {
    int frame;
    Shows shows;
    const char* what;
    const char* screenshot = nullptr;  // the README's copy in docs/, if any
};
constexpr Moment kMoments[] = {
    {104, kText, "the title with its buttons", "demo-title.png"},
    {144, kText, "the title dissolving into the park"},
    {224, kText, "a line half typed, with ruby"},
    {272, kText, "the voiced line, her smile", "demo-park.png"},
    {441, kPicturesOnly, "night falling on the town: the blinds fold up, the lamp flickers"},
    {480, kText, "the town at night"},
    {568, kText, "the choice, the pointer on the first button", "demo-choice.png"},
    {616, kPicturesOnly, "the wipe opening onto the hill"},
    {728, kText, "the camera drawn close on the hill"},
    {840, kText, "the ending's last words"},
    {1560, kText, "her room, the other branch, her surprise"},
    {1562, kText, "the view shaken, the window still"},
    {1900, kPicturesOnly, "the menu the right button opens, over the frozen room"},
    {2020, kText, "the load screen: the save just made, its picture, caption and newest mark"},
    {2120, kText, "the backlog of the loaded story over the frozen game, the line under the pointer lit"},
};

std::string FrameFile(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frame);
    return name;
}

// Where two captures differ: the count of differing pixels and the first.
std::string Difference(const test::CapturedFrame& a, const test::CapturedFrame& b) {
    if (a.width != b.width || a.height != b.height)
        return "size " + std::to_string(a.width) + "x" + std::to_string(a.height) + " against " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    size_t count = 0, first = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3)
        if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2])
            if (count++ == 0) first = i / 3;
    if (count == 0) return {};
    return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first % a.width) + ", " +
           std::to_string(first / a.width) + ")";
}

// The loudness of the mix (44,100 Hz stereo) over [fromMs, toMs): root mean
// square of both channels, in sample units.
double Loudness(const TWaveData& mix, int fromMs, int toMs) {
    const int16_t* s = mix.samples.data();
    const size_t frames = mix.Frames();
    const size_t a = std::min(frames, static_cast<size_t>(fromMs) * 441 / 10);
    const size_t b = std::min(frames, static_cast<size_t>(toMs) * 441 / 10);
    double sum = 0;
    for (size_t i = a * 2; i < b * 2; ++i) {
        const double v = s[i];
        sum += v * v;
    }
    return b > a ? std::sqrt(sum / static_cast<double>((b - a) * 2)) : 0;
}

TEST(DemoPlaythrough, BothBranchesAndBackToTheTitle) {
    GameCopy game("../../games/demo");
    // Only the packs: the player's configuration, saves and error log that
    // `make run` leaves in the built game must not change the run.
    for (const char* left : {"GameData/System", "SaveData", "ERRORLOG.txt"}) fs::remove_all(game.Dir() / left);
    // The line under the title is drawn by `math rnd` from the random table,
    // which the demo leaves to chance: a table of the test's own (read at
    // start-up, as a loose file) shows the same line in every run.
    std::string table;
    for (uint32_t i = 0; i < 1024; ++i)
        for (int b = 0; b < 4; ++b) table += static_cast<char>((i * 2654435761u >> 1) >> (8 * b));
    game.Write("System/etc/RandomTable.dat", table);
    const fs::path frames = game.Dir() / "frames";
    std::string at;
    for (const Moment& m : kMoments) at += (at.empty() ? "" : ",") + std::to_string(m.frame);
    const RunResult r = RunVek("--input " + (kSource / "games" / "demo" / "playthrough.txt").string() +
                               " --capture " + frames.string() + " --capture-at " + at + " --audio-out " +
                               (game.Dir() / "mix.wav").string() + " --dump-vars " +
                               (game.Dir() / "vars.json").string() + " --seconds 600 " + game.Dir().string());
    ASSERT_EQ(r.status, 0) << r.output << game.Read("ERRORLOG.txt");

    // Both branches were taken, in order, and the story started twice.
    const std::string vars = game.Read("vars.json");
    EXPECT_EQ(Elements(vars, "visits"), "2");
    EXPECT_EQ(Elements(vars, "routes"), "\"hillhome\"");
    // The quick save, then "continue" through the quick-load form: the home
    // branch's ending was seen a second time.
    EXPECT_TRUE(fs::exists(game.Dir() / "SaveData" / "QuickSaveData0.svd"));
    EXPECT_NE(r.output.find("[list] クイックロード\n1: 1.  "), std::string::npos) << r.output;
    EXPECT_EQ(Elements(vars, "endings"), "3");
    // The save screen that the menu opened wrote the first slot.
    EXPECT_TRUE(fs::exists(game.Dir() / "SaveData" / "SaveData0.svd"));

    const bool update = std::getenv("VEK_UPDATE_REFERENCES") != nullptr;
    const std::string otherFont = test::PackagedGothicMismatch();
    // References drawn with another font would fail on every other machine.
    if (update) {
        ASSERT_EQ(otherFont, "") << "write the references where the packaged IPA Gothic is installed";
    }
    std::string notCompared;
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(std::to_string(m.frame) + ": " + m.what);
        const fs::path captured = frames / FrameFile(m.frame);
        const fs::path reference = kReferences / FrameFile(m.frame);
        ASSERT_TRUE(fs::exists(captured)) << "the run captured no frame " << m.frame;
        // The README shows captures of the demo as it is: its screenshots
        // are kept equal to their references.
        const fs::path screenshot = m.screenshot ? kSource / "docs" / m.screenshot : fs::path();
        if (update) {
            fs::create_directories(kReferences);
            fs::copy_file(captured, reference, fs::copy_options::overwrite_existing);
            if (m.screenshot) fs::copy_file(captured, screenshot, fs::copy_options::overwrite_existing);
            continue;
        }
        const test::CapturedFrame want(reference), have(captured);
        ASSERT_FALSE(want.rgb.empty()) << "no reference " << reference;
        if (m.screenshot) {
            EXPECT_EQ(Difference(want, test::CapturedFrame(screenshot)), "") << screenshot;
        }
        if (m.shows == kText && !otherFont.empty()) {
            notCompared += (notCompared.empty() ? "" : ", ") + std::to_string(m.frame);
            continue;
        }
        const std::string difference = Difference(want, have);
        if (!difference.empty()) {
            // Kept beside the build for a look at what changed.
            const fs::path kept = fs::path(VEK_BINARY_DIR) / "demo-playthrough-failures";
            fs::create_directories(kept);
            fs::copy_file(captured, kept / FrameFile(m.frame), fs::copy_options::overwrite_existing);
            ADD_FAILURE() << difference << "; the frame is kept in " << kept;
        }
    }

    // The title's night theme, the story's music, and the night theme again
    // on the hill, after the story's music has faded out under the wipe.
    const std::string wav = game.Read("mix.wav");
    TWaveData mix;
    std::string error;
    ASSERT_TRUE(ReadWave(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(wav.data()), wav.size()), mix,
                         &error))
        << error;
    EXPECT_GT(Loudness(mix, 1000, 1000 + 2000), 300.0) << "the title's music";
    EXPECT_GT(Loudness(mix, 5000, 5000 + 2000), 300.0) << "the story's music";
    EXPECT_GT(Loudness(mix, 17500, 17500 + 2000), 300.0) << "the night theme on the hill";
    EXPECT_LT(Loudness(mix, 16500, 16500 + 300), 30.0) << "the story's music faded out under the wipe";

    // Everything else was checked above; a failure there still fails the test.
    if (!notCompared.empty())
        GTEST_SKIP() << "frames with text not compared (" << notCompared << "): " << otherFont;
}

}  // namespace
}  // namespace vek
