// The backlog ring (see VekLogData.h).
#include "storage/VekLogData.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "base/ByteStream.h"
#include "base/Names.h"
#include "base/ShiftJis.h"

namespace vek {
namespace {

// The start of every character of a Shift-JIS text.
std::vector<size_t> CharStarts(std::string_view s) {
    std::vector<size_t> starts;
    // For "a" followed by one double-byte character the starts are {0, 1}.
    for (size_t i = 0; i < s.size(); i = NextCharPos(s, i)) starts.push_back(i);
    return starts;
}

// A whole decimal number, else 0 (a tag's count that is not a number).
int32_t NumberOr0(std::string_view s) {
    int32_t v = 0;
    const char* first = s.data();
    // A leading '+' is skipped by hand, since from_chars does not accept it; "-3" is parsed as is.
    if (!s.empty() && s[0] == '+') ++first;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    // A number followed by anything, such as "12x", gives 0, as does an overflowing one.
    return ec == std::errc() && end == s.data() + s.size() ? v : 0;
}

// The inside of a tag split at commas that stand outside quotes and brackets.
std::vector<std::string> SplitTag(std::string_view inside) {
    // It starts with one empty part, so even an empty tag yields p[0] for RenderTag to test.
    std::vector<std::string> parts(1);
    bool quoted = false;
    int depth = 0;
    for (size_t i = 0; i < inside.size();) {
        const size_t next = NextCharPos(inside, i);
        const char c = inside[i];
        // Only single-byte characters can steer the split; brackets are counted even inside
        // quotes.
        if (next == i + 1) {
            if (c == '"') quoted = !quoted;
            else if (c == '[') ++depth;
            else if (c == ']' && depth > 0) --depth;
            else if (c == ',' && !quoted && depth == 0) {
                parts.emplace_back();
                i = next;
                continue;
            }
        }
        // Quotes and brackets stay inside the part; only the splitting commas are dropped.
        parts.back().append(inside.substr(i, next - i));
        i = next;
    }
    return parts;
}

std::string RenderTag(std::string_view tag) {
    const std::vector<std::string> p = SplitTag(tag);
    // "lim,3,abcdef" gives "abc"; a count that is not a number gives 0, and so nothing.
    if (p[0] == "lim" && p.size() == 3) return FirstChars(p[2], NumberOr0(p[1]));
    if ((p[0] == "pc" || p[0] == "pr") && p.size() == 2) return p[1];
    // For "rb" the base text p[1] is shown and the reading p[2] is dropped; because the whole tag
    // is folded before this call, the returned text is folded as well.
    if (p[0] == "rb" && p.size() == 3) return p[1];
    return {};
}

}  // namespace

std::string FirstChars(std::string_view text, int32_t chars) {
    size_t i = 0;
    // Advances one character per step; for chars <= 0 the loop never runs and the result is empty.
    for (int32_t n = 0; n < chars && i < text.size(); ++n) i = NextCharPos(text, i);
    // The min clamps i to the end of the text in case the last step went past it.
    return std::string(text.substr(0, std::min(i, text.size())));
}

std::string StripTrailingLineBreaks(std::string_view text) {
    std::string s(text);
    for (;;) {
        // A text of one byte or less cannot hold a "[n]" tag.
        if (s.size() <= 1) break;
        // The starts are recomputed each round because the text shrinks after each removal.
        const std::vector<size_t> starts = CharStarts(s);
        // The last character must be a "]" of its own, not the trail byte
        // of a double-byte character.
        if (starts.back() != s.size() - 1 || s.back() != ']') break;
        // The nearest "[" that starts a character at or before the
        // third-last byte.
        size_t open = std::string::npos;
        for (size_t k = starts.size(); k-- > 0;) {
            const size_t at = starts[k];
            // A "[" must leave room for at least two more bytes, as "[n]" needs three.
            if (at + 3 > s.size()) continue;
            if (s[at] == '[') {
                open = at;
                break;
            }
        }
        // Any tag whose first byte is 'n' is cut, together with everything after it: "abc[n][n]"
        // loses one tag per round and ends as "abc".
        if (open == std::string::npos || s[open + 1] != 'n') break;
        s.resize(open);
    }
    return s;
}

std::string RenderBacklogText(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t next = NextCharPos(text, i);
        // Anything other than a single-byte "[" is copied as a whole character.
        if (next != i + 1 || text[i] != '[') {
            out.append(text.substr(i, next - i));
            i = next;
            continue;
        }
        // The tag runs to the next "]" that is a character of its own.
        size_t end = next;
        // An unclosed tag runs to the end of the text and swallows the rest.
        while (end < text.size() && !(text[end] == ']' && NextCharPos(text, end) == end + 1))
            end = NextCharPos(text, end);
        const std::string folded = FoldCase(text.substr(i + 1, std::min(end, text.size()) - i - 1));
        out += RenderTag(folded);
        // Steps past the closing "]", or stops at the end when there was none.
        i = end < text.size() ? end + 1 : end;
    }
    return out;
}

void TVekLogData::Clear() {
    // next_ is left as it is, so the next entry follows the one written last.
    for (Slot& s : slots_) s = Slot{};
    count_ = 0;
}

void TVekLogData::Add(std::string_view text, std::string_view name, int32_t agc, int32_t volume, int32_t silence,
                      int32_t startOffset, std::string_view voice) {
    if (text.empty()) return;
    // Once all 256 slots are used, this overwrites the oldest entry.
    Slot& s = slots_[static_cast<size_t>(next_)];
    s.text = StripTrailingLineBreaks(text);
    s.name = std::string(name);
    s.voice = std::string(voice);
    s.agc = agc;
    s.volume = volume;
    s.silence = silence;
    s.startOffset = startOffset;
    // Wraps around: after slot 255 comes slot 0.
    next_ = (next_ + 1) % kSlots;
    if (count_ < kSlots) ++count_;
}

const TVekLogData::Slot* TVekLogData::At(int32_t age) const {
    // The count bound hides slots that were never written or that Clear reset.
    if (age < 0 || age >= count_) return nullptr;
    // With next_ at 2 and age 3 the slot is -2, which wraps to 254.
    int32_t slot = next_ - age - 1;
    if (slot < 0) slot += kSlots;
    return &slots_[static_cast<size_t>(slot)];
}

std::string TVekLogData::Name(int32_t age) const {
    const Slot* s = At(age);
    return s ? s->name : std::string();
}
std::string TVekLogData::Text(int32_t age) const {
    const Slot* s = At(age);
    return s ? s->text : std::string();
}
std::string TVekLogData::Voice(int32_t age) const {
    const Slot* s = At(age);
    return s ? s->voice : std::string();
}
int32_t TVekLogData::StartOffset(int32_t age) const {
    const Slot* s = At(age);
    return s ? s->startOffset : 0;
}
int32_t TVekLogData::SilenceThreshold(int32_t age) const {
    const Slot* s = At(age);
    return s ? s->silence : 0;
}
int32_t TVekLogData::Volume(int32_t age) const {
    const Slot* s = At(age);
    return s ? s->volume : 0;
}
int32_t TVekLogData::AgcLevel(int32_t age) const {
    const Slot* s = At(age);
    return s ? s->agc : 0;
}

std::string TVekLogData::DisplayText(int32_t age) const {
    const Slot* s = At(age);
    return s ? RenderBacklogText(s->text) : std::string();
}

void TVekLogData::SaveToStream(ByteWriter& out) const {
    // All 256 slots are written, used or not, so a save always has the same layout.
    out.I32(count_);
    out.I32(next_);
    for (const Slot& s : slots_) {
        out.CountedString(s.name);
        out.CountedString(s.text);
        out.CountedString(s.voice);
        out.I32(s.silence);
        out.I32(s.startOffset);
        out.I32(s.volume);
        out.I32(s.agc);
    }
}

bool TVekLogData::LoadFromStream(ByteReader& in) {
    const int32_t count = in.I32();
    const int32_t next = in.I32();
    // Counters out of bounds would address slots that do not exist: the
    // whole stream is refused rather than guessed at.
    if (!in.Ok() || count < 0 || count > kSlots || next < 0 || next >= kSlots) return false;
    // The slots are read into a local array first, so a failed read leaves the ring unchanged.
    std::array<Slot, kSlots> slots;
    for (Slot& s : slots) {
        s.name = in.CountedString();
        s.text = in.CountedString();
        s.voice = in.CountedString();
        s.silence = in.I32();
        s.startOffset = in.I32();
        s.volume = in.I32();
        s.agc = in.I32();
        // Checked after every slot, so a truncated stream stops at the first incomplete one.
        if (!in.Ok()) return false;
    }
    // The counters are replaced only after all 256 slots have been read.
    slots_ = std::move(slots);
    count_ = count;
    next_ = next;
    return true;
}

}  // namespace vek
