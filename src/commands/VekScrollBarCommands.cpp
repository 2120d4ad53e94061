// The scroll-bar family (see VekScrollBarCommands.h).
#include "commands/VekScrollBarCommands.h"

#include "base/ShiftJis.h"
#include "commands/CommandTable.h"
#include "scene/ImageRecord.h"
#include "services/EngineContext.h"
#include "sound/SoundChannels.h"
#include "text/ScrollBarObject.h"

namespace vek {
namespace {

using Handler = void (*)(ICommandContext& c, TImageScrollBar& bar);

// An empty argument gives `fallback` instead of reading it as a number, so "in" or "out" with no
// argument sets the mask to 255.
int32_t ArgOr(ICommandContext& c, size_t i, int32_t fallback) { return c.ArgEmpty(i) ? fallback : c.ArgInt(i); }

// The upper bound for cue channels: the scene sound's own count when the engine has a scene sound,
// otherwise the constant kStaticChannels.
int32_t StaticChannels(ICommandContext& c) {
    const IAnimationSound* sound = c.Engine().sceneSound;
    return sound ? sound->StaticChannelCount() : kStaticChannels;
}
// The same for stream channels: the stream clock's count when there is one, otherwise
// kStreamChannels.
int32_t StreamChannels(ICommandContext& c) {
    const IStreamClock* streams = c.Engine().streams;
    return streams ? streams->StreamChannelCount() : kStreamChannels;
}

void Reset(ICommandContext&, TImageScrollBar& b) { b.Reset(); }

void Load(ICommandContext& c, TImageScrollBar& b) {
    const std::string thumb = c.ArgString(1), track = c.ArgString(2);
    // An empty picture name is passed on as it is rather than resolved. Any nonzero third argument
    // becomes true.
    b.Load(thumb.empty() ? thumb : c.Resolve(thumb), track.empty() ? track : c.Resolve(track), c.ArgInt(3) != 0);
}

// The fourth argument goes to MoveTo before the third, so keep this order if MoveTo's parameters
// change.
void Move(ICommandContext& c, TImageScrollBar& b) { b.MoveTo(c.ArgInt(1), c.ArgInt(2), c.ArgInt(4), c.ArgInt(3)); }
void Place(ICommandContext& c, TImageScrollBar& b) {
    // The X coordinate goes into result 0 through AnswerInt, and Y and Z follow in results 1 and
    // 2.
    AnswerInt(c, b.X);
    c.SetResultInt(1, b.Y);
    c.SetResultInt(2, b.Z);
}
void Fade(ICommandContext& c, TImageScrollBar& b) { b.FadeTo(c.ArgInt(1), c.ArgInt(2)); }
void Opacity(ICommandContext& c, TImageScrollBar& b) { AnswerInt(c, static_cast<int32_t>(b.ToAlpha)); }
void Enable(ICommandContext&, TImageScrollBar& b) { b.FadeIn(); }
void Disable(ICommandContext&, TImageScrollBar& b) { b.FadeOut(); }
// The results are cleared first, so a disabled bar answers with an empty result rather than with
// 0.
void Enabled(ICommandContext& c, TImageScrollBar& b) {
    c.ClearResults();
    if (b.IsEnabled()) c.SetResultInt(0, 1);
}
void SetValue(ICommandContext& c, TImageScrollBar& b) { b.SetPosition(c.ArgInt(1)); }
// Like Enabled, a disabled bar answers nothing; its position is reported only while it is enabled.
void Value(ICommandContext& c, TImageScrollBar& b) {
    c.ClearResults();
    if (b.IsEnabled()) c.SetResultInt(0, b.Position);
}
void SetMaximum(ICommandContext& c, TImageScrollBar& b) { b.SetMax(c.ArgInt(1)); }
// The maximum is likewise reported only while the bar is enabled.
void Maximum(ICommandContext& c, TImageScrollBar& b) {
    c.ClearResults();
    if (b.IsEnabled()) c.SetResultInt(0, b.Max);
}
// Only the low 8 bits are kept: 257 sets curve 1 and 256 sets curve 0.
void SetCurve(ICommandContext& c, TImageScrollBar& b) { b.SetEaseType(static_cast<uint8_t>(c.ArgInt(1) & 0xFF)); }
void Curve(ICommandContext& c, TImageScrollBar& b) { AnswerInt(c, b.EaseType); }

void CueChannel(ICommandContext& c, TImageScrollBar& b) {
    const int32_t channel = c.ArgInt(1);
    // The channel must lie in [0, count). Out of range, the error is reported and neither picture
    // is changed.
    if (channel < 0 || channel >= StaticChannels(c)) return c.Report(Sjis("\\dc:範囲外のチャンネルを指定しました"));
    // Thumb and track get the same channel so they stay in step. The queries below read only the
    // thumb.
    b.Thumb().SetCueChannel(channel);
    b.Track().SetCueChannel(channel);
}
void StreamChannel(ICommandContext& c, TImageScrollBar& b) {
    const int32_t channel = c.ArgInt(1);
    if (channel < 0 || channel >= StreamChannels(c)) return c.Report(Sjis("\\sc:範囲外のチャンネルを指定しました"));
    b.Thumb().SetStreamChannel(channel);
    b.Track().SetStreamChannel(channel);
}
void CueGroup(ICommandContext& c, TImageScrollBar& b) {
    b.Thumb().SetCueGroup(c.ArgInt(1));
    b.Track().SetCueGroup(c.ArgInt(1));
}
void CueChannelOf(ICommandContext& c, TImageScrollBar& b) { AnswerInt(c, b.Thumb().CueChannel); }
void StreamChannelOf(ICommandContext& c, TImageScrollBar& b) { AnswerInt(c, b.Thumb().StreamChannel); }
void CueGroupOf(ICommandContext& c, TImageScrollBar& b) { AnswerInt(c, b.Thumb().CueGroup); }

void SetInput(ICommandContext& c, TImageScrollBar& b) { b.SetInputMask(static_cast<uint32_t>(ArgOr(c, 1, 255))); }
void SetOutput(ICommandContext& c, TImageScrollBar& b) { b.SetDisplayMask(static_cast<uint32_t>(ArgOr(c, 1, 255))); }
void Input(ICommandContext& c, TImageScrollBar& b) { AnswerInt(c, static_cast<int32_t>(b.InputMask)); }
void Output(ICommandContext& c, TImageScrollBar& b) { AnswerInt(c, static_cast<int32_t>(b.DisplayMask)); }
// Only exactly 1 sets the flag: 2 or -1 clears it.
void SetBlocking(ICommandContext& c, TImageScrollBar& b) { b.Blocking = c.ArgInt(1) == 1 ? 1 : 0; }
void Blocking(ICommandContext& c, TImageScrollBar& b) { AnswerInt(c, b.Blocking ? 1 : 0); }

// Arguments 1 to 4 fill slots 0 to 3. An empty argument leaves its slot as it was, so "ui , 5"
// changes only slot 1.
void SetUserInts(ICommandContext& c, TImageScrollBar& b) {
    for (size_t k = 1; k <= 4; ++k)
        if (!c.ArgEmpty(k)) b.UserInts[k - 1] = c.ArgInt(k);
}
void UserInts(ICommandContext& c, TImageScrollBar& b) {
    c.ClearResults();
    // All four slots are always answered, including ones never set.
    for (int32_t k = 0; k < 4; ++k) c.SetResultInt(k, b.UserInts[static_cast<size_t>(k)]);
}
void SetUserTexts(ICommandContext& c, TImageScrollBar& b) {
    // The record's fields hold 64 bytes, cut never inside a two-byte character.
    for (size_t k = 1; k <= 4; ++k)
        if (!c.ArgEmpty(k)) b.UserTexts[k - 1] = CutSjis(c.ArgString(k), 64);
}
// All four texts are answered in string results 0 to 3.
void UserTexts(ICommandContext& c, TImageScrollBar& b) {
    c.ClearResults();
    for (int32_t k = 0; k < 4; ++k) c.SetResultStr(k, b.UserTexts[static_cast<size_t>(k)]);
}
// The thumb's file goes in string result 0 and the track's file in string result 1.
void Files(ICommandContext& c, TImageScrollBar& b) {
    AnswerStr(c, b.ThumbFile);
    c.SetResultStr(1, b.TrackFile);
}

// Each setter is paired with a query named with a leading '?'. The queries of "l" (files) and "e"
// (enabled) answer what those setters changed, not their arguments.
constexpr TCommandRow<Handler> kRows[] = {
    {"i", &Reset},          {"l", &Load},           {"p", &Move},           {"?p", &Place},
    {"a", &Fade},           {"?a", &Opacity},       {"e", &Enable},         {"d", &Disable},
    {"?e", &Enabled},       {"v", &SetValue},       {"?v", &Value},         {"mv", &SetMaximum},
    {"?mv", &Maximum},      {"mm", &SetCurve},      {"?mm", &Curve},        {"dc", &CueChannel},
    {"sc", &StreamChannel}, {"?dc", &CueChannelOf}, {"?sc", &StreamChannelOf}, {"vtn", &CueGroup},
    {"?vtn", &CueGroupOf},  {"in", &SetInput},      {"out", &SetOutput},    {"?in", &Input},
    {"?out", &Output},      {"mi", &SetBlocking},   {"?mi", &Blocking},     {"ui", &SetUserInts},
    {"?ui", &UserInts},     {"us", &SetUserTexts},  {"?us", &UserTexts},    {"?l", &Files},
};
constexpr TCommandTable kCommands(kRows);

}  // namespace

// When the object has no scroll bar behind it, no handler runs and false is returned.
bool ScrollBarFamily(ICommandContext& c, TVekObjectDataCustom& object, int32_t code) {
    TImageScrollBar* bar = ScrollBarOf(object);
    return bar ? kCommands.Run(code, c, *bar) : false;
}

}  // namespace vek
