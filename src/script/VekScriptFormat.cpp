// `\fmt` formatting of one value.
#include "script/VekScriptFormat.h"

#include <cstdint>

namespace vek {

namespace {

// Caps every index, width and precision field. One larger field makes the whole format fail.
constexpr int kMaxField = 65535;

// One parsed specifier. Width 0 means no padding; type is the type letter, lower-cased.
struct Specifier {
    int index = -1;  // explicit argument index, -1 for the next one
    bool left = false;
    int width = 0;
    // -1 when no "." is given; "." followed by no digits gives 0.
    int precision = -1;
    char type = 0;
};

// Reads decimal digits; false when there are more than kMaxField allows.
bool ReadField(std::string_view f, size_t& i, int& out) {
    // With no digits this yields 0 and true. It stops at the first non-digit and fails as soon as
    // the value passes 65535, so `out` cannot overflow.
    out = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
        out = out * 10 + (f[i++] - '0');
        if (out > kMaxField) return false;
    }
    return true;
}

// Parses the specifier after a "%"; `i` ends after its type letter.
bool ParseSpecifier(std::string_view f, size_t& i, Specifier& s) {
    size_t digits = i;
    int n = 0;
    if (!ReadField(f, i, n)) return false;
    // Digits followed by ':' are the argument index, so "%1:5d" has index 1 and width 5.
    if (i > digits && i < f.size() && f[i] == ':') {
        s.index = n;
        digits = ++i;
        if (!ReadField(f, i, n)) return false;
    }
    // '-' counts only when no digits came before it since the start or the ':'. In "%5-d", '-' is
    // read as the type and Convert rejects it.
    if (i == digits && i < f.size() && f[i] == '-') {
        s.left = true;
        ++i;
        if (!ReadField(f, i, n)) return false;
    }
    s.width = n;
    if (i < f.size() && f[i] == '.') {
        ++i;
        if (!ReadField(f, i, s.precision)) return false;
    }
    // A "%" that runs to the end of the format fails.
    if (i >= f.size()) return false;
    char t = f[i++];
    // ASCII upper case is lowered, so "%X" equals "%x". Digits always prints upper-case
    // hexadecimal.
    if (t >= 'A' && t <= 'Z') t = static_cast<char>(t + 32);
    s.type = t;
    return true;
}

// Base 10 or 16 with upper-case letters, and 0 gives "0". Sixteen bytes hold the ten decimal
// digits of any 32-bit value.
std::string Digits(uint32_t v, unsigned base) {
    char buf[16];
    int n = 0;
    do {
        buf[n++] = "0123456789ABCDEF"[v % base];
        v /= base;
    } while (v);
    std::string s;
    while (n) s.push_back(buf[--n]);
    return s;
}

// The text of one specifier, or false when the value does not fit it.
bool Convert(const Specifier& s, const TReturnValue& v, std::string& text) {
    // Object values format by their text, like strings; only 's' accepts them.
    const bool isText = v.type == kValueString || v.type == kValueObject;
    if (s.type == 's') {
        if (!isText) return false;
        text = v.text;
        // Cuts to `precision` bytes, so "abcdef" with "%.3s" gives "abc".
        if (s.precision >= 0 && static_cast<size_t>(s.precision) < text.size()) text.resize(static_cast<size_t>(s.precision));
        return true;
    }
    if (v.type != kValueInteger) return false;
    const auto u = static_cast<uint32_t>(v.integer);
    bool negative = false;
    switch (s.type) {
        case 'd':
            negative = v.integer < 0;
            // The negation is done in unsigned arithmetic, so INT32_MIN prints 2147483648 after
            // its sign without overflow. -42 gives "42", then "-42" below.
            text = Digits(negative ? 0u - u : u, 10);
            break;
        case 'u': text = Digits(u, 10); break;
        case 'x': text = Digits(u, 16); break;
        default: return false;
    }
    // Zero padding goes before the sign is added, so "%.5d" of -42 gives "-00042". A precision of
    // 0 changes nothing.
    if (s.precision > 0 && text.size() < static_cast<size_t>(s.precision))
        text.insert(0, static_cast<size_t>(s.precision) - text.size(), '0');
    if (negative) text.insert(0, 1, '-');
    return true;
}

}  // namespace

// Builds into a local string and appends to `out` only at the end, so a failure leaves `out`
// unchanged.
bool FormatValue(std::string_view format, const TReturnValue& value, std::string& out) {
    std::string result;
    int nextArgument = 0;
    for (size_t i = 0; i < format.size();) {
        const char c = format[i++];
        if (c != '%') {
            result.push_back(c);
            continue;
        }
        if (i < format.size() && format[i] == '%') {
            result.push_back('%');
            ++i;
            continue;
        }
        Specifier s;
        if (!ParseSpecifier(format, i, s)) return false;
        // Unnumbered specifiers continue after the last one used. A second plain "%d" asks for
        // argument 1 and fails, while "%d-%0:x" prints the value twice.
        const int argument = s.index >= 0 ? s.index : nextArgument;
        nextArgument = argument + 1;
        if (argument != 0) return false;  // there is only one value
        std::string text;
        if (!Convert(s, value, text)) return false;
        const size_t width = static_cast<size_t>(s.width);
        // Text already as wide as the width, or wider, is not cut. Shorter text is padded on the
        // left unless '-' was given.
        if (text.size() < width) {
            if (s.left) text.append(width - text.size(), ' ');
            else text.insert(0, width - text.size(), ' ');
        }
        result += text;
    }
    out += result;
    return true;
}

}  // namespace vek
