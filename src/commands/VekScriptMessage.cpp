// The message family (see VekScriptMessage.h). Tag commands add their tag as
// text, so they take effect where they stand among the text; "t" takes its
// item as written (a brace literal gives its inside) and never evaluates it.
#include "commands/VekScriptMessage.h"

#include <cstdio>

#include "base/ShiftJis.h"
#include "script/VekScriptSplit.h"
#include "services/EngineContext.h"
#include "text/MessageObject.h"

namespace vek {
namespace {

// Case labels must be constant expressions, so this constexpr wrapper lets each command name be
// turned into its code at compile time.
constexpr int32_t C(const char* name) { return CommandCode(name); }

// Formats one unsigned value into a 48-byte buffer; snprintf truncates rather than writing past
// it. For example, "[c,$%x]" with 0xFFFFFF gives "[c,$ffffff]".
std::string Hex(const char* fmt, uint32_t v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// The second value defaults to 0 and is passed even when the format has only one %d; snprintf
// ignores unused arguments. For example, "[p,%d,%d]" with 10 and 20 gives "[p,10,20]".
std::string Ints(const char* fmt, int32_t a, int32_t b = 0) {
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// Evaluates argument 1. An integer is added as decimal text and a string as it is. Any other type
// adds empty text instead.
void Output(ICommandContext& c, TMessageLib& w) {
    const TReturnValue v = c.ArgValue(1);
    if (v.type == kValueInteger)
        w.AddText(std::to_string(v.integer));
    else if (v.type == kValueString)
        w.AddText(v.text);
    else {
        // Only invalid or unresolved values are reported, quoting the item as written; other
        // non-text types add the empty text without a report.
        if (v.type == kValueInvalid || v.type == kValueUnresolved)
            c.Report(Sjis("\\o：不正な値が入力されました：") + c.Arg(1));
        w.AddText("");
    }
}

}  // namespace

bool MessageCommands(ICommandContext& c, TMessageLib& w, int32_t code) {
    switch (code) {
        case C("t"): {
            const std::string& item = c.Arg(1);
            // The emptiness test comes first, so item[0] is read only when there is a character to
            // read.
            w.AddText(!item.empty() && item[0] == '{' ? c.ArgText(1) : item);
            return true;
        }
        case C("o"): Output(c, w); return true;
        case C("n"): w.AddText(Ints("[n,%d]", c.ArgInt(1))); return true;
        case C("tp"): w.AddText(Ints("[p,%d,%d]", c.ArgInt(1), c.ArgInt(2))); return true;
        // The argument is cast to unsigned before hex formatting, so -1 becomes "[c,$ffffffff]"
        // rather than a signed number.
        case C("oc"): w.AddText(Hex("[c,$%x]", static_cast<uint32_t>(c.ArgInt(1)))); return true;
        case C("orc"): w.AddText(Hex("[rc,$%x]", static_cast<uint32_t>(c.ArgInt(1)))); return true;
        case C("opc"): w.AddText("[pc," + c.ArgString(1) + "]"); return true;
        case C("opr"): w.AddText("[pr," + c.ArgString(1) + "]"); return true;
        case C("orb"): w.AddText("[rb," + c.ArgString(1) + "," + c.ArgString(2) + "]"); return true;
        case C("w"): w.AddWait(c.ArgInt(1)); return true;
        case C("cc"): w.Clear(); return true;
        case C("mc"): w.Advance(0xFFFFFFFF); return true;
        case C("?mc"):
            c.ClearResults();
            // Only the low 7 bits of the state are answered; a state of 0x85 answers 5.
            c.SetResultInt(0, w.State() & 127);
            return true;
        case C("gt"):
            c.ClearResults();
            c.SetResultInt(0, w.HasVisibleText() ? 1 : 0);
            return true;
        case C("ts"): w.SetTextArea(c.ArgInt(1), c.ArgInt(2), c.ArgInt(3), c.ArgInt(4)); return true;
        // Only the low byte decides. 1 sets vertical, while 0x100 has a zero low byte and sets
        // horizontal.
        case C("ls"): w.SetVertical((c.ArgInt(1) & 0xFF) != 0); return true;
        case C("ns"): w.SetLineIndent(c.ArgInt(1)); return true;
        case C("?ns"):
            c.ClearResults();
            c.SetResultInt(0, w.LineIndent());
            return true;
        // Only exactly 1 turns auto scroll on, so 2 turns it off, as with "ap" and "kwd".
        case C("as"): w.SetAutoScroll(c.ArgInt(1) == 1); return true;
        case C("?as"):
            c.ClearResults();
            c.SetResultInt(0, w.AutoScroll() ? 1 : 0);
            return true;
        case C("ap"): w.SetAutoPlayCounting(c.ArgInt(1) == 1); return true;
        case C("?ap"):
            c.ClearResults();
            c.SetResultInt(0, w.AutoPlayCounting() ? 1 : 0);
            return true;
        case C("?tp"):
            c.ClearResults();
            c.SetResultInt(0, w.CursorX());
            // The cursor is answered as two integers: x in ResultInt[0] and y in ResultInt[1].
            c.SetResultInt(1, w.CursorY());
            return true;
        case C("ac"): w.SetVoiceActor(c.ArgString(1)); return true;
        case C("wf"): {
            const std::string file = c.ArgString(1);
            // An empty file name is not resolved and is passed on as empty text.
            const std::string resolved = file.empty() ? std::string() : c.Resolve(file);
            // The voice plays at once when argument 2 is missing or equals 1; any other value
            // gives false.
            const bool now = c.ArgEmpty(2) || c.ArgInt(2) == 1;
            // The skip flag is handed over before PlayVoice, so it applies to this voice too.
            w.SetVoiceSuppressed(c.Engine().settings.SkipFlag);
            w.PlayVoice(resolved, resolved, now);
            if (c.Engine().settings.OldLoadTimeInvalidity) c.ZeroNextFrame();
            return true;
        }
        case C("wv"): w.SetVoiceVolume(c.ArgInt(1)); return true;
        case C("sk"): w.SetVoiceStartOffset(c.ArgInt(1)); return true;
        case C("sv"): w.SetVoiceSilenceThreshold(c.ArgInt(1)); return true;
        case C("agc"): w.SetVoiceAgcLevel(c.ArgInt(1)); return true;
        case C("lg"): w.SendToBacklog(); return true;
        case C("kwb"): w.SetHeadForbidden(c.ArgString(1)); return true;
        case C("kwe"): w.SetTailForbidden(c.ArgString(1)); return true;
        case C("kwd"): w.SetLineBreakingOff(c.ArgInt(1) == 1); return true;
        case C("?kwd"):
            c.ClearResults();
            c.SetResultInt(0, w.LineBreakingOff() ? 1 : 0);
            return true;
        case C("nsw"): w.SetHangingOpening(c.ArgString(1)); return true;
        case C("?kwb"):
            c.ClearResults();
            c.SetResultStr(0, w.HeadForbidden());
            return true;
        case C("?kwe"):
            c.ClearResults();
            c.SetResultStr(0, w.TailForbidden());
            return true;
        case C("?nsw"):
            c.ClearResults();
            c.SetResultStr(0, w.HangingOpening());
            return true;
        // Accepted and does nothing, returning true so the code still counts as one of the
        // family's.
        case C("bg"): return true;
        default: return false;
    }
}

bool MessageFamily(ICommandContext& c, TVekObjectDataCustom& object, int32_t code) {
    // An object with no message window gives false, the same answer as an unknown code.
    TMessageLib* w = MessageOf(object);
    return w ? MessageCommands(c, *w, code) : false;
}

}  // namespace vek
