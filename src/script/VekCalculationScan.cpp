// Cutting an expression text into tokens: operands and operators at depth 0;
// string literals, index lists and parenthesised groups stay whole inside
// their operand. The scanner reads only the text. The `++` and `--` it meets
// are recorded in the program for the evaluator to carry out (see
// StepIncrements), so scanning the same text twice changes nothing. The two
// mends to the forms scripts have always had (two-byte operators, a sign in
// front of a parenthesis) are told in VekCalculationEval.cpp.
#include "base/ShiftJis.h"
#include "script/VekCalculationFrame.h"

namespace vek {

class TVekCalculation::Scanner {
public:
    Scanner(EvalFrame& f, std::string_view text) : f_(f), t_(text) {}

    // False when a bracket closes nothing or a bracket or quote stays open.
    bool Run() {
        while (pos_ < t_.size()) {
            const char c = t_[pos_];
            const size_t step = NextCharPos(t_, pos_) - pos_;
            if (inString_)
                InString(c, step);
            else if (c == '"')
                OpenString();
            else if (depth_ > 0)
                Nested(c, step);
            else if (!TopLevel(c, step))
                return false;
        }
        if (depth_ != 0) return false;
        open_ = false;
        return true;
    }

private:
    using Token = EvalFrame::Token;

    // The open operand is built in place at the end of the token list.
    Token& Current() { return f_.tokens.back(); }

    // Adds n source bytes at `at` to the open operand, opening one if none is.
    void Append(size_t at, size_t n) {
        if (!open_) {
            Token& tok = f_.tokens.emplace_back();
            tok.off = static_cast<uint32_t>(f_.prog.buf.size());
            open_ = true;
            sawParen_ = false;
        }
        f_.prog.buf.append(t_.data() + at, n);
        Current().len += static_cast<uint32_t>(n);
    }

    // Takes `n` bytes into the operand and moves past them.
    void Take(size_t n) {
        Append(pos_, n);
        pos_ += n;
    }

    void InString(char c, size_t step) {
        Take(step);
        if (c == '"') {
            inString_ = false;
            --depth_;
        }
    }

    void OpenString() {
        Take(1);
        inString_ = true;
        ++depth_;
        expectOperand_ = false;
    }

    // Inside brackets every byte, spaces included, belongs to the operand.
    void Nested(char c, size_t step) {
        const size_t at = pos_;
        Take(step);
        if (c == '(' || c == '[') ++depth_;
        if (c != ')' && c != ']') return;
        if (--depth_ == 0 && sawParen_ && !Current().paren) {
            // The operand is a parenthesised group: keep what is inside.
            Current().paren = true;
            Current().inner = t_.substr(parenStart_, at - parenStart_);
        }
    }

    bool TopLevel(char c, size_t step) {
        if (step == 2) {
            Take(2);
            expectOperand_ = false;
            return true;
        }
        if (c == '(' || c == '[') {
            OpenBracket(c);
            return true;
        }
        if (c == ')' || c == ']') return false;  // closes nothing
        if (static_cast<uint8_t>(c) < '!') {
            ++pos_;  // blanks and control bytes between tokens
            return true;
        }
        if (!IsOperatorChar(c)) {
            Take(1);
            expectOperand_ = false;
            return true;
        }
        OperatorByte(c);
        return true;
    }

    void OpenBracket(char c) {
        // A group only when "(" starts the operand, after its sign if any.
        const bool first = !open_ || (Current().len == 1 && Current().sign != 0);
        const size_t at = pos_;
        Take(1);
        if (c == '(' && first && !Current().paren) {
            sawParen_ = true;
            parenStart_ = at + 1;
        }
        ++depth_;
        expectOperand_ = false;
    }

    void OperatorByte(char c) {
        const char next = pos_ + 1 < t_.size() ? t_[pos_ + 1] : '\0';
        if (expectOperand_ && (c == '+' || c == '-' || c == '^')) {
            // Where an operand is expected these are its sign.
            Take(1);
            Current().sign = c;
            expectOperand_ = false;
            return;
        }
        if (c == '!' && next != '=') {
            Take(1);
            expectOperand_ = false;
            return;
        }
        if ((c == '+' || c == '-') && next == c && open_) {
            // i++ / i--: noted for the evaluator; the operand stays.
            f_.prog.increments.push_back(Program::Increment{Current().off, Current().len, c == '+' ? 1 : -1});
            pos_ += 2;
            return;
        }
        TOperator op = TwoByteOperator(c, next);
        size_t len = 2;
        if (op == TOperator::None) {
            op = SingleByteOperator(c);
            len = 1;
        }
        open_ = false;
        Token& o = f_.tokens.emplace_back();
        o.kind = EvalFrame::kOperator;
        o.op = op;
        expectOperand_ = true;
        pos_ += len;
    }

    EvalFrame& f_;
    const std::string_view t_;
    size_t pos_ = 0;
    int depth_ = 0;              // brackets, plus one while a string literal is open
    bool inString_ = false;
    bool expectOperand_ = true;  // at the start and after an operator
    bool open_ = false;          // the last token is an operand still being built
    bool sawParen_ = false;      // that operand's first byte after its sign was "("
    size_t parenStart_ = 0;      // source position after that "("
};

bool TVekCalculation::Tokenize(EvalFrame& f, std::string_view text) { return Scanner(f, text).Run(); }

}  // namespace vek
