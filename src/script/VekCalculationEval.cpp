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
    // Only texts that needed tokenizing are compiled, so a text met lately
    // as a compiled one skips the test.
    const Program* known = recentPrograms_.Find(t);
    if (!known && !NeedsTokenizing(t)) {
        DepthGuard guard(depth_);
        ResolveText(t, level, out);
        return;
    }
    // Entries are dropped only between top-level evaluations: a nested one
    // may run while an outer one still reads its compiled text.
    if (depth_ == 0 && programs_.size() >= kProgramLimit) {
        programs_.clear();
        recentPrograms_.Clear();
        known = nullptr;
    }
    EvalFrame& f = Frame(depth_);
    DepthGuard guard(depth_);
    f.stack.Clear();
    if (!known) {
        if (const auto it = programs_.find(t); it != programs_.end()) {
            known = it->second.get();
            recentPrograms_.Put(it->first, it->second.get());
        }
    }
    if (known) {
        StepIncrements(*known, level);
        RunPostfix(*known, f.stack, level, out);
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
    const auto added = programs_.emplace(std::string(t), std::make_unique<Program>(f.prog)).first;
    recentPrograms_.Put(added->first, added->second.get());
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
        if (inc.plain && LocatePlain(p, inc, level, at))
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
            IntToText(item.number, folded);
            item.plainNumber = folded == t;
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

template <class Operand>
bool TVekCalculation::LocatePlain(const Program& p, const Operand& operand, int level, Located& at) {
    if (p.foldedWide != FoldCaseMultiByte()) return false;
    Program::Found& last = operand.found;
    uint64_t stamps[3];
    for (int k = 0; k < 3; ++k) stamps[k] = (overrides_[k] ? overrides_[k] : &own_[k])->Stamp();
    if (last.level == level && last.stamps[0] == stamps[0] && last.stamps[1] == stamps[1] &&
        last.stamps[2] == stamps[2]) {
        at = last.at;
        return true;
    }
    at = LocateFolded(std::string_view(p.folded).substr(operand.foldOff, operand.len), operand.hash, level);
    last.at = at;
    last.level = level;
    for (int k = 0; k < 3; ++k) last.stamps[k] = stamps[k];
    return true;
}

bool TVekCalculation::ResolveSlot(const Program& p, TReturnValue& slot, int level, bool* textless) {
    if (slot.type != kValueUnresolved) return slot.type != kValueInvalid;
    const Program::Item& item = p.postfix[static_cast<uint32_t>(slot.integer)];
    const std::string_view text = p.Text(item.off, item.len);
    switch (item.operand) {
        case Program::kNumber:
            slot.type = kValueInteger;
            slot.integer = item.number;
            // A number literal keeps its text as written ("$10", "007"); one
            // written as its own text can have it made when needed.
            if (textless && item.plainNumber) *textless = true;
            else slot.text.assign(text);
            break;
        case Program::kName: {
            Located at;
            if (!LocatePlain(p, item, level, at)) {
                ResolveText(text, level, slot);
                break;
            }
            if (textless && ReadInteger(at, slot)) {
                *textless = true;
                break;
            }
            RefView r;
            r.name = text;
            ReadLocated(at, r, text, slot);
            break;
        }
        default: ResolveText(text, level, slot); break;
    }
    return slot.type != kValueInvalid;
}

// Reads the one element of a plain integer variable without making its
// text; false, reading nothing, for anything ReadLocated must see to (no
// such variable, a read lock, other elements, an empty array).
bool TVekCalculation::ReadInteger(const Located& at, TReturnValue& out) {
    TValueData* d = at.data();
    if (!d || !d->storage || !(d->access & kAccessRead) || d->storage->ElementType() != kElementInteger)
        return false;
    // A plain name reads element 0.
    if (d->storage->Count() <= 0) return false;
    out.type = kValueInteger;
    out.integer = static_cast<TValueArrayInteger&>(*d->storage).At(0);
    return true;
}

// Integers read or made on the way leave their text unmade until something
// needs it: a text operation, a write to a variable that keeps texts, the
// result. Most expressions are integer arithmetic and comparisons whose
// intermediate values nobody reads as text.
void TVekCalculation::RunPostfix(const Program& p, TValueStack& st, int level, TReturnValue& out) {
    auto fail = [&] {
        Report("計算式が間違っています。");
        out.SetInvalid();
    };
    // Bit k: slot k holds an integer whose text is not made (slots past 63
    // always have theirs).
    uint64_t textless = 0;
    auto bit = [](size_t k) { return k < 64 ? uint64_t{1} << k : 0; };
    auto resolve = [&](size_t k) {
        bool lazy = false;
        const bool ok = ResolveSlot(p, st.At(k), level, k < 64 ? &lazy : nullptr);
        if (lazy) textless |= bit(k);
        return ok;
    };
    auto makeText = [&](size_t k) {
        if (!(textless & bit(k))) return;
        IntToText(st.At(k).integer, st.At(k).text);
        textless &= ~bit(k);
    };
    auto setInteger = [&](size_t k, int32_t v) {
        TReturnValue& slot = st.At(k);
        if (k >= 64) return slot.SetInteger(v);
        slot.type = kValueInteger;
        slot.integer = v;
        textless |= bit(k);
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
            textless &= ~bit(st.Count() - 1);
            continue;
        }
        if (item.kind == Program::kSign) {
            if (st.Count() == 0) return fail();
            const size_t top = st.Count() - 1;
            if (!resolve(top)) return fail();
            const int32_t v = st.At(top).integer;
            if (st.At(top).type != kValueInteger) continue;
            if (item.sign == '-') setInteger(top, static_cast<int32_t>(0u - static_cast<uint32_t>(v)));
            if (item.sign == '^') setInteger(top, ~v);
            continue;
        }
        if (st.Count() < 2) return fail();
        const size_t l = st.Count() - 2, r = st.Count() - 1;
        TReturnValue& left = st.At(l);
        TReturnValue& right = st.At(r);
        if (item.op == TOperator::Assign) {
            if (!resolve(r)) return fail();
            if (left.type != kValueUnresolved) return fail();
            const Program::Item& at = p.postfix[static_cast<uint32_t>(left.integer)];
            const std::string_view target = p.Text(at.off, at.len);
            if (IsLiteral(target)) return fail();
            Located to;
            RefView ref;
            ref.name = target;
            if (right.type != kValueUnresolved && at.operand == Program::kName && LocatePlain(p, at, level, to)) {
                // An integer variable keeps only the integer part.
                const TValueData* d = to.data();
                if (!d || !d->storage || d->storage->ElementType() != kElementInteger) makeText(r);
                WriteLocated(to, ref, target, right);
            } else {
                makeText(r);
                AssignVariable(target, level, right);
            }
            setInteger(l, 1);
            assigned_ = true;
        } else {
            const bool okLeft = resolve(l);
            const bool okRight = resolve(r);
            if (!okLeft || !okRight) return fail();
            if (left.type == kValueInteger && right.type == kValueInteger && item.op != TOperator::None) {
                setInteger(l, IntegerOperation(item.op, left.integer, right.integer));
            } else {
                makeText(l);
                makeText(r);
                if (!ApplyOperation(item.op, left, right, compare_)) return fail();
                textless &= ~bit(l);
            }
        }
        st.Drop(1);
    }
    if (st.Count() != 1) return fail();
    if (!resolve(0)) Report("計算中エラーが発生しました。");
    makeText(0);
    std::swap(out, st.Top());
    st.Clear();
}

}  // namespace vek
