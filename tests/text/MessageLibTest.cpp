// Message windows typed through a block font: timing at a speed, line breaks
// with hanging and forbidden characters and for characters placed near the
// edge, page full and advance, colour and font tags with their previous
// values, every tag's mask bit, ruby placement, waits, clearing, and the
// faults of unbounded sizes, endless breaks and lost colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../TestSandbox.h"
#include "base/ByteStream.h"

#include "FakeGlyphs.h"
#include "text/ARGB8888Font.h"
#include "text/MessageLib.h"
#include "MessageTestSupport.h"

namespace vek {
namespace {

using test::S;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlank = kTextLayerBlank;

class MessageLibTest : public ::testing::Test {
protected:
    test::BlockFontScope fonts;
    std::unique_ptr<TMessageLib> w = NewWindow();
    std::unique_ptr<TMessageLib> NewWindow() {
        auto window = std::make_unique<TMessageLib>();
        window->SetEngine(&fonts.engine);
        return window;
    }
    uint32_t Px(int x, int y) { return w->TextImage().ScanLine(y)[x]; }
    void Frames(int n, int ms) {
        for (int i = 0; i < n; ++i) w->UpdateText(ms);
    }
};

TEST_F(MessageLibTest, TypesOneCharacterPerSpeedInterval) {
    w->SetTextArea(0, 0, 320, 128);
    w->AddText(S("あいう"));
    EXPECT_EQ(w->State(), kMessagePrinting);
    Frames(3, 16);  // 48 ms at 50 ms per character: nothing yet
    EXPECT_EQ(Px(0, 0), kBlank);
    Frames(1, 16);  // 64 ms
    EXPECT_EQ(Px(0, 0), kWhite);
    EXPECT_EQ(Px(31, 31), kWhite);
    EXPECT_EQ(Px(32, 0), kBlank);
    Frames(2, 16);  // 96 ms
    EXPECT_EQ(Px(32, 0), kBlank);
    Frames(1, 16);  // 112 ms: 14 + 48 left over
    EXPECT_EQ(Px(32, 0), kWhite);
    Frames(6, 16);
    EXPECT_EQ(w->State(), kMessageIdle);
    EXPECT_EQ(w->CursorX(), 96);
}

// Every change of the text picture names an area that holds every pixel it
// changed (the compositor redraws only that), whatever the font's shadow
// and outline layers reach; a font that cannot tell changes it whole.
TEST(MessageLibArea, EachChangeOfTheTextPictureNamesTheAreaItChanged) {
    test::FakeGlyphs glyphs;
    TFontTable shadowed(&glyphs);
    TFontStyle far = StyleFromSettings(6, 0x0000FF00);
    far.XOff[0] = -6, far.YOff[0] = 5;
    shadowed.Font(0).SetSystemFont(&shadowed.Faces(), &shadowed.Cache(), "IPAGothic", far, 2);
    test::BlockFont blocks;
    for (IFontTable* table : std::initializer_list<IFontTable*>{&shadowed, &blocks}) {
        TEngineContext engine;
        engine.fonts = table;
        TMessageLib w;
        w.SetEngine(&engine);
        w.SetTextArea(0, 0, 200, 100);
        w.AddText(S("[s,24,24]あいうえおかき[rb,丘,おか]くけこ[c,$FFFF0000]さしすせそ[n]たちつ"));
        TARGB8888& picture = w.TextImage();
        int small = 0;  // changes named by an area less than the picture
        for (int step = 0; step < 60 && w.State() == kMessagePrinting; ++step) {
            const uint32_t serial = picture.Serial;
            const std::vector<uint32_t> before(picture.ScanLine(0),
                                               picture.ScanLine(0) + picture.Width() * picture.Height());
            w.UpdateText(50);
            TPictureArea area;
            if (!picture.ChangedSince(serial, area)) continue;
            if (!area.Empty() && (area.X2 - area.X1) * (area.Y2 - area.Y1) < picture.Width() * picture.Height())
                ++small;
            for (int32_t y = 0; y < picture.Height(); ++y)
                for (int32_t x = 0; x < picture.Width(); ++x) {
                    if (picture.ScanLine(y)[x] == before[static_cast<size_t>(y) * picture.Width() + x]) continue;
                    ASSERT_TRUE(x >= area.X1 && x < area.X2 && y >= area.Y1 && y < area.Y2)
                        << "step " << step << ": (" << x << ", " << y << ") changed outside the area";
                }
        }
        EXPECT_EQ(w.State(), kMessageIdle);
        if (table == &shadowed)
            EXPECT_GT(small, 10);
        else
            EXPECT_EQ(small, 0);
    }
}

TEST_F(MessageLibTest, LineBreakingRules) {
    struct Case {
        const char* text;
        int area;
        int indent;
        // pixels that must be white, as (x, y)
        std::vector<std::pair<int, int>> ink;
        int cursorX, cursorY, hang;
    };
    const Case cases[] = {
        // 。 hangs past the last fitting cell; え breaks.
        {"あいう。え", 160, 0, {{96, 0}, {0, 32}}, 32, 32, 0},
        // 。 hangs; a second head-forbidden character breaks.
        {"あいう。、", 160, 0, {{96, 0}, {0, 32}}, 32, 32, 0},
        // （ where it does not fit breaks instead of hanging.
        {"あいう（", 160, 0, {{0, 32}}, 32, 32, 0},
        // A speech starting with 「 hangs it out by the indent; its wrapped
        // line starts at the indent.
        {"「あいうえ", 192, 32, {{0, 0}, {32, 0}, {32, 32}}, 64, 32, 0},
        // Line-breaking off: 。 breaks like any other character.
        {"[n]あいう。", 160, 0, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w = NewWindow();
        w->SetLineIndent(c.indent);
        w->SetTextArea(0, 0, c.area, 128);
        if (std::string(c.text).starts_with("[n]")) {
            w->SetLineBreakingOff(true);
            w->AddText(S(c.text + 3));
            w->CompleteAll();
            EXPECT_EQ(Px(96, 0), kBlank);
            EXPECT_EQ(Px(0, 32), kWhite);
            continue;
        }
        w->AddText(S(c.text));
        w->CompleteAll();
        for (auto [x, y] : c.ink) EXPECT_EQ(Px(x, y), kWhite) << x << "," << y;
        EXPECT_EQ(w->CursorX(), c.cursorX);
        EXPECT_EQ(w->CursorY(), c.cursorY);
        EXPECT_EQ(w->HangCount(), c.hang);
        EXPECT_EQ(w->State(), kMessageIdle);
    }
}

TEST_F(MessageLibTest, ACharacterThatDoesNotFitBreaksUnlessNoLineWouldHoldIt) {
    // A 100-pixel area at size 16; a character needs room for itself and one
    // more cell: from x, round(4 * 16 / 2 + x) < 100.
    struct Case {
        const char* what;
        const char* text;
        int area;
        std::vector<std::pair<int, int>> ink, blank;  // (x, y)
        int cursorX, cursorY;
    };
    const Case cases[] = {
        // Placed at 70 with nothing drawn yet: あ does not fit but would at
        // the line's start, so the line breaks before it.
        {"placed near the edge", "[s,16,16][p,70,0]あい", 100, {{0, 16}, {16, 16}}, {{70, 0}, {32, 16}}, 32, 16},
        // The same for a ruby's base.
        {"ruby placed near the edge", "[s,16,16][p,70,0][rb,漢,か]", 100, {{0, 16}}, {{70, 0}}, 16, 16},
        // Placed at 60 it still fits (32 + 60 < 100).
        {"placed where it fits", "[s,16,16][p,60,0]あい", 100, {{60, 0}, {0, 16}}, {{76, 0}}, 16, 16},
        // Too wide for any line (20 pixels at size 32): each character goes
        // on a line of its own instead of breaking for ever.
        {"wider than the area", "ああ", 20, {{0, 0}, {0, 32}}, {}, 32, 32},
        // Too wide even from the line's start, placed at 4: drawn there.
        {"wider than the area, placed", "[p,4,0]あ", 20, {{4, 0}}, {{0, 32}}, 36, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w = NewWindow();
        w->SetTextArea(0, 0, c.area, 128);
        w->AddText(S(c.text));
        w->CompleteAll();
        EXPECT_EQ(w->State(), kMessageIdle);
        for (auto [x, y] : c.ink) EXPECT_EQ(Px(x, y), kWhite) << x << "," << y;
        for (auto [x, y] : c.blank) EXPECT_EQ(Px(x, y), kBlank) << x << "," << y;
        EXPECT_EQ(w->CursorX(), c.cursorX);
        EXPECT_EQ(w->CursorY(), c.cursorY);
    }
}

TEST_F(MessageLibTest, IndentAfterLineBreakTagAndNextSpeech) {
    w->SetLineIndent(32);
    w->SetTextArea(0, 0, 320, 128);
    w->AddText(S("「あ[n]「い"));
    w->CompleteAll();
    EXPECT_EQ(Px(0, 0), kWhite);
    EXPECT_EQ(Px(0, 32), kWhite);  // the second 「 is again at x = 0
    EXPECT_EQ(Px(32, 32), kWhite);
    EXPECT_EQ(w->CursorX(), 64);
}

TEST_F(MessageLibTest, PageFullStopsThenAdvanceScrollsOneLine) {
    w->SetTextArea(0, 0, 160, 64);
    w->SetDefaultSpeed(1);
    w->AddText(S("あいうえおかきく"));
    Frames(1, 1000);
    EXPECT_EQ(w->State(), kMessagePageFull);
    EXPECT_EQ(w->CursorY(), 64);
    EXPECT_EQ(Px(0, 32), kWhite);  // え
    w->Advance(0xFFFFFFFF);
    EXPECT_EQ(w->State(), kMessagePrinting);
    EXPECT_EQ(w->CursorY(), 32);
    EXPECT_EQ(Px(0, 0), kWhite);   // the second line moved up
    EXPECT_EQ(Px(0, 32), kBlank);  // the freed line
    Frames(1, 1000);
    EXPECT_EQ(w->State(), kMessageIdle);
    EXPECT_EQ(Px(0, 32), kWhite);  // き
    EXPECT_EQ(Px(32, 32), kWhite);  // く
}

TEST_F(MessageLibTest, ColourAndFontTagsWithPreviousValues) {
    w->SetTextArea(0, 0, 320, 64);
    w->AddText(S("[c,$ffff0000]あ[c,$ff00ff00]い[c]う[c]え[f,3][f,9]"));
    w->CompleteAll();
    EXPECT_EQ(Px(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Px(32, 0), 0xFF00FF00u);
    EXPECT_EQ(Px(64, 0), 0xFFFF0000u);  // back to the colour before
    EXPECT_EQ(Px(96, 0), 0xFF00FF00u);  // and exchanged again
    EXPECT_EQ(w->Font(), 3);            // 9 is not a font
    w->AddText("[f]");
    w->CompleteAll();
    EXPECT_EQ(w->Font(), 0);
}

TEST_F(MessageLibTest, ClearKeepsTheColourAndReadsBlankPaddedOnes) {
    w->SetTextArea(0, 0, 320, 64);
    w->AddText("[c,$ff0000]");
    w->CompleteAll();
    w->Clear();
    EXPECT_NE(w->TextBuffer().find("[c,$00ff0000]"), std::string::npos);
    EXPECT_EQ(w->Colour(), 0x00FF0000u);
    w->AddText("[c,$  ffffff]");
    w->CompleteAll();
    EXPECT_EQ(w->Colour(), 0x00FFFFFFu);
}

TEST_F(MessageLibTest, RubyPlacement) {
    // Mono ruby: one character over one, centred over the base.
    w->SetTextArea(0, 0, 320, 128);
    w->AddText(S("[rc,$ff00ff00][p,0,16][rb,漢,か]"));
    w->CompleteAll();
    EXPECT_EQ(Px(10, 8), 0xFF00FF00u);
    EXPECT_EQ(Px(21, 8), 0xFF00FF00u);
    EXPECT_EQ(Px(9, 8), kBlank);
    EXPECT_EQ(Px(22, 8), kBlank);
    EXPECT_EQ(Px(10, 16), kWhite);  // the base typed over the ruby's foot
    EXPECT_EQ(w->CursorX(), 32);

    // Two base characters, three ruby characters: the padded ruby (48) is
    // narrower than the base (64), so its five characters spread over it.
    w->Clear();
    w->AddText(S("[p,0,16][rb,漢字,かんじ]"));
    w->CompleteAll();
    for (int x : {10, 21, 26, 37, 42, 53}) EXPECT_EQ(Px(x, 8), 0xFF00FF00u) << x;
    for (int x : {9, 22, 25, 38, 41, 54}) EXPECT_EQ(Px(x, 8), kBlank) << x;
    EXPECT_EQ(w->CursorX(), 64);
}

TEST_F(MessageLibTest, EveryTagIsSilencedByItsOwnMaskBit) {
    // Masked, a tag leaves the window as an unknown tag of the same length
    // does; with every other bit set it acts. What is compared: the saved
    // state without the text buffers and sets, and the pixels.
    auto run = [&](const std::string& tag, uint32_t mask) {
        w = NewWindow();
        w->SetTextArea(0, 0, 320, 128);
        w->AddText("[pi,8,8]");  // so that the percent pitch has a pitch to scale
        w->CompleteAll();
        w->TagMask = mask;
        w->AddText(tag + S("あ"));
        w->UpdateText(100);
        ByteWriter out;
        w->SaveState(out);
        std::vector<uint8_t> layout = out.Data();
        layout.resize(layout.size() - 8 - w->TextBuffer().size() - w->LogText().size() - w->HeadForbidden().size() -
                      w->TailForbidden().size());
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 320; ++x) layout.push_back(static_cast<uint8_t>(Px(x, y) >> 8));
        return layout;
    };
    const struct {
        const char* tag;
        uint32_t bit;
    } tags[] = {
        {"[n,40]", 0x1},        {"[np,50]", 0x1},      {"[nn,40]", 0x2},    {"[nnp,50]", 0x2},
        {"[pi,3,4]", 0x4},      {"[pip,50,50]", 0x4},  {"[c,$ff00ff00]", 0x8}, {"[s,20,24]", 0x10},
        {"[sp,50,50]", 0x10},   {"[p,10,20]", 0x20},   {"[pp,50,50]", 0x20}, {"[f,3]", 0x40},
        {"[w,500]", 0x80},      {"[spd,5]", 0x100},    {"[rpi,3,4]", 0x200}, {"[rs,20,22]", 0x400},
        {"[rb,漢,か]", 0x800},  {"[rp,3,4]", 0x1000},  {"[rf,2]", 0x2000},   {"[rc,$ff00ff00]", 0x4000},
        {"[i,40]", 0x10000},    {"[ip,50]", 0x10000},  {"[pc,あ]", 0x20000}, {"[pr,あ]", 0x40000},
        {"[lim,40]", 0x100000},
    };
    for (const auto& t : tags) {
        SCOPED_TRACE(t.tag);
        std::string tag = S(t.tag);
        std::string unknown = tag;
        std::fill(unknown.begin() + 1, unknown.begin() + static_cast<std::ptrdiff_t>(unknown.find_first_of(",]")), 'x');
        const std::vector<uint8_t> inert = run(unknown, 0);
        EXPECT_EQ(run(tag, t.bit), inert);
        EXPECT_NE(run(tag, ~t.bit), inert);
    }
}

TEST_F(MessageLibTest, WaitTagDelaysAtAnySpeedUnlessMasked) {
    for (uint32_t mask : {0u, 0x80u}) {
        SCOPED_TRACE(mask);
        w = NewWindow();
        w->SetTextArea(0, 0, 320, 64);
        w->SetDefaultSpeed(10);
        w->TagMask = mask;
        w->AddText(S("あ[w,500]い"));
        Frames(2, 10);
        if (mask) {
            EXPECT_EQ(Px(32, 0), kWhite);
            continue;
        }
        EXPECT_EQ(w->Wait(), 500);
        Frames(50, 10);
        EXPECT_EQ(Px(32, 0), kBlank);
        Frames(1, 10);
        EXPECT_EQ(Px(32, 0), kWhite);
    }
    // An instant window ignores waits.
    w = NewWindow();
    w->SetInstant(true);
    w->AddText("a[w,500]b");
    Frames(1, 100);
    EXPECT_EQ(w->Wait(), 0);
}

TEST_F(MessageLibTest, SpeedZeroShows4096StepsPerFrame) {
    w->SetPageFullCheck(false);
    w->AddText("[spd,0]" + std::string(5000, 'a'));
    Frames(1, 50);
    EXPECT_EQ(w->ReadPosition(), 7u + 4096u);
    EXPECT_EQ(w->State(), kMessagePrinting);
    Frames(1, 16);
    EXPECT_EQ(w->State(), kMessageIdle);
}

TEST_F(MessageLibTest, CentreAndRightAlign) {
    w->SetTextArea(0, 0, 320, 128);
    w->AddText(S("[pc,あい]"));
    w->CompleteAll();
    EXPECT_EQ(Px(128, 0), kWhite);  // (320 - 64) / 2
    EXPECT_EQ(Px(127, 0), kBlank);
    // Right-aligned text ends one cell (size w) short of the edge.
    w->AddText(S("[n][pr,あ。]"));
    w->CompleteAll();
    EXPECT_EQ(Px(224, 32), kWhite);  // 320 - 64 - 32
    EXPECT_EQ(Px(223, 32), kBlank);
    EXPECT_EQ(Px(256, 32), kWhite);  // 。 hangs in the margin
    EXPECT_EQ(Px(288, 32), kBlank);
    // Its last character leaves no further cell of room, so one that may
    // not hang breaks the line like any other.
    w->AddText(S("[n][pr,あ]"));
    w->CompleteAll();
    EXPECT_EQ(Px(256, 64), kBlank);
    EXPECT_EQ(Px(0, 96), kWhite);
}

TEST_F(MessageLibTest, TokensStepTwoByteCharactersWhole) {
    // ー is 0x81 0x5B: its trail byte is "[".
    const std::string bar = S("ー");
    EXPECT_EQ(TMessageLib::TokenLength(bar + "a", 0), 2u);
    EXPECT_EQ(TMessageLib::TokenLength("[rb," + bar + ",x]y", 0), 9u);
    EXPECT_EQ(TMessageLib::TokenLength("[a[b]c", 0), 6u);  // open bracket runs to the end
    TMessageLib::TTagItems t;
    const std::string tag = "[rb," + bar + ",(a,b),\"c,d\"]";
    TMessageLib::SplitTag(tag, t);
    ASSERT_EQ(t.Count, 4u);
    EXPECT_EQ(t.Item[1], bar);
    EXPECT_EQ(t.Item[2], "(a,b)");
    // AddTag lower-cases letters only, never a two-byte character.
    w->AddTag("RB," + S("ア") + "," + bar);
    EXPECT_EQ(w->TextBuffer(), "[rb," + S("ア") + "," + bar + "]");
}

TEST_F(MessageLibTest, UnboundedInputsStayBounded) {
    // Text area sides are clamped to 4096.
    w->SetTextArea(0, 0, 100000, 8);
    EXPECT_EQ(w->TextImage().Width(), 4096);
    // A character wider than the area is drawn on its line instead of
    // breaking forever.
    w = NewWindow();
    w->SetTextArea(0, 0, 20, 200);
    w->AddText(S("ああ"));
    w->CompleteAll();
    EXPECT_EQ(w->State(), kMessageIdle);
    EXPECT_EQ(w->CursorY(), 32);
    // Same for a ruby base.
    w->AddText(S("[rb,漢字,かんじ]"));
    w->CompleteAll();
    EXPECT_EQ(w->State(), kMessageIdle);
    // A line step of 0 or less never frees the page: no page-full stop.
    w = NewWindow();
    w->SetTextArea(0, 0, 160, 64);
    w->SetDefaultSpeed(1);
    w->AddText(S("[pi,0,-32][p,0,64]あ"));
    Frames(1, 100);
    EXPECT_EQ(w->State(), kMessageIdle);
}

TEST_F(MessageLibTest, VerticalWindowStartsAtTheRightOfItsNewArea) {
    w->SetVertical(true);
    w->SetTextArea(0, 0, 320, 240);
    EXPECT_EQ(w->CursorX(), 288);
    w->AddText(S("あ"));
    w->CompleteAll();
    EXPECT_EQ(Px(288, 0), kWhite);
    EXPECT_EQ(w->CursorY(), 32);
}

struct FakeBacklog : IMessageBacklog {
    std::vector<TBacklogEntry> entries;
    void AddEntry(const TBacklogEntry& e) override { entries.push_back(e); }
};

TEST_F(MessageLibTest, LogTextSurvivesClearAndGoesToTheBacklog) {
    FakeBacklog log;
    w = std::make_unique<TMessageLib>(nullptr, nullptr, &log);
    w->SetEngine(&fonts.engine);
    w->SetTextArea(0, 0, 320, 64);
    w->SetVoiceActor("hero");
    w->AddText(S("あ"));
    w->Clear();
    w->AddText(S("い"));
    w->SendToBacklog();
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].Text, S("あい"));
    EXPECT_EQ(log.entries[0].Actor, "hero");
    EXPECT_TRUE(w->LogText().empty());
    w->AddText("[c,$ff]");
    w->SendToBacklog();  // tags only: nothing to show
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(MessageLibTest, CarriageReturnBecomesLineBreak) {
    w->SetTextArea(0, 0, 320, 128);
    w->AddText(S("あ\r\nい"));
    EXPECT_EQ(w->TextBuffer().substr(w->TextBuffer().size() - 7), S("あ[n]い"));
    w->CompleteAll();
    EXPECT_EQ(Px(0, 32), kWhite);
}

TEST_F(MessageLibTest, SaveAndRestoreByReplayGivesTheSamePixels) {
    struct Case {
        const char* what;
        bool autoScroll;
        const char* text;
        int typeMs;
    };
    const Case cases[] = {
        {"mid-speech", false, "「あ[c,$ffff0000]い[rb,漢,か]うえおか", 310},
        // Many one-line scrolls, ruby on lines that later leave the top.
        {"scrolled", true,
         "[rb,漢字,かんじ]あいうえおかきくけこ[c,$ff00ff00]さしすせそ[rb,字,じ]たちつてと[rs,12,40]なにぬねの"
         "はひふへほまみむめも",
         4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w = NewWindow();
        w->SetTextArea(0, 0, 160, 100);
        w->SetLineIndent(32);
        w->SetAutoScroll(c.autoScroll);
        w->Clear();
        w->AddText(S(c.text));
        Frames(1, c.typeMs);
        ByteWriter out;
        w->SaveState(out);
        TMessageLib back;
        back.SetEngine(&fonts.engine);
        ByteReader in(out.Data().data(), out.Data().size());
        ASSERT_TRUE(back.LoadState(in));
        EXPECT_TRUE(in.AtEnd());
        auto same = [&] {
            EXPECT_EQ(back.CursorX(), w->CursorX());
            EXPECT_EQ(back.CursorY(), w->CursorY());
            EXPECT_EQ(back.State(), w->State());
            EXPECT_EQ(back.Colour(), w->Colour());
            EXPECT_EQ(back.ReadPosition(), w->ReadPosition());
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 160; ++x)
                    if (back.TextImage().ScanLine(y)[x] != Px(x, y)) {
                        ADD_FAILURE() << "pixel " << x << "," << y;
                        return;
                    }
        };
        same();
        back.UpdateText(1000);
        Frames(1, 1000);
        same();
    }
}

TEST_F(MessageLibTest, OverlongBuffersAndDamagedSavesStayBounded) {
    test::TestSandbox sandbox("vek-message");  // the error log goes there
    w->SetPageFullCheck(false);
    w->SetDefaultSpeed(1);
    w->AddText(std::string(70000, 'a'));
    Frames(1, 100);
    ByteWriter out;
    w->SaveState(out);
    EXPECT_NE(sandbox.ReadFile("ERRORLOG.txt").find("first 65535 bytes"), std::string::npos);
    {
        TMessageLib back;
        back.SetEngine(&fonts.engine);
        ByteReader in(out.Data().data(), out.Data().size());
        ASSERT_TRUE(back.LoadState(in));
        EXPECT_LE(back.TextBuffer().size(), 65535u);
        EXPECT_LE(back.ReadPosition(), back.TextBuffer().size());
    }
    // Every cut of a saved window is refused or read without harm.
    w = NewWindow();
    w->SetTextArea(0, 0, 160, 64);
    w->AddText(S("あいう"));
    ByteWriter small;
    w->SaveState(small);
    for (size_t cut = 0; cut < small.Size(); cut += 7) {
        TMessageLib back;
        back.SetEngine(&fonts.engine);
        ByteReader in(small.Data().data(), cut);
        EXPECT_FALSE(back.LoadState(in)) << cut;
        EXPECT_EQ(back.State(), kMessageIdle);
    }
    // A read position past the buffer is clamped to it.
    std::vector<uint8_t> bad = small.Data();
    const size_t record = bad.size() - kMessageRecordSize - 8 - w->TextBuffer().size() - w->LogText().size() -
                          w->HeadForbidden().size() - w->TailForbidden().size();
    for (int i = 0; i < 4; ++i) bad[record + 66 + i] = 0x7F;
    TMessageLib back;
    ByteReader in(bad.data(), bad.size());
    ASSERT_TRUE(back.LoadState(in));
    EXPECT_EQ(back.ReadPosition(), back.TextBuffer().size());
}

}  // namespace
}  // namespace vek
