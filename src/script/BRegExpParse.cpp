// Perl-style expression syntax: delimiters, flags, pattern characters and
// replacement texts.
#include "base/Names.h"
#include "script/BRegExpParse.h"

#include <algorithm>
#include <cctype>

#include "base/ShiftJis.h"
#include "script/BRegExpSjis.h"

namespace vek {
namespace {

// Any ASCII punctuation except backslash can be a delimiter; bytes of 0x80 and above never are, so
// Shift-JIS bytes cannot be taken for one.
bool IsDelimiter(char c) {
    auto b = static_cast<unsigned char>(c);
    return b < 0x80 && std::ispunct(b) && c != '\\';
}

// Bracket delimiters close with their partner; any other delimiter closes with itself.
char ClosingOf(char open) {
    switch (open) {
        case '(': return ')';
        case '[': return ']';
        case '{': return '}';
        case '<': return '>';
        default: return open;
    }
}

// Reads one delimited part; `i` is just past the opening delimiter and ends
// just past the closing one. As in Perl, a backslash before a plain delimiter
// is dropped (m|a\|b| means a|b), while bracket delimiters keep theirs
// (m{a\{}, where \{ stays a literal brace); brackets nest.
bool ReadDelimited(std::string_view text, size_t& i, char open, std::string& out) {
    const char close = ClosingOf(open);
    const bool bracket = close != open;
    // Counts unclosed opening brackets inside the part; it only changes when `bracket` is true.
    int depth = 0;
    while (i < text.size()) {
        char c = text[i];
        // A two-byte character is copied whole, so its trail byte is never read as a backslash or
        // a delimiter.
        if (IsLeadByte(c) && i + 1 < text.size()) {
            out.append(text.substr(i, 2));
            i += 2;
            continue;
        }
        if (c == '\\' && i + 1 < text.size()) {
            char next = text[i + 1];
            // A backslash before a lead byte covers three bytes: the backslash and the whole
            // two-byte character.
            size_t len = (IsLeadByte(next) && i + 2 < text.size()) ? 3 : 2;
            if (!bracket && next == close) {
                out.push_back(next);
            } else {
                out.append(text.substr(i, len));
            }
            i += len;
            continue;
        }
        // An escaped bracket was consumed above, so it never changes `depth`. Here an unescaped
        // closing delimiter at depth 0 ends the part and is not appended.
        ++i;
        if (bracket && c == open) {
            ++depth;
        } else if (c == close) {
            if (depth == 0) return true;
            --depth;
        }
        out.push_back(c);
    }
    // Running out of text before the closing delimiter fails the whole expression.
    return false;
}

// Every flag character must appear in `allowed`; repeated flags pass, and no flags at all passes.
bool FlagsAllowed(std::string_view flags, std::string_view allowed) {
    for (char f : flags) {
        if (allowed.find(f) == std::string_view::npos) return false;
    }
    return true;
}

// The operator's length when `text` starts with it followed by a delimiter.
size_t OperatorLength(std::string_view text, ExprKind kind) {
    // The operator counts only when a delimiter follows it directly: "s/a/b/" matches, "sa" and a
    // bare "s" do not.
    auto startsWith = [&](std::string_view op) {
        return text.size() > op.size() && text.substr(0, op.size()) == op && IsDelimiter(text[op.size()]);
    };
    switch (kind) {
        case ExprKind::Match:
            if (startsWith("m")) return 1;
            // A match may also be written without an operator, as "/.../", with operator length 0.
            return (!text.empty() && text[0] == '/') ? 0 : std::string_view::npos;
        case ExprKind::Substitute: return startsWith("s") ? 1 : std::string_view::npos;
        case ExprKind::Translate:
            if (startsWith("tr")) return 2;
            return startsWith("y") ? 1 : std::string_view::npos;
    }
    return std::string_view::npos;
}


}  // namespace

bool ParsePerlExpression(std::string_view text, ExprKind kind, TPerlExpression& out) {
    // Resets `out` first so no part of an earlier expression remains.
    out = TPerlExpression{};
    size_t i = OperatorLength(text, kind);
    if (i == std::string_view::npos) return false;
    // After this `i` is just past the opening delimiter, as ReadDelimited requires.
    char open = text[i++];
    if (!ReadDelimited(text, i, open, out.pattern)) return false;
    // With plain delimiters, the first part's closing delimiter also opens the second part: in
    // s/a/b/g, "b" is read starting after the middle slash.
    if (kind != ExprKind::Match) {
        // s{...}{...}: the second part brings its own delimiters, and white
        // space may stand between the two.
        if (ClosingOf(open) != open) {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            if (i >= text.size() || !IsDelimiter(text[i])) return false;
            open = text[i++];
        }
        if (!ReadDelimited(text, i, open, out.replacement)) return false;
    }
    // Everything after the last delimiter is taken as flags, with no space allowed.
    out.flags = std::string(text.substr(i));
    // k is the original library's two-byte-character switch: always on here.
    switch (kind) {
        case ExprKind::Match: return FlagsAllowed(out.flags, "gimosxck");
        case ExprKind::Substitute: return FlagsAllowed(out.flags, "gimosxk");
        case ExprKind::Translate: return FlagsAllowed(out.flags, "cdsrk");
    }
    return false;
}

// Escapes are copied as they are. Unescaped or backslash-escaped bytes of 0x80 and above are read
// as Shift-JIS characters and appended as their code points through AppendCodePoint.
std::string TranslatePattern(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size() + 16);
    size_t i = 0;
    while (i < pattern.size()) {
        auto b = static_cast<unsigned char>(pattern[i]);
        if (b == '\\' && i + 1 < pattern.size()) {
            auto next = static_cast<unsigned char>(pattern[i + 1]);
            if (next >= 0x80) {
                // An escaped two-byte or high character is that character.
                ++i;
                AppendCodePoint(out, ReadSjisCode(pattern, i));
                continue;
            }
            // Only \x with exactly two hex digits is considered; forms such as \x{41} or \x4 fall
            // through and are copied unchanged.
            if (next == 'x' && i + 3 < pattern.size() && HexDigit(pattern[i + 2]) >= 0 &&
                HexDigit(pattern[i + 3]) >= 0) {
                // \xHH names a byte; one of 0x80 and more is a single-byte
                // character of the text (half-width katakana), so it takes the
                // code point that character has there.
                int value = HexDigit(pattern[i + 2]) * 16 + HexDigit(pattern[i + 3]);
                if (value >= 0x80) {
                    AppendCodePoint(out, static_cast<SjisCode>(value));
                    i += 4;
                    continue;
                }
            }
            // Every other escape keeps its two bytes, so its meaning to the regex engine is
            // unchanged.
            out.append(pattern.substr(i, 2));
            i += 2;
            continue;
        }
        // ReadSjisCode advances `i` past the one or two bytes of the character.
        if (b >= 0x80) {
            AppendCodePoint(out, ReadSjisCode(pattern, i));
            continue;
        }
        out.push_back(static_cast<char>(b));
        ++i;
    }
    return out;
}

// Maps an escape letter to its control code, or -1 when there is none; the caller then keeps the
// letter itself.
int ControlEscape(char c) {
    switch (c) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        case 'f': return '\f';
        case 'e': return 0x1B;
        case 'a': return 0x07;
        case '0': return 0;
        default: return -1;
    }
}

// With braces, every hex digit up to '}' is accumulated and other characters are skipped; only the
// low byte is returned, so \x{41} gives 0x41 and \x{1234} gives 0x34.
unsigned ReadHexEscape(std::string_view text, size_t& i) {
    unsigned value = 0;
    if (i < text.size() && text[i] == '{') {
        size_t close = text.find('}', i);
        if (close != std::string_view::npos) {
            for (size_t k = i + 1; k < close; ++k) {
                int d = HexDigit(text[k]);
                if (d >= 0) value = (value * 16 + static_cast<unsigned>(d)) & 0xFFFF;
            }
            i = close + 1;
            return value & 0xFF;
        }
    }
    // Without braces, at most two digits are read: "4g" gives 4 and leaves `i` at 'g'. With no
    // digits, or an unclosed '{', the result is 0 and `i` does not move.
    for (int n = 0; n < 2 && i < text.size() && HexDigit(text[i]) >= 0; ++n, ++i) {
        value = value * 16 + static_cast<unsigned>(HexDigit(text[i]));
    }
    return value;
}

// Literal text builds up in `literal`, and `add` flushes it as its own piece before each group,
// before-match or after-match piece, so the pieces keep their order.
std::vector<TReplacePiece> ParseReplacement(std::string_view text) {
    std::vector<TReplacePiece> pieces;
    std::string literal;
    auto add = [&](TReplacePiece::Type type, int group) {
        if (!literal.empty()) pieces.push_back({TReplacePiece::Literal, std::move(literal), 0});
        literal.clear();
        pieces.push_back({type, {}, group});
    };
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (IsLeadByte(c) && i + 1 < text.size()) {
            literal.append(text.substr(i, 2));
            i += 2;
        } else if (c == '\\' && i + 1 < text.size()) {
            char next = text[i + 1];
            i += 2;
            if (IsLeadByte(next) && i < text.size()) {
                literal.push_back(next);
                literal.push_back(text[i++]);
            } else if (next >= '1' && next <= '9') {
                add(TReplacePiece::Group, next - '0');
            } else if (next == 'x') {
                literal.push_back(static_cast<char>(ReadHexEscape(text, i)));
            } else if (int control = ControlEscape(next); control >= 0) {
                literal.push_back(static_cast<char>(control));
            } else {
                literal.push_back(next);
            }
        } else if (c == '$' && i + 1 < text.size()) {
            char next = text[i + 1];
            if (next == '&') {
                add(TReplacePiece::Group, 0);
                i += 2;
            } else if (next == '`' || next == '\'') {
                add(next == '`' ? TReplacePiece::BeforeMatch : TReplacePiece::AfterMatch, 0);
                i += 2;
            } else if (std::isdigit(static_cast<unsigned char>(next)) ||
                       (next == '{' && i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 2])))) {
                // All digits are read; the cap at 100000 keeps `group` from overflowing. A group
                // number above the capture count is skipped when the replacement is applied.
                size_t k = i + (next == '{' ? 2 : 1);
                int group = 0;
                while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) {
                    group = std::min(group * 10 + (text[k] - '0'), 100000);
                    ++k;
                }
                if (next == '{') {
                    // "${12" without its closing brace keeps the '$' as literal text, and the scan
                    // resumes at '{'.
                    if (k >= text.size() || text[k] != '}') {
                        literal.push_back('$');
                        ++i;
                        continue;
                    }
                    ++k;
                }
                add(TReplacePiece::Group, group);
                i = k;
            } else {
                // A '$' followed by anything else stays literal. A '$' that is the last character
                // is handled by the final branch below, since `i + 1` is then out of range.
                literal.push_back('$');
                ++i;
            }
        } else {
            literal.push_back(c);
            ++i;
        }
    }
    // Flushes the text left over after the last group piece.
    if (!literal.empty()) pieces.push_back({TReplacePiece::Literal, std::move(literal), 0});
    return pieces;
}

}  // namespace vek
