// Name=value files (see SettingsText.h).
#include "services/SettingsText.h"

#include <charconv>
#include <type_traits>

#include "base/Names.h"
#include "base/TextLines.h"

namespace vek {
namespace {

// Splits at the first '=', so a value may itself hold '=': "a=b=c" gives the name "a" and the
// value "b=c". Nothing is trimmed, so "Key = 1" has the name "Key " and does not match "Key".
bool NameOfLine(std::string_view line, std::string_view& name, std::string_view& value) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    name = line.substr(0, eq);
    value = line.substr(eq + 1);
    return true;
}

// Equal length plus a case-blind prefix test makes a whole-name comparison without case:
// "fpslimit" matches "FPSLimit", but "FPS" does not.
bool SameAsciiName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithIgnoreCase(a, b);
}

}  // namespace

void TSettingsText::Parse(std::string_view text) {
    lines_.clear();
    // A NUL ends the text, and every line after it is dropped as well.
    if (size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    // A file saved by a UTF-8 editor may begin with a byte-order mark; left
    // in place it would become part of the first name, and that key would
    // be lost. No Shift-JIS name begins with these bytes.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    lines_ = CutLines(text);
}

std::string TSettingsText::ToText() const {
    std::string out;
    for (const auto& l : lines_) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::optional<size_t> TSettingsText::IndexOf(std::string_view name) const {
    // Every lookup is recorded before the search, found or not. Set goes through here and so
    // records too; Remove does not.
    if (lookups_) lookups_->emplace_back(name);
    for (size_t i = 0; i < lines_.size(); ++i) {
        std::string_view n, v;
        if (NameOfLine(lines_[i], n, v) && SameAsciiName(n, name)) return i;
    }
    return std::nullopt;
}

std::optional<std::string> TSettingsText::Find(std::string_view name) const {
    auto i = IndexOf(name);
    if (!i) return std::nullopt;
    std::string_view n, v;
    // IndexOf already proved that this line holds '=', so the split cannot fail here.
    NameOfLine(lines_[*i], n, v);
    return std::string(v);
}

std::string TSettingsText::Text(std::string_view name, std::string_view fallback) const {
    auto v = Find(name);
    return v ? *v : std::string(fallback);
}

// A value that is not wholly a number gives the fallback: "12px" and "" both do, while "$1F" gives
// 31.
int32_t TSettingsText::Int(std::string_view name, int32_t fallback) const {
    auto v = Find(name);
    if (!v) return fallback;
    auto n = ParseSettingInt(*v);
    return n ? *n : fallback;
}

int64_t TSettingsText::Int64(std::string_view name, int64_t fallback) const {
    auto v = Find(name);
    if (!v) return fallback;
    auto n = ParseSettingInt64(*v);
    return n ? *n : fallback;
}

bool TSettingsText::Bool(std::string_view name, bool fallback) const {
    auto v = Find(name);
    if (!v) return fallback;
    // Only the bare words count: " true" or "yes" give the fallback.
    if (v->size() == 4 && StartsWithIgnoreCase(*v, "TRUE")) return true;
    if (v->size() == 5 && StartsWithIgnoreCase(*v, "FALSE")) return false;
    return fallback;
}

void TSettingsText::Set(std::string_view name, std::string_view value) {
    // The line is rebuilt with the caller's spelling of the name, so setting "fpslimit" over
    // "FPSLimit=40" changes the name's case as well.
    std::string line = std::string(name) + "=" + std::string(value);
    if (auto i = IndexOf(name)) lines_[*i] = std::move(line);
    else lines_.push_back(std::move(line));
}

void TSettingsText::Remove(std::string_view name) {
    std::erase_if(lines_, [&](const std::string& l) {
        std::string_view n, v;
        return NameOfLine(l, n, v) && SameAsciiName(n, name);
    });
}

namespace {

// Decimal with an optional sign, or "$" and at most two hexadecimal digits
// per byte of the value, giving its bits.
template <class Int>
std::optional<Int> ParseSettingNumber(std::string_view text) {
    using Bits = std::make_unsigned_t<Int>;
    if (text.empty()) return std::nullopt;
    if (text[0] == '$') {
        Bits u = 0;
        auto hex = text.substr(1);
        // For int32_t at most 8 digits are taken: "$FF" gives 255, and "$FFFFFFFF" gives -1 once
        // the bits are cast back to signed. "$" alone or a ninth digit gives nothing.
        if (hex.empty() || hex.size() > sizeof(Int) * 2) return std::nullopt;
        auto [p, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), u, 16);
        if (ec != std::errc() || p != hex.data() + hex.size()) return std::nullopt;
        return static_cast<Int>(u);
    }
    // std::from_chars takes no '+', so one is stripped here: "+5" gives 5, while "+-5" and a lone
    // "+" give nothing.
    if (text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return std::nullopt;
    }
    Int n = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n, 10);
    // The whole text must be consumed, and a value out of range ("99999999999" for 32 bits) also
    // gives nothing.
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return n;
}

}  // namespace

std::optional<int64_t> ParseSettingInt64(std::string_view text) { return ParseSettingNumber<int64_t>(text); }

std::optional<int32_t> ParseSettingInt(std::string_view text) { return ParseSettingNumber<int32_t>(text); }

}  // namespace vek
