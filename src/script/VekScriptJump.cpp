// Labels and jumps: \go, \jmp, \sub with its arguments, \ret. A jump moves
// the reader; \sub pushes a routine whose bottom block remembers where to
// return, and \ret goes back there.
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "base/ErrorLog.h"
#include "script/VekReaderLib.h"
#include "script/VekScriptLib.h"

namespace vek {
namespace {

// One per ParamInt and ParamStr element, and the number of \sub arguments after the file.
constexpr size_t kParameters = 16;

// The file argument of a jump, once evaluated: the name as the path resolver
// finds it ("self" stays "self").
std::string JumpFile(TVekPath& path, const std::string& evaluated) {
    // When the resolver finds nothing, the evaluated name is kept as given.
    if (SameName(evaluated, "self")) return "self";
    std::string found = path.Resolve(evaluated, true, true);
    return found.empty() ? evaluated : found;
}

}  // namespace

// SelfFilePath runs up to and including the last backslash, so "data\\a.txt" gives "data\\". A
// name without a backslash gives an empty path.
void TVekScript::UpdateSelfFile() {
    const std::string file = reader_->LabelFileName(reader_->CurrentLabelName());
    const size_t slash = file.find_last_of('\\');
    calc_.SetVariable(kStoreGame, "SelfFileName", 0, TReturnValue::String(file));
    calc_.SetVariable(kStoreGame, "SelfFilePath", 0,
                      TReturnValue::String(slash == std::string::npos ? std::string() : file.substr(0, slash + 1)));
}

void TVekScript::RunLabel() {
    UpdateSelfFile();
    // More than one block means the label sits inside an \if or \for block. It is reported, but
    // the label still runs.
    if (stack_.Top().blocks.size() > 1)
        ReportError(Sjis("\\if～\\fi/\\for～\\next間にラベルを設置しないでください"));
}

void TVekScript::AfterJump(size_t routinesBefore) {
    UpdateSelfFile();
    // Local variable levels above the current one are dropped only when the jump changed the
    // number of routines.
    if (stack_.Count() != routinesBefore) calc_.RemoveLevelsAbove(Level());
}

bool TVekScript::GoToLabel(const std::string& label, const std::string& file, std::string_view shownFile) {
    const size_t before = stack_.Count();
    // On failure the error names the file as the caller showed it, and the stack is left as it
    // was.
    if (!reader_->GotoLabel(JumpFile(path_, file), label)) {
        ReportError(Sjis("\\go：ジャンプ先が見つかりません：") + label + ":" + std::string(shownFile));
        return false;
    }
    // A \go leaves every routine and every open block behind.
    stack_.PopTo(1);
    stack_.Top().blocks.resize(1);
    AfterJump(before);
    return true;
}

// The raw argument 2 is passed for the error text, not the evaluated file.
void TVekScript::CmdGo() { GoToLabel(ArgLabel(1), FileArg(2), args_[2]); }

bool TVekScript::GoTo(const std::string& label, const std::string& file) {
    // An empty file means "self", and the error text shows it in quotes.
    const std::string use = file.empty() ? std::string("self") : file;
    return GoToLabel(label, use, "\"" + use + "\"");
}

bool TVekScript::CanReturnToScene() const {
    return !settings_.sceneLabel.empty() && reader_->FindLabel(settings_.sceneLabel) >= 0;
}

// A load asked for by one of this thread's own commands waits for the end of
// the top-level command: the load replaces the routines and variables the
// command still works on.
void TVekScript::LoadGameFile(const std::string& name, std::function<void(bool loaded)> done) {
    // The done callback is handed over with the request and is not called here.
    if (commandDepth_ > 0) {
        RequestLoad(name, std::move(done));
        return;
    }
    const bool loaded = LoadGame(name);
    if (done) done(loaded);
}

void TVekScript::ClearSystemStore() { calc_.ClearStore(kStoreSystem); }

// False without moving when the scene label is unset or cannot be found by the reader.
bool TVekScript::ReturnToScene() { return CanReturnToScene() && GoTo(settings_.sceneLabel, "self"); }

// Unlike \go, this keeps every routine and only closes the open blocks of the current one. The
// routine count does not change, so AfterJump keeps all levels.
void TVekScript::CmdJmp() {
    const size_t before = stack_.Count();
    const std::string label = ArgLabel(1);
    const std::string file = JumpFile(path_, FileArg(2));
    if (!reader_->GotoLabel(file, label)) {
        ReportError(Sjis("\\jmp：ジャンプ先が見つかりません：") + label + ":" + args_[2]);
        return;
    }
    stack_.Top().blocks.resize(1);
    AfterJump(before);
}

void TVekScript::CmdSub() {
    const std::string label = ArgLabel(1);
    const std::string file = JumpFile(path_, FileArg(2));
    std::string arguments[kParameters];
    // Arguments 3 to 18 become the parameters; missing ones are empty strings.
    for (size_t i = 0; i < kParameters; ++i) arguments[i] = 3 + i < args_.size() ? args_[3 + i] : std::string();
    const std::string shown = label + ":" + args_[2];
    if (!CallSubroutine(label, file, arguments, kParameters))
        ReportError(Sjis("\\sub：不明なファイル名かラベル：") + shown);
}

// The return point is taken before the reader moves. When the label is not found, the function
// returns false with the stack and parameters untouched.
bool TVekScript::CallSubroutine(const std::string& label, const std::string& file, const std::string* arguments,
                                size_t count) {
    const size_t before = stack_.Count();
    TScriptBlock back;
    back.kind = kBlockSubroutine;
    back.fileName = reader_->CurrentFileName();
    back.labelName = reader_->CurrentLabelName();
    back.linesSinceLabel = reader_->LinesSinceLabel();
    back.column = reader_->Column();
    if (!reader_->GotoLabel(file, label)) return false;
    // The parameters go at level `before`, the level the pushed routine takes. Their arguments are
    // evaluated one level lower, in the caller's scope.
    SetParameters(arguments, count, static_cast<int>(before));
    const bool withinLimit = stack_.Push();
    // The return block goes on the new top routine whether or not Push reported the limit.
    stack_.Top().PushBlock(std::move(back));
    if (!withinLimit) ReportError(Sjis("サブルーチンスタックが限界値を超えました。"));
    AfterJump(before);
    return true;
}

// ParamCount, ParamInt[16] and ParamStr[16] of the routine at `level`; the
// arguments are read in the caller's scope, quietly: an argument that is not
// an expression is taken as written.
void TVekScript::SetParameters(const std::string* arguments, size_t count, int level) {
    // Declared read-only with kAccessRead, so the routine can read its parameters but not assign
    // them.
    calc_.Declare("ParamCount", {}, 1, kAccessRead, kStoreLocal, kElementInteger, level);
    calc_.Declare("ParamInt[16]", {}, 1, kAccessRead, kStoreLocal, kElementInteger, level);
    calc_.Declare("ParamStr[16]", {}, 1, kAccessRead, kStoreLocal, kElementString, level);
    int32_t last = 0;
    calc_.SetReporting(false);
    for (size_t i = 0; i < count && i < kParameters; ++i) {
        const std::string_view a = TrimView(arguments[i]);
        // An empty argument is skipped, but its position still counts. Arguments "1", "", "x" give
        // ParamCount 3 and leave slot 1 unset.
        if (a.empty()) continue;
        last = static_cast<int32_t>(i + 1);
        calc_.Evaluate(a, level - 1, value_);
        const auto n = static_cast<int32_t>(i);
        // An argument that does not evaluate is taken literally: ParamStr gets its text and
        // ParamInt gets TextToInt of it.
        if (value_.IsInvalid()) {
            calc_.SetVariable(kStoreLocal, "ParamInt", n, TReturnValue::Integer(TextToInt(a)), level);
            calc_.SetVariable(kStoreLocal, "ParamStr", n, TReturnValue::String(a), level);
        } else {
            calc_.SetVariable(kStoreLocal, "ParamInt", n, TReturnValue::Integer(value_.integer), level);
            calc_.SetVariable(kStoreLocal, "ParamStr", n, TReturnValue::String(value_.text), level);
        }
    }
    calc_.SetReporting(true);
    calc_.SetVariable(kStoreLocal, "ParamCount", 0, TReturnValue::Integer(last), level);
}

void TVekScript::CmdRet() {
    const size_t before = stack_.Count();
    const std::string label = args_[1].empty() ? std::string() : FoldCase(ArgLabel(1));
    size_t target = 0;
    // Searches from the innermost routine down to routine 1; routine 0 has no caller. With a
    // label, the search stops at the innermost routine whose return point lies under that label,
    // compared case-folded.
    for (size_t i = stack_.Count(); i-- > 1;) {
        if (label.empty() || FoldCase(stack_.At(i).blocks.front().labelName) == label) {
            target = i;
            break;
        }
    }
    if (target == 0) {
        ReportError(Sjis("\\ret : 対となる\\subが見つかりません : ") + label);
        return;
    }
    const TScriptBlock back = stack_.At(target).blocks.front();
    // A return point in another file loads that file first. If the load fails, nothing is popped.
    if (!SameName(back.fileName, reader_->CurrentFileName()) && !reader_->LoadScript(back.fileName, true)) {
        ReportError(Sjis("\\ret : 対となる\\subが見つかりません : ") + back.fileName);
        return;
    }
    reader_->JumpToLabel(back.labelName, back.linesSinceLabel, back.column);
    // The reader is already at the return point before the routines are popped and the levels
    // dropped.
    stack_.PopTo(target);
    AfterJump(before);
}

}  // namespace vek
