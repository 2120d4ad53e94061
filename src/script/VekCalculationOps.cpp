// The operation table. The left value's type decides how strings take part:
// "a"+1 concatenates (and adds the integer parts too), 1+"2" adds, "10"==10
// compares texts, 10=="abc" compares integers. Integer arithmetic wraps at 32
// bits and never traps, whatever the operands.
#include "script/VekCalculationOps.h"

#include "base/Names.h"

namespace vek {

int OperatorGroup(TOperator op) {
    // Operators fall into groups 1 to 7, from * / % up to assignment. None, and anything outside
    // the switch, gets 8. IsComparison relies on group 5.
    switch (op) {
        case TOperator::Mul: case TOperator::Div: case TOperator::Mod: return 1;
        case TOperator::Add: case TOperator::Sub: return 2;
        case TOperator::Shl: case TOperator::Shr: return 3;
        case TOperator::Or: case TOperator::And: case TOperator::Xor: return 4;
        case TOperator::Eq: case TOperator::Ne: case TOperator::Le: case TOperator::Ge:
        case TOperator::Gt: case TOperator::Lt: return 5;
        case TOperator::LogicalAnd: case TOperator::LogicalOr: return 6;
        case TOperator::Assign: return 7;
        case TOperator::None: break;
    }
    return 8;
}

TOperator SingleByteOperator(char c) {
    // '!' alone is not an operator, and '=' alone is assignment.
    switch (c) {
        case '*': return TOperator::Mul;
        case '/': return TOperator::Div;
        case '%': return TOperator::Mod;
        case '+': return TOperator::Add;
        case '-': return TOperator::Sub;
        case '|': return TOperator::Or;
        case '&': return TOperator::And;
        case '^': return TOperator::Xor;
        case '<': return TOperator::Lt;
        case '>': return TOperator::Gt;
        case '=': return TOperator::Assign;
        default: return TOperator::None;
    }
}

TOperator TwoByteOperator(char a, char b) {
    // A trailing '=' is tested first, so "==" is Eq rather than a doubled character. "+=" and "++"
    // both give None.
    if (b == '=') {
        switch (a) {
            case '=': return TOperator::Eq;
            case '!': return TOperator::Ne;
            case '<': return TOperator::Le;
            case '>': return TOperator::Ge;
            default: return TOperator::None;
        }
    }
    if (a != b) return TOperator::None;
    switch (a) {
        case '<': return TOperator::Shl;
        case '>': return TOperator::Shr;
        case '&': return TOperator::LogicalAnd;
        case '|': return TOperator::LogicalOr;
        default: return TOperator::None;
    }
}

namespace {

// The arithmetic goes through unsigned values so that overflow wraps modulo 2^32 instead of being
// undefined.
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }
int32_t S(uint32_t v) { return static_cast<int32_t>(v); }

// Integer operations on the integer parts; the result is an integer.
int32_t IntegerResult(TOperator op, int32_t a, int32_t b) {
    switch (op) {
        case TOperator::Mul: return S(U(a) * U(b));
        case TOperator::Add: return S(U(a) + U(b));
        case TOperator::Sub: return S(U(a) - U(b));
        case TOperator::Or: return a | b;
        case TOperator::And: return a & b;
        case TOperator::Xor: return a ^ b;
        // The shift count is masked to 5 bits, so 1 << 33 gives 2. Shr is a logical shift: -8 >> 1
        // gives 2147483644.
        case TOperator::Shl: return S(U(a) << (U(b) & 31));
        case TOperator::Shr: return S(U(a) >> (U(b) & 31));
        case TOperator::Div:
            // Division by zero gives 0 and never traps.
            if (b == 0) return 0;
            if (b == -1) return S(0 - U(a));  // INT_MIN / -1 wraps instead of trapping
            return a / b;                     // truncates toward zero
        case TOperator::Mod:
            // x % -1 is 0 for every x, INT_MIN included, so 0 is returned without dividing.
            if (b == 0 || b == -1) return 0;
            return a % b;                     // sign of the dividend
        // Comparisons give 1 or 0.
        case TOperator::Eq: return a == b;
        case TOperator::Ne: return a != b;
        case TOperator::Lt: return a < b;
        case TOperator::Gt: return a > b;
        case TOperator::Le: return a <= b;
        case TOperator::Ge: return a >= b;
        default: return 0;
    }
}

bool IsComparison(TOperator op) { return OperatorGroup(op) == 5; }

// Compares two texts after case folding, byte by byte as unsigned bytes.
int CompareFolded(const std::string& a, const std::string& b, TFoldBuffers& fold) {
    // Both texts are folded into the caller's reusable buffers, which avoids allocating on each
    // comparison.
    FoldCaseInto(a, fold.left);
    FoldCaseInto(b, fold.right);
    return fold.left.compare(fold.right);
}

int32_t TextComparison(TOperator op, int c) {
    switch (op) {
        case TOperator::Eq: return c == 0;
        case TOperator::Ne: return c != 0;
        case TOperator::Lt: return c < 0;
        case TOperator::Gt: return c > 0;
        case TOperator::Le: return c <= 0;
        case TOperator::Ge: return c >= 0;
        default: return 0;
    }
}

}  // namespace

int32_t IntegerOperation(TOperator op, int32_t left, int32_t right) {
    // Only the value 1 counts as true: 2 && 1 gives 0, and 2 || 0 gives 0.
    if (op == TOperator::LogicalAnd) return left == 1 && right == 1;
    if (op == TOperator::LogicalOr) return left == 1 || right == 1;
    return IntegerResult(op, left, right);
}

bool ApplyOperation(TOperator op, TReturnValue& left, const TReturnValue& right, TFoldBuffers& fold) {
    // On failure `left` is left untouched.
    if (left.type == kValueInvalid || right.type == kValueInvalid) return false;
    if (op == TOperator::LogicalAnd || op == TOperator::LogicalOr) {
        // Logical operators accept only integers; a string operand makes the operation fail.
        if (left.type != kValueInteger || right.type != kValueInteger) return false;
        const bool a = left.integer == 1, b = right.integer == 1;
        left.SetInteger(op == TOperator::LogicalAnd ? (a && b) : (a || b));
        return true;
    }
    if (op == TOperator::Assign || op == TOperator::None) return false;

    // An object on the left is treated as text, just like a string.
    const bool textLeft = left.type == kValueString || left.type == kValueObject;
    // '&' concatenates just as '+' does. "ab" & "c" gives "abc", with the integer parts combined
    // by bitwise AND.
    if (textLeft && (op == TOperator::Add || op == TOperator::And)) {
        // Concatenation keeps the left value's type; the integer parts are
        // combined as well.
        left.text += right.text;
        left.integer = IntegerResult(op, left.integer, right.integer);
        return true;
    }
    if (textLeft && IsComparison(op)) {
        // std::string::compare uses char_traits<char>, which compares as
        // unsigned bytes.
        left.SetInteger(TextComparison(op, CompareFolded(left.text, right.text, fold)));
        return true;
    }
    // Every other case works on the integer parts. "10" - 3 uses the left value's integer, and 1 +
    // "2" adds both integers.
    left.SetInteger(IntegerResult(op, left.integer, right.integer));
    return true;
}

}  // namespace vek
