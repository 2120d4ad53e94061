#include "script/VekReaderLibReplace.h"

#include <gtest/gtest.h>

#include "script/RegexService.h"

namespace vek {
namespace {

// Understands just enough to show what the table hands over and what it does
// with the answers: "m" matches when the text contains the pattern, "s" and
// "tr" tag the text, split cuts at the pattern's first byte.
class FakeRegex : public IRegexService {
public:
    std::vector<std::string> seen;
    int lastLimit = 0;

    std::vector<std::string> RegexMatch(std::string_view pattern, std::string_view text) override {
        seen.emplace_back(text);
        if (text.find(pattern) == std::string_view::npos) return {};
        return {std::string(pattern)};
    }
    std::vector<std::string> RegexSplit(std::string_view pattern, std::string_view text, int limit) override {
        seen.emplace_back(text);
        lastLimit = limit;
        std::vector<std::string> pieces;
        size_t start = 0, at;
        while ((at = text.find(pattern[0], start)) != std::string_view::npos) {
            pieces.emplace_back(text.substr(start, at - start));
            start = at + 1;
        }
        pieces.emplace_back(text.substr(start));
        return pieces;
    }
    std::string RegexSubstitute(std::string_view expression, std::string_view text) override {
        seen.emplace_back(text);
        return "S[" + std::string(text) + "]";
    }
    std::string RegexTranslate(std::string_view expression, std::string_view text) override {
        seen.emplace_back(text);
        return "T[" + std::string(text) + "]";
    }
};

std::vector<std::string> Patterns(const TReplaceTable& t) {
    std::vector<std::string> out;
    for (const TReplaceData& e : t.Entries()) out.push_back(e.pattern);
    return out;
}

TEST(TReplaceTable, KeepsLongerPatternsFirst) {
    using V = std::vector<std::string>;
    TReplaceTable t;
    t.Add("a", "1", 0);
    t.Add("abc", "3", 0);
    t.Add("ab", "2", 0);
    EXPECT_EQ(Patterns(t), (V{"abc", "ab", "a"}));
    // So "abc" is replaced whole before "ab" or "a" can take part of it.
    EXPECT_EQ(t.Apply("abc ab a", nullptr), "3 2 1");

    t.Add("abcd", "4", 0);
    t.Add("xy", "5", 0);
    // Equal lengths keep the order they came in.
    EXPECT_EQ(Patterns(t), (V{"abcd", "abc", "ab", "xy", "a"}));

    // An equal pattern (any case) overwrites in place; removal ignores case.
    t.Add("AB", "two", 0);
    EXPECT_EQ(Patterns(t), (V{"abcd", "abc", "ab", "xy", "a"}));
    EXPECT_EQ(t.Entries()[2].replacement, "two");
    t.Remove("XY");
    t.Remove("unknown");
    EXPECT_EQ(Patterns(t), (V{"abcd", "abc", "ab", "a"}));
}

TEST(TReplaceTable, PlainReplacementIgnoresCaseAndSkipsEmptyPatterns) {
    TReplaceTable t;
    t.Add("Name", "\\t,", 0);
    t.Add("", "never", 0);
    EXPECT_EQ(t.Apply("NAME:name", nullptr), "\\t,:\\t,");
    // Not inside a two-byte character: 0x83 0x6E is one character.
    t.Add("n", "X", 0);
    EXPECT_EQ(t.Apply("\x83n", nullptr), "\x83n");
}

TEST(TReplaceTable, ExpressionKindsSeeTheLineBreakAndLoseItAfterwards) {
    struct Case {
        int kind;
        const char* pattern;
        const char* replacement;
        const char* line;
        const char* result;
    } cases[] = {
        {1, "go", "\\", "go,1", "\\go,1"},     // a match puts the replacement in front
        {1, "zz", "\\", "go,1", "go,1"},       // no match: unchanged
        {2, "s/a/b/", "", "abc", "S[abc]"},    // substitution result, break removed
        {4, "tr/a/b/", "", "abc", "T[abc]"},   // translation result, break removed
        {3, ",", "<", "a,b,c", "<a<b<c"},      // pieces each after the replacement
    };
    for (const Case& c : cases) {
        FakeRegex regex;
        TReplaceTable t;
        t.Add(c.pattern, c.replacement, c.kind);
        EXPECT_EQ(t.Apply(c.line, &regex), c.result) << c.kind << " " << c.pattern;
        ASSERT_EQ(regex.seen.size(), 1u);
        EXPECT_EQ(regex.seen[0], std::string(c.line) + "\r\n");
        if (c.kind == 3) {
            EXPECT_EQ(regex.lastLimit, kReplaceSplitLimit);
        }
    }
}

TEST(TReplaceTable, WithoutAServiceOnlyPlainEntriesAct) {
    TReplaceTable t;
    t.Add("s/a/b/", "", 2);
    t.Add("b", "c", 0);
    EXPECT_EQ(t.Apply("ab", nullptr), "ac");
}

}  // namespace
}  // namespace vek
