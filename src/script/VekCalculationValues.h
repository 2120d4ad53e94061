// The value record of the interpreter, number reading, the evaluation stack
// and parsed variable references.
//
// Every argument of every command becomes a TReturnValue, so the record keeps
// both an integer and a text that are always meaningful: scripts freely mix
// them ("a"+1 is "a1", 1+"2" is 3). Integers are 32-bit and wrap.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

enum TValueType : uint8_t {
    kValueInteger = 0,
    kValueString = 1,
    kValueObject = 2,     // text is the name of a scene object, integer 0
    kValueUnresolved = 3, // text of an operand not yet looked up
    kValueInvalid = 4,
};

struct TReturnValue {
    uint8_t type = kValueInteger;
    int32_t integer = 0;
    std::string text;

    static TReturnValue Integer(int32_t v);
    static TReturnValue String(std::string_view s);
    static TReturnValue Object(std::string_view name);
    static TReturnValue Invalid() { return TReturnValue{kValueInvalid, 0, {}}; }

    bool IsInvalid() const { return type == kValueInvalid; }

    // Setters that reuse the text's capacity, so a warm value never allocates
    // for short texts.
    void SetInteger(int32_t v);
    void SetString(std::string_view s);  // integer = the text read as a number, else 0
    void SetObject(std::string_view name);
    void SetInvalid();
};

// Reads a whole text as a 64-bit integer: optional sign, then decimal digits,
// or hexadecimal digits after "$", "x", "X", "0x" or "0X". Decimal values must
// fit in 64 signed bits; up to 16 hexadecimal digits are taken as the bit
// pattern. Anything else (spaces included) does not read.
bool ReadInt64(std::string_view text, int64_t& out);
// The low 32 bits of ReadInt64, or 0 when the text does not read.
int32_t TextToInt(std::string_view text);
// Decimal text of a 32-bit integer into `out` (no allocation for any value).
void IntToText(int32_t v, std::string& out);

// A stack of values with an initial capacity of 8. Popped slots keep their
// text capacity for the next push, so a warm stack never allocates.
class TValueStack {
public:
    TValueStack() : items_(8) {}

    size_t Count() const { return count_; }
    void Clear() { count_ = 0; }
    // The next free slot, to be filled by the caller.
    TReturnValue& PushSlot() {
        if (count_ == items_.size()) items_.resize(items_.size() * 2);
        return items_[count_++];
    }
    void Push(const TReturnValue& v) { PushSlot() = v; }
    // Popping an empty stack yields an invalid value.
    TReturnValue Pop();
    TReturnValue& Top() { return items_[count_ - 1]; }
    TReturnValue& At(size_t i) { return items_[i]; }
    void Drop(size_t n) { count_ = n > count_ ? 0 : count_ - n; }

private:
    std::vector<TReturnValue> items_;
    size_t count_ = 0;
};

// A parsed variable reference: "-a[1,2]" is name "a", sign '-', index0 = 2,
// index1 = 1 (the last index written is index 0).
struct TValueAdr {
    std::string name;
    int32_t index[4] = {0, 0, 0, 0};
    int indexCount = 0;  // how many index items were given (0 to 4)
    char sign = 0;       // '+', '-', '^' or 0
};

}  // namespace vek
