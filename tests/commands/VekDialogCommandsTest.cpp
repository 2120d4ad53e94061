// The dialog objects on a script thread whose windows are answered by the
// headless driver from input-script lines: what `dlg` and `dlgs` give the
// script, what the player is shown, and what stays in the thread's save.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "../script/ScriptThread.h"
#include "base/ByteStream.h"
#include "platform/KeyStore.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessForms.h"
#include "platform/headless/InputScript.h"
#include "script/VekScriptRecords.h"
#include "services/EngineContext.h"

namespace vek {
namespace {

// A shell stub that keeps the clipboard text in memory, so the list box's copy button can be
// checked. Opening anything fails, and special folders are empty.
class ClipboardShell final : public IShell {
public:
    std::optional<std::string> ClipboardText() override { return clipboard; }
    bool SetClipboardText(const std::string& utf8) override {
        clipboard = utf8;
        return true;
    }
    bool Open(const std::string&) override { return false; }
    std::string SpecialFolder(TSpecialFolder) override { return {}; }
    TKeyStore& Keys() override { return keys; }

    std::optional<std::string> clipboard;
    TKeyStore keys;
};

// Each test points the engine at this fixture's shell. Answers replaces the headless dialogs
// before each case. TearDown unhooks the dialogs, platform and shell, so the engine keeps no
// pointer to objects destroyed with the fixture.
struct DialogCommands : ::testing::Test {
    ScriptThread s;
    std::ostringstream shown;
    std::unique_ptr<HeadlessDialogs> dialogs;
    ClipboardShell shell;

    void SetUp() override {
        s.ClearErrorList();
        s.Engine().shell = &shell;
    }
    void TearDown() override {
        s.Engine().dialogs = nullptr;
        s.Engine().platform = nullptr;
        s.Engine().shell = nullptr;
        s.ClearErrorList();
    }
    // The player's answers to the windows the next commands open.
    void Answers(const std::string& lines) {
        InputScript script;
        std::string error;
        ASSERT_TRUE(ParseInputScript(lines, &script, &error)) << error;
        // Clearing the transcript makes Shown look only at the windows opened by the next
        // commands.
        shown.str({});
        // The headless dialogs answer from the parsed input-script lines and write each window
        // they show to the transcript.
        dialogs = std::make_unique<HeadlessDialogs>(script.dialogAnswers, &shown);
        s.Engine().dialogs = dialogs.get();
    }
    bool Shown(const std::string& text) const { return shown.str().find(text) != std::string::npos; }
};

TEST_F(DialogCommands, TheTextDialogChecksWhatThePlayerTyped) {
    s.Command(R"(\scp,dlg)");
    // t sets the caption, c the prompt and l the maximum length in bytes.
    s.Command(R"(\t,"お名前")");
    s.Command(R"(\c,"名前を入れてください")");
    s.Command(R"(\l,16)");
    struct Case {
        const char* answers;
        int result;
        const char* text;
        const char* notice;  // the refusal shown first, or ""
    } cases[] = {
        // Nine double-byte characters are 18 bytes: too long for 16.
        {"dialog text 1 ＡＢＣＤＥＦＧＨＩ\ndialog 1\ndialog text 1 ＡＢＣＤＥＦＧＨ\n", 1, "ＡＢＣＤＥＦＧＨ",
         "最大16文字(2バイト文字は8文字)までです。"},
        {"dialog text 1 a,b\ndialog 1\ndialog text 1 a，b\n", 1, "a，b", "使用禁止文字が含まれています。"},
        {"dialog text 1 {x}\ndialog 1\ndialog text 1 \"q\"\ndialog 1\ndialog text 1 \\\n", 0, "",
         "使用禁止文字が含まれています。"},  // nothing queued after the last refusal: the close box
        // A character Shift-JIS cannot write is refused, never kept as "?".
        {"dialog text 1 😀\ndialog 1\ndialog text 1 ok\n", 1, "ok", "使用禁止文字が含まれています。"},
        {"dialog text 1 \xFF\xFE\ndialog 1\ndialog text 2 ok\n", 0, "", "使用禁止文字が含まれています。"},
        {"dialog text 2 cancelled\n", 0, "", ""},
        {"dialog 1\n", 1, "cancelled", ""},  // the cancelled text is the next preset
        {"dialog text 1\n", 1, "", ""},
    };
    // A refused text shows a notice, the "dialog 1" line closes that notice, and the text dialog
    // opens again with the next answer. The last answer used decides the result.
    for (const Case& c : cases) {
        Answers(c.answers);
        s.Command(R"(\e)");
        // ResultInt[0] is 1 for a confirmed text and 0 for a cancel or the close box.
        EXPECT_EQ(s.Int("ResultInt[0]"), c.result) << c.answers;
        EXPECT_EQ(s.Str("ResultStr[0]"), c.text) << c.answers;
        EXPECT_TRUE(Shown("[text] お名前 / お名前\n名前を入れてください\n")) << shown.str();
        // The limit note in the dialog uses a full-width ２, unlike the half-width 2 in the refusal
        // notice.
        EXPECT_TRUE(Shown("最大16文字(２バイト文字は8文字)までです。\n")) << shown.str();
        if (*c.notice) EXPECT_TRUE(Shown(std::string("[dialog] Untitle\n") + c.notice + "\n")) << shown.str();
        else EXPECT_FALSE(Shown("[dialog]")) << shown.str();
        // Every queued answer must be used, so the dialog opened exactly as many times as the case
        // plans.
        EXPECT_EQ(dialogs->AnswersLeft(), 0u) << c.answers;
    }
    EXPECT_EQ(s.Errors(), "");
}

TEST_F(DialogCommands, AnyNegativeMaximumMeansNoLimit) {
    s.Command(R"(\scp,dlg)");
    for (const char* limit : {R"(\l,-1)", R"(\l,-5)"}) {
        s.Command(limit);
        // 300 bytes pass, and no limit note is shown.
        Answers("dialog text 1 " + std::string(300, 'x') + "\n");
        s.Command(R"(\e)");
        EXPECT_EQ(s.Int("ResultInt[0]"), 1) << limit;
        EXPECT_EQ(s.Str("ResultStr[0]").size(), 300u) << limit;
        EXPECT_FALSE(Shown("最大")) << shown.str();
    }
    // A pasted text longer than a field holds is cut between characters.
    std::string paste;
    // 40000 two-byte characters make 80000 bytes. The kept text is 65534 bytes, an even count, so
    // no character is split.
    for (int i = 0; i < 40000; ++i) paste += "あ";
    Answers("dialog text 1 " + paste + "\n");
    s.Command(R"(\e)");
    EXPECT_EQ(s.Int("ResultInt[0]"), 1);
    EXPECT_EQ(s.thread.TextDialog().text.size(), 65534u);
}

TEST_F(DialogCommands, TheTextDialogTravelsWithTheSaveAndResets) {
    s.Command(R"(\scp,dlg)");
    s.Command(R"(\t,"題")");
    s.Command(R"(\c,"問い")");
    s.Command(R"(\p,"初め")");
    s.Command(R"(\l,8)");
    // Saves the thread with caption, prompt, preset and limit set. i then resets them (limit -1,
    // default caption) before the load brings them back.
    ByteWriter out;
    s.thread.SaveState(out);
    s.Command(R"(\i)");
    EXPECT_EQ(s.thread.TextDialog().maxLength, -1);
    EXPECT_EQ(SjisToUtf8(s.thread.TextDialog().caption), "テキスト入力ダイアログ");
    const std::vector<uint8_t> bytes = out.Take();
    ByteReader in(bytes.data(), bytes.size());
    std::string error;
    // The window shown after loading must reflect all four restored fields.
    ASSERT_TRUE(s.thread.LoadState(in, error)) << error;
    Answers("dialog 1\n");
    s.Command(R"(\scp,dlg)");
    // Answer 1 confirms the preset text unchanged.
    s.Command(R"(\e)");
    EXPECT_TRUE(Shown("[text] 題 / 題\n問い\n")) << shown.str();
    EXPECT_TRUE(Shown("[field] 初め\n")) << shown.str();
    // A limit of 8 bytes allows 4 double-byte characters.
    EXPECT_TRUE(Shown("最大8文字(２バイト文字は4文字)までです。")) << shown.str();
    EXPECT_EQ(s.Str("ResultStr[0]"), "初め");
}

TEST_F(DialogCommands, MessageBoxesAnswerWithTheButtonChosen) {
    // Buttons are numbered from 1 in the order given, and answer 0 is the close box.
    s.Command(R"(\scp,dlgs)");
    struct Case {
        const char* command;
        const char* answer;
        int result;
        const char* buttons;
    } cases[] = {
        {R"(\d2,"続けますか","確認","はい","いいえ")", "dialog 2\n", 2, "[buttons] 1:はい 2:いいえ\n"},
        {R"(\d2,"続けますか","確認","はい","いいえ")", "dialog 0\n", 0, ""},
        {R"(\d3,"保存","確認","A","B","C")", "dialog 3\n", 3, "[buttons] 1:A 2:B 3:C\n"},
        {R"(\d,"一つ","","OK")", "dialog 0\n", 1, "[dialog] Untitle\n一つ\n[buttons] 1:OK\n"},
        {R"(\d,"二つ","題","OK","やめる")", "dialog 2\n", 2, "[buttons] 1:OK 2:やめる\n"},
    };
    // An empty title is shown as "Untitle". A one-button box gives 1 even when closed.
    for (const Case& c : cases) {
        Answers(c.answer);
        s.Command(c.command);
        EXPECT_EQ(s.Int("ResultInt[0]"), c.result) << c.command << c.answer;
        EXPECT_TRUE(Shown(c.buttons)) << shown.str();
    }
    // Presets 7, so the check can see that d1 leaves ResultInt[0] untouched.
    s.Command(R"(\cal,ResultInt[0]=7)");
    Answers("dialog 1\n");
    s.Command(R"(\d1,"お知らせ","","閉じる")");
    EXPECT_EQ(s.Int("ResultInt[0]"), 7);  // a notice answers nothing
    EXPECT_TRUE(Shown("[dialog] Untitle\nお知らせ\n[buttons] 1:閉じる\n")) << shown.str();
    EXPECT_EQ(s.Errors(), "");
}

TEST_F(DialogCommands, TheTextBoxGivesTheTextAndWhichButton) {
    s.Command(R"(\scp,dlgs)");
    struct Case {
        const char* command;
        const char* answers;
        int result;
        const char* text;
    } cases[] = {
        {R"(\t,"初め","名前","お名前","決定","取消")", "dialog text 1 山田\n", 1, "山田"},
        {R"(\t,"初め","名前","お名前","決定","取消")", "dialog text 2 途中\n", 0, "途中"},
        {R"(\t,"初め","名前","お名前","決定","取消")", "dialog 0\n", 0, "初め"},
        {R"(\t,"初め","名前","お名前","決定")", "dialog 0\n", 1, "初め"},  // one button: always 1
        {R"(\t,"","名前","お名前","決定")", "dialog text 1 😀\ndialog 1\ndialog text 1 a\n", 1, "a"},
    };
    // The first button gives 1, and the second button or the close box gives 0. A typed text is
    // kept either way, and closing keeps the preset. With one button the result is always 1. A
    // refused character shows a notice and asks again.
    for (const Case& c : cases) {
        Answers(c.answers);
        s.Command(c.command);
        EXPECT_EQ(s.Int("ResultInt[0]"), c.result) << c.command << c.answers;
        EXPECT_EQ(s.Str("ResultStr[0]"), c.text) << c.command << c.answers;
        EXPECT_TRUE(Shown("[text] 名前 / お名前\n")) << shown.str();
    }
}

TEST_F(DialogCommands, TheListBoxShowsAndWritesBackTheLines) {
    s.Command(R"(\gvar,list,lines)");
    s.Command(R"(\scp,lines)");
    s.Command(R"(\a,"一行目")");
    s.Command(R"(\a,"二行目")");
    s.Command(R"(\scp,dlgs)");
    struct Case {
        const char* command;
        const char* answers;
        int result;
        const char* lines;
        const char* buttons;
    } cases[] = {
        // Read-only: OK gives 1, the lines stay.
        {R"(\sl,lines,"一覧","中身","コピー","OK","キャンセル",0,300,200)", "dialog text 2 gone\n", 1, "一行目/二行目",
         "[buttons] 1:コピー 2:OK 3:キャンセル\n"},
        // The copy button keeps the box open; then the close box gives 2.
        {R"(\sl,lines,"一覧","中身","コピー","OK","キャンセル",1,300,200)", "dialog 1\ndialog 0\n", 2, "一行目/二行目",
         ""},
        {R"(\sl,lines,"一覧","中身","","OK","キャンセル",1)", "dialog text 1 新しい\\nlines\n", 1, "新しい/lines",
         "[buttons] 1:OK 2:キャンセル\n"},
        {R"(\sl,lines,"一覧","中身","","","取消",1)", "", 2, "新しい/lines", "[buttons] 1:取消\n"},
    };
    for (const Case& c : cases) {
        Answers(c.answers);
        s.Command(c.command);
        EXPECT_EQ(s.Int("ResultInt[0]"), c.result) << c.command << c.answers;
        // Switches to the list to join its lines, then back to dlgs for the next case.
        s.Command(R"(\scp,lines)");
        s.Command(R"(\txt,"/")");
        EXPECT_EQ(s.Str("ResultStr[0]"), c.lines) << c.command;
        s.Command(R"(\scp,dlgs)");
        EXPECT_TRUE(Shown(c.buttons)) << shown.str();
    }
    // The copy button put the lines on the clipboard, joined with LF.
    EXPECT_EQ(shell.clipboard, "一行目\n二行目");
    Answers("dialog 1\n");
    // A list name that no object has is reported, and the report includes the name.
    s.Command(R"(\sl,nosuch,"一覧")");
    EXPECT_NE(s.Errors().find("nosuch"), std::string::npos);
}

TEST_F(DialogCommands, ChoosersAndTheFontDialogGiveWhatThePlayerChose) {
    // The cases use these lines in order: two colour answers, two file answers, then "dialog 1",
    // which cancels the bare open chooser.
    Answers("dialog colour $12ab34\ndialog colour 0\ndialog file saves/one\ndialog file shot.png\ndialog 1\n");
    Platform platform;
    // The file and colour choosers go through the headless forms, which share the same dialogs and
    // transcript.
    platform.forms = std::make_unique<HeadlessForms>(std::vector<FormAction>{}, nullptr, dialogs.get(), &shown);
    s.Engine().platform = &platform;
    std::vector<TFontDialogRequest> fontRequests;
    // The font dialog hook records each request and confirms it with 1.
    s.Engine().fontDialog = [&](const TFontDialogRequest& r) {
        fontRequests.push_back(r);
        return 1;
    };
    s.Command(R"(\scp,dlgs)");
    struct Case {
        const char* command;
        int result;
        const char* text;
        int colour;  // ResultInt[1], or -1 when not asked
    } cases[] = {
        {R"(\c,16711680)", 1, "$12ab34", 0x12ab34},
        {R"(\c,16711680)", 0, "$ff0000", 0xff0000},  // cancelled: the colour given
        {R"(\o,"a","開く","","txt","*.txt")", 1, "saves/one.txt", -1},  // the extension added
        {R"(\s,"a","保存","shots",".bmp","")", 1, "shot.png", -1},
        {R"(\o,"a","開く")", 0, "", -1},  // a button answer cancels
        {R"(\f,2,"フォント","決定","やめる","あいう",24,12)", 1, "", -1},
        {R"(\f,1,"","","","",0,0,255,0)", 1, "", -1},
    };
    for (const Case& c : cases) {
        // Clears ResultStr[0], so a case that sets no text reads as empty.
        s.Command(R"(\cal,ResultStr[0]="")");
        s.Command(c.command);
        EXPECT_EQ(s.Int("ResultInt[0]"), c.result) << c.command << shown.str();
        EXPECT_EQ(s.Str("ResultStr[0]"), c.text) << c.command;
        if (c.colour >= 0) {
            EXPECT_EQ(s.Int("ResultInt[1]"), c.colour) << c.command;
        }
    }
    ASSERT_EQ(fontRequests.size(), 2u);
    const TFontDialogRequest& first = fontRequests[0];
    EXPECT_EQ(first.font, 2);
    EXPECT_EQ(SjisToUtf8(first.caption), "フォント");
    EXPECT_EQ(SjisToUtf8(first.ok), "決定");
    EXPECT_EQ(SjisToUtf8(first.cancel), "やめる");
    EXPECT_EQ(SjisToUtf8(first.text), "あいう");
    EXPECT_EQ(first.height, 24);
    EXPECT_EQ(first.width, 12);
    // 16777216 is 0x1000000, one above the largest 24-bit colour.
    EXPECT_EQ(first.textColour, 16777216u);  // missing: the grey ramp
    // 8947848 is 0x888888.
    EXPECT_EQ(first.background, 8947848u);
    // The second request passed 255 and 0 explicitly, and they arrive unchanged.
    EXPECT_EQ(fontRequests[1].textColour, 255u);
    EXPECT_EQ(fontRequests[1].background, 0u);
    // Without the dialog, nothing is confirmed.
    s.Engine().fontDialog = nullptr;
    s.Command(R"(\f,0)");
    // With no hook set, the font dialog gives 0 and reports no error.
    EXPECT_EQ(s.Int("ResultInt[0]"), 0);
    EXPECT_EQ(s.Errors(), "");
}

}  // namespace
}  // namespace vek
