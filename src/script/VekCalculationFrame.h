// Scratch state of one nesting depth of the evaluator, shared by the files of
// TVekCalculation only. A nested evaluation (an index expression inside an
// operand) runs in the next frame, so the buffers of a frame stay put while it
// resolves its operands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/VekCalculationLib.h"

namespace vek {

struct TVekCalculation::RefView {
    std::string_view name;
    int32_t index[4] = {0, 0, 0, 0};
    int count = 0;  // index items given, at most 4
    char sign = 0;
};

struct TVekCalculation::EvalFrame {
    enum Kind : uint8_t { kOperand, kOperator, kSign };

    // An operand's text lives in `buf` (spaces between its pieces dropped).
    // An operand that starts (after its sign) with "(" also keeps the text
    // inside the parentheses, as a view of the evaluated text.
    struct Token {
        Kind kind = kOperand;
        TOperator op = TOperator::None;
        char sign = 0;
        uint32_t off = 0, len = 0;
        std::string_view inner;
        bool paren = false;
    };
    struct Item {
        Kind kind;
        TOperator op;  // operators
        char sign;     // signs applied to a parenthesised operand
        uint32_t token;
    };

    std::string_view TokenText(uint32_t t) const {
        return std::string_view(buf).substr(tokens[t].off, tokens[t].len);
    }

    std::string buf;
    std::vector<Token> tokens;
    std::vector<Item> postfix;
    std::vector<TOperator> ops;
    TValueStack stack;
    TReturnValue index;  // value of an index expression read at this depth
};

}  // namespace vek
