// Name=value text files: settings, the player's configuration, the message
// table and layout files all share this syntax.
//
// Lines of Shift-JIS text, each a name, '=' and a value. Names match without
// regard to case and the first matching line wins. Lines that are not
// name=value pairs are kept as they are, so that rewriting a file preserves
// the player's comments and foreign keys in place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class TSettingsText {
public:
    TSettingsText() = default;
    explicit TSettingsText(std::string_view text) { Parse(text); }

    // Cuts text into lines at CR, LF or CR LF; text after a NUL is not read,
    // and a leading UTF-8 byte-order mark is skipped.
    void Parse(std::string_view text);
    // The lines joined with CR LF (each line ends with one).
    std::string ToText() const;

    size_t LineCount() const { return lines_.size(); }
    const std::string& Line(size_t i) const { return lines_[i]; }

    // The value of the first line whose name matches, or nothing.
    std::optional<std::string> Find(std::string_view name) const;
    std::string Text(std::string_view name, std::string_view fallback) const;
    // Decimal, or hexadecimal after "$"; anything else gives the fallback.
    int32_t Int(std::string_view name, int32_t fallback) const;
    // The same for 64-bit values ("$" takes up to 16 hexadecimal digits).
    int64_t Int64(std::string_view name, int64_t fallback) const;
    // "TRUE" or "FALSE" in any case; anything else gives the fallback.
    bool Bool(std::string_view name, bool fallback) const;

    // From now on every name looked up is added to `names` (null: no
    // longer): handing a reader an empty text tells which keys it knows.
    void RecordLookups(std::vector<std::string>* names) { lookups_ = names; }

    // Replaces the first matching line in place, or appends a new line.
    void Set(std::string_view name, std::string_view value);
    // Removes every line of that name.
    void Remove(std::string_view name);

private:
    std::optional<size_t> IndexOf(std::string_view name) const;
    std::vector<std::string> lines_;
    std::vector<std::string>* lookups_ = nullptr;
};

// Integer reading shared by settings and scripts: decimal with an optional
// sign, or "$" followed by hexadecimal digits (the 32 bits of the value).
std::optional<int32_t> ParseSettingInt(std::string_view text);
std::optional<int64_t> ParseSettingInt64(std::string_view text);

}  // namespace vek
