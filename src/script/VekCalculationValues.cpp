// Value record helpers and the number reader shared by literals and by every
// string that is read as a number.
#include "base/Names.h"
#include "script/VekCalculationValues.h"

#include <charconv>

namespace vek {

// Builds and resets value records, reads texts as 64-bit integers and writes integers as decimal
// text. The setters keep integer and text in step: SetInteger writes the digits through IntToText,
// and SetString reads the text through TextToInt, so a string that does not read as a number
// carries 0. TValueStack's Pop hands back a slot's value and yields an invalid value once the
// stack is empty.
TReturnValue TReturnValue::Integer(int32_t v) {
    TReturnValue r;
    r.SetInteger(v);
    return r;
}

TReturnValue TReturnValue::String(std::string_view s) {
    TReturnValue r;
    r.SetString(s);
    return r;
}

TReturnValue TReturnValue::Object(std::string_view name) {
    TReturnValue r;
    r.SetObject(name);
    return r;
}

void TReturnValue::SetInteger(int32_t v) {
    type = kValueInteger;
    integer = v;
    IntToText(v, text);
}

void TReturnValue::SetString(std::string_view s) {
    type = kValueString;
    integer = TextToInt(s);
    text.assign(s);
}

void TReturnValue::SetObject(std::string_view name) {
    type = kValueObject;
    integer = 0;
    text.assign(name);
}

void TReturnValue::SetInvalid() {
    type = kValueInvalid;
    integer = 0;
    text.clear();
}

namespace {


}  // namespace

bool ReadInt64(std::string_view s, int64_t& out) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= s.size()) return false;
    uint64_t v = 0;
    if (hex) {
        if (s.size() - i > 16) {
            // Leading zeros do not count towards the 16 digits.
            while (i < s.size() && s[i] == '0' && s.size() - i > 16) ++i;
            if (s.size() - i > 16) return false;
        }
        for (; i < s.size(); ++i) {
            int d = HexDigit(s[i]);
            if (d < 0) return false;
            v = (v << 4) | static_cast<uint64_t>(d);
        }
    } else {
        const uint64_t limit = negative ? (uint64_t{1} << 63) : (uint64_t{1} << 63) - 1;
        for (; i < s.size(); ++i) {
            char c = s[i];
            if (c < '0' || c > '9') return false;
            uint64_t d = static_cast<uint64_t>(c - '0');
            // This checks v*10+d against the limit without overflowing: with v =
            // 922337203685477580, a last digit 7 fits the positive limit and 8 fails, while a
            // leading '-' allows 8.
            if (v > (limit - d) / 10) return false;
            v = v * 10 + d;
        }
    }
    // Two's complement negation in unsigned arithmetic, so -9223372036854775808 comes out exact.
    if (negative) v = ~v + 1;
    out = static_cast<int64_t>(v);
    return true;
}

int32_t TextToInt(std::string_view text) {
    int64_t v;
    if (!ReadInt64(text, v)) return 0;
    // Only the low 32 bits are kept: "4294967295" gives -1 and "$100000000" gives 0.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// Every integer result carries its text, so this runs for most values an
// expression produces: digits are written backwards into a small buffer and
// appended once.
void IntToText(int32_t v, std::string& out) {
    // Ten digits and a sign fit in 12 bytes.
    char buf[12];
    char* const end = buf + sizeof buf;
    char* p = end;
    // Negated as unsigned, so -2147483648 becomes 2147483648 without overflow.
    uint32_t u = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0) *--p = '-';
    out.clear();
    out.append(p, static_cast<size_t>(end - p));
}

TReturnValue TValueStack::Pop() {
    if (count_ == 0) return TReturnValue::Invalid();
    return std::move(items_[--count_]);
}

}  // namespace vek
