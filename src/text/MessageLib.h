// TMessageLib: the typewriter. An image object with a text layer on top:
// text mixed with inline tags in square brackets is laid out and drawn into
// the text layer one character per step at the window's speed, with the
// Japanese line-breaking rules, ruby, centring, waits and a page-full stop
// that advances by scrolling one line. The window also plays the voice of
// the current line, hands finished text to the backlog and saves its state
// so that a restore replays the text buffer to the same pixels.
//
// Index of this unit:
//   MessageLib.cpp        lifecycle, adding text, timing, completing,
//                         clearing, the text layer, voice and backlog
//   MessageLibTags.cpp    tokens, tag splitting and the tag interpreter
//   MessageLibLayout.cpp  the step, drawing a character, line breaks, the
//                         page-full stop, scrolling and ruby
//   MessageLibState.cpp   the saved record and load by replay
//
// Main thread only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/ARGB8888Lib.h"
#include "scene/ImageLib.h"
#include "storage/VekLogData.h"

namespace vek {

class TMessageLib;

// The voice side of the sound system as a window sees it. Without one a
// window stays silent; its text is unaffected.
class IMessageVoice {
public:
    virtual ~IMessageVoice() = default;
    // Stops the window's own voice channel.
    virtual void StopVoice(const TMessageLib& window) = 0;
    // Loads and starts a voice; false when it cannot be loaded.
    virtual bool PlayVoice(const TMessageLib& window, const std::string& file, int32_t actor, int32_t volume,
                           int32_t startOffsetMs, int32_t silenceThreshold, int32_t agcLevel) = 0;
    // Fades every streaming channel playing a voice of `actor` to silence.
    virtual void FadeActorVoices(int32_t actor, int32_t ms) = 0;
};

inline constexpr int32_t kMessageIdle = 0;
inline constexpr int32_t kMessagePrinting = 1;
inline constexpr int32_t kMessagePageFull = 2;
inline constexpr uint32_t kTextLayerBlank = 0x00888888;
inline constexpr int32_t kMaxTextAreaSide = 4096;
inline constexpr int32_t kMaxStepsPerFrame = 4096;
inline constexpr int32_t kMaxCompleteSteps = 4097;
inline constexpr size_t kMessageRecordSize = 668;

class TMessageLib : public TImageLib {
public:
    TMessageLib(IAnimationSound* sound = nullptr, IStreamClock* streams = nullptr,
                IMessageBacklog* backlog = nullptr, IMessageVoice* voice = nullptr);
    ~TMessageLib() override;

    // ---- image-object operations, extended to the text layer ----
    void Reset() override;
    void Update(uint32_t inputMask, int32_t step) override;
    void Draw(IDrawCommands& draw, uint32_t showMask, float offsetX, float offsetY, float scaleX, float scaleY,
              float rotation) override;
    void Show() override;
    void Hide() override;
    void FadeIn() override;
    void FadeOut() override;

    // ---- text ----
    void AddText(std::string_view text);
    // Appends "[" + body + "]" with the body's one-byte letters in lower case.
    void AddTag(std::string_view body);
    void Clear();
    void CompleteAll();
    void Advance(uint32_t inputMask);
    // Per-frame step; returns the state.
    int32_t UpdateText(int32_t elapsedMs);
    int32_t State() const { return state_; }
    bool HasVisibleText() const;

    // ---- tag setters (each appends one tag) ----
    void SetPosition(int32_t x, int32_t y);
    void SetSize(int32_t w, int32_t h);
    void SetPitch(int32_t x, int32_t y);
    void SetColour(uint32_t colour);
    void SetFont(int32_t font);
    void SetSpeed(int32_t speed);
    void SetRubyColour(uint32_t colour);
    void SetRubyFont(int32_t font);
    void SetRubyPitch(int32_t x, int32_t y);
    void SetRubySize(int32_t w, int32_t h);
    void SetRubyOffset(int32_t x, int32_t y);
    void AddWait(int32_t ms);
    // The colour and size of the next characters set at once, past the tag
    // mask (a list that locks the colour tags still sets its own colours).
    void SetCurrentColour(uint32_t colour) { colour_ = prevColour_ = colour; }
    void SetCurrentSize(int32_t w, int32_t h) {
        sizeW_ = w;
        sizeH_ = h;
    }
    // A line break with the default advance; the cursor moved down.
    void BreakLine() { LineBreak(0); }
    void MoveCursorDown(int32_t pixels) { cursorY_ = static_cast<int32_t>(std::clamp<int64_t>(int64_t{cursorY_} + pixels, INT32_MIN, INT32_MAX)); }

    // ---- layout settings ----
    void SetTextArea(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetVertical(bool vertical);
    void SetLineIndent(int32_t pixels) { lineIndent_ = pixels; }
    int32_t LineIndent() const { return lineIndent_; }
    void SetFadeTime(int32_t ms);
    void SetAutoPlayCounting(bool on) { autoPlayCounting_ = on; }
    bool AutoPlayCounting() const { return autoPlayCounting_; }
    void SetAutoScroll(bool on) { autoScroll_ = on; }
    bool AutoScroll() const { return autoScroll_; }
    void SetInstant(bool on) { instant_ = on; }
    void SetPageFullCheck(bool on) { pageFullCheck_ = on; }
    void SetFollowsSettings(bool on) { followsSettings_ = on; }
    void SetDefaultSpeed(int32_t ms) { defaultSpeed_ = ms; }
    int32_t EffectiveSpeed() const;
    void SetHeadForbidden(std::string_view set) { headForbidden_ = std::string(set); }
    void SetTailForbidden(std::string_view set) { tailForbidden_ = std::string(set); }
    void SetHangingOpening(std::string_view set) { hangingOpening_ = std::string(set.substr(0, 127)); }
    const std::string& HeadForbidden() const { return headForbidden_; }
    const std::string& TailForbidden() const { return tailForbidden_; }
    const std::string& HangingOpening() const { return hangingOpening_; }
    void SetLineBreakingOff(bool off) { lineBreakingOff_ = off; }
    bool LineBreakingOff() const { return lineBreakingOff_; }

    // ---- voice and backlog ----
    void SetVoiceActor(std::string_view name) { actor_ = std::string(name.substr(0, 127)); }
    const std::string& VoiceActor() const { return actor_; }
    // `normalized` is the game-data loader's form of `file` (empty: not found).
    void PlayVoice(std::string_view file, std::string_view normalized, bool playNow);
    const std::string& VoiceFile() const { return voiceFile_; }
    void SetVoiceVolume(int32_t v) { voiceVolume_ = v; }
    void SetVoiceStartOffset(int32_t ms) { voiceStart_ = ms; }
    void SetVoiceSilenceThreshold(int32_t v) { voiceSilence_ = v; }
    void SetVoiceAgcLevel(int32_t v) { voiceAgc_ = v; }
    int32_t VoiceVolume() const { return voiceVolume_; }
    void SendToBacklog();
    void SetVoiceSuppressed(bool on) { voiceSuppressed_ = on; }

    // ---- saving ----
    void SaveState(ByteWriter& out);
    // False (the window reset) when the data is damaged or short.
    bool LoadState(ByteReader& in);

    // ---- inspection ----
    int32_t CursorX() const { return cursorX_; }
    int32_t CursorY() const { return cursorY_; }
    int32_t Font() const { return font_; }
    uint32_t Colour() const { return colour_; }
    uint32_t RubyColour() const { return rubyColour_; }
    int32_t SizeW() const { return sizeW_; }
    int32_t SizeH() const { return sizeH_; }
    int32_t PitchX() const { return pitchX_; }
    int32_t PitchY() const { return pitchY_; }
    int32_t Speed() const { return speed_; }
    int32_t Wait() const { return wait_; }
    int32_t HangCount() const { return hangCount_; }
    int32_t FadeLevel() const { return fadeLevel_; }
    const std::string& TextBuffer() const { return text_; }
    const std::string& LogText() const { return log_; }
    size_t ReadPosition() const { return readPos_; }
    TARGB8888& TextImage() { return textImage_; }
    // The engine context the window follows (TImageLib::SetEngine); the text
    // layer draws through its font table.
    void SetEngine(const TEngineContext* engine);
    bool DirtyEmpty() const { return !(dirty_[0] < dirty_[2] && dirty_[1] < dirty_[3]); }
    int32_t AreaWidth() const;
    int32_t AreaHeight() const;

    uint32_t TagMask = 0;

    // ---- tokens and tags (MessageLibTags.cpp), shared with the fuzz target ----
    // Length of the token at `pos`: one character, or a balanced "[...]"
    // (an open bracket runs to the end). 0 at the end.
    static size_t TokenLength(std::string_view text, size_t pos);
    static constexpr size_t kMaxTagItems = 16;
    struct TTagItems {
        std::array<std::string_view, kMaxTagItems> Item{};
        size_t Count = 0;  // items including the name
    };
    // Splits a tag token into its name and arguments (no allocation).
    static void SplitTag(std::string_view token, TTagItems& items);
    // Whether `set` holds the character `ch` (both Shift-JIS).
    static bool SetContains(std::string_view set, std::string_view ch);

private:
    // ---- steps (MessageLibLayout.cpp) ----
    bool HasUnread() const;
    std::string_view ReadToken();
    // One display step; true when nothing is left to show.
    bool Step(bool instant);
    bool DrawChar(std::string_view ch);
    void ApplyHangingOpening(std::string_view ch);
    bool BreaksLine(size_t bytes, std::string_view ch);
    // Whether `halfCells` half cells (of size w + pitch x) end before the
    // extent when they start at `along`.
    bool FitsAt(size_t halfCells, int32_t along) const;
    // True when a line break would not make room: nothing is drawn on the
    // line yet and the text would not fit where the new line starts either.
    bool BreakCannotHelp(size_t halfCells, int32_t start) const;
    void LineBreak(int32_t advance);
    // True when the page is full (after scrolling or stopping).
    bool PageFull();
    void ScrollOneLine();
    bool PlaceRuby(std::string_view base, std::string_view ruby);
    void ExtendDirty(int32_t x, int32_t y, int32_t w, int32_t h);
    void DrawGlyph(int32_t x, int32_t y, bool vertical, int32_t font, uint32_t colour, int32_t height, int32_t width,
                   std::string_view ch);
    void FlushDeferred();
    void QueueSegment(std::string_view text);
    int32_t EstimatedAdvance(std::string_view text) const;
    int32_t Along() const { return vertical_ ? cursorY_ : cursorX_; }
    void SetAlong(int32_t v) { (vertical_ ? cursorY_ : cursorX_) = v; }
    int32_t Extent() const { return vertical_ ? AreaHeight() : AreaWidth(); }
    bool AreaEmpty() const { return area_[0] == area_[2] || area_[1] == area_[3]; }
    void AddAutoPlay(int32_t ms);

    // ---- tags (MessageLibTags.cpp) ----
    // Applies a tag token; for "rb" returns false when the ruby must be retried.
    bool ApplyTag(std::string_view token, bool& wasRuby);
    struct TTagTable;  // the tags' names, mask bits and handlers

    void ApplyDefaults();
    void ResizeTextImage();
    void ClearTextImage();
    void ClampFade();

    IMessageBacklog* backlog_;
    IMessageVoice* voice_;

    std::string text_;
    size_t readPos_ = 0;
    std::string segment_;
    size_t segmentPos_ = 0;
    std::string log_;

    std::array<int32_t, 4> area_{};
    bool vertical_ = false;
    int32_t cursorX_ = 0, cursorY_ = 0;
    int32_t font_ = 0, prevFont_ = 0;
    uint32_t colour_ = 0xFFFFFFFF, prevColour_ = 0xFFFFFFFF;
    int32_t sizeW_ = 32, sizeH_ = 32, prevSizeW_ = 32, prevSizeH_ = 32;
    int32_t pitchX_ = 0, pitchY_ = 0, prevPitchX_ = 0, prevPitchY_ = 0;
    int32_t lineIndent_ = 0;
    int32_t lineHeight_ = 0;
    int32_t charsOnLine_ = 0;
    bool inkOnLine_ = false;  // a character was drawn on the current line
    int32_t hangCount_ = 0;
    int32_t limit_ = 0, used_ = 0;

    int32_t rubyW_ = 12, rubyH_ = 12;
    uint32_t rubyColour_ = 0xFFFFFFFF, prevRubyColour_ = 0xFFFFFFFF;
    int32_t rubyFont_ = 7;
    int32_t rubyPitchX_ = 0, rubyPitchY_ = 0;
    int32_t rubyOffX_ = 0, rubyOffY_ = -8;

    int32_t state_ = kMessageIdle;
    int32_t wait_ = 0;
    int32_t accumulator_ = 0;
    int32_t speed_ = -1;
    int32_t defaultSpeed_ = 50;
    bool followsSettings_ = false;
    bool instant_ = false;
    bool pageFullCheck_ = true;
    bool autoScroll_ = false;
    bool autoPlayCounting_ = false;
    bool loading_ = false;

    TARGB8888 textImage_;
    // What the glyphs drawn since the text picture's last change wrote: the
    // next ExtendDirty tells the picture only this area changed.
    TPictureArea ink_;
    std::array<int32_t, 4> dirty_{1000, 1000, 0, 0};
    int32_t fadeLevel_ = 0;
    int32_t fadeRate_ = 1024000;
    int32_t fadeDir_ = -1024000;

    std::string headForbidden_;
    std::string tailForbidden_;
    bool lineBreakingOff_ = false;
    std::string hangingOpening_;

    // Glyphs a replay has not drawn yet (see DrawGlyph).
    struct TDeferredGlyph {
        int32_t X, Y, H, W, Font;
        uint32_t Colour;
        char Ch[2];
        uint8_t Len;
    };
    static constexpr int32_t kGlyphMargin = 4;  // shadows and outlines below the cell
    bool deferring_ = false;
    std::vector<TDeferredGlyph> deferred_;

    std::string actor_;
    std::string voiceFile_;
    int32_t voiceVolume_ = 255;
    int32_t voiceStart_ = 0;
    int32_t voiceSilence_ = 0;
    int32_t voiceAgc_ = 0;
    bool voiceSuppressed_ = false;
};

// The default line-breaking sets (Shift-JIS).
const std::string& DefaultHeadForbidden();
const std::string& DefaultTailForbidden();
const std::string& DefaultHangingOpening();

}  // namespace vek
