// PCRE2 compile and match for the regular-expression service.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "script/BRegExpPcre.h"

#include <pcre2.h>

#include "script/BRegExpParse.h"

namespace vek {
namespace {

// Bounds for one search. A script line is short; these leave ordinary
// patterns far from the limit while a catastrophic one (nested quantifiers
// over a long line) fails within milliseconds.
constexpr uint32_t kMatchLimit = 200000;
constexpr uint32_t kDepthLimit = 5000;
constexpr uint32_t kHeapLimitKiB = 8192;

pcre2_compile_context* CompileContext() {
    static pcre2_compile_context* context = [] {
        pcre2_compile_context* c = pcre2_compile_context_create(nullptr);
        // Perl's newline is LF alone (for `.`, `$` and /m), whatever PCRE2
        // was built with.
        pcre2_set_newline(c, PCRE2_NEWLINE_LF);
        return c;
    }();
    return context;
}

pcre2_match_context* MatchContext() {
    static pcre2_match_context* context = [] {
        pcre2_match_context* c = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(c, kMatchLimit);
        pcre2_set_depth_limit(c, kDepthLimit);
        pcre2_set_heap_limit(c, kHeapLimitKiB);
        return c;
    }();
    return context;
}

}  // namespace

TCompiledRegex::~TCompiledRegex() {
    pcre2_match_data_free(data_);
    pcre2_code_free(code_);
}

bool TCompiledRegex::Compile(std::string_view pattern, std::string_view flags) {
    // The translated pattern is valid UTF-8 by construction; \w, \d and \s
    // stay ASCII (no UCP) and \C, which could split a character, is refused.
    uint32_t options = PCRE2_UTF | PCRE2_NO_UTF_CHECK | PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C;
    for (char f : flags) {
        if (f == 'i') options |= PCRE2_CASELESS;
        if (f == 'm') options |= PCRE2_MULTILINE;
        if (f == 's') options |= PCRE2_DOTALL;
        if (f == 'x') options |= PCRE2_EXTENDED;
    }
    std::string translated = TranslatePattern(pattern);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(), options, &error,
                          &errorOffset, CompileContext());
    if (!code_) return false;
    pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &captures_);
    data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    return data_ != nullptr;
}

TCompiledRegex::Result TCompiledRegex::Match(const TMappedText& text, size_t start, Mode mode) {
    uint32_t options = PCRE2_NO_UTF_CHECK;
    if (mode == Mode::NotEmptyAtStart) options |= PCRE2_NOTEMPTY_ATSTART;
    if (mode == Mode::RetryAfterEmpty) options |= PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED;
    std::string_view subject = text.Utf8();
    int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start, options,
                         data_, MatchContext());
    if (rc >= 0) return Result::Match;
    return rc == PCRE2_ERROR_NOMATCH ? Result::NoMatch : Result::Failed;
}

bool TCompiledRegex::Group(uint32_t i, size_t& begin, size_t& end) const {
    if (i > captures_) return false;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_);
    if (ovector[2 * i] == PCRE2_UNSET) return false;
    begin = ovector[2 * i];
    end = ovector[2 * i + 1];
    // \K in a lookahead can leave the start after the end; such a group
    // reads as empty rather than as a reversed range.
    if (end < begin) end = begin;
    return true;
}

}  // namespace vek
