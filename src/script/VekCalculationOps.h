// The operators of script expressions: their spelling, precedence groups and
// what each does to integer, string and object values.
#pragma once

#include <cstdint>
#include <string>

#include "script/VekCalculationValues.h"

namespace vek {

enum class TOperator : uint8_t {
    None,
    Mul, Div, Mod,            // group 1 (binds tightest)
    Add, Sub,                 // group 2
    Shl, Shr,                 // group 3
    Or, And, Xor,             // group 4: bitwise binds tighter than comparisons
    Eq, Ne, Le, Ge, Gt, Lt,   // group 5
    LogicalAnd, LogicalOr,    // group 6
    Assign,                   // group 7 (binds loosest)
};

// The bytes that can start or continue an operator.
constexpr bool IsOperatorChar(char c) {
    switch (c) {
        case '!': case '%': case '&': case '*': case '+': case '-': case '/':
        case '<': case '=': case '>': case '^': case '|':
            return true;
        default:
            return false;
    }
}

int OperatorGroup(TOperator op);
// The operator spelled by one byte, or None.
TOperator SingleByteOperator(char c);
// The operator spelled by two bytes (`<<`, `==`, `&&` ...), or None.
TOperator TwoByteOperator(char a, char b);

// Buffers for case-folded comparisons, kept by the caller so that comparing
// texts does not allocate once warm.
struct TFoldBuffers {
    std::string left, right;
};

// Applies a binary operator (not Assign) to two resolved values, leaving the
// result in `left`. False when the operation fails: an invalid operand, or
// `&&`/`||` on anything but integers.
bool ApplyOperation(TOperator op, TReturnValue& left, const TReturnValue& right, TFoldBuffers& fold);
// The integer ApplyOperation gives for two integer values (op neither Assign
// nor None), without making its text.
int32_t IntegerOperation(TOperator op, int32_t left, int32_t right);

}  // namespace vek
