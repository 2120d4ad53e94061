// The backlog screen's layout (see BacklogLayout.h).
#include "screens/BacklogLayout.h"

#include <algorithm>
#include <cstdio>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "services/SettingsText.h"

namespace vek {
namespace {

// PictureName puts this folder in front of each accepted character picture name.
constexpr const char* kFolder = "system\\log\\";

// Bytes of the character at `i`: two for a lead byte with its trail.
size_t CharLength(std::string_view s, size_t i) { return IsLeadByte(s[i]) && i + 1 < s.size() ? 2 : 1; }

// The caller passes `folded` already in folded form; the size test returns false when fewer bytes
// than `folded` remain after `at`.
bool StartsWithFolded(std::string_view s, size_t at, std::string_view folded) {
    if (s.size() - at < folded.size()) return false;
    return FoldCase(s.substr(at, folded.size())) == folded;
}

TLayoutNumbers Numbers(const TSettingsText& layout, std::string_view name, TLayoutNumbers defaults = {}) {
    return LayoutNumbers(layout, name, TLayoutListRule::SkipEmpty, defaults);
}

// Trimmed and folded, so " TRUE " counts; a missing value or any other text is false.
bool IsTrue(const TSettingsText& layout, std::string_view name) {
    return FoldCase(Trim(layout.Text(name, ""))) == "true";
}

// The extension is the last four bytes, folded, so "Face.PNG" gives "system\log\Face.PNG"; a name
// shorter than four bytes has no extension and gives an empty result.
std::string PictureName(const std::string& name) {
    if (name.empty()) return {};
    const std::string ext = FoldCase(name.size() >= 4 ? std::string_view(name).substr(name.size() - 4) : "");
    // Only the three picture kinds the screen decodes.
    if (ext != ".bmp" && ext != ".jpg" && ext != ".png") return {};
    return kFolder + name;
}

}  // namespace

// Starts with one empty field, so an empty value yields one empty field. Each double-byte
// character is taken whole, so its trail byte is never read as a comma, slash or quote. Quotes and
// brackets stay in the field text: `FF0000, "a,b", x` gives `FF0000`, `"a,b"` and `x`.
std::vector<std::string> SplitCharacterFields(std::string_view value) {
    std::vector<std::string> fields(1);
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < value.size();) {
        const size_t n = CharLength(value, i);
        const char c = value[i];
        if (n == 1 && !quoted && c == '/' && i + 1 < value.size() && value[i + 1] == '/') break;
        if (n == 1 && (c == ' ' || c == '\t')) {
            ++i;
            continue;
        }
        if (n == 1) {
            if (c == '"') quoted = !quoted;
            else if (!quoted && (c == '(' || c == '[')) ++depth;
            else if (!quoted && (c == ')' || c == ']') && depth > 0) --depth;
            // A closing bracket at depth 0 is kept as text without making the depth negative.
            if (c == ',' && !quoted && depth == 0) {
                fields.emplace_back();
                ++i;
                continue;
            }
        }
        fields.back().append(value.substr(i, n));
        i += n;
    }
    return fields;
}

// Only the separator's first character is compared, and separators are dropped from the pieces.
// Example: "Ann/Bob" with "/" and index 1 gives "Bob"; index 2, or a name with no separator (one
// piece), gives "Ann/Bob".
std::string NamePiece(std::string_view name, std::string_view separator, int32_t index) {
    if (separator.empty()) return std::string(name);
    std::vector<std::string> pieces(1);
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < name.size();) {
        const size_t n = CharLength(name, i);
        const std::string_view ch = name.substr(i, n);
        if (n == 1) {
            if (ch[0] == '"') quoted = !quoted;
            else if (!quoted && (ch[0] == '(' || ch[0] == '[')) ++depth;
            else if (!quoted && (ch[0] == ')' || ch[0] == ']') && depth > 0) --depth;
        }
        if (!quoted && depth == 0 && ch == separator.substr(0, CharLength(separator, 0))) pieces.emplace_back();
        else pieces.back().append(ch);
        i += n;
    }
    // A negative index names no piece: the whole name, as for an index past
    // the last piece.
    if (index < 0 || static_cast<size_t>(index) >= pieces.size() || pieces.size() < 2) return std::string(name);
    return pieces[static_cast<size_t>(index)];
}

// Names were folded when read, so folding the speaker makes the match case-blind; the
// lowest-numbered character wins, so a "*" at 3 takes a name also listed at 5.
int32_t TBacklogLayout::CharacterOf(std::string_view speaker) const {
    if (speaker.empty()) return kBacklogCharacters - 1;
    const std::string folded = FoldCase(speaker);
    for (int32_t i = 0; i < kBacklogCharacters; ++i) {
        const std::vector<std::string>& names = characters[static_cast<size_t>(i)].names;
        if (std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n == folded || n == "*"; }))
            return i;
    }
    return kBacklogCharacters - 1;
}

// The colour becomes "$" and eight upper-case hex digits, e.g. 0xFFFF0000 gives "$FFFF0000", nine
// characters that fit in hex.
std::string TBacklogLayout::SpeakerHead(std::string_view speaker, uint32_t colour) const {
    const std::string piece = NamePiece(speaker, divideNameText, divideNameIndex);
    if (piece.empty()) return {};
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%.8X", static_cast<unsigned>(colour));
    // Both words are replaced wherever they stand, in any letter case.
    std::string head;
    const std::string_view format = divideNameFormat;
    for (size_t i = 0; i < format.size();) {
        // The token lengths, 7 and 11 bytes, are what `i` skips; other text is copied a whole
        // character at a time so double-byte characters stay intact.
        if (StartsWithFolded(format, i, "%%%name")) {
            head += piece;
            i += 7;
        } else if (StartsWithFolded(format, i, "%%%actcolor")) {
            head += hex;
            i += 11;
        } else {
            const size_t n = CharLength(format, i);
            head.append(format.substr(i, n));
            i += n;
        }
    }
    return head;
}

// Every value falls back to its default when absent; the view count is held to at least 1, the
// mute time to at least 0, and WheelDownReturnGame is on only for exactly "1".
TBacklogLayout ReadBacklogLayout(const TSettingsText& layout) {
    TBacklogLayout l;
    l.divideNameText = Trim(layout.Text("DivideNameText", ""));
    l.divideNameIndex = layout.Int("DivideNameIndex", 0);
    l.divideNameFormat = layout.Text("DivideNameFormat", "");
    l.defaultViewCount = std::max(layout.Int("DefaultViewCount", 4), 1);
    l.beginMuteTime = std::max(layout.Int("BeginMuteTime", 0), 0);
    l.emptyText = layout.Text("EmptyText", "");
    l.bgColor = LayoutColor(layout, "BGColor", 0);
    l.bgImage = Trim(layout.Text("BGImage", ""));
    l.wheelDownReturnGame = Trim(layout.Text("WheelDownReturnGame", "")) == "1";
    l.characterImagePosition = Numbers(layout, "CharctorImagePosition");
    l.voiceIconImagePosition = Numbers(layout, "VoiceIconImagePosition");
    l.borderLineColor = LayoutColor(layout, "BorderLineColor", 0);
    l.lockColor = IsTrue(layout, "LockColor");
    l.lockSize = IsTrue(layout, "LockSize");
    l.lockFontNo = IsTrue(layout, "LockFontNo");
    l.lockPitch = IsTrue(layout, "LockPitch");
    l.position = Numbers(layout, "msg.position");
    l.hitSize = Numbers(layout, "msg.HitSize", {0, 0, 600, 800});
    l.textSize = Numbers(layout, "msg.TextSize", {0, 0, 600, 800});
    l.selectColor = LayoutColor(layout, "msg.SelectColor", 0x88FFFFFF);
    l.space = Numbers(layout, "msg.Space")[0];
    l.fontPitch = Numbers(layout, "Font.Pitch");
    l.fontSize = Numbers(layout, "Font.Size", {24, 24});
    l.fontNo = Numbers(layout, "Font.FontNo")[0];
    l.returnSpace = Numbers(layout, "Font.ReturnSpace")[0];
    l.rubyPosition = Numbers(layout, "Ruby.Position");
    l.rubyPitch = Numbers(layout, "Ruby.Pitch");
    l.rubySize = Numbers(layout, "Ruby.Size", {24, 24});
    l.rubyFontNo = Numbers(layout, "Ruby.FontNo")[0];
    l.voiceIconImage = Trim(layout.Text("VoiceIconImage", ""));
    l.scrollThumb = Trim(layout.Text("scrollbar.button.filename", ""));
    l.scrollTrack = Trim(layout.Text("scrollbar.bar.filename", ""));
    l.scrollType = Numbers(layout, "scrollbar.type")[0];
    l.scrollPosition = Numbers(layout, "ScrollBar.Position");
    // Only "no[0]" to "no[31]" are read; an absent one keeps the defaults. Field 2 is not used,
    // and names start at field 4, folded and with empty fields skipped.
    for (int32_t i = 0; i < kBacklogCharacters; ++i) {
        const auto value = layout.Find("no[" + std::to_string(i) + "]");
        if (!value) continue;
        const std::vector<std::string> f = SplitCharacterFields(*value);
        TBacklogCharacter& c = l.characters[static_cast<size_t>(i)];
        if (f.size() > 0) c.lineColour = LayoutColor(f[0], 0);
        if (f.size() > 1) c.textColour = LayoutColor(f[1], 0xFFFFFFFF);
        if (f.size() > 3) c.picture = PictureName(f[3]);
        for (size_t k = 4; k < f.size(); ++k)
            if (!f[k].empty()) c.names.push_back(FoldCase(f[k]));
    }
    return l;
}

}  // namespace vek
