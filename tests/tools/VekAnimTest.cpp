// End-to-end tests of the vekanim program: a description and PNG frames
// become ".b" files of every version that load to the same animation, and
// list prints what a file holds.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../animation/AnimationTestUtil.h"
#include "../storage/TestFiles.h"

namespace vek {
namespace {

// Runs the built vekanim through the shell with stdout and stderr both sent to outputFile. Returns
// the exit status, or -1 when the program did not exit normally, for example when a signal killed
// it.
int RunVekAnim(const std::string& args, const std::string& outputFile) {
    const std::string command = std::string(VEK_BINARY_DIR) + "/vekanim " + args + " >" + outputFile + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the whole log, so a failed assertion can print what vekanim wrote.
std::string Output(const std::string& file) {
    const auto bytes = test::ReadFile(file);
    return std::string(bytes.begin(), bytes.end());
}

// Two motions: "*Normal" has one layer, "face", with keys at 0, 900 and 1000, the last with a loop
// event. "*OnMouse" has one fill layer whose two keys end in a finish event.
const char kDescription[] =
    "# a blinking sprite\n"
    "canvas 32 16\n"
    "picture open frames/open.png\n"
    "picture shut frames/shut.png\n"
    "motion *Normal\n"
    "layer face open\n"
    "key 0 type=picture image=0 x=4 y=2\n"
    "key 900 type=picture image=1 x=4 y=2 opacity=$80\n"
    "key 1000 type=picture image=0 x=4 y=2 event=loop arg1=0\n"
    "motion *OnMouse\n"
    "layer glow\n"
    "key 0 type=fill x=0 y=0 w=32 h=16 tint=0xFF0000 geocurve=linear\n"
    "key 500 type=fill x=8 y=0 w=32 h=16 tint=0xFF0000 event=finish\n";

// Building with "--version all" writes face_abmp7, 10, 11 and 12 beside the given name. Version 12
// is the reference the others are compared with.
TEST(VekAnim, BuildsEveryVersionAndListsIt) {
    test::TempFolder dir("vek-anim");
    test::WriteFile(dir / "frames/open.png", test::MakePng(8, 8, 0xFF00FF00));
    test::WriteFile(dir / "frames/shut.png", test::MakePng(8, 8, 0xFF0000FF));
    test::WriteFile(dir / "face.txt", std::string(kDescription));
    const std::string log = dir / "log.txt";
    ASSERT_EQ(RunVekAnim("build " + std::string(dir / "face.txt") + " " + std::string(dir / "face.b") +
                             " --version all",
                         log),
              0)
        << Output(log);
    TAnimationBMP ref;
    ASSERT_TRUE(test::LoadBytes(ref, test::ReadFile(dir / "face_abmp12.b"), "tool\\face12.b"));
    // Each version must load. Versions 10 and 11 must then match version 12 in motion count,
    // pictures and the checked key fields of each motion's first layer.
    for (int v : {7, 10, 11, 12}) {
        SCOPED_TRACE(v);
        const std::string file = dir / ("face_abmp" + std::to_string(v) + ".b");
        TAnimationBMP a;
        ASSERT_TRUE(test::LoadBytes(a, test::ReadFile(file), "tool\\face" + std::to_string(v) + ".b"));
        // Version 7 holds one picture, so its keys are checked only by the key count in its
        // listing.
        if (v == 7) continue;  // one picture only: checked by the listing below
        ASSERT_EQ(a.MotionData().Motions.size(), 2u);
        EXPECT_EQ(a.MotionData().Motions[1].Label, "*OnMouse");
        EXPECT_EQ(a.Pictures.size(), 2u);
        for (size_t m = 0; m < 2; ++m) {
            const auto& want = ref.MotionData().Motions[m].Layers[0].Keys;
            const auto& have = a.MotionData().Motions[m].Layers[0].Keys;
            ASSERT_EQ(have.size(), want.size());
            for (size_t k = 0; k < want.size(); ++k) {
                EXPECT_EQ(have[k].Time, want[k].Time);
                EXPECT_EQ(have[k].X, want[k].X);
                EXPECT_EQ(have[k].W, want[k].W);
                EXPECT_EQ(have[k].Blend, want[k].Blend);
                EXPECT_EQ(have[k].Opacity, want[k].Opacity);
                EXPECT_EQ(have[k].Event, want[k].Event);
            }
        }
    }
    // list prints one summary line per motion, layer and picture. Only a few of those lines are
    // matched here.
    ASSERT_EQ(RunVekAnim("list " + std::string(dir / "face_abmp11.b"), log), 0) << Output(log);
    const std::string listing = Output(log);
    EXPECT_NE(listing.find("version 11, canvas 32 x 16"), std::string::npos) << listing;
    EXPECT_NE(listing.find("motion 1 \"*OnMouse\": 1 layers"), std::string::npos) << listing;
    EXPECT_NE(listing.find("layer 0 \"face\" open (ablayer13), 3 keys: 0 900 1000"), std::string::npos) << listing;
    EXPECT_NE(listing.find("picture 1 \"shut\" file \"shut.png\" kind png: picture 8 x 8"), std::string::npos)
        << listing;
    ASSERT_EQ(RunVekAnim("list " + std::string(dir / "face_abmp7.b") + " --keys", log), 0) << Output(log);
    EXPECT_NE(Output(log).find("32 keys"), std::string::npos) << Output(log);
}

TEST(VekAnim, ReportsTheLineOfABadDescription) {
    test::TempFolder dir("vek-anim");
    test::WriteFile(dir / "bad.txt", std::string("canvas 1 1\nmotion m\nlayer l\nkey 0 colour=3\n"));
    const std::string log = dir / "log.txt";
    EXPECT_EQ(RunVekAnim("build " + std::string(dir / "bad.txt") + " " + std::string(dir / "bad.b"), log), 1);
    EXPECT_NE(Output(log).find("line 4: bad field colour=3"), std::string::npos) << Output(log);
    EXPECT_EQ(RunVekAnim("list " + std::string(dir / "bad.txt"), log), 1);
}

}  // namespace
}  // namespace vek
