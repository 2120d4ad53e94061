// The backlog: a ring of the last 256 messages the player has seen, each
// with its speaker, its text (inline tags kept), its voice file and the voice
// values, so the backlog screen can show and replay them and a save carries
// them. The engine owns one ring and lends it to both script threads and to
// every message window (as their IMessageBacklog).
//
// Entries are addressed by age: 0 is the newest, Count() - 1 the oldest.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vek {

class ByteReader;
class ByteWriter;

// What a message window sends to the backlog: one entry per finished speech.
struct TBacklogEntry {
    std::string Text;
    std::string Actor;
    std::string VoiceFile;
    int32_t VoiceVolume = 255;
    int32_t SilenceThreshold = 0;
    int32_t StartOffset = 0;
    int32_t AgcLevel = 0;
};

// Where message windows send finished text; the engine's ring is the one
// implementation in play, tests give their own.
class IMessageBacklog {
public:
    virtual ~IMessageBacklog() = default;
    virtual void AddEntry(const TBacklogEntry& entry) = 0;
};

class TVekLogData final : public IMessageBacklog {
public:
    static constexpr int32_t kSlots = 256;

    TVekLogData() { Clear(); }

    // Every slot to its cleared value and the count to 0; the next slot stays,
    // so the following entry goes after the one used last.
    void Clear();
    // Adds an entry, trailing line-break tags ("[n]") removed; an empty text
    // adds nothing (the test comes before the removal).
    void Add(std::string_view text, std::string_view name, int32_t agc, int32_t volume, int32_t silence,
             int32_t startOffset, std::string_view voice);
    void AddEntry(const TBacklogEntry& e) override {
        Add(e.Text, e.Actor, e.AgcLevel, e.VoiceVolume, e.SilenceThreshold, e.StartOffset, e.VoiceFile);
    }

    // Empty or 0 for an age outside 0..Count() - 1.
    std::string Name(int32_t age) const;
    std::string Text(int32_t age) const;
    std::string Voice(int32_t age) const;
    int32_t StartOffset(int32_t age) const;
    int32_t SilenceThreshold(int32_t age) const;
    int32_t Volume(int32_t age) const;
    int32_t AgcLevel(int32_t age) const;
    int32_t Count() const { return count_; }
    int32_t Next() const { return next_; }

    // The entry's text with its tags rendered to plain text (ruby base,
    // "lim" cut, "pc"/"pr" texts; other tags vanish).
    std::string DisplayText(int32_t age) const;

    // count, next, then every slot in slot order.
    void SaveToStream(ByteWriter& out) const;
    // All or nothing: a count outside 0..256, a next outside 0..255 or fewer
    // than 256 whole slots refuse the stream and leave the ring unchanged.
    bool LoadFromStream(ByteReader& in);

private:
    struct Slot {
        std::string name, text, voice;
        int32_t silence = 0, startOffset = 0, volume = 255, agc = 0;
    };
    const Slot* At(int32_t age) const;

    std::array<Slot, kSlots> slots_;
    int32_t count_ = 0;
    int32_t next_ = 0;
};

// The text with every trailing "[n]" tag removed, scanning by characters so
// that the trail byte of a double-byte character never counts as a bracket.
std::string StripTrailingLineBreaks(std::string_view text);
// The tags of a backlog text rendered to plain text (DisplayText).
std::string RenderBacklogText(std::string_view text);
// The first `chars` characters of a Shift-JIS text (a double-byte character
// counts as one; none for chars <= 0).
std::string FirstChars(std::string_view text, int32_t chars);

}  // namespace vek
