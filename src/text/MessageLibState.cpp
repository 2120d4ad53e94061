// Saving and restoring a message window: the image object's state, one
// 668-byte record, then the text buffer, the log text and the two
// line-breaking sets as counted strings. A restore replays the text buffer
// with the window instant up to the saved read position, which redraws
// exactly what was on screen; the replay is bounded by the buffer, so a
// damaged read position cannot make it run away.
#include <algorithm>
#include <cstdio>

#include "base/ErrorLog.h"
#include "text/MessageLib.h"

namespace vek {
namespace {

constexpr size_t kMaxSavedText = 0xFFFF;

// The longest prefix of `text` that fits a counted string and ends on a
// token boundary, so a cut never splits a character or a tag.
size_t SavedLength(std::string_view text) {
    if (text.size() <= kMaxSavedText) return text.size();
    size_t end = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t next = i + TMessageLib::TokenLength(text, i);
        if (next > kMaxSavedText) break;
        end = i = next;
    }
    return end;
}

}  // namespace

void TMessageLib::SaveState(ByteWriter& out) {
    TImageLib::SaveState(out);
    const size_t textLen = SavedLength(text_);
    const size_t logLen = SavedLength(log_);
    if (textLen < text_.size() || logLen < log_.size()) {
        char msg[160];
        std::snprintf(msg, sizeof msg, "message window: text of %zu bytes saved as its first %zu bytes",
                      std::max(text_.size(), log_.size()), std::min(textLen, logLen));
        ReportError(msg);
    }
    const size_t start = out.Size();
    out.U8(static_cast<uint8_t>(state_));
    out.U8(vertical_ ? 1 : 0);
    out.I32(font_);
    out.I32(prevFont_);
    for (int32_t v : area_) out.I32(v);
    out.I32(cursorX_);
    out.I32(cursorY_);
    out.I32(pitchX_);
    out.I32(pitchY_);
    out.I32(prevPitchX_);
    out.I32(prevPitchY_);
    out.I32(sizeW_);
    out.I32(sizeH_);
    out.I32(prevSizeW_);
    out.I32(prevSizeH_);
    out.I32(static_cast<int32_t>(std::min(readPos_, textLen)));
    out.U32(colour_);
    out.U32(prevColour_);
    out.I32(rubyW_);
    out.I32(rubyH_);
    out.U32(rubyColour_);
    out.U32(prevRubyColour_);
    out.I32(rubyFont_);
    out.I32(rubyPitchX_);
    out.I32(rubyPitchY_);
    out.I32(rubyOffX_);
    out.I32(rubyOffY_);
    out.I32(wait_);
    out.ShortString(actor_);
    out.ShortString(voiceFile_);
    out.I32(voiceVolume_);
    out.I32(voiceSilence_);
    out.I32(voiceStart_);
    out.I32(voiceAgc_);
    out.I32(fadeLevel_);
    out.I32(fadeDir_);
    out.I32(fadeRate_);
    out.I32(lineIndent_);
    out.ShortString(hangingOpening_);
    out.I32(speed_);
    out.U8(autoScroll_ ? 1 : 0);
    out.U8(autoPlayCounting_ ? 1 : 0);
    out.U8(lineBreakingOff_ ? 1 : 0);
    out.U8(1);  // the sets follow
    out.Zeros(kMessageRecordSize - (out.Size() - start));
    out.CountedString(std::string_view(text_).substr(0, textLen));
    out.CountedString(std::string_view(log_).substr(0, logLen));
    out.CountedString(headForbidden_);
    out.CountedString(tailForbidden_);
}

bool TMessageLib::LoadState(ByteReader& in) {
    loading_ = true;
    log_.clear();
    text_.clear();
    segment_.clear();
    readPos_ = segmentPos_ = 0;
    if (!TImageLib::LoadState(in)) {
        loading_ = false;
        Reset();
        return false;
    }
    const std::span<const uint8_t> rec = in.View(kMessageRecordSize);
    std::string savedText = in.CountedString();
    std::string savedLog = in.CountedString();
    if (in.Failed()) {
        loading_ = false;
        Reset();
        return false;
    }
    ByteReader r(rec);
    const uint8_t state = r.U8();
    const bool vertical = r.U8() != 0;
    r.Skip(8);  // fonts: the replay sets them
    std::array<int32_t, 4> area{};
    for (int32_t& v : area) v = r.I32();
    r.Skip(8 + 8 + 8 + 8 + 8);  // cursor, pitches, sizes: the replay
    const int32_t savedRead = r.I32();
    r.Skip(4 + 4 + 8 + 4 + 4 + 4 + 8 + 8);  // colours, ruby settings
    r.Skip(4);                               // the wait starts anew
    std::string actor = r.ShortString();
    std::string voiceFile = r.ShortString();
    const int32_t volume = r.I32(), silence = r.I32(), start = r.I32();
    r.I32();  // the AGC level keeps its current value
    const int32_t fadeLevel = r.I32(), fadeDir = r.I32(), fadeRate = r.I32();
    const int32_t indent = r.I32();
    r.Skip(128);  // the hanging-opening set keeps its current value
    r.I32();      // the speed comes back through the replay
    const bool autoScroll = r.U8() != 0, autoPlay = r.U8() != 0, breakingOff = r.U8() != 0;
    const bool setsStored = r.U8() != 0;
    if (setsStored) {
        headForbidden_ = in.CountedString();
        tailForbidden_ = in.CountedString();
        if (in.Failed()) {
            loading_ = false;
            Reset();
            return false;
        }
    } else {
        headForbidden_ = DefaultHeadForbidden();
        tailForbidden_ = DefaultTailForbidden();
    }
    SetTextArea(area[0], area[1], area[2], area[3]);
    lineIndent_ = indent;
    vertical_ = vertical;
    actor_ = actor;
    voiceFile_ = voiceFile;
    voiceVolume_ = volume;
    voiceSilence_ = silence;
    voiceStart_ = start;
    autoScroll_ = autoScroll;
    lineBreakingOff_ = breakingOff;

    // Replay: the buffer begins with the layout its clear re-established.
    const bool instant = instant_;
    instant_ = true;
    Clear();
    text_ = std::move(savedText);
    readPos_ = 0;
    state_ = kMessagePrinting;
    const size_t target = std::min(static_cast<size_t>(std::max(savedRead, 0)), text_.size());
    // Every step takes a token or retries once after a break or a scroll.
    const size_t maxSteps = 4 * text_.size() + 64;
    deferring_ = true;  // the clear left the picture blank
    for (size_t i = 0; i < maxSteps && (readPos_ < target || segmentPos_ < segment_.size()); ++i) Step(true);
    FlushDeferred();
    instant_ = instant;
    wait_ = 0;
    accumulator_ = 0;
    if (state == kMessagePageFull) LineBreak(0);
    log_ = std::move(savedLog);
    fadeLevel_ = std::clamp(fadeLevel, 0, 1024);
    fadeDir_ = fadeDir;
    fadeRate_ = fadeRate;
    state_ = state <= kMessagePageFull ? state : kMessagePrinting;
    autoPlayCounting_ = autoPlay;
    loading_ = false;
    Update(0xFFFFFFFF, 1);
    return true;
}

}  // namespace vek
