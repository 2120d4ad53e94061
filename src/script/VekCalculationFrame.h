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

// The compiled form of one expression text: its operand texts, the postfix
// sequence and the `++`/`--` steps met while tokenizing, in the order they
// were met. Nothing in it depends on variables, so one compiled text serves
// every later evaluation of the same text; variables are looked up when the
// postfix sequence runs.
struct TVekCalculation::Program {
    enum Kind : uint8_t { kOperand, kOperator, kSign };

    // What an operand is, found once when the text is compiled.
    enum OperandKind : uint8_t { kOther, kNumber, kName };

    // Where a plain name was found last, with the stamps the three stores
    // had then. A store's stamp changes whenever a variable comes or goes
    // (declared, deleted, a routine's locals dropped, a save loaded) and is
    // never given to another store, so while all three stay the same the
    // name at the same level is where it was.
    struct Found {
        uint64_t stamps[3] = {0, 0, 0};
        int level = -1;
        Located at;
    };

    struct Item {
        Kind kind;
        TOperator op;      // operators
        char sign;         // signs applied to a parenthesised operand
        uint32_t off, len; // operands: their text in `buf`
        OperandKind operand = kOther;
        int32_t number = 0;    // kNumber: its value
        bool plainNumber = false;  // kNumber: written as its value's own text
        uint32_t foldOff = 0;  // kName: the folded name in `folded`
        uint32_t hash = 0;     // kName: NameHash of the folded name
        mutable Found found{}; // kName: where the name was found last
    };
    struct Increment {
        uint32_t off, len;  // the variable's text in `buf`
        int32_t delta;
        bool plain = false;    // a plain name, folded into `folded`
        uint32_t foldOff = 0;
        uint32_t hash = 0;
        mutable Found found{};
    };

    std::string_view Text(uint32_t off, uint32_t len) const { return std::string_view(buf).substr(off, len); }
    void Clear() {
        buf.clear();
        folded.clear();
        postfix.clear();
        increments.clear();
    }

    std::string buf;
    std::string folded;      // folded names of kName operands
    bool foldedWide = true;  // the folding mode they were folded in
    std::vector<Item> postfix;
    std::vector<Increment> increments;
};

struct TVekCalculation::EvalFrame {
    using Kind = Program::Kind;
    static constexpr Kind kOperand = Program::kOperand;
    static constexpr Kind kOperator = Program::kOperator;
    static constexpr Kind kSign = Program::kSign;

    // An operand's text lives in `prog.buf` (spaces between its pieces
    // dropped). An operand that starts (after its sign) with "(" also keeps
    // the text inside the parentheses, as a view of the evaluated text.
    struct Token {
        Kind kind = kOperand;
        TOperator op = TOperator::None;
        char sign = 0;
        uint32_t off = 0, len = 0;
        std::string_view inner;
        bool paren = false;
    };

    Program prog;  // what this frame compiles
    std::vector<Token> tokens;
    std::vector<TOperator> ops;
    TValueStack stack;
    TReturnValue index;  // value of an index expression read at this depth
};

}  // namespace vek
