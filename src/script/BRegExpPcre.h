// One compiled regular expression on PCRE2, matching the private code-point
// form of Shift-JIS text (BRegExpSjis.h). Matching is bounded: PCRE2's match,
// depth and heap limits make a pathological pattern fail quickly instead of
// hanging the frame, and such a failure is reported like any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "script/BRegExpSjis.h"

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

namespace vek {

class TCompiledRegex {
public:
    enum class Mode {
        Normal,
        NotEmptyAtStart,  // an empty match where the search starts does not count
        RetryAfterEmpty,  // a non-empty match exactly at the start, after an empty one there
    };
    enum class Result { Match, NoMatch, Failed };

    TCompiledRegex() = default;
    TCompiledRegex(const TCompiledRegex&) = delete;
    TCompiledRegex& operator=(const TCompiledRegex&) = delete;
    ~TCompiledRegex();

    // Compiles a pattern as scripts write it (Shift-JIS) with the Perl flags
    // i, m, s and x; other letters are ignored here. False when it does not
    // compile.
    bool Compile(std::string_view pattern, std::string_view flags);

    // Searches text.Utf8() from `start`, a character boundary.
    Result Match(const TMappedText& text, size_t start, Mode mode = Mode::Normal);

    // Number of bracketed groups in the pattern.
    uint32_t CaptureCount() const { return captures_; }
    // Group i of the last match as offsets into text.Utf8(); false when the
    // group did not take part in the match.
    bool Group(uint32_t i, size_t& begin, size_t& end) const;

private:
    pcre2_real_code_8* code_ = nullptr;
    pcre2_real_match_data_8* data_ = nullptr;
    uint32_t captures_ = 0;
};

}  // namespace vek
