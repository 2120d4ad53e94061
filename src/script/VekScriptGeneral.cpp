// General commands on variables, scope and threads: declarations, \del,
// \init, \cal, \vexs, \fobj, \swap, \vget, \vset, \scp, \srct, \thrd.
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "base/ErrorLog.h"
#include "script/VekScriptLib.h"

namespace vek {

// Declares in Target()'s calculation at the target's level. "int", "str" and "obj" declare
// references with full access. Any other type name declares an owning object of that type, with
// reference flag 0 and only read and delete access. Empty names are skipped.
void TVekScript::DeclareIn(int store) {
    TVekScript& target = Target();
    const std::string type = FoldCase(args_[1]);
    uint8_t element = kElementObject;
    uint8_t referenceFlag = 0;
    uint16_t access = kAccessRead | kAccessDelete;  // owning objects are not written
    if (type == "int" || type == "str" || type == "obj") {
        element = type == "int" ? kElementInteger : type == "str" ? kElementString : kElementObject;
        referenceFlag = 1;
        access = kAccessAll;
    }
    for (size_t i = 2; i < args_.size(); ++i) {
        if (args_[i].empty()) continue;
        // The case-folded type is passed on, also for object type names.
        target.calc_.Declare(args_[i], type, referenceFlag, access, store, element, target.Level());
    }
}

// Deletes from Target()'s variables at the target's level. Empty arguments are skipped.
void TVekScript::CmdDel() {
    TVekScript& target = Target();
    for (size_t i = 1; i < args_.size(); ++i)
        if (!args_[i].empty()) target.calc_.DeleteVariable(args_[i], target.Level());
}

// Unlike declarations and \del, this resets the thread's own variables, not Target()'s.
void TVekScript::CmdInit() {
    for (size_t i = 1; i < args_.size(); ++i)
        if (!args_[i].empty()) calc_.ResetVariable(args_[i], Level());
}

// Every argument is evaluated into value_ in turn. A failed one is reported and the rest still
// run.
void TVekScript::CmdCal() {
    const int level = Level();
    for (size_t i = 1; i < args_.size(); ++i) {
        if (args_[i].empty()) continue;
        calc_.Evaluate(args_[i], level, value_);
        if (value_.IsInvalid()) ReportError(Sjis("計算に失敗しました：") + args_[i]);
    }
}

// A name argument: written plainly, or as a string expression.
static std::string NameArgument(const std::string& written, TVekCalculation& calc, int level) {
    // Only a leading '"' makes the name an expression; anything else is the name as written.
    if (!written.empty() && written[0] == '"') return calc.Evaluate(written, level).text;
    return written;
}

void TVekScript::CmdVexs() {
    ClearResults();
    // Result integer 0 is whatever FindVariable returns for the name at the current level.
    SetResultInt(0, calc_.FindVariable(NameArgument(args_[1], calc_, Level()), Level()));
}

void TVekScript::CmdFobj() {
    ClearResults();
    const std::string reference = ArgString(1);
    if (reference.empty()) return;
    // Reporting is off while reading, so an unknown name reports nothing. The results stay cleared
    // unless the value is an object.
    calc_.SetReporting(false);
    const TReturnValue v = calc_.GetVariable(reference, Level());
    calc_.SetReporting(true);
    if (v.type == kValueObject) SetResultObj(0, v.text);
}

void TVekScript::CmdSwap() {
    const int level = Level();
    const TReturnValue a = calc_.GetVariable(args_[1], level);
    const TReturnValue b = calc_.GetVariable(args_[2], level);
    // The types must match and must not be invalid; otherwise nothing is swapped.
    if (a.type != b.type || a.IsInvalid()) {
        ReportError(Sjis("型が異なります:") + args_[1]);
        return;
    }
    if (a.type == kValueObject) {
        // The variables keep naming the same objects; what the objects show
        // or hold changes places.
        if (!objects_.Swap(a.text, b.text))
            ReportError(Sjis("オブジェクトのスワップに失敗しました:") + args_[1] + "/" + args_[2]);
        return;
    }
    // a and b are values read before either assignment, so the second assignment still gets the
    // old value of the first variable.
    calc_.AssignVariable(args_[1], level, b);
    calc_.AssignVariable(args_[2], level, a);
}

void TVekScript::CmdVget() {
    // Reads from the parent thread, or from this thread when there is none. The expression is
    // evaluated at the partner's level and stored at this thread's level.
    TVekScript& partner = parent_ ? *parent_ : *this;
    const TReturnValue v = partner.calc_.Evaluate(args_[2], partner.Level());
    calc_.AssignVariable(args_[1], Level(), v);
}

void TVekScript::CmdVset() {
    // The reverse of \vget: evaluated here, stored in the partner.
    TVekScript& partner = parent_ ? *parent_ : *this;
    const TReturnValue v = calc_.Evaluate(args_[2], Level());
    partner.calc_.AssignVariable(args_[1], partner.Level(), v);
}

void TVekScript::CmdScp() {
    // Every slot of the top routine's scope is cleared before the new arguments fill it.
    auto& scope = stack_.Top().scope;
    for (std::string& s : scope) s.clear();
    // Argument i fills slot i - 1, so an empty argument leaves a gap that
    // ends the scope there.
    for (size_t i = 1; i < args_.size() && i <= kScopeSlots; ++i) {
        if (args_[i].empty()) continue;
        calc_.Evaluate(args_[i], Level(), value_);
        if (value_.type == kValueObject || value_.type == kValueString) scope[i - 1] = value_.text;
        else ReportError(Sjis("オブジェクト型以外の変数はスコープ出来ません：") + args_[i]);
    }
}

void TVekScript::CmdSrct() { settings_.partnerSwitch = ArgInt(1); }

void TVekScript::CmdThrd() {
    const int32_t which = ArgInt(1);
    // 0 requests EndSystem and 1 RunSystem, both with the label in argument 2; any other value
    // does nothing.
    if (which == 0) SetRequest(TSystemRequest::EndSystem, ArgLabel(2));
    else if (which == 1) SetRequest(TSystemRequest::RunSystem, ArgLabel(2));
}

}  // namespace vek
