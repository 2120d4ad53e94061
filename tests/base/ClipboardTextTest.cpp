// Texts to and from the desktop's clipboard: code page 932 against UTF-8,
// Windows line breaks against LF, "?" for what the other side cannot hold.
#include <gtest/gtest.h>

#include <string>

#include "base/ClipboardText.h"
#include "base/ShiftJis.h"

namespace vek {
namespace {

using namespace std::string_literals;

TEST(ClipboardText, ScriptTextToClipboard) {
    const struct {
        std::string sjis;
        std::string utf8;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {Utf8ToSjis("日本語の表"), "日本語の表"},
        {"a\r\nb\rc\nd\r\n", "a\nb\nc\nd\n"},
        // The trail byte of ソ is "\": never a separator, never split.
        {Utf8ToSjis("ソ\\"), "ソ\\"},
        // A two-byte code CP932 leaves empty, a lone lead byte at the end,
        // and a byte no character starts with.
        {"x\x85\x40y", "x?y"},
        {"x\x81", "x?"},
        {"x\xA0y", "x?y"},
        // The CP932 mappings Windows uses, not plain Shift-JIS.
        {"\x81\x60", "～"},
        {"\x81\x7C", "－"},
        // A NUL ends a clipboard text.
        {"ab\0cd"s, "ab"},
    };
    for (const auto& k : cases) EXPECT_EQ(SjisToClipboard(k.sjis), k.utf8) << k.utf8;
}

TEST(ClipboardText, ClipboardToScriptText) {
    const struct {
        std::string utf8;
        std::string sjis;
    } cases[] = {
        {"", ""},
        {"日本語", Utf8ToSjis("日本語")},
        {"a\nb\r\nc\rd", "a\r\nb\r\nc\r\nd"},
        {"\n\n", "\r\n\r\n"},
        // Characters CP932 cannot write, and bytes that are no UTF-8.
        {"a😀b", "a?b"},
        {"a\xC3", "a?"},
        {"é", "?"},
        {"ab\0cd"s, "ab"},
    };
    for (const auto& k : cases) EXPECT_EQ(ClipboardToSjis(k.utf8), k.sjis) << k.utf8;
}

TEST(ClipboardText, RoundTripKeepsEveryMappedCharacter) {
    const std::string text = Utf8ToSjis("一行目\r\n二行目：ＡＢＣ①\r\n");
    EXPECT_EQ(ClipboardToSjis(SjisToClipboard(text)), text);
}

}  // namespace
}  // namespace vek
