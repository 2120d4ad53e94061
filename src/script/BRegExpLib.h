// The engine's regular-expression library: match, split, substitution and
// translation with Perl-style expressions on Shift-JIS text, built on PCRE2.
// It takes the place of the outside library the original engine loaded, so
// the start-up check for it always succeeds.
//
// The reader's replacement table and the script commands that use regular
// expressions call it on the user-interface thread only. A pattern that does
// not compile, a flag it does not know, or a search that runs into PCRE2's
// limits gives an empty list or the text unchanged; nothing is reported.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/RegexService.h"

namespace vek {

class TBRegExp final : public IRegexService {
public:
    TBRegExp();
    ~TBRegExp() override;

    std::vector<std::string> RegexMatch(std::string_view pattern, std::string_view text) override;
    std::vector<std::string> RegexSplit(std::string_view pattern, std::string_view text, int limit) override;
    std::string RegexSubstitute(std::string_view expression, std::string_view text) override;
    std::string RegexTranslate(std::string_view expression, std::string_view text) override;

    // Compiled expressions kept for reuse (for tests).
    size_t CachedCount() const { return cache_.size(); }

private:
    struct TCompiled;
    enum class Use { Match, Split, Substitute, Translate };
    TCompiled& Compiled(Use use, std::string_view expression);

    // Most recently used first. The original wrapper kept one compiled
    // record and rebuilt it whenever the pattern text changed; a replacement
    // table alternates several patterns on every line, so a few are kept.
    std::vector<std::unique_ptr<TCompiled>> cache_;
};

}  // namespace vek
