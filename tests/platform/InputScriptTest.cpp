/*
 * Checks the headless input script parser. ParseInputScript turns script text into timed events,
 * dialog answers and form actions, or it fails with an error that names the line and the fault.
 * VirtualKeyFromName maps key names to key codes. Each test parses into a fresh InputScript and
 * compares its lists in script order. The line numbers stored on events, answers and actions count
 * every physical line of the text, including blanks and comments. Keywords match whatever their
 * case, while the free text after dialog text and form set keeps its bytes as written.
 */
#include "platform/headless/InputScript.h"

#include <gtest/gtest.h>

#include "platform/Platform.h"

namespace vek {
namespace {

using K = ScriptedEvent::Kind;
using T = ScriptedEvent::Trigger;

// Covers every event form and every dialog form once. The text mixes a CRLF ending, leading
// blanks, upper-case keywords and a trailing comment, and the parser must accept all of them.
TEST(InputScript, ParsesEveryEventForm) {
    const char* text =
        "# a comment\n"
        "\n"
        "frame 3 key down enter\r\n"
        "  FRAME 4 Key Up 65   # trailing comment\n"
        "frame 5 key press f12\n"
        "time 250 pointer 10 -20\n"
        "frame 6 button down right\n"
        "frame 6 button up middle\n"
        "frame 7 click left\n"
        "time 0 wheel -3\n"
        "frame 8 close\n"
        "frame 9 focus lost\n"
        "frame 9 focus gained\n"
        "frame 10 minimize\n"
        "frame 11 restore\n"
        "dialog 2\n"
        "dialog 0\n"
        "dialog type y\n"
        "dialog type \xE3\x81\x84\n";  // い
    InputScript s;
    std::string error;
    // The error text is streamed on failure, so a broken parse shows the parser's own message.
    ASSERT_TRUE(ParseInputScript(text, &s, &error)) << error;
    struct Expect {
        T trigger;
        int64_t at;
        K kind;
        int a, b, line;
    } expected[] = {
        {T::Frame, 3, K::KeyDown, 13, 0, 3},       {T::Frame, 4, K::KeyUp, 65, 0, 4},
        {T::Frame, 5, K::KeyPress, 123, 0, 5},     {T::Time, 250, K::Pointer, 10, -20, 6},
        {T::Frame, 6, K::ButtonDown, kMouseRight, 0, 7}, {T::Frame, 6, K::ButtonUp, kMouseMiddle, 0, 8},
        {T::Frame, 7, K::Click, kMouseLeft, 0, 9}, {T::Time, 0, K::Wheel, -3, 0, 10},
        {T::Frame, 8, K::Close, 0, 0, 11},         {T::Frame, 9, K::FocusLost, 0, 0, 12},
        {T::Frame, 9, K::FocusGained, 0, 0, 13},   {T::Frame, 10, K::Minimize, 0, 0, 14},
        {T::Frame, 11, K::Restore, 0, 0, 15},
    };
    // The four dialog lines add no events, so nineteen script lines yield thirteen events.
    ASSERT_EQ(s.events.size(), std::size(expected));
    for (size_t i = 0; i < s.events.size(); ++i) {
        const ScriptedEvent& e = s.events[i];
        const Expect& x = expected[i];
        EXPECT_EQ(e.trigger, x.trigger) << i;
        EXPECT_EQ(e.at, x.at) << i;
        EXPECT_EQ(e.kind, x.kind) << i;
        EXPECT_EQ(e.a, x.a) << i;
        EXPECT_EQ(e.b, x.b) << i;
        EXPECT_EQ(e.line, x.line) << i;
    }
    // Dialog answers go to their own list in script order: two button numbers, then typed
    // characters, each decoded from UTF-8 to a single code point.
    ASSERT_EQ(s.dialogAnswers.size(), 4u);
    EXPECT_EQ(s.dialogAnswers[0].button, 2);
    EXPECT_EQ(s.dialogAnswers[1].button, 0);
    EXPECT_EQ(s.dialogAnswers[2].typed, U'y');
    EXPECT_EQ(s.dialogAnswers[3].typed, U'\u3044');
    EXPECT_EQ(s.dialogAnswers[3].line, 19);
}

// Numbers that overflow are reported as bad numbers: a twenty-digit frame, and a pointer
// coordinate too large for int. Key codes above 255 and names past f12 are unknown keys. A
// modifier must be ctrl, alt or shift, and a trailing plus leaves the key name "ctrl+" unmatched.
TEST(InputScript, BadLinesNameTheLineAndTheFault) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"jump 3\n", "line 1: a line must start with frame, time or dialog"},
        {"\n\nframe x key down a\n", "line 3: frame needs a non-negative number"},
        {"frame -1 close\n", "line 1: frame needs a non-negative number"},
        {"time 5\n", "line 1: missing event"},
        {"frame 1 key down\n", "line 1: expected 'key down|up|press KEY'"},
        {"frame 1 key hold a\n", "line 1: key action must be down, up or press"},
        {"frame 1 key down bogus\n", "line 1: unknown key 'bogus'"},
        {"frame 1 key down 256\n", "line 1: unknown key '256'"},
        {"frame 1 key down f13\n", "line 1: unknown key 'f13'"},
        {"frame 1 pointer 1\n", "line 1: expected 'pointer X Y'"},
        {"frame 1 pointer 1 2x\n", "line 1: pointer coordinates must be integers"},
        {"frame 1 pointer 1 99999999999\n", "line 1: pointer coordinates must be integers"},
        {"frame 1 button down left right\n", "line 1: expected 'button down|up"},
        {"frame 1 click thumb\n", "line 1: button must be left, right or middle"},
        {"frame 1 wheel\n", "line 1: expected 'wheel STEPS'"},
        {"frame 1 focus maybe\n", "line 1: focus must be lost or gained"},
        {"frame 1 close now\n", "line 1: expected 'close'"},
        {"frame 1 explode\n", "line 1: unknown event 'explode'"},
        {"frame 99999999999999999999 close\n", "line 1: frame needs a non-negative number"},
        {"dialog\n", "line 1: expected 'dialog K' or 'dialog type C'"},
        {"dialog 17\n", "line 1: dialog answer must be a button number"},
        {"dialog type yes\n", "line 1: dialog type takes one character"},
        {"dialog text\n", "line 1: dialog text needs a button number"},
        {"dialog text OK fine\n", "line 1: dialog text needs a button number"},
        {"dialog text 17 fine\n", "line 1: dialog text needs a button number"},
        {"frame 1 key down meta+a\n", "line 1: 'meta' is not a modifier (ctrl, alt or shift)"},
        {"frame 1 click shift+thumb\n", "line 1: button must be left, right or middle"},
        {"frame 2 key press ctrl+\n", "line 1: unknown key 'ctrl+'"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, &s, &error)) << c.text;
        // Calling rfind at position 0 tests for a prefix, so the parser's message may carry more
        // text after the expected part, as the shortened button usage text shows.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

// After "dialog text N" and one separating space, the rest of the line is kept verbatim: extra
// spaces and '#' stay and only the CRLF ending is dropped. A missing text gives an empty string,
// and bytes that are not valid UTF-8 pass through unchanged.
TEST(InputScript, TextAnswersKeepTheRestOfTheLine) {
    struct Case {
        const char* line;
        int button;
        const char* text;
    } cases[] = {
        {"dialog text 1 山田 太郎\n", 1, "山田 太郎"},
        {"dialog text 2  two spaces # not a comment\r\n", 2, " two spaces # not a comment"},
        {"DIALOG TEXT 0\n", 0, ""},
        {"dialog text 1 \xFF\xFE\n", 1, "\xFF\xFE"},  // bytes the window must judge
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string error;
        ASSERT_TRUE(ParseInputScript(c.line, &s, &error)) << c.line << error;
        ASSERT_EQ(s.dialogAnswers.size(), 1u);
        EXPECT_EQ(s.dialogAnswers[0].kind, DialogAnswer::Kind::Text);
        EXPECT_EQ(s.dialogAnswers[0].button, c.button) << c.line;
        EXPECT_EQ(s.dialogAnswers[0].text, c.text) << c.line;
    }
}

// Modifier names before '+' match in any case and are ORed into a bitmask kept beside the key or
// button. A letter key is stored as its upper-case code, so "a" becomes 'A', which is 65.
TEST(InputScript, ModifiersJoinKeysAndButtons) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(ParseInputScript("frame 1 key press Ctrl+Shift+a\nframe 2 click alt+right\nframe 3 button up shift+left\n",
                                 &s, &error))
        << error;
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].a, 'A');
    EXPECT_EQ(s.events[0].modifiers, kScriptCtrl | kScriptShift);
    EXPECT_EQ(s.events[1].kind, K::Click);
    EXPECT_EQ(s.events[1].a, int{kMouseRight});
    EXPECT_EQ(s.events[1].modifiers, kScriptAlt);
    EXPECT_EQ(s.events[2].modifiers, kScriptShift);
}

// Names match in any case, "return" is accepted as well as enter, and plain decimal codes up to
// 255 are taken as they are. A result of 0 marks a name that does not map, which covers hex, the
// empty string, punctuation, f0 and "000".
TEST(InputScript, KeyNamesAndCodes) {
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"a", 65},       {"Z", 90},      {"0", 48},      {"9", 57},      {"Enter", 13},  {"return", 13},
        {"ESC", 27},     {"space", 32},  {"shift", 16},  {"ctrl", 17},   {"alt", 18},    {"left", 37},
        {"down", 40},    {"pagedown", 34}, {"f1", 112},  {"F10", 121},   {"f12", 123},   {"160", 160},
        {"255", 255},    {"0x41", 0},    {"", 0},        {"!", 0},       {"f0", 0},      {"000", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromName(c.name), c.code) << c.name;
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

TEST(InputScript, FormLinesAndChooserAnswersKeepTheirOrderAndText) {
    InputScript s;
    std::string error;
    // The value of form set is the rest of the line after the id. The extra leading space, the
    // trailing blanks and the CR are trimmed, and '#' stays. Dialog text, by contrast, keeps its
    // extra leading space.
    ASSERT_TRUE(ParseInputScript("form page 3\n"
                                 "form set volume.bgm 5\n"
                                 "form set text.edit  a # not a comment  \r\n"
                                 "dialog colour $12abEF\n"
                                 "form click ok\n"
                                 "dialog file save/one two.txt\n"
                                 "form wait 250\n"
                                 "dialog color 0\n"
                                 "form close\n",
                                 &s, &error))
        << error;
    using K = FormAction::Kind;
    // The field id names the control and value holds its new setting. The field number holds the
    // page for Page and the milliseconds for Wait, and it is 0 for the other kinds.
    struct Expect {
        K kind;
        const char* id;
        const char* value;
        int64_t number;
        int line;
    } expected[] = {
        {K::Page, "", "", 3, 1},    {K::Set, "volume.bgm", "5", 0, 2}, {K::Set, "text.edit", "a # not a comment", 0, 3},
        {K::Click, "ok", "", 0, 5}, {K::Wait, "", "", 250, 7},         {K::Close, "", "", 0, 9},
    };
    ASSERT_EQ(s.formActions.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const FormAction& a = s.formActions[i];
        EXPECT_EQ(a.kind, expected[i].kind) << i;
        EXPECT_EQ(a.id, expected[i].id) << i;
        EXPECT_EQ(a.value, expected[i].value) << i;
        EXPECT_EQ(a.number, expected[i].number) << i;
        EXPECT_EQ(a.line, expected[i].line) << i;
    }
    // "$12abEF" is read as hexadecimal in either case and gives 0x12ABEF. The spelling "color" is
    // accepted as well as "colour", and an argument of 0 records a cancelled chooser as button 0
    // rather than a colour.
    ASSERT_EQ(s.dialogAnswers.size(), 3u);
    EXPECT_EQ(s.dialogAnswers[0].kind, DialogAnswer::Kind::Colour);
    EXPECT_EQ(s.dialogAnswers[0].colour, 0x12ABEFu);
    EXPECT_EQ(s.dialogAnswers[1].kind, DialogAnswer::Kind::File);
    EXPECT_EQ(s.dialogAnswers[1].text, "save/one two.txt");
    EXPECT_EQ(s.dialogAnswers[2].kind, DialogAnswer::Kind::Colour);
    EXPECT_EQ(s.dialogAnswers[2].button, 0);  // cancelled
}

// Uses the same prefix check as above. A bare form line, and form set, click or close with bad
// arguments, all report a usage message that begins with the page form. A page of 256 is refused,
// wait rejects negative values, and a colour needs exactly six hex digits after '$'.
TEST(InputScript, BadFormLinesNameTheLineAndTheFault) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"form\n", "line 1: expected 'form page N'"},
        {"form page x\n", "line 1: form page takes a page number"},
        {"form page 256\n", "line 1: form page takes a page number"},
        {"form set\n", "line 1: expected 'form page N'"},
        {"form click\n", "line 1: expected 'form page N'"},
        {"form wait -5\n", "line 1: form wait takes milliseconds"},
        {"form close now\n", "line 1: expected 'form page N'"},
        {"dialog colour red\n", "line 1: dialog colour takes $RRGGBB"},
        {"dialog colour $12345\n", "line 1: dialog colour takes $RRGGBB"},
        {"dialog colour $12345G\n", "line 1: dialog colour takes $RRGGBB"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, &s, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

}  // namespace
}  // namespace vek
