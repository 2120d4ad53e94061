// Reading the Perl-style expressions that scripts write: `m/.../flags` (or
// `/.../flags`), `s/.../.../flags`, `tr/.../.../flags` and `y/.../.../flags`,
// with any punctuation as delimiter and the bracket pairs (), [], {}, <>.
// Also the two texts inside them that are not PCRE2's business: the pattern's
// Shift-JIS characters, turned into the private code points PCRE2 matches,
// and the replacement text of a substitution with its group references.
//
// Every scanner here steps over two-byte characters as units, so a trail
// byte equal to '\', '/', '$' or ']' (ソ is 0x83 0x5C) is never syntax.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vek {

enum class ExprKind { Match, Substitute, Translate };

struct TPerlExpression {
    std::string pattern;      // first part; an escaped plain delimiter is unescaped
    std::string replacement;  // second part of s and tr
    std::string flags;        // the letters after the last delimiter
};

// False when `text` is not a complete expression of that kind or carries a
// flag the kind does not know.
bool ParsePerlExpression(std::string_view text, ExprKind kind, TPerlExpression& out);

// The pattern in the form PCRE2 compiles: every byte of 0x80 and more, and
// every two-byte character, becomes its private code point (BRegExpSjis.h).
std::string TranslatePattern(std::string_view pattern);

// One piece of a substitution's replacement text.
struct TReplacePiece {
    enum Type { Literal, Group, BeforeMatch, AfterMatch };
    Type type = Literal;
    std::string text;  // Literal
    int group = 0;     // Group: 0 is the whole match
};

// `$1` ... `$n`, `${n}`, `$&`, `` $` ``, `$'` and `\1` ... `\9` refer to the
// match; `\n`, `\t`, `\r`, `\f`, `\e`, `\a`, `\0` and `\xHH` are control
// bytes; any other escaped character stands for itself.
std::vector<TReplacePiece> ParseReplacement(std::string_view text);

// Escapes shared by replacement texts and translation lists. The byte that
// `\c` stands for when c names a control byte (n t r f e a 0), else -1.
int ControlEscape(char c);
// Reads the hexadecimal digits after `\x` (`HH`, one digit, or `{HH}`)
// starting at `i`, and advances `i` past them; values above 0xFF keep their
// low byte.
unsigned ReadHexEscape(std::string_view text, size_t& i);

}  // namespace vek
