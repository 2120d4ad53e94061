// The services the script reader's replacement stage asks of the built-in
// regular-expression library and of the optional line-replacement library.
// The reader sees only these interfaces; the engine gives it the real ones.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vek {

// Perl-style expressions on Shift-JIS text. A pattern that does not compile
// or does not apply gives an empty list, or the text unchanged.
class IRegexService {
public:
    virtual ~IRegexService() = default;
    // `m/.../flags` or `/.../flags`: group 0 and each bracketed group of the
    // first match; empty when there is no match.
    virtual std::vector<std::string> RegexMatch(std::string_view pattern, std::string_view text) = 0;
    // Split by a pattern into at most `limit` pieces (limit <= 0: no limit).
    virtual std::vector<std::string> RegexSplit(std::string_view pattern, std::string_view text, int limit) = 0;
    // `s/.../.../flags`: the substituted text, or the text unchanged.
    virtual std::string RegexSubstitute(std::string_view expression, std::string_view text) = 0;
    // `tr/.../.../flags` or `y/.../.../flags`: the translated text, or the text unchanged.
    virtual std::string RegexTranslate(std::string_view expression, std::string_view text) = 0;
};

// The optional line-replacement library: rewrites a script line, or returns
// it unchanged when no library is loaded.
class ILineReplacer {
public:
    virtual ~ILineReplacer() = default;
    virtual bool Loaded() const = 0;
    virtual std::string ReplaceLine(std::string_view line) = 0;
};

}  // namespace vek
