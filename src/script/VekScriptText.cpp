// Text commands: lengths, positions and copies counted in characters or
// bytes, case and width conversion, trimming, replacing, \fmt, \div, the
// regular-expression commands, and the existence tests \fexs and \lexs.
// Results go to ResultInt[0] and ResultStr[0..15].
#include <algorithm>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "script/RegexService.h"
#include "script/VekReaderLib.h"
#include "script/VekScriptFormat.h"
#include "script/VekScriptLib.h"
#include "script/VekScriptSplit.h"
#include "script/VekScriptWidth.h"

namespace vek {
namespace {

// ResultStr holds at most 16 items; the count in ResultInt[0] can be larger.
constexpr int32_t kListResults = 16;

// A two-byte character counts as one.
int32_t CharCount(std::string_view s) {
    int32_t n = 0;
    for (size_t i = 0; i < s.size(); i = NextCharPos(s, i)) ++n;
    return n;
}

// Byte offset of the first occurrence of the needle that starts on a
// character boundary, or npos.
size_t FindOnBoundary(std::string_view text, std::string_view needle) {
    // An empty needle is never found, so both position commands give 0 for it.
    if (needle.empty()) return std::string_view::npos;
    // Only offsets reached by whole-character steps are tried, so a match that would begin on a
    // trail byte is never reported.
    for (size_t i = 0; i + needle.size() <= text.size(); i = NextCharPos(text, i))
        if (text.compare(i, needle.size(), needle) == 0) return i;
    return std::string_view::npos;
}

// Byte offset of character number `index` (0-based), or the size.
size_t CharOffset(std::string_view s, int64_t index) {
    // An index past the end gives the size, and zero or a negative index gives 0.
    size_t i = 0;
    for (int64_t n = 0; n < index && i < s.size(); ++n) i = NextCharPos(s, i);
    return i;
}

}  // namespace

void TVekScript::CmdLen() {
    const std::string text = ArgString(1);
    ClearResults();
    SetResultInt(0, CharCount(text));
}

// Counts bytes, not characters, clamped so a huge text cannot overflow the result.
void TVekScript::CmdHlen() {
    const std::string text = ArgString(1);
    ClearResults();
    SetResultInt(0, static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX)));
}

void TVekScript::CmdPos() {
    const std::string needle = FoldCase(ArgString(1));
    const std::string text = FoldCase(ArgString(2));
    ClearResults();
    const size_t at = FindOnBoundary(text, needle);
    // Turns the byte offset into a 1-based character position: needle "c" in "abc" is found at
    // byte 2, giving CharCount("ab") + 1 = 3; 0 means not found.
    SetResultInt(0, at == std::string::npos ? 0 : CharCount(std::string_view(text).substr(0, at)) + 1);
}

void TVekScript::CmdHpos() {
    const std::string needle = FoldCase(ArgString(1));
    const std::string text = FoldCase(ArgString(2));
    ClearResults();
    const size_t at = FindOnBoundary(text, needle);
    // A 1-based byte position, 0 when not found.
    SetResultInt(0, at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1);
}

// Start is 1-based and raised to 1, count raised to 0; "abcdef" with start 2 and count 3 takes
// bytes 1 to 4, "bcd", and a start past the end gives an empty result.
void TVekScript::CmdCpy() {
    const std::string text = ArgString(1);
    const int64_t start = std::max<int64_t>(ArgInt(2), 1);
    const int64_t count = std::max<int64_t>(ArgInt(3), 0);
    ClearResults();
    const size_t from = CharOffset(text, start - 1);
    const size_t to = from + CharOffset(std::string_view(text).substr(from), count);
    SetResultStr(0, std::string_view(text).substr(from, to - from));
}

void TVekScript::CmdHcpy() {
    const std::string text = ArgString(1);
    const int64_t start = std::max<int64_t>(ArgInt(2), 1);
    const int64_t count = std::max<int64_t>(ArgInt(3), 0);
    ClearResults();
    // Clamping the start to the size keeps substr from throwing; substr itself cuts the count at
    // the end.
    const size_t from = static_cast<size_t>(std::min<int64_t>(start - 1, static_cast<int64_t>(text.size())));
    SetResultStr(0, std::string_view(text).substr(from, static_cast<size_t>(count)));
}

void TVekScript::CmdUpc() {
    std::string text = ArgString(1);
    ClearResults();
    // Only the first byte of each character is tested, so a trail byte in the a to z range is left
    // alone; only ASCII letters change.
    for (size_t i = 0; i < text.size(); i = NextCharPos(text, i))
        if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
    SetResultStr(0, text);
}

void TVekScript::CmdLowc() {
    const std::string text = FoldCase(ArgString(1));
    ClearResults();
    SetResultStr(0, text);
}

void TVekScript::CmdTrim() {
    const std::string text = ArgString(1);
    ClearResults();
    size_t b = 0, e = text.size();
    while (b < e && static_cast<uint8_t>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<uint8_t>(text[e - 1]) <= ' ') --e;
    SetResultStr(0, std::string_view(text).substr(b, e - b));
}

void TVekScript::CmdZenc() {
    const std::string text = ToFullWidth(ArgString(1));
    ClearResults();
    SetResultStr(0, text);
}

void TVekScript::CmdHanc() {
    const std::string text = ToHalfWidth(ArgString(1));
    ClearResults();
    SetResultStr(0, text);
}

void TVekScript::CmdRep() {
    const std::string text = ArgString(1);
    const std::string from = ArgString(2);
    const std::string to = ArgString(3);
    ClearResults();
    // An empty search text returns the input unchanged instead of calling ReplaceIgnoreCase.
    SetResultStr(0, from.empty() ? text : ReplaceIgnoreCase(text, from, to));
}

void TVekScript::CmdFmt() {
    std::string out;
    // Arguments from 1 on are read as format, value pairs; a pair with an empty format is skipped
    // and a last format without a value is ignored, so with five arguments pairs (1,2) and (3,4)
    // are used.
    for (size_t i = 1; i + 1 < args_.size(); i += 2) {
        if (args_[i].empty()) continue;
        const std::string format = ArgString(i);
        const TReturnValue value = ArgValue(i + 1);
        FormatValue(format, value, out);
    }
    ClearResults();
    SetResultStr(0, out);
}

void TVekScript::CmdDiv() {
    const std::string separator = ArgString(1);
    const std::string text = ArgString(2);
    const bool dropSpaces = ArgInt(3) == 1;
    ClearResults();
    // Only an exact 1 in argument 3 drops spaces; stopAtComment is true, so "//" ends the text,
    // and ResultInt[0] gets the full count even when only the first 16 pieces are stored.
    const std::vector<std::string> pieces = SplitText(text, separator, dropSpaces, true);
    SetResultInt(0, static_cast<int32_t>(pieces.size()));
    for (int32_t i = 0; i < kListResults && i < static_cast<int32_t>(pieces.size()); ++i)
        SetResultStr(i, pieces[static_cast<size_t>(i)]);
}

void TVekScript::CmdBmat() {
    const std::string pattern = ArgText(1);
    const std::string text = ArgString(2);
    ClearResults();
    // Without a regex service every result stays cleared.
    if (!services_.regex) return;
    // The handler serves more than one command: when code_ is that of "bspl" the pattern splits
    // the text, otherwise it is matched.
    const std::vector<std::string> found = code_ == CommandCode("bspl")
                                               ? services_.regex->RegexSplit(pattern, text, 0)
                                               : services_.regex->RegexMatch(pattern, text);
    SetResultInt(0, static_cast<int32_t>(found.size()));
    for (int32_t i = 0; i < kListResults && i < static_cast<int32_t>(found.size()); ++i)
        SetResultStr(i, found[static_cast<size_t>(i)]);
}

void TVekScript::CmdBsub() {
    const std::string pattern = ArgText(1);
    const std::string text = ArgString(2);
    ClearResults();
    // Without a regex service the text comes back unchanged.
    SetResultStr(0, services_.regex ? services_.regex->RegexSubstitute(pattern, text) : text);
}

void TVekScript::CmdBtra() {
    const std::string pattern = ArgText(1);
    const std::string text = ArgString(2);
    ClearResults();
    SetResultStr(0, services_.regex ? services_.regex->RegexTranslate(pattern, text) : text);
}

void TVekScript::CmdFexs() {
    const std::string name = ArgString(1);
    ClearResults();
    // An empty name is not looked up; when nothing is found the results stay cleared, otherwise
    // ResultInt[0] is 1 and ResultStr[0] the resolved name.
    const std::string found = name.empty() ? std::string() : path_.Resolve(name, false, false);
    if (found.empty()) return;
    SetResultInt(0, 1);
    SetResultStr(0, found);
}

void TVekScript::CmdLexs() {
    const std::string label = ArgLabel(1);
    ClearResults();
    // FindLabel gives a negative value for a missing label.
    SetResultInt(0, reader_->FindLabel(label) >= 0 ? 1 : 0);
}

}  // namespace vek
