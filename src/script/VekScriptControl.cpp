// Control flow: \if \else \then \fi, \for \next \brk \cnt, \case \ans. Each
// open construct is a block on the top routine; its kind says whether the
// lines inside run, and it records where a loop jumps back to.
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "base/ErrorLog.h"
#include "script/VekReaderLib.h"
#include "script/VekScriptLib.h"

namespace vek {

// Built in place: an \if or \for comes every few commands.
void TVekScript::PushControlBlock(uint8_t kind) {
    // Records where the construct starts (file, label, lines since that label, column), so a loop
    // block can later jump back to the position right after its \for.
    std::vector<TScriptBlock>& blocks = stack_.Top().blocks;
    TScriptBlock& b = blocks.emplace_back();
    b.kind = kind;
    b.fileName = reader_->CurrentFileName();
    b.labelName = reader_->CurrentLabelName();
    b.linesSinceLabel = reader_->LinesSinceLabel();
    b.column = reader_->Column();
    // The block is still pushed past the limit; only an error is reported.
    if (blocks.size() > kStackLimit) ReportError(Sjis("ブロックスタックが限界値を超えました。"));
}

void TVekScript::CmdIf() {
    // Inside a skipped region the condition is not evaluated; the skipped kind keeps the nested
    // \else, \then and \fi from reviving lines.
    if (InSkippedRegion()) {
        PushControlBlock(kBlockIfSkipped);
        return;
    }
    PushControlBlock(kBlockPlain);
    calc_.Evaluate(args_[1], Level(), value_);
    if (calc_.Assigned()) ReportError(Sjis("if:評価・比較に『=』は使用できません。"));
    TScriptBlock& b = stack_.Top().Top();
    if (value_.type != kValueInteger) {
        ReportError(Sjis("if：評価式が間違っています：") + args_[1]);
        return;
    }
    // slot[0] keeps the condition's outcome as text ("1" or another integer) so \else and \then
    // can switch the branch later.
    IntToText(value_.integer, b.slot[0]);
    b.kind = value_.integer == 1 ? kBlockIfRun : kBlockIfNotRun;
}

void TVekScript::CmdElse() {
    TScriptBlock& b = stack_.Top().Top();
    switch (b.kind) {
        case kBlockIfSkipped:
        case kBlockCaseSkipped: break;
        case kBlockIfRun:
        // \else turns on the lines only when the condition was "0"; any other integer, for example
        // 2, leaves them off in both branches.
        case kBlockIfNotRun: b.kind = b.slot[0] == "0" ? kBlockIfRun : kBlockIfNotRun; break;
        case kBlockCaseRun:
        // slot[1] is "0" until some \ans matched, so \else acts as the default branch of a \case.
        case kBlockCaseSearch: b.kind = b.slot[1] == "0" ? kBlockCaseRun : kBlockCaseSearch; break;
        default: ReportError(Sjis("\\else：対となる\\if,\\caseがみつかりません")); break;
    }
}

void TVekScript::CmdThen() {
    TScriptBlock& b = stack_.Top().Top();
    if (b.kind == kBlockIfSkipped) return;
    // \then restores the original branch: lines run again only when the condition was "1".
    if (b.kind == kBlockIfRun || b.kind == kBlockIfNotRun) b.kind = b.slot[0] == "1" ? kBlockIfRun : kBlockIfNotRun;
    else ReportError(Sjis("\\else：\\if～\\fiの中でしか使用できません"));
}

// \fi, \end and \next close the top block; a loop tests again and jumps back.
void TVekScript::CmdEnd() {
    TScriptRoutine& r = stack_.Top();
    TScriptBlock& b = r.Top();
    switch (b.kind) {
        case kBlockIfSkipped:
        case kBlockIfRun:
        case kBlockIfNotRun:
        case kBlockForSkipped:
        case kBlockForDone:
        case kBlockCaseSkipped:
        case kBlockCaseRun:
        // Non-loop blocks and finished loops simply close at \fi, \end or \next.
        case kBlockCaseSearch: r.blocks.pop_back(); break;
        case kBlockForRun:
        case kBlockForContinue: {
            const int level = Level();
            // slot[1] is the step expression, run before each new test; for \for,i=0,i<3,i=i+1
            // this gives i=1, 2, 3 and the loop ends when i<3 fails.
            if (!b.slot[1].empty()) calc_.Evaluate(b.slot[1], level, value_);
            calc_.Evaluate(b.slot[0], level, value_);
            if (value_.type == kValueInteger && value_.integer == 1 &&
                reader_->JumpToLabel(b.labelName, b.linesSinceLabel, b.column)) {
                b.kind = kBlockForRun;
            } else {
                r.blocks.pop_back();
            }
            break;
        }
        default:
            ReportError(Sjis("\\end : 対となる制御命令(\\if,\\for,\\swit)が見つかりません"));
            break;
    }
}

void TVekScript::CmdFor() {
    if (InSkippedRegion()) {
        PushControlBlock(kBlockForSkipped);
        return;
    }
    PushControlBlock(kBlockPlain);
    TScriptBlock& b = stack_.Top().Top();
    const int level = Level();
    // Full form: args 1 to 3 are start, test and step, the start evaluated once here.
    if (args_[4].empty()) {
        if (!args_[1].empty()) calc_.Evaluate(args_[1], level, value_);
        b.slot[0] = args_[2];
        b.slot[1] = args_[3];
    }
    // With only one argument it serves as the test, with no start or step.
    if (args_[2].empty()) {
        b.slot[0] = args_[1];
        b.slot[1].clear();
    }
    // With no arguments the test is "1", so only \brk ends the loop.
    if (args_[1].empty()) {
        b.slot[0] = "1";
        b.slot[1].clear();
    }
    calc_.Evaluate(b.slot[0], level, value_);
    if (calc_.Assigned()) ReportError(Sjis("for:評価・比較に『=』は使用できません。"));
    b.kind = value_.type == kValueInteger && value_.integer == 1 ? kBlockForRun : kBlockForDone;
}

void TVekScript::BreakLoop(uint8_t kind, const char* message) {
    auto& blocks = stack_.Top().blocks;
    // Searches from the top down, so the innermost running loop is the one changed.
    for (size_t i = blocks.size(); i-- > 0;) {
        if (blocks[i].kind == kBlockForRun) {
            blocks[i].kind = kind;
            return;
        }
    }
    ReportError(Sjis(message));
}

void TVekScript::CmdBrk() { BreakLoop(kBlockForDone, "\\brkは\\for～\\nextの中でしか使用できません"); }
void TVekScript::CmdCnt() { BreakLoop(kBlockForContinue, "\\cntは\\for～\\nextの中でしか使用できません"); }

void TVekScript::CmdCase() {
    if (InSkippedRegion()) {
        PushControlBlock(kBlockCaseSkipped);
        return;
    }
    PushControlBlock(kBlockCaseSearch);
    calc_.Evaluate(args_[1], Level(), value_);
    TScriptBlock& b = stack_.Top().Top();
    // The value is stored as expression text, strings quoted, so \ans can build "value==candidate"
    // for the calculator.
    if (value_.type == kValueInteger) IntToText(value_.integer, b.slot[0]);
    else b.slot[0] = "\"" + value_.text + "\"";
    b.slot[1] = "0";
}

void TVekScript::CmdAns() {
    TScriptBlock& b = stack_.Top().Top();
    if (b.kind == kBlockCaseSkipped) return;
    if (b.kind != kBlockCaseRun && b.kind != kBlockCaseSearch) {
        ReportError(Sjis("\\ans：対応する\\caseが見つかりません"));
        return;
    }
    // Each \ans starts as searching, so the lines of one \ans end where the next \ans begins.
    b.kind = kBlockCaseSearch;
    std::string test;
    for (size_t i = 1; i < args_.size(); ++i) {
        if (args_[i].empty()) continue;
        // Candidates are tried in order; the first that compares equal to 1 runs the lines and
        // marks the case as matched.
        test = b.slot[0] + "==" + args_[i];
        calc_.Evaluate(test, Level(), value_);
        if (value_.type == kValueInteger && value_.integer == 1) {
            b.kind = kBlockCaseRun;
            b.slot[1] = "1";
            break;
        }
    }
}

}  // namespace vek
