// The `sys` command family (see VekScriptSystem.h). Requests are left on the
// running thread, whose step hands them to the engine; the settings they
// change are the partner's while the partner switch is on.
#include "commands/VekScriptSystem.h"

#include <string>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "scene/ImageRecord.h"
#include "services/MessageTable.h"
#include "services/EngineContext.h"
#include "script/VekCommandContext.h"
#include "script/VekScriptSettings.h"
#include "script/VekScriptSplit.h"

namespace vek {
namespace {

constexpr int32_t C(const char* name) { return CommandCode(name); }

// The fallbacks below are for commands given no argument. "lk" locks every bit of kAllLocked, and
// "in" and "out" take every bit of kAllGroups.
constexpr uint32_t kAllLocked = 0x0FFFFFFF;
constexpr uint32_t kAllGroups = 0x00FFFFFF;
// Stored by "run" when the count given is below 1.
constexpr int32_t kUnlimitedCommands = 10000;

struct RequestCommand {
    int32_t code;
    TSystemRequest request;
};

// The commands that only leave a request, with their label as its text.
constexpr RequestCommand kRequests[] = {
    {C("c"), TSystemRequest::Config},      {C("h"), TSystemRequest::Backlog},
    {C("l"), TSystemRequest::Load},        {C("s"), TSystemRequest::Save},
    {C("m"), TSystemRequest::Menu},        {C("ee"), TSystemRequest::Exit},
    {C("rr"), TSystemRequest::Reset},      {C("qs"), TSystemRequest::QuickSave},
    {C("ql"), TSystemRequest::QuickLoad},  {C("rsr"), TSystemRequest::SceneReturn},
};

// ClearResults runs first, so any earlier string or integer results are gone and only ResultInt[0]
// holds the answer.
void Answer(ICommandContext& c, int32_t value) {
    c.ClearResults();
    c.SetResultInt(0, value);
}

void AnswerText(ICommandContext& c, const std::string& text) {
    c.ClearResults();
    c.SetResultStr(0, text);
}

// A mask argument, or `fallback` when the command names none.
uint32_t MaskArg(ICommandContext& c, uint32_t fallback) {
    // The integer is reinterpreted as unsigned, so -1 gives a mask with all 32 bits set.
    return c.ArgEmpty(1) ? fallback : static_cast<uint32_t>(c.ArgInt(1));
}

// The only event a script can hang a label on is the per-frame one.
bool FrameEvent(ICommandContext& c) {
    // The name is trimmed and case-folded, so " OnFrame " matches. Any other name is reported, and
    // the caller then changes and answers nothing.
    if (FoldCase(Trim(c.ArgString(1))) == "onframe") return true;
    c.Report(Sjis("指定されたイベントはありません"));
    return false;
}

}  // namespace

bool SystemFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    // Request commands are checked before the partner lookup, so their requests always go on the
    // running thread c.
    for (const RequestCommand& r : kRequests) {
        if (r.code != code) continue;
        // With no argument the request carries empty text; otherwise the label from argument 1 is
        // used.
        c.Request(r.request, c.ArgEmpty(1) ? std::string() : c.ArgLabel(1));
        return true;
    }
    // From here on, settings and thread values come from t, which is the partner while the switch
    // is on. Requests and results still go on c.
    ICommandContext& t = PartnerTarget(c);
    TThreadSettings& s = t.Settings();
    switch (code) {
        case C("r"): {
            const std::string label = c.ArgEmpty(1) ? std::string() : c.ArgLabel(1);
            // The label and argument 2 are joined with a comma, so "start" and 2 give "start,2".
            // Without a label the text is empty and argument 2 is dropped.
            c.Request(TSystemRequest::ResetTo, label.empty() ? std::string() : label + "," + c.ArgString(2));
            return true;
        }
        case C("fm"): c.Request(TSystemRequest::Minimize, {}); return true;
        case C("e"): c.Request(TSystemRequest::Quit, {}); return true;
        case C("sr"):
        // "sr" and "sret" share one setting, cut by CutSjis to 127.
        case C("sret"): s.sceneLabel = CutSjis(c.ArgEmpty(1) ? std::string() : c.ArgLabel(1), 127); return true;
        case C("?sr"): AnswerText(c, s.sceneLabel); return true;
        case C("n"):
            // Name slot i takes argument i + 1, so every slot is overwritten, including those
            // whose argument is missing.
            for (size_t i = 0; i < s.names.size(); ++i) s.names[i] = CutSjis(c.ArgString(i + 1), 63);
            return true;
        case C("?n"):
            c.ClearResults();
            // Each name is answered in the ResultStr entry of the same index.
            for (size_t i = 0; i < s.names.size(); ++i) c.SetResultStr(static_cast<int32_t>(i), s.names[i]);
            return true;
        case C("p"): {
            // 0 ends the play mode, 1 to 4 start one; any other number is
            // no mode at all and changes nothing.
            const int32_t mode = c.ArgInt(1);
            if (mode >= 0 && mode <= 4) s.playMode = static_cast<uint8_t>(mode);
            return true;
        }
        case C("?p"): Answer(c, s.playMode); return true;
        case C("lk"): s.lockMask = MaskArg(c, kAllLocked); return true;
        case C("?lk"): Answer(c, static_cast<int32_t>(s.lockMask)); return true;
        case C("lkc"): s.customKeyMask = MaskArg(c, 0); return true;
        case C("?lkc"): Answer(c, static_cast<int32_t>(s.customKeyMask)); return true;
        case C("ckc"): s.systemButtonMask = MaskArg(c, 0); return true;
        case C("?ckc"): Answer(c, static_cast<int32_t>(s.systemButtonMask)); return true;
        case C("in"): s.inputMask = MaskArg(c, kAllGroups); return true;
        case C("?in"): Answer(c, static_cast<int32_t>(s.inputMask)); return true;
        case C("out"): s.showMask = MaskArg(c, kAllGroups); return true;
        case C("?out"): Answer(c, static_cast<int32_t>(s.showMask)); return true;
        case C("run"): {
            const int32_t count = c.ArgInt(1);
            // A count of 0 or -5 stores kUnlimitedCommands; 30 stores 30.
            s.commandsPerFrame = count < 1 ? kUnlimitedCommands : count;
            return true;
        }
        case C("?run"): Answer(c, s.commandsPerFrame); return true;
        case C("ap"): t.SetAutoWaitTime(c.ArgInt(1)); return true;
        case C("?ap"): Answer(c, t.AutoWaitTime()); return true;
        // This answers a value despite having no "?"; it only reads FastFrame.
        case C("skp"): Answer(c, t.FastFrame() ? 1 : 0); return true;
        // Any nonzero argument stores 1.
        case C("ss"): s.reserved = c.ArgInt(1) != 0 ? 1 : 0; return true;
        case C("?ss"): Answer(c, s.reserved ? 1 : 0); return true;
        case C("eve"):
            // The label is set only when argument 1 names the frame event. An empty argument 2
            // clears it.
            if (FrameEvent(c)) t.FrameEventLabel() = c.ArgEmpty(2) ? std::string() : c.ArgLabel(2);
            return true;
        case C("?eve"):
            if (FrameEvent(c)) AnswerText(c, t.FrameEventLabel());
            return true;
        case C("lf"): s.loadScreen = CutSjis(c.ArgString(1), 127); return true;
        case C("sf"): s.saveScreen = CutSjis(c.ArgString(1), 127); return true;
        case C("mf"): s.menuScreen = CutSjis(c.ArgString(1), 127); return true;
        case C("hf"): s.logScreen = CutSjis(c.ArgString(1), 127); return true;
        case C("v"): t.FreeText() = c.ArgString(1); return true;
        case C("?v"): AnswerText(c, t.FreeText()); return true;
        case C("fc"): c.Engine().settings.FormCaption = c.ArgString(1); return true;
        case C("?fc"): AnswerText(c, c.Engine().settings.FormCaption); return true;
        case C("tc"): c.Engine().title = c.ArgString(1); return true;
        case C("?tc"): AnswerText(c, c.Engine().title); return true;
        // The elapsed value is answered as decimal text in ResultStr[0], not as an integer.
        case C("?mt"): AnswerText(c, std::to_string(t.LastElapsed())); return true;
        case C("?mrd"): {
            std::string file, label;
            int32_t lines = 0;
            // Results are cleared before the lookup, so a failed Position leaves them all empty.
            // On success, file and label go in ResultStr[0] and [1], and the line count in
            // ResultInt[0].
            c.ClearResults();
            if (!t.Position(c.ArgInt(1), file, label, lines)) return true;
            c.SetResultStr(0, file);
            c.SetResultStr(1, label);
            c.SetResultInt(0, lines);
            return true;
        }
        default: return false;
    }
}

}  // namespace vek
