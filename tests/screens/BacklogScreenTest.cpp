// The backlog screen over a script thread with input: where it opens, which
// entries its lines show, scrolling by wheel and keys and leaving, the
// empty backlog, speaker lines and characters, a list longer than its
// table, voice replay and the fade when it closes, and damaged layouts.
#include <gtest/gtest.h>

#include "../FakeClock.h"
#include "../scene/ImageTestSupport.h"
#include "../script/InputThread.h"
#include "../sound/SoundFixtures.h"
#include "screens/BacklogEntries.h"
#include "screens/BacklogScreen.h"
#include "graphics/VekGraphicLib.h"
#include "sound/uSoundLib.h"
#include "storage/VekLogData.h"
#include "text/ScrollBarLib.h"

namespace vek {
namespace {

constexpr const char* kLayout =
    "Font.Size=20,20\r\n"
    "msg.position=10,20\r\n"
    "msg.TextSize=0,0,400,300\r\n"
    "msg.HitSize=0,0,400,300\r\n"
    "scrollbar.button.filename=thumb.b\r\n"
    "scrollbar.bar.filename=track.b\r\n"
    "scrollbar.type=1\r\n"
    "ScrollBar.Position=500,0,0\r\n"
    "EmptyText=nothing yet\r\n";

class BacklogScreenTest : public ::testing::Test, protected InputThread {
protected:
    TVekLogData log;
    test::FakeClock clock{5};
    TSound sound{nullptr, clock, 16384, 40};
    std::unique_ptr<TVekLog> screen;

    void SetUp() override {
        Engine().backlog = &log;
        auto put = [this](const char* name, int16_t w, int16_t h) {
            const std::vector<uint8_t> file =
                test::AnimationFile({{"Default", {test::PictureKey(0, 0, w, h)}}}, {0xFF0000FF}, w, h, true);
            AddFile(std::string("System\\Log\\") + name, std::string(file.begin(), file.end()));
        };
        put("track.b", 20, 200);
        put("thumb.b", 20, 20);
        Start("\\clk\n");
        screen = std::make_unique<TVekLog>(thread);
    }
    // The first line of a name counts: what a test adds comes before the
    // common lines.
    void Layout(const std::string& extra = {}) { AddFile("System\\Log\\Layout.dat", extra + kLayout); }
    void Entries(int n) {
        for (int i = 0; i < n; ++i) log.Add("line " + std::to_string(i), "", 0, 255, 0, 0, "");
    }
    void Open() {
        screen->Open(0);
        Step();
    }
    // One frame of the screen with this frame's input.
    int32_t Step() {
        rig.Poll();
        return screen->Step(25);
    }
    int32_t Press(int key) {
        Key(key, true);
        const int32_t r = Step();
        Key(key, false);
        Step();
        return r;
    }
    int32_t Position() { return screen->ScrollBar()->Position; }
    // The ages of the laid-out lines.
    std::vector<int32_t> Ages() {
        std::vector<int32_t> ages;
        for (int32_t i = 0; i < screen->Entries()->LineCount(); ++i) ages.push_back(screen->Entries()->Line(i).age);
        return ages;
    }
};

TEST_F(BacklogScreenTest, OpensOnTheNewestEntriesOldestAbove) {
    Layout();
    EXPECT_TRUE(screen->Available());
    Entries(10);
    Open();
    EXPECT_EQ(screen->ScrollBar()->Max, 9);
    EXPECT_EQ(Position(), 6);
    EXPECT_EQ(Ages(), (std::vector<int32_t>{3, 2, 1, 0}));
    // Each entry is one line of 20 pixels.
    EXPECT_EQ(screen->Entries()->Top(1) - screen->Entries()->Top(0), 20);
    // A screen left alone redraws nothing once the bands of its first
    // frame have been presented (a changed band is drawn for three frames).
    std::vector<int32_t> redrawn;
    for (int i = 0; i < 5; ++i) {
        screen->Draw();
        redrawn.push_back(thread.ThreadGraphic().CellDraw().BandsRedrawn());
        Step();
    }
    EXPECT_EQ(redrawn, (std::vector<int32_t>{8, 8, 8, 0, 0}));
}

TEST_F(BacklogScreenTest, WheelAndKeysScrollAndLeave) {
    Layout("DefaultViewCount=2\r\n");
    Entries(20);
    Open();
    EXPECT_EQ(Position(), 18);
    const struct {
        int key;  // or a wheel turn: +1 up, -1 down
        bool wheel;
        int32_t position;
    } steps[] = {
        {1, true, 17},   {-1, true, 18},  {38, false, 17}, {40, false, 18}, {36, false, 0},
        {34, false, 5},  {33, false, 0},  {33, false, 0},  {35, false, 19}, {40, false, 19},
    };
    for (const auto& s : steps) {
        if (s.wheel) {
            rig.keys.wheel = s.key * 120;
            Step();
        } else {
            EXPECT_EQ(Press(s.key), 0) << s.key;
        }
        EXPECT_EQ(Position(), s.position) << s.key << (s.wheel ? " wheel" : "");
        // Every change lays the list out again from the new top.
        ASSERT_FALSE(Ages().empty());
        EXPECT_EQ(Ages()[0], 19 - s.position);
    }
    // Escape leaves: the next step answers -1.
    Key(27, true);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Step(), -1);
}

TEST_F(BacklogScreenTest, ScrollingPastTheNewestLeavesOnlyWhenTheLayoutSaysSo) {
    for (const char* setting : {"", "WheelDownReturnGame=1\r\n"}) {
        Layout(setting);
        screen->Reset();
        Entries(1);
        Open();
        EXPECT_EQ(screen->ScrollBar()->Max, 1);
        EXPECT_EQ(Position(), 0);
        rig.keys.wheel = -120;
        Step();
        EXPECT_EQ(Position(), 1);
        EXPECT_TRUE(Ages().empty());  // the entry's age would be -1
        rig.keys.wheel = -120;
        Step();
        EXPECT_EQ(Step(), *setting ? -1 : 0) << setting;
        screen->Close();
        log.Clear();
    }
}

TEST_F(BacklogScreenTest, TheEmptyBacklogShowsItsTextOnce) {
    Layout("no[0]=$FF102030,$FFAABBCC\r\n");
    Open();
    ASSERT_EQ(screen->Entries()->LineCount(), 1);
    EXPECT_EQ(screen->Entries()->Line(0).colour, 0xFF102030u);
    EXPECT_EQ(screen->Entries()->Colour(), 0xFFAABBCCu);
    const size_t text = screen->Entries()->TextBuffer().size();
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(screen->Entries()->TextBuffer().size(), text);
}

TEST_F(BacklogScreenTest, AListLongerThanItsTableKeepsItsLinesAndStopsLayingOut) {
    // One pixel per entry: far more entries fit than the table holds.
    Layout("Font.Size=1,1\r\nmsg.HitSize=0,0,400,5000\r\nmsg.TextSize=0,0,400,5000\r\n");
    Entries(200);
    screen->Reset();
    Open();
    screen->ScrollBar()->SetPosition(0);
    Step();
    EXPECT_EQ(screen->Entries()->LineCount(), TMessageSelect::kMaxLines);
    EXPECT_EQ(screen->Entries()->Bottom(TMessageSelect::kMaxLines - 1) -
                  screen->Entries()->Top(TMessageSelect::kMaxLines - 1),
              1);
    const size_t text = screen->Entries()->TextBuffer().size();
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(screen->Entries()->TextBuffer().size(), text);
}

TEST(BacklogLayout, SpeakerLines) {
    const struct {
        const char* separator;
        int32_t index;
        const char* format;
        const char* name;
        const char* head;
    } cases[] = {
        {"/", 1, "[%%%NAME]", "Aki/Mori", "[Mori]"},
        {"/", 0, "%%%name:", "Aki/Mori", "Aki:"},
        {"/", 2, "%%%name:", "Aki/Mori", "Aki/Mori:"},   // no third piece: the whole name
        {"/", -1, "%%%name:", "Aki/Mori", "Aki/Mori:"},  // nor a piece -1
        {"/", 1, "%%%name:", "\"A/B\"/C", "C:"},           // not inside quotes
        {"", 1, "%%%name", "Aki/Mori", "Aki/Mori"},
        {"/", 0, "[c,%%%ActColor]%%%name", "Aki", "[c,$FF112233]Aki"},
        {"/", 1, "%%%name:", "/Mori", "Mori:"},
        {"/", 0, "%%%name:", "/Mori", ""},  // the piece is empty: no head
        {"/", 0, "%%%name:", "", ""},
    };
    for (const auto& c : cases) {
        TBacklogLayout l;
        l.divideNameText = c.separator;
        l.divideNameIndex = c.index;
        l.divideNameFormat = c.format;
        EXPECT_EQ(l.SpeakerHead(c.name, 0xFF112233), c.head) << c.name << " " << c.index;
    }
}

TEST(BacklogLayout, CharactersByName) {
    TSettingsText text(
        "no[0]=$FF0000FF, -1, x, face.png, Aki, \"Mo ri\" // comment, Late\r\n"
        "no[1]=0,$FF00FF00,,,Ken\r\n"
        "no[2]=0,0,,,*\r\n"
        "no[31]=7,8,,face.gif\r\n");
    const TBacklogLayout l = ReadBacklogLayout(text);
    const struct {
        const char* speaker;
        int32_t character;
    } cases[] = {{"aki", 0}, {"\"mori\"", 0}, {"Late", 2}, {"KEN", 1}, {"someone", 2}, {"", 31}};
    for (const auto& c : cases) EXPECT_EQ(l.CharacterOf(c.speaker), c.character) << c.speaker;
    EXPECT_EQ(l.characters[0].lineColour, 0xFF0000FFu);
    EXPECT_EQ(l.characters[0].textColour, 0xFFFFFFFFu);
    EXPECT_EQ(l.characters[0].picture, "system\\log\\face.png");
    EXPECT_EQ(l.characters[31].picture, "");  // not a picture kind the screen reads
    EXPECT_EQ(l.characters[3].textColour, 0xFFFFFFFFu);
    // Without "*" an unlisted name is character 31's.
    EXPECT_EQ(ReadBacklogLayout(TSettingsText("no[0]=0,0,,,a\r\n")).CharacterOf("b"), 31);
}

TEST(BacklogLayout, AbsurdNumbersAndMissingFields) {
    const TBacklogLayout l = ReadBacklogLayout(TSettingsText(
        "DefaultViewCount=-3\r\nBeginMuteTime=-50\r\nFont.Size=,30\r\nmsg.HitSize=x,1\r\nBGColor=$1FF00FF00\r\n"));
    EXPECT_EQ(l.defaultViewCount, 1);
    EXPECT_EQ(l.beginMuteTime, 0);
    EXPECT_EQ(l.fontSize[0], 30);  // an empty first field is skipped
    EXPECT_EQ(l.fontSize[1], 24);
    EXPECT_EQ(l.hitSize[0], 0);
    EXPECT_EQ(l.hitSize[1], 1);
    EXPECT_EQ(l.hitSize[2], 600);
    EXPECT_EQ(l.bgColor, 0xFF00FF00u);
    EXPECT_EQ(l.selectColor, 0x88FFFFFFu);
}

class BacklogVoiceTest : public BacklogScreenTest {
protected:
    void SetUp() override {
        BacklogScreenTest::SetUp();
        Engine().sound = &sound;
        const std::vector<uint8_t> ogg = test::MakeOgg(test::Signal(44100, 2, 8000), 2, 44100);
        AddFile("voice\\a.ogg", std::string(ogg.begin(), ogg.end()));
        Layout();
        Entries(2);
        log.Add("said", "Aki", 0, 300, 0, 0, "voice\\a.ogg");
        Engine().settings.ActorVolume.fill(1000);
    }
    TSSound& Stream() { return sound.Stream(); }
};

TEST_F(BacklogVoiceTest, AClickOnAnEntryReplaysItsVoiceAndClosingFadesOnlyThen) {
    // The game's own sound on the channel: closing without a replay leaves it.
    Stream().SetVolume(kStreamChannels - 1, 200, 0);
    Open();
    screen->Close();
    EXPECT_EQ(Stream().StoredVolume(kStreamChannels - 1), 200);

    Open();
    ASSERT_EQ(Ages(), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(screen->Entries()->Line(2).voice, "voice\\a.ogg");
    EXPECT_EQ(screen->Entries()->Line(0).voice, "");
    // The newest entry is the third line: 40 to 60 below the text's top.
    const int32_t y = 20 + screen->Entries()->Top(2) + 10;
    rig.keys.x = 100;
    rig.keys.y = y;
    rig.keys.buttons = kMouseLeft;
    Step();
    rig.keys.buttons = 0;
    Step();
    EXPECT_TRUE(screen->Replayed());
    EXPECT_EQ(Stream().State(kStreamChannels - 1), psPLAY);
    EXPECT_EQ(Stream().FileName(kStreamChannels - 1), "voice\\a.ogg");
    // Volume 300 and actor volume 1000 are each held to 255 first.
    EXPECT_EQ(Stream().StoredVolume(kStreamChannels - 1), 255);
    screen->Close();
    EXPECT_EQ(Stream().StoredVolume(kStreamChannels - 1), 0);
}

}  // namespace
}  // namespace vek
