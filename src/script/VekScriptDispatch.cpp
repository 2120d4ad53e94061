// The dispatcher: every command a thread runs is cut into items, its name
// packed into a code and offered to the control stage, the jump and general
// commands of the table, the label stage and then to the objects in scope.
// Also the argument readers and the Result variables all commands share.
#include <cstdio>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "base/ErrorLog.h"
#include "script/VekObjectTypes.h"
#include "script/VekReaderLib.h"
#include "script/VekScriptDump.h"
#include "script/VekScriptLib.h"
#include "script/VekScriptSplit.h"

namespace vek {

namespace {

// Distinct command texts kept cut up; a game has a few thousand lines.
constexpr size_t kParsedCommandLimit = 16384;

}  // namespace

struct TVekScript::CommandRow {
    Handler handler;
    bool control;  // runs in skipped regions too
};

const std::unordered_map<int32_t, TVekScript::CommandRow>& TVekScript::CommandTable() {
    struct Entry {
        const char* name;
        Handler handler;
        bool control;
    };
    static const Entry kEntries[] = {
        // control (run even where lines are skipped)
        {"if", &TVekScript::CmdIf, true}, {"else", &TVekScript::CmdElse, true},
        {"then", &TVekScript::CmdThen, true}, {"fi", &TVekScript::CmdEnd, true},
        {"end", &TVekScript::CmdEnd, true}, {"next", &TVekScript::CmdEnd, true},
        {"for", &TVekScript::CmdFor, true}, {"case", &TVekScript::CmdCase, true},
        {"ans", &TVekScript::CmdAns, true},
        // jumps
        {"go", &TVekScript::CmdGo, false}, {"jmp", &TVekScript::CmdJmp, false},
        {"sub", &TVekScript::CmdSub, false}, {"ret", &TVekScript::CmdRet, false},
        {"brk", &TVekScript::CmdBrk, false}, {"cnt", &TVekScript::CmdCnt, false},
        // variables, scope and threads
        {"var", &TVekScript::CmdVar, false}, {"gvar", &TVekScript::CmdGvar, false},
        {"svar", &TVekScript::CmdSvar, false}, {"del", &TVekScript::CmdDel, false},
        {"init", &TVekScript::CmdInit, false}, {"cal", &TVekScript::CmdCal, false},
        {"vexs", &TVekScript::CmdVexs, false}, {"fobj", &TVekScript::CmdFobj, false},
        {"swap", &TVekScript::CmdSwap, false}, {"vget", &TVekScript::CmdVget, false},
        {"vset", &TVekScript::CmdVset, false}, {"scp", &TVekScript::CmdScp, false},
        {"srct", &TVekScript::CmdSrct, false}, {"thrd", &TVekScript::CmdThrd, false},
        // text
        {"len", &TVekScript::CmdLen, false}, {"hlen", &TVekScript::CmdHlen, false},
        {"pos", &TVekScript::CmdPos, false}, {"hpos", &TVekScript::CmdHpos, false},
        {"cpy", &TVekScript::CmdCpy, false}, {"copy", &TVekScript::CmdCpy, false},
        {"hcpy", &TVekScript::CmdHcpy, false}, {"upc", &TVekScript::CmdUpc, false},
        {"lowc", &TVekScript::CmdLowc, false}, {"trim", &TVekScript::CmdTrim, false},
        {"zenc", &TVekScript::CmdZenc, false}, {"hanc", &TVekScript::CmdHanc, false},
        {"rep", &TVekScript::CmdRep, false}, {"fmt", &TVekScript::CmdFmt, false},
        {"div", &TVekScript::CmdDiv, false}, {"bmat", &TVekScript::CmdBmat, false},
        {"bspl", &TVekScript::CmdBmat, false}, {"bsub", &TVekScript::CmdBsub, false},
        {"btra", &TVekScript::CmdBtra, false}, {"fexs", &TVekScript::CmdFexs, false},
        {"lexs", &TVekScript::CmdLexs, false},
        // waits
        {"clk", &TVekScript::CmdClk, false}, {"wait", &TVekScript::CmdWait, false},
        {"time", &TVekScript::CmdTime, false}, {"msg", &TVekScript::CmdMsg, false},
        {"btn", &TVekScript::CmdBtn, false}, {"wav", &TVekScript::CmdWav, false},
        {"sndt", &TVekScript::CmdSndt, false}, {"stop", &TVekScript::CmdStop, false},
        {"play", &TVekScript::CmdPlay, false}, {"draw", &TVekScript::CmdDraw, false},
        {"zero", &TVekScript::CmdZero, false},
        // debugging
        {"ddlg", &TVekScript::CmdNothing, false}, {"dbrk", &TVekScript::CmdNothing, false},
        {"dout", &TVekScript::CmdNothing, false},
    };
    static const auto table = [] {
        std::unordered_map<int32_t, CommandRow> t;
        for (const Entry& e : kEntries) t.emplace(CommandCode(e.name), CommandRow{e.handler, e.control});
        return t;
    }();
    return table;
}

bool TVekScript::DispatchKnows(int32_t code) { return CommandTable().count(code) > 0; }

bool TVekScript::InSkippedRegion() {
    // Blocks met inside a skipped region are skipped kinds themselves, so
    // the top block alone tells.
    return SkipsLines(stack_.Top().blocks.back().kind);
}

void TVekScript::ExecuteCommand(std::string_view text) {
    text = TrimView(text);
    if (text.empty() || (text[0] != '\\' && text[0] != '@')) return;
    ++commandsRun_;
    TraceCommand(*this, text);
    const uint32_t errors = ErrorCount();
    // A command may run others (an event from an object command); the outer
    // one finds its own items again afterwards.
    const TArgs outerArgs = args_;
    const int32_t outerCode = code_;
    const std::string_view outerText = text_;
    text_ = text;
    const auto* cached = recentCommands_.Find(text);
    if (!cached) {
        auto found = parsed_.find(text);
        if (found == parsed_.end()) {
            // The cache is emptied only between top-level commands, never
            // under a command whose items are still in use.
            if (parsed_.size() >= kParsedCommandLimit && commandDepth_ == 0) {
                parsed_.clear();
                recentCommands_.Clear();
            }
            ParsedCommand p;
            SplitCommand(text, ',', 9, p.items);
            p.code = PackName(p.items[0]);
            static const auto& table = CommandTable();
            if (const auto row = table.find(p.code); row != table.end()) p.row = &row->second;
            found = parsed_.emplace(std::string(text), std::move(p)).first;
        }
        cached = &*found;
        recentCommands_.Put(found->first, &*found);
    }
    // From here on the text is the cache's own copy: the caller's may be
    // the reader's buffer, which a command that reads on overwrites.
    text_ = cached->first;
    args_.Set(cached->second.items);
    code_ = cached->second.code;
    ++commandDepth_;

    const CommandRow* row = cached->second.row;
    if (row && row->control) {
        (this->*row->handler)();
    } else if (InSkippedRegion()) {
        // Nothing but control commands runs where lines are skipped.
    } else if (args_[0].size() > 2 && args_[0][0] == '@' && args_[0][1] == '@') {
        RunLabel();
    } else if (row) {
        (this->*row->handler)();
    } else {
        OfferToScope();
    }
    --commandDepth_;
    // Commands run inside another are reported once, by the outer one.
    if (commandDepth_ == 0 && ReportedSince(errors)) ReportPosition();
    args_ = outerArgs;
    code_ = outerCode;
    text_ = outerText;
    // A load the command asked for replaces the routines, variables and
    // objects it was using: it runs only now that the command is over.
    if (pendingLoad_ && commandDepth_ == 0 && eventDepth_ == 0) RunPendingLoad();
}

void TVekScript::OfferToScope() {
    TVekScript& target = Target();
    const auto& scope = stack_.Top().scope;
    if (scope[0].empty()) {
        ReportError(Sjis("オブジェクトが指定されていません。\\scpで指定してください。"));
        return;
    }
    for (const std::string& name : scope) {
        if (name.empty()) break;
        TVekObjectDataCustom* object = target.objects_.Find(name);
        if (!object) {
            ReportError(Sjis("未定義のオブジェクト：") + name);
            continue;
        }
        if (RunFamilies(*object)) continue;
        ReportError(Sjis("未定義の命令：") + object->Name + "(" + ObjectTypeWord(types_, *object) + ")." + std::string(text_));
    }
}

// The object's type row names the families its commands come from, most
// particular first.
bool TVekScript::RunFamilies(TVekObjectDataCustom& object) {
    const TObjectTypeRow* row = typeRows_[object.TypeId];
    if (!row) return false;
    for (TCommandFamily family : row->families) {
        if (!family) break;
        if (family(*this, object, code_)) return true;
    }
    return false;
}

// ---- argument readers ------------------------------------------------------

TReturnValue TVekScript::ArgValue(size_t i) {
    calc_.Evaluate(args_[i], Level(), value_);
    return value_;
}

int32_t TVekScript::ArgInt(size_t i) {
    if (args_[i].empty()) return 0;
    calc_.Evaluate(args_[i], Level(), value_);
    return value_.integer;
}

std::string TVekScript::ArgString(size_t i) {
    if (args_[i].empty()) return {};
    calc_.Evaluate(args_[i], Level(), value_);
    return value_.text;
}

std::string TVekScript::ArgLabel(size_t i) {
    const std::string& a = args_[i];
    if (a.size() > 2 && a[0] == '@' && a[1] == '@') return a;
    return ArgString(i);
}

std::string TVekScript::FileArg(size_t i) {
    if (args_[i].empty() || SameName(args_[i], "self")) return "self";
    return ArgString(i);
}

std::string TVekScript::ArgText(size_t i) {
    if (IsBraceLiteral(args_[i])) return std::string(BraceLiteralText(args_[i]));
    return ArgString(i);
}

std::string TVekScript::Resolve(std::string_view name) {
    std::string found = path_.Resolve(name, true, true);
    return found.empty() ? std::string(name) : found;
}

void TVekScript::Report(std::string_view message) { ReportError(message); }

// ---- Result variables ------------------------------------------------------

// Queries write the Result arrays many times a frame; their storage is kept
// while the game store's stamp says no variable came or went.
TValueArrayCustom* TVekScript::ResultArray(int which) {
    TValue* store = calc_.Store(kStoreGame);
    if (!store) return nullptr;
    if (store != results_.store || store->Stamp() != results_.stamp) {
        static constexpr const char* kNames[3] = {"ResultInt", "ResultStr", "ResultObj"};
        for (int i = 0; i < 3; ++i) results_.arrays[i] = calc_.FindStorage(kStoreGame, kNames[i]);
        results_.store = store;
        results_.stamp = store->Stamp();
    }
    return results_.arrays[which];
}

void TVekScript::ClearResults() {
    for (int i = 0; i < 3; ++i)
        if (TValueArrayCustom* a = ResultArray(i)) a->ResetElements();
}

void TVekScript::SetGameVariable(std::string_view name, int32_t index, const TReturnValue& value) {
    calc_.SetVariable(kStoreGame, name, index, value);
}

void TVekScript::SetResultInt(int32_t index, int32_t value) {
    TValueArrayCustom* a = ResultArray(0);
    if (a && index >= 0 && index < a->Count()) a->SetElement(index, TReturnValue::Integer(value));
    else SetGameVariable("ResultInt", index, TReturnValue::Integer(value));  // reports what is wrong
}

void TVekScript::SetResultStr(int32_t index, std::string_view value) {
    TValueArrayCustom* a = ResultArray(1);
    if (a && index >= 0 && index < a->Count()) a->SetElement(index, TReturnValue::String(value));
    else SetGameVariable("ResultStr", index, TReturnValue::String(value));  // reports what is wrong
}

void TVekScript::SetResultObj(int32_t index, std::string_view value) {
    TValueArrayCustom* a = ResultArray(2);
    if (a && index >= 0 && index < a->Count()) a->SetElement(index, TReturnValue::Object(value));
    else SetGameVariable("ResultObj", index, TReturnValue::Object(value));  // reports what is wrong
}

}  // namespace vek
