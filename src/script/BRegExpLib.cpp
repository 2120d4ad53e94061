// The four operations of the regular-expression library and the cache of
// compiled expressions.
#include "script/BRegExpLib.h"

#include <algorithm>

#include "script/BRegExpParse.h"
#include "script/BRegExpPcre.h"
#include "script/BRegExpTrans.h"

namespace vek {
namespace {

constexpr size_t kCacheSize = 16;

// Group i of the last match as a piece of the original text.
std::string_view GroupText(const TCompiledRegex& regex, const TMappedText& text, uint32_t i) {
    size_t begin = 0, end = 0;
    if (!regex.Group(i, begin, end)) return {};
    size_t from = text.SjisOffset(begin);
    return text.Source().substr(from, text.SjisOffset(end) - from);
}

}  // namespace

struct TBRegExp::TCompiled {
    Use use = Use::Match;
    std::string source;  // the expression text it was built from
    bool ok = false;
    bool global = false;
    TCompiledRegex regex;
    std::vector<TReplacePiece> replacement;
    TTranslation translation;

    void Build() {
        TPerlExpression e;
        switch (use) {
            case Use::Match:
            case Use::Split: {
                if (!ParsePerlExpression(source, ExprKind::Match, e)) return;
                // As in Perl, splitting by /^/ splits at every line start.
                if (use == Use::Split && e.pattern == "^") e.flags += 'm';
                ok = regex.Compile(e.pattern, e.flags);
                return;
            }
            case Use::Substitute:
                if (!ParsePerlExpression(source, ExprKind::Substitute, e)) return;
                global = e.flags.find('g') != std::string::npos;
                replacement = ParseReplacement(e.replacement);
                ok = regex.Compile(e.pattern, e.flags);
                return;
            case Use::Translate:
                if (!ParsePerlExpression(source, ExprKind::Translate, e)) return;
                ok = translation.Build(e.pattern, e.replacement, e.flags);
                return;
        }
    }
};

TBRegExp::TBRegExp() = default;
TBRegExp::~TBRegExp() = default;

TBRegExp::TCompiled& TBRegExp::Compiled(Use use, std::string_view expression) {
    for (size_t k = 0; k < cache_.size(); ++k) {
        if (cache_[k]->use == use && cache_[k]->source == expression) {
            std::rotate(cache_.begin(), cache_.begin() + static_cast<ptrdiff_t>(k),
                        cache_.begin() + static_cast<ptrdiff_t>(k) + 1);
            return *cache_.front();
        }
    }
    auto compiled = std::make_unique<TCompiled>();
    compiled->use = use;
    compiled->source = std::string(expression);
    compiled->Build();
    if (cache_.size() >= kCacheSize) cache_.pop_back();
    cache_.insert(cache_.begin(), std::move(compiled));
    return *cache_.front();
}

std::vector<std::string> TBRegExp::RegexMatch(std::string_view pattern, std::string_view text) {
    TCompiled& c = Compiled(Use::Match, pattern);
    if (!c.ok) return {};
    TMappedText mapped;
    mapped.Assign(text);
    if (c.regex.Match(mapped, 0) != TCompiledRegex::Result::Match) return {};
    std::vector<std::string> groups;
    for (uint32_t i = 0; i <= c.regex.CaptureCount(); ++i) groups.emplace_back(GroupText(c.regex, mapped, i));
    return groups;
}

// Perl's split: the text between matches, with each match's groups after the
// piece before it. A match may not be empty where the piece starts, so an
// empty pattern splits between characters. With a limit above 0 there are at
// most that many pieces; with 0 trailing empty pieces are dropped; below 0
// there is no limit and nothing is dropped. An empty text has no pieces.
std::vector<std::string> TBRegExp::RegexSplit(std::string_view pattern, std::string_view text, int limit) {
    TCompiled& c = Compiled(Use::Split, pattern);
    if (!c.ok || text.empty()) return {};
    TMappedText mapped;
    mapped.Assign(text);
    const size_t length = mapped.Utf8().size();
    std::vector<std::string> pieces;
    size_t pos = 0;
    int matches = 0;
    while (pos < length && (limit <= 0 || matches < limit - 1)) {
        auto result = c.regex.Match(mapped, pos, TCompiledRegex::Mode::NotEmptyAtStart);
        if (result == TCompiledRegex::Result::Failed) return {};
        if (result == TCompiledRegex::Result::NoMatch) break;
        size_t begin = 0, end = 0;
        c.regex.Group(0, begin, end);
        if (begin < pos || end <= pos) break;
        size_t from = mapped.SjisOffset(pos);
        pieces.emplace_back(text.substr(from, mapped.SjisOffset(begin) - from));
        for (uint32_t g = 1; g <= c.regex.CaptureCount(); ++g) pieces.emplace_back(GroupText(c.regex, mapped, g));
        ++matches;
        pos = end;
    }
    if (pos < length || (matches > 0 && limit != 0)) pieces.emplace_back(text.substr(mapped.SjisOffset(pos)));
    if (limit == 0) {
        while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    }
    return pieces;
}

// The first match, or with g every match, replaced as Perl's s/// does: after
// an empty match the search first tries a non-empty match at the same place,
// then moves one character on.
std::string TBRegExp::RegexSubstitute(std::string_view expression, std::string_view text) {
    TCompiled& c = Compiled(Use::Substitute, expression);
    if (!c.ok) return std::string(text);
    TMappedText mapped;
    mapped.Assign(text);
    const size_t length = mapped.Utf8().size();
    std::string out;
    size_t copied = 0;  // bytes of `text` already in `out`
    bool replaced = false;
    size_t pos = 0;
    auto mode = TCompiledRegex::Mode::Normal;
    while (pos <= length) {
        auto result = c.regex.Match(mapped, pos, mode);
        if (result == TCompiledRegex::Result::Failed) return std::string(text);
        if (result == TCompiledRegex::Result::NoMatch) {
            if (mode != TCompiledRegex::Mode::RetryAfterEmpty || pos >= length) break;
            mode = TCompiledRegex::Mode::Normal;
            pos = NextUtf8Char(mapped.Utf8(), pos);
            continue;
        }
        size_t begin = 0, end = 0;
        c.regex.Group(0, begin, end);
        if (begin < pos) break;
        size_t matchFrom = mapped.SjisOffset(begin), matchTo = mapped.SjisOffset(end);
        out.append(text.substr(copied, matchFrom - copied));
        for (const TReplacePiece& piece : c.replacement) {
            switch (piece.type) {
                case TReplacePiece::Literal: out += piece.text; break;
                case TReplacePiece::Group:
                    if (piece.group >= 0 && static_cast<uint32_t>(piece.group) <= c.regex.CaptureCount())
                        out += GroupText(c.regex, mapped, static_cast<uint32_t>(piece.group));
                    break;
                case TReplacePiece::BeforeMatch: out += text.substr(0, matchFrom); break;
                case TReplacePiece::AfterMatch: out += text.substr(matchTo); break;
            }
        }
        copied = std::max(copied, matchTo);
        replaced = true;
        if (!c.global) break;
        mode = begin == end ? TCompiledRegex::Mode::RetryAfterEmpty : TCompiledRegex::Mode::Normal;
        pos = end;
    }
    if (!replaced) return std::string(text);
    out.append(text.substr(copied));
    return out;
}

std::string TBRegExp::RegexTranslate(std::string_view expression, std::string_view text) {
    TCompiled& c = Compiled(Use::Translate, expression);
    std::string out;
    if (!c.ok || !c.translation.Apply(text, out)) return std::string(text);
    return out;
}

}  // namespace vek
