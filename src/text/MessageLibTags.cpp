// Tokens and inline tags of message windows. A token is one character or a
// whole bracketed tag; a tag's body splits at commas outside quotes and
// bracket pairs, and its name picks one of the 25 tags. Splitting works on
// views into the token, so interpreting a tag allocates nothing; every scan
// steps two-byte characters whole, so a trail byte that looks like a bracket
// or a comma (ー is 0x815B) is never taken for one.
#include <algorithm>
#include <cstring>

#include "base/ShiftJis.h"
#include "text/MessageLib.h"

namespace vek {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Decimal, or hexadecimal after "$"; false when unreadable.
bool ParseInt(std::string_view s, int64_t& out) {
    s = Trim(s);
    bool neg = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    bool hex = false;
    if (!s.empty() && s[0] == '$') {
        hex = true;
        s.remove_prefix(1);
        // Older saves wrote colours blank-padded ("$  ffffff").
        while (!s.empty() && s[0] == ' ') s.remove_prefix(1);
    }
    if (s.empty() || s.size() > 16) return false;
    uint64_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    }
    out = neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    return true;
}

// Arguments as the tags read them: the default for an unreadable one, and
// values wrapped to 32 bits as the engine's integers are.
int32_t IntArg(const TMessageLib::TTagItems& t, size_t i, int32_t def) {
    int64_t v = 0;
    if (i >= t.Count || !ParseInt(t.Item[i], v)) return def;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

int32_t Percent(int32_t pct, int32_t base) {
    return static_cast<int32_t>(static_cast<int64_t>(pct) * base / 100);
}

// Tag names (only the first four characters of a name count).
constexpr uint32_t Name(const char* s) {
    uint32_t v = 0;
    for (int i = 0; i < 4 && s[i]; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(s[i])) << (8 * i);
    return v;
}

uint32_t FoldedName(std::string_view s) {
    s = Trim(s);
    uint32_t v = 0;
    for (size_t i = 0; i < 4 && i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        v |= static_cast<uint32_t>(static_cast<uint8_t>(c)) << (8 * i);
    }
    return v;
}

}  // namespace

size_t TMessageLib::TokenLength(std::string_view text, size_t pos) {
    if (pos >= text.size()) return 0;
    if (text[pos] != '[') return NextCharPos(text, pos) - pos;
    int depth = 0;
    size_t i = pos;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '[')
            ++depth;
        else if (c == ']' && --depth == 0)
            return i + 1 - pos;
        i = NextCharPos(text, i);
    }
    return text.size() - pos;  // an open bracket runs to the end
}

void TMessageLib::SplitTag(std::string_view token, TTagItems& items) {
    items.Count = 0;
    std::string_view body = Trim(token);
    if (!body.empty() && body.front() == '[') body.remove_prefix(1);
    if (!body.empty() && body.back() == ']') {
        // Only a real closing bracket: not the trail byte of a last character.
        size_t last = 0;
        for (size_t i = 0; i < body.size(); i = NextCharPos(body, i)) last = i;
        if (last == body.size() - 1) body.remove_suffix(1);
    }
    int round = 0, square = 0, curly = 0;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < body.size(); i = NextCharPos(body, i)) {
        const char c = body[i];
        if (IsLeadByte(c)) continue;
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        switch (c) {
            case '(': ++round; break;
            case ')': round = std::max(0, round - 1); break;
            case '[': ++square; break;
            case ']': square = std::max(0, square - 1); break;
            case '{': ++curly; break;
            case '}': curly = std::max(0, curly - 1); break;
            case ',':
                if (round == 0 && square == 0 && curly == 0) {
                    if (items.Count < kMaxTagItems) items.Item[items.Count++] = body.substr(start, i - start);
                    start = i + 1;
                }
                break;
            default: break;
        }
    }
    if (items.Count < kMaxTagItems) items.Item[items.Count++] = body.substr(start);
}

bool TMessageLib::SetContains(std::string_view set, std::string_view ch) {
    if (ch.empty()) return false;
    for (size_t i = 0; i < set.size();) {
        const size_t next = NextCharPos(set, i);
        if (next - i == ch.size() && std::memcmp(set.data() + i, ch.data(), ch.size()) == 0) return true;
        i = next;
    }
    return false;
}

bool TMessageLib::ApplyTag(std::string_view token, bool& wasRuby) {
    wasRuby = false;
    TTagItems t;
    SplitTag(token, t);
    const size_t args = t.Count - 1;
    const uint32_t name = FoldedName(t.Item[0]);
    auto masked = [&](uint32_t bit) { return (TagMask & bit) != 0; };
    const int32_t lineStep = sizeH_ + pitchY_;
    switch (name) {
        case Name("n"):
            if (!masked(0x1)) LineBreak(IntArg(t, 1, 0));
            break;
        case Name("np"):
            if (!masked(0x1)) LineBreak(args == 0 ? 0 : Percent(IntArg(t, 1, 100), lineStep));
            break;
        case Name("nn"):
        case Name("nnp"):
            if (!masked(0x2)) {
                LineBreak(name == Name("nn") ? IntArg(t, 1, 0) : Percent(IntArg(t, 1, 0), lineStep));
                SetAlong(0);
            }
            break;
        case Name("pi"):
        case Name("pip"):
            if (masked(0x4)) break;
            if (args < 2) {
                std::swap(pitchX_, prevPitchX_);
                std::swap(pitchY_, prevPitchY_);
            } else {
                const int32_t x = IntArg(t, 1, 32), y = IntArg(t, 2, 32);
                prevPitchX_ = pitchX_;
                prevPitchY_ = pitchY_;
                pitchX_ = name == Name("pi") ? x : Percent(x, prevPitchX_);
                pitchY_ = name == Name("pi") ? y : Percent(y, prevPitchY_);
            }
            if (name == Name("pi")) {
                // The first line keeps the line pitch above it; in vertical
                // writing the first column keeps it right of itself.
                if (!vertical_)
                    cursorY_ = std::max(cursorY_, pitchY_);
                else
                    cursorX_ = std::min(cursorX_, AreaWidth() - sizeH_ - pitchY_);
            }
            break;
        case Name("c"):
            if (masked(0x8)) break;
            if (args == 0) {
                std::swap(colour_, prevColour_);
            } else {
                prevColour_ = colour_;
                colour_ = static_cast<uint32_t>(IntArg(t, 1, -1));
            }
            break;
        case Name("s"):
        case Name("sp"):
            if (masked(0x10)) break;
            if (args < 2) {
                std::swap(sizeW_, prevSizeW_);
                std::swap(sizeH_, prevSizeH_);
            } else {
                const int32_t d = name == Name("s") ? 32 : 100;
                const int32_t w = IntArg(t, 1, d), h = IntArg(t, 2, d);
                prevSizeW_ = sizeW_;
                prevSizeH_ = sizeH_;
                sizeW_ = name == Name("s") ? w : Percent(w, prevSizeW_);
                sizeH_ = name == Name("s") ? h : Percent(h, prevSizeH_);
            }
            break;
        case Name("p"):
        case Name("pp"): {
            if (masked(0x20)) break;
            int32_t x = 0, y = 0;
            if (args >= 2) {
                x = IntArg(t, 1, 0);
                y = IntArg(t, 2, 0);
                if (name == Name("pp")) {
                    x = Percent(x, AreaWidth());
                    y = Percent(y, AreaHeight());
                }
            }
            cursorX_ = std::clamp(x, 0, AreaWidth());
            cursorY_ = std::clamp(y, 0, AreaHeight());
            hangCount_ = 0;
            break;
        }
        case Name("f"):
            if (masked(0x40)) break;
            if (args == 0) {
                std::swap(font_, prevFont_);
            } else {
                const int32_t f = IntArg(t, 1, 0);
                if (f >= 0 && f <= 7) {
                    prevFont_ = font_;
                    font_ = f;
                }
            }
            break;
        case Name("w"):
            if (!masked(0x80) && !instant_) {
                state_ = kMessagePrinting;
                wait_ = IntArg(t, 1, 100);
            }
            break;
        case Name("spd"):
            if (!masked(0x100)) speed_ = IntArg(t, 1, -1);
            break;
        case Name("rpi"):
            if (masked(0x200)) break;
            rubyPitchX_ = args < 2 ? 0 : IntArg(t, 1, 0);
            rubyPitchY_ = args < 2 ? 0 : IntArg(t, 2, 0);
            break;
        case Name("rs"):
            if (masked(0x400)) break;
            rubyW_ = args < 2 ? 12 : IntArg(t, 1, 32);
            rubyH_ = args < 2 ? 12 : IntArg(t, 2, 32);
            break;
        case Name("rb"):
            if (masked(0x800) || args < 2) break;
            wasRuby = true;
            return PlaceRuby(t.Item[1], t.Item[2]);
        case Name("rp"):
            if (masked(0x1000)) break;
            rubyOffX_ = args < 2 ? 0 : IntArg(t, 1, 0);
            rubyOffY_ = args < 2 ? -12 : IntArg(t, 2, 0);
            break;
        case Name("rf"):
            if (!masked(0x2000)) rubyFont_ = args == 0 ? 7 : IntArg(t, 1, 0);
            break;
        case Name("rc"):
            if (masked(0x4000)) break;
            prevRubyColour_ = rubyColour_;
            rubyColour_ = args == 0 ? 0xFFFFFFFF : static_cast<uint32_t>(IntArg(t, 1, -1));
            break;
        case Name("i"):
        case Name("ip"): {
            if (masked(0x10000) || args == 0) break;
            const int32_t adv =
                name == Name("i") ? IntArg(t, 1, 0) : Percent(IntArg(t, 1, 100), sizeW_ + pitchX_);
            SetAlong(static_cast<int32_t>(std::clamp<int64_t>(int64_t{Along()} + adv, INT32_MIN, INT32_MAX)));
            cursorX_ = std::max(cursorX_, 0);
            cursorY_ = std::max(cursorY_, 0);
            break;
        }
        case Name("pc"):
        case Name("pr"): {
            if (masked(name == Name("pc") ? 0x20000u : 0x40000u) || args == 0) break;
            const int64_t est = EstimatedAdvance(t.Item[1]);
            const int64_t pos = name == Name("pc") ? (Extent() - est) / 2 : Extent() - est - sizeW_;
            SetAlong(static_cast<int32_t>(std::clamp<int64_t>(pos, 0, INT32_MAX)));
            QueueSegment(t.Item[1]);
            break;
        }
        case Name("lim"):
            if (masked(0x100000) || args == 0) break;
            limit_ = IntArg(t, 1, 0);
            used_ = 0;
            break;
        default: break;  // unknown tags are consumed without effect
    }
    return true;
}

int32_t TMessageLib::EstimatedAdvance(std::string_view text) const {
    int64_t sum = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t next = NextCharPos(text, i);
        sum += (next - i == 2 ? sizeW_ : sizeW_ / 2) + pitchX_;
        i = next;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void TMessageLib::QueueSegment(std::string_view text) {
    // Text queued while queued text is still unread goes before the rest of
    // it: it was produced by the tag just read from there.
    // `text` may point into the segment buffer itself, so build anew.
    std::string fresh(text);
    if (segmentPos_ < segment_.size()) fresh.append(segment_, segmentPos_, std::string::npos);
    segment_.swap(fresh);
    segmentPos_ = 0;
}

}  // namespace vek
