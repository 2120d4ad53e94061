// Tokens and inline tags of message windows. A token is one character or a
// whole bracketed tag; a tag's body splits at commas outside quotes and
// bracket pairs, and its name picks one of the 25 rows of the tag table
// (name, the TagMask bit that silences it, handler). Splitting works on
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

// The tags: each row is a name, the TagMask bit that silences it, and what it
// does. A handler sees the tag's items (item 0 is the name) and returns false
// only for a ruby that must be retried.
struct TMessageLib::TTagTable {
    struct Args {
        const TTagItems& items;
        size_t count;  // arguments after the name
        bool& wasRuby;
        int32_t Int(size_t i, int32_t def) const { return IntArg(items, i, def); }
    };
    using Handler = bool (*)(TMessageLib& w, const Args& a);
    struct Row {
        uint32_t name;
        uint32_t mask;
        Handler apply;
    };
    static const Row kRows[];

    static int32_t LineStep(const TMessageLib& w) { return w.sizeH_ + w.pitchY_; }

    // ---- lines ----
    static bool Break(TMessageLib& w, const Args& a) {
        w.LineBreak(a.Int(1, 0));
        return true;
    }
    static bool BreakPercent(TMessageLib& w, const Args& a) {
        w.LineBreak(a.count == 0 ? 0 : Percent(a.Int(1, 100), LineStep(w)));
        return true;
    }
    // "nn" and "nnp": a break that starts the new line at 0, not the indent.
    static bool BreakToStart(TMessageLib& w, const Args& a) {
        w.LineBreak(a.Int(1, 0));
        w.SetAlong(0);
        return true;
    }
    static bool BreakToStartPercent(TMessageLib& w, const Args& a) {
        w.LineBreak(Percent(a.Int(1, 0), LineStep(w)));
        w.SetAlong(0);
        return true;
    }

    // ---- pitch, colour, size, position, font ----
    static void SetPitch(TMessageLib& w, const Args& a, bool percent) {
        if (a.count < 2) {
            std::swap(w.pitchX_, w.prevPitchX_);
            std::swap(w.pitchY_, w.prevPitchY_);
            return;
        }
        const int32_t x = a.Int(1, 32), y = a.Int(2, 32);
        w.prevPitchX_ = w.pitchX_;
        w.prevPitchY_ = w.pitchY_;
        w.pitchX_ = percent ? Percent(x, w.prevPitchX_) : x;
        w.pitchY_ = percent ? Percent(y, w.prevPitchY_) : y;
    }
    static bool Pitch(TMessageLib& w, const Args& a) {
        SetPitch(w, a, false);
        // The first line keeps the line pitch above it; in vertical writing
        // the first column keeps it right of itself.
        if (!w.vertical_)
            w.cursorY_ = std::max(w.cursorY_, w.pitchY_);
        else
            w.cursorX_ = std::min(w.cursorX_, w.AreaWidth() - w.sizeH_ - w.pitchY_);
        return true;
    }
    static bool PitchPercent(TMessageLib& w, const Args& a) {
        SetPitch(w, a, true);
        return true;
    }
    static bool Colour(TMessageLib& w, const Args& a) {
        if (a.count == 0) {
            std::swap(w.colour_, w.prevColour_);
        } else {
            w.prevColour_ = w.colour_;
            w.colour_ = static_cast<uint32_t>(a.Int(1, -1));
        }
        return true;
    }
    static void SetSize(TMessageLib& w, const Args& a, bool percent) {
        if (a.count < 2) {
            std::swap(w.sizeW_, w.prevSizeW_);
            std::swap(w.sizeH_, w.prevSizeH_);
            return;
        }
        const int32_t d = percent ? 100 : 32;
        const int32_t x = a.Int(1, d), y = a.Int(2, d);
        w.prevSizeW_ = w.sizeW_;
        w.prevSizeH_ = w.sizeH_;
        w.sizeW_ = percent ? Percent(x, w.prevSizeW_) : x;
        w.sizeH_ = percent ? Percent(y, w.prevSizeH_) : y;
    }
    static bool Size(TMessageLib& w, const Args& a) {
        SetSize(w, a, false);
        return true;
    }
    static bool SizePercent(TMessageLib& w, const Args& a) {
        SetSize(w, a, true);
        return true;
    }
    static void SetPosition(TMessageLib& w, const Args& a, bool percent) {
        int32_t x = 0, y = 0;
        if (a.count >= 2) {
            x = a.Int(1, 0);
            y = a.Int(2, 0);
            if (percent) {
                x = Percent(x, w.AreaWidth());
                y = Percent(y, w.AreaHeight());
            }
        }
        w.cursorX_ = std::clamp(x, 0, w.AreaWidth());
        w.cursorY_ = std::clamp(y, 0, w.AreaHeight());
        w.hangCount_ = 0;
    }
    static bool Position(TMessageLib& w, const Args& a) {
        SetPosition(w, a, false);
        return true;
    }
    static bool PositionPercent(TMessageLib& w, const Args& a) {
        SetPosition(w, a, true);
        return true;
    }
    static bool Font(TMessageLib& w, const Args& a) {
        if (a.count == 0) {
            std::swap(w.font_, w.prevFont_);
            return true;
        }
        const int32_t f = a.Int(1, 0);
        if (f >= 0 && f <= 7) {
            w.prevFont_ = w.font_;
            w.font_ = f;
        }
        return true;
    }

    // ---- timing ----
    static bool Wait(TMessageLib& w, const Args& a) {
        if (!w.instant_) {
            w.state_ = kMessagePrinting;
            w.wait_ = a.Int(1, 100);
        }
        return true;
    }
    static bool Speed(TMessageLib& w, const Args& a) {
        w.speed_ = a.Int(1, -1);
        return true;
    }

    // ---- ruby ----
    static bool RubyPitch(TMessageLib& w, const Args& a) {
        w.rubyPitchX_ = a.count < 2 ? 0 : a.Int(1, 0);
        w.rubyPitchY_ = a.count < 2 ? 0 : a.Int(2, 0);
        return true;
    }
    static bool RubySize(TMessageLib& w, const Args& a) {
        w.rubyW_ = a.count < 2 ? 12 : a.Int(1, 32);
        w.rubyH_ = a.count < 2 ? 12 : a.Int(2, 32);
        return true;
    }
    static bool Ruby(TMessageLib& w, const Args& a) {
        if (a.count < 2) return true;
        a.wasRuby = true;
        return w.PlaceRuby(a.items.Item[1], a.items.Item[2]);
    }
    static bool RubyOffset(TMessageLib& w, const Args& a) {
        w.rubyOffX_ = a.count < 2 ? 0 : a.Int(1, 0);
        w.rubyOffY_ = a.count < 2 ? -12 : a.Int(2, 0);
        return true;
    }
    static bool RubyFont(TMessageLib& w, const Args& a) {
        w.rubyFont_ = a.count == 0 ? 7 : a.Int(1, 0);
        return true;
    }
    static bool RubyColour(TMessageLib& w, const Args& a) {
        w.prevRubyColour_ = w.rubyColour_;
        w.rubyColour_ = a.count == 0 ? 0xFFFFFFFF : static_cast<uint32_t>(a.Int(1, -1));
        return true;
    }

    // ---- moves along the line ----
    static void Advance(TMessageLib& w, int32_t advance) {
        w.SetAlong(static_cast<int32_t>(std::clamp<int64_t>(int64_t{w.Along()} + advance, INT32_MIN, INT32_MAX)));
        w.cursorX_ = std::max(w.cursorX_, 0);
        w.cursorY_ = std::max(w.cursorY_, 0);
    }
    static bool Indent(TMessageLib& w, const Args& a) {
        if (a.count > 0) Advance(w, a.Int(1, 0));
        return true;
    }
    static bool IndentPercent(TMessageLib& w, const Args& a) {
        if (a.count > 0) Advance(w, Percent(a.Int(1, 100), w.sizeW_ + w.pitchX_));
        return true;
    }
    // "pc" and "pr": the text goes where it ends centred or one cell short
    // of the line's end, and is typed from the segment buffer.
    static void Align(TMessageLib& w, const Args& a, bool centre) {
        if (a.count == 0) return;
        const int64_t est = w.EstimatedAdvance(a.items.Item[1]);
        const int64_t pos = centre ? (w.Extent() - est) / 2 : w.Extent() - est - w.sizeW_;
        w.SetAlong(static_cast<int32_t>(std::clamp<int64_t>(pos, 0, INT32_MAX)));
        w.QueueSegment(a.items.Item[1]);
    }
    static bool Centre(TMessageLib& w, const Args& a) {
        Align(w, a, true);
        return true;
    }
    static bool Right(TMessageLib& w, const Args& a) {
        Align(w, a, false);
        return true;
    }
    static bool Limit(TMessageLib& w, const Args& a) {
        if (a.count == 0) return true;
        w.limit_ = a.Int(1, 0);
        w.used_ = 0;
        return true;
    }
};

const TMessageLib::TTagTable::Row TMessageLib::TTagTable::kRows[] = {
    {Name("n"), 0x1, &Break},
    {Name("np"), 0x1, &BreakPercent},
    {Name("nn"), 0x2, &BreakToStart},
    {Name("nnp"), 0x2, &BreakToStartPercent},
    {Name("pi"), 0x4, &Pitch},
    {Name("pip"), 0x4, &PitchPercent},
    {Name("c"), 0x8, &Colour},
    {Name("s"), 0x10, &Size},
    {Name("sp"), 0x10, &SizePercent},
    {Name("p"), 0x20, &Position},
    {Name("pp"), 0x20, &PositionPercent},
    {Name("f"), 0x40, &Font},
    {Name("w"), 0x80, &Wait},
    {Name("spd"), 0x100, &Speed},
    {Name("rpi"), 0x200, &RubyPitch},
    {Name("rs"), 0x400, &RubySize},
    {Name("rb"), 0x800, &Ruby},
    {Name("rp"), 0x1000, &RubyOffset},
    {Name("rf"), 0x2000, &RubyFont},
    {Name("rc"), 0x4000, &RubyColour},
    {Name("i"), 0x10000, &Indent},
    {Name("ip"), 0x10000, &IndentPercent},
    {Name("pc"), 0x20000, &Centre},
    {Name("pr"), 0x40000, &Right},
    {Name("lim"), 0x100000, &Limit},
};

bool TMessageLib::ApplyTag(std::string_view token, bool& wasRuby) {
    wasRuby = false;
    TTagItems t;
    SplitTag(token, t);
    const uint32_t name = FoldedName(t.Item[0]);
    for (const TTagTable::Row& row : TTagTable::kRows) {
        if (row.name != name) continue;
        // A masked tag is consumed without effect.
        if ((TagMask & row.mask) != 0) return true;
        return row.apply(*this, TTagTable::Args{t, t.Count - 1, wasRuby});
    }
    return true;  // unknown tags are consumed without effect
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
