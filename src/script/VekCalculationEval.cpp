// Expression evaluation: reduction of the tokens (VekCalculationScan.cpp) by
// precedence into postfix order, the `++`/`--` steps, and evaluation of the
// postfix sequence on a value stack.
//
// Two mends to the tokenizer as scripts have always had it, both for forms
// that could only fail before:
//  - A two-byte operator is taken only when the pair is one of the language's
//    (`<<` `>>` `==` `!=` `<=` `>=` `&&` `||`, and `++` `--` after an operand).
//    Any operator byte followed by another used to be read as one unknown
//    operator, so `x=-1` and `a<-1` were errors; now the second byte starts
//    the next operand as a sign.
//  - A sign in front of a parenthesis, `-(a+b)`, negates (or with `^`
//    inverts) the value of the parenthesised expression instead of looking
//    for a variable named "(a+b)".
// Nesting is bounded (parentheses and index expressions inside operands), so
// hostile text cannot exhaust the stack; too deep an expression is malformed.
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "script/VekCalculationFrame.h"
#include "script/VekCalculationLib.h"

namespace vek {

namespace {

constexpr int kMaxEvalDepth = 48;     // nested index expressions
constexpr int kMaxParenDepth = 256;   // nested parentheses in one expression
// Distinct expression texts kept compiled; a game has a few thousand.
constexpr size_t kProgramLimit = 8192;

// Why a text cannot be compiled.
constexpr const char* kUnbalanced = "カッコが正しく閉じられていません";
constexpr const char* kMalformed = "計算式が間違っています。";

// True when the text has an operator byte or a parenthesis outside two-byte
// characters; otherwise it is a single operand.
bool NeedsTokenizing(std::string_view t) {
    for (size_t i = 0; i < t.size();) {
        const char c = t[i];
        if (IsLeadByte(c) && i + 1 < t.size()) {
            i += 2;
            continue;
        }
        if (IsOperatorChar(c) || c == '(' || c == ')') return true;
        ++i;
    }
    return false;
}

bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '$' || c == '+' || c == '-'; }

// A literal cannot be assigned to: a string or a text that reads as a number.
bool IsLiteral(std::string_view t) {
    int64_t v;
    return !t.empty() && (t[0] == '"' || (StartsNumber(t[0]) && ReadInt64(t, v)));
}

void ApplySign(char sign, TReturnValue& v) {
    if (v.type != kValueInteger) return;
    if (sign == '-') v.SetInteger(static_cast<int32_t>(0u - static_cast<uint32_t>(v.integer)));
    if (sign == '^') v.SetInteger(~v.integer);
}

struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

}  // namespace

TReturnValue TVekCalculation::Evaluate(std::string_view text, int level) {
    TReturnValue v;
    Evaluate(text, level, v);
    return v;
}

void TVekCalculation::Evaluate(std::string_view text, int level, TReturnValue& out) {
    assigned_ = false;
    EvaluateNested(text, level, out);
}

// Evaluates without clearing the assignment flag, so that an index expression
// inside an operand does not hide an assignment made earlier in the same
// expression.
void TVekCalculation::EvaluateNested(std::string_view text, int level, TReturnValue& out) {
    const std::string_view t = TrimView(text);
    if (t.empty()) {
        out.type = kValueInteger;
        out.integer = 0;
        out.text.clear();
        return;
    }
    if (depth_ >= kMaxEvalDepth) {
        Report("計算式が間違っています。");
        out.SetInvalid();
        return;
    }
    if (!NeedsTokenizing(t)) {
        DepthGuard guard(depth_);
        ResolveText(t, level, out);
        return;
    }
    // Entries are dropped only between top-level evaluations: a nested one
    // may run while an outer one still reads its compiled text.
    if (depth_ == 0 && programs_.size() >= kProgramLimit) programs_.clear();
    EvalFrame& f = Frame(depth_);
    DepthGuard guard(depth_);
    f.stack.Clear();
    if (const auto it = programs_.find(t); it != programs_.end()) {
        const Program& p = *it->second;
        StepIncrements(p, level);
        RunPostfix(p, f.stack, level, out);
        return;
    }
    f.prog.Clear();
    f.tokens.clear();
    f.ops.clear();
    const char* failure = Tokenize(f, t) ? Reduce(f, 0, f.tokens.size(), 0) : kUnbalanced;
    if (!failure) ClassifyOperands(f.prog);
    // The steps met before a failure are taken all the same, as scripts
    // have always had them.
    StepIncrements(f.prog, level);
    if (failure) {
        Report(failure);
        out.SetInvalid();
        return;
    }
    programs_.emplace(std::string(t), std::make_unique<Program>(f.prog));
    RunPostfix(f.prog, f.stack, level, out);
}

// Scripts have always stepped `i++` and `i--` while the text was being cut
// into tokens, before the expression read any operand. Every read of the
// variable in the expression therefore sees the stepped value, on either
// side of the `++`: `x = i++` assigns i + 1, and `a[i++]` indexes with it.
// The scanner only records the steps; they are taken here, in the order the
// scanner met them (the outer text first, then each parenthesised group
// from left to right, as it is cut when its operand is reduced), after the
// text is cut and before the postfix sequence runs. A compiled text takes
// the same steps each time it runs.
void TVekCalculation::StepIncrements(const Program& p, int level) {
    for (const Program::Increment& inc : p.increments) {
        Located at;
        RefView r;
        r.name = p.Text(inc.off, inc.len);
        if (inc.plain && LocatePlain(p, inc.foldOff, inc.len, inc.hash, level, at))
            IncrementLocated(at, r, r.name, inc.delta);
        else
            IncrementVariable(r.name, level, inc.delta);
    }
}

void TVekCalculation::ResolveText(std::string_view t, int level, TReturnValue& out) {
    if (t.empty()) {
        Report("未定義の変数：", t);
        out.SetInvalid();
        return;
    }
    if (t[0] == '"') {
        // Anything after the closing quote is dropped.
        const size_t close = t.find('"', 1);
        out.SetString(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return;
    }
    int64_t v;
    if (StartsNumber(t[0]) && ReadInt64(t, v)) {
        out.type = kValueInteger;
        out.integer = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
        out.text.assign(t);  // a number literal keeps its text as written
        return;
    }
    ReadVariable(t, level, out);
}

// ---- reduction ---------------------------------------------------------

// Operator precedence parsing with every operator left-associative: the
// same order as merging, group by group from the tightest, each operator with
// its neighbours from left to right.
const char* TVekCalculation::Reduce(EvalFrame& f, size_t begin, size_t end, int parens) {
    using Item = Program::Item;
    std::vector<Item>& postfix = f.prog.postfix;
    if (parens > kMaxParenDepth) return kMalformed;
    const size_t base = f.ops.size();
    for (size_t k = begin; k < end; ++k) {
        if (f.tokens[k].kind == EvalFrame::kOperand) {
            if (!f.tokens[k].paren) {
                postfix.push_back(Item{Program::kOperand, TOperator::None, 0, f.tokens[k].off, f.tokens[k].len});
                continue;
            }
            // The operand is replaced by the postfix form of the expression
            // inside its parentheses.
            // Copied: tokenizing the inner text may move the token list.
            const std::string_view inner = f.tokens[k].inner;
            const char sign = f.tokens[k].sign;
            const size_t innerBegin = f.tokens.size();
            if (!Tokenize(f, inner)) return kUnbalanced;
            const size_t before = postfix.size();
            if (const char* failure = Reduce(f, innerBegin, f.tokens.size(), parens + 1)) return failure;
            if (postfix.size() == before) {
                // "()" holds no value; keep the operand so evaluation fails.
                postfix.push_back(Item{Program::kOperand, TOperator::None, 0, f.tokens[k].off, f.tokens[k].len});
            }
            if (sign == '-' || sign == '^') postfix.push_back(Item{Program::kSign, TOperator::None, sign, 0, 0});
            continue;
        }
        const TOperator op = f.tokens[k].op;
        const int group = OperatorGroup(op);
        while (f.ops.size() > base && OperatorGroup(f.ops.back()) <= group) {
            postfix.push_back(Item{Program::kOperator, f.ops.back(), 0, 0, 0});
            f.ops.pop_back();
        }
        f.ops.push_back(op);
    }
    while (f.ops.size() > base) {
        postfix.push_back(Item{Program::kOperator, f.ops.back(), 0, 0, 0});
        f.ops.pop_back();
    }
    return nullptr;
}

// ---- postfix evaluation ------------------------------------------------

// Finds what ResolveText would find out about each operand anew: numbers
// are read and plain names (no sign, no index) folded and hashed once.
namespace {

// A reference without sign or index: the whole text is the variable's name.
bool IsPlainName(std::string_view t) {
    return !t.empty() && t[0] != '"' && t[0] != '^' && t[0] != '+' && t[0] != '-' && t.back() != ']' &&
           TrimView(t) == t;
}

}  // namespace

void TVekCalculation::ClassifyOperands(Program& p) {
    p.foldedWide = FoldCaseMultiByte();
    std::string folded;
    auto fold = [&](std::string_view t, uint32_t& off, uint32_t& hash) {
        FoldCaseInto(t, folded);
        off = static_cast<uint32_t>(p.folded.size());
        hash = NameHash(folded);
        p.folded += folded;
    };
    for (Program::Item& item : p.postfix) {
        if (item.kind != Program::kOperand) continue;
        const std::string_view t = p.Text(item.off, item.len);
        if (t.empty() || t[0] == '"') continue;
        int64_t v;
        if (StartsNumber(t[0]) && ReadInt64(t, v)) {
            item.operand = Program::kNumber;
            item.number = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
            continue;
        }
        if (!IsPlainName(t)) continue;
        item.operand = Program::kName;
        fold(t, item.foldOff, item.hash);
    }
    for (Program::Increment& inc : p.increments) {
        inc.plain = IsPlainName(p.Text(inc.off, inc.len));
        if (inc.plain) fold(p.Text(inc.off, inc.len), inc.foldOff, inc.hash);
    }
}

bool TVekCalculation::LocatePlain(const Program& p, uint32_t foldOff, uint32_t len, uint32_t hash, int level,
                                  Located& at) {
    if (p.foldedWide != FoldCaseMultiByte()) return false;
    at = LocateFolded(std::string_view(p.folded).substr(foldOff, len), hash, level);
    return true;
}

bool TVekCalculation::ResolveSlot(const Program& p, TReturnValue& slot, int level) {
    if (slot.type != kValueUnresolved) return slot.type != kValueInvalid;
    const Program::Item& item = p.postfix[static_cast<uint32_t>(slot.integer)];
    const std::string_view text = p.Text(item.off, item.len);
    switch (item.operand) {
        case Program::kNumber:
            slot.type = kValueInteger;
            slot.integer = item.number;
            slot.text.assign(text);  // a number literal keeps its text as written
            break;
        case Program::kName: {
            Located at;
            RefView r;
            r.name = text;
            if (LocatePlain(p, item.foldOff, item.len, item.hash, level, at)) ReadLocated(at, r, text, slot);
            else ResolveText(text, level, slot);
            break;
        }
        default: ResolveText(text, level, slot); break;
    }
    return slot.type != kValueInvalid;
}

void TVekCalculation::RunPostfix(const Program& p, TValueStack& st, int level, TReturnValue& out) {
    auto fail = [&] {
        Report("計算式が間違っています。");
        out.SetInvalid();
    };
    for (size_t k = 0; k < p.postfix.size(); ++k) {
        const Program::Item& item = p.postfix[k];
        if (item.kind == Program::kOperand) {
            // Unresolved operands refer to their postfix item; the text is
            // read from the program when the operand is resolved.
            TReturnValue& slot = st.PushSlot();
            slot.type = kValueUnresolved;
            slot.integer = static_cast<int32_t>(k);
            slot.text.clear();
            continue;
        }
        if (item.kind == Program::kSign) {
            if (st.Count() == 0 || !ResolveSlot(p, st.Top(), level)) return fail();
            ApplySign(item.sign, st.Top());
            continue;
        }
        if (st.Count() < 2) return fail();
        TReturnValue& left = st.At(st.Count() - 2);
        TReturnValue& right = st.At(st.Count() - 1);
        if (item.op == TOperator::Assign) {
            if (!ResolveSlot(p, right, level)) return fail();
            if (left.type != kValueUnresolved) return fail();
            const Program::Item& at = p.postfix[static_cast<uint32_t>(left.integer)];
            const std::string_view target = p.Text(at.off, at.len);
            if (IsLiteral(target)) return fail();
            Located to;
            RefView r;
            r.name = target;
            if (right.type != kValueUnresolved && at.operand == Program::kName && LocatePlain(p, at.foldOff, at.len, at.hash, level, to))
                WriteLocated(to, r, target, right);
            else
                AssignVariable(target, level, right);
            left.SetInteger(1);
            assigned_ = true;
        } else {
            const bool l = ResolveSlot(p, left, level);
            const bool r = ResolveSlot(p, right, level);
            if (!l || !r || !ApplyOperation(item.op, left, right, compare_)) return fail();
        }
        st.Drop(1);
    }
    if (st.Count() != 1) return fail();
    if (!ResolveSlot(p, st.Top(), level)) Report("計算中エラーが発生しました。");
    std::swap(out, st.Top());
    st.Clear();
}

}  // namespace vek
