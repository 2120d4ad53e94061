// The voice page's character rows (see VoiceRows.h).
#include "screens/VoiceRows.h"

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "services/SettingsText.h"

namespace vek {
namespace {

// These are the positions of the fields within a gui[N] value; kFieldCount is used to pad or trim
// the split fields to exactly this many.
enum Field { kColour, kName, kHiddenName, kPicture, kHiddenPicture, kCondition, kFieldCount };

// Strips one pair of quotes only when both ends have one, so a single '"' stays as it is.
std::string Unquote(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// "$RRGGBB", "0xRRGGBB" or decimal; black when it does not read.
uint32_t ParseColour(const std::string& text) {
    std::string t = text;
    // The "0x" form is rewritten to the "$" form before parsing, and the mask keeps the low 24
    // bits as 0xRRGGBB.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = "$" + t.substr(2);
    return static_cast<uint32_t>(ParseSettingInt(t).value_or(0)) & 0xFFFFFFu;
}

}  // namespace

int TVoiceData::HighestRow() const {
    // Scans down from the top index, so the first filled row found is the highest.
    for (int i = kVoiceRows - 1; i >= 0; --i)
        if (rows[static_cast<size_t>(i)]) return i;
    return -1;
}

std::vector<std::string> SplitVoiceFields(std::string_view value) {
    // Starts with one empty field, so an empty value still yields one (empty) field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    int depth = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (IsLeadByte(c) && i + 1 < value.size()) {
            // The trail byte of a two-byte character is never a separator.
            fields.back() += c;
            fields.back() += value[++i];
            continue;
        }
        // A "//" ends the value only outside quotes; inside quotes it is kept as text.
        if (!quoted && c == '/' && i + 1 < value.size() && value[i + 1] == '/') break;
        // The quote character itself is kept in the field here and removed later by Unquote.
        if (c == '"') quoted = !quoted;
        if (!quoted) {
            if (c == ' ' || c == '\t') continue;
            if (c == '(' || c == '[') ++depth;
            // Depth never drops below zero, so a stray ')' cannot make later commas count as
            // nested.
            if ((c == ')' || c == ']') && depth > 0) --depth;
            if (c == ',' && depth == 0) {
                fields.emplace_back();
                continue;
            }
        }
        fields.back() += c;
    }
    for (std::string& f : fields) f = Unquote(f);
    return fields;
}

TVoiceData ParseVoiceData(const TSettingsText& file) {
    TVoiceData data;
    data.show = ShowsPage(file);
    for (int i = 0; i < kVoiceRows; ++i) {
        const auto value = file.Find("gui[" + std::to_string(i) + "]");
        if (!value) continue;
        std::vector<std::string> f = SplitVoiceFields(*value);
        // Missing trailing fields become empty strings and extra fields are dropped:
        // "$FF0000,Alice" gets an empty picture and condition.
        f.resize(kFieldCount);
        if (f[kName].empty()) continue;
        TVoiceRow row;
        row.colour = ParseColour(f[kColour]);
        row.name = f[kName];
        row.hiddenName = f[kHiddenName];
        row.picture = f[kPicture];
        row.hiddenPicture = f[kHiddenPicture];
        row.condition = f[kCondition];
        data.rows[static_cast<size_t>(i)] = std::move(row);
    }
    return data;
}

bool ShowsPage(const TSettingsText& file) { return FoldCase(file.Text("show", "")) == "enable"; }

}  // namespace vek
