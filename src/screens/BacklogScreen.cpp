// The backlog screen (see BacklogScreen.h).
#include "screens/BacklogScreen.h"

#include <algorithm>

#include "graphics/ARGB8888CellDrawLib.h"
#include "graphics/ARGB8888Lib.h"
#include "graphics/VekGraphicLib.h"
#include "input/uInputDevice.h"
#include "scene/ImageLib.h"
#include "screens/BacklogEntries.h"
#include "screens/LayoutWidgets.h"
#include "script/VekScriptLib.h"
#include "services/EngineContext.h"
#include "sound/SoundChannels.h"
#include "sound/uSoundLib.h"
#include "storage/DataFile.h"
#include "storage/VekLogData.h"
#include "text/ScrollBarLib.h"

namespace vek {
namespace {

// LayoutPath and every picture the screen loads are looked up under this folder.
constexpr const char* kFolder = "System\\Log\\";
// Lines laid out in one step at most, whatever the layout says.
constexpr int32_t kMaxLayoutSteps = 4096;
// The list window's depth; its fills draw at 108 and 109.
constexpr int32_t kListDepth = 100;
// The voice replays on the last streaming channel, in the voice group.
constexpr int kReplayChannel = kStreamChannels - 1;
constexpr int32_t kVoiceGroup = 1;
constexpr int32_t kReplayFadeMs = 500;
// Tags the list never obeys ("p", "pp", "w", "spd", "rp"), and the ones
// each lock adds.
constexpr uint32_t kAlwaysMasked = 0x11A0;
// Open ORs kAlwaysMasked with each of these masks whose lock is set.
constexpr uint32_t kColourTags = 0x4008, kSizeTags = 0x410, kFontTags = 0x2040, kPitchTags = 0x204;

enum : uint32_t {
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyUp = 38,
    kKeyDown = 40,
};

// An empty path, a missing file, a failed decode or a zero-sized picture all give null, so callers
// test only the pointer.
std::unique_ptr<TARGB8888> LoadPicture(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::unique_ptr<TMemoryStream> file = OpenDataFile(path);
    if (!file) return nullptr;
    auto picture = std::make_unique<TARGB8888>();
    if (!picture->LoadFromStream(*file, path).Ok || picture->Width() <= 0 || picture->Height() <= 0) return nullptr;
    return picture;
}

// The file name without folders and extension is not empty.
bool NamesAFile(std::string_view voice) {
    // Examples: "voice\a.ogg" gives "a", true; "voice\.ogg" and "" give nothing, false.
    const size_t slash = voice.find_last_of("\\/");
    std::string_view name = slash == std::string_view::npos ? voice : voice.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return !name.empty();
}

// Queues the whole picture, at its own size, with its top-left at (x, y) and the given depth.
void DrawPicture(IDrawCommands& draw, TARGB8888& picture, float depth, int32_t x, int32_t y) {
    draw.AddImage(&picture, 0, 2, 0xFFFFFF, 0, 255, depth, 0, 0, static_cast<float>(picture.Width()),
                  static_cast<float>(picture.Height()), static_cast<float>(x), static_cast<float>(y));
}

}  // namespace

TVekLog::TVekLog(TVekScript& game) : game_(game) {}
TVekLog::~TVekLog() = default;

std::string TVekLog::LayoutPath() const {
    return ChooseLayoutPath(kFolder, game_.Settings().logScreen, "Layout.dat");
}

// True when the chosen layout path resolves to a data file.
bool TVekLog::Available() { return !ResolveDataFile(LayoutPath()).empty(); }

// Clearing loadedPath_ makes the next Open load the layout again.
void TVekLog::Free() {
    pictures_ = {};
    voiceIcon_.reset();
    background_.reset();
    bar_.reset();
    entries_.reset();
    frozen_.Free();
    layout_ = TBacklogLayout();
    loadedPath_.clear();
    open_ = leaving_ = laidOut_ = replayed_ = false;
}

// A missing or unreadable layout reads as empty settings, so every default applies. The background
// is built only when BGImage is set, and each character's picture slot stays null without a
// picture. The bar's maximum is 1 until Open sets it; its OnChange clears the lines so the next
// LayOut starts from the new position.
void TVekLog::Load(const std::string& path) {
    Free();
    loadedPath_ = path;
    layout_ = ReadBacklogLayout(ReadLayoutFile(path).value_or(TSettingsText()));
    const TEngineContext& engine = game_.Engine();
    const std::string folder = kFolder;
    if (!layout_.bgImage.empty()) {
        background_ = std::make_unique<TImageLib>(engine.sceneSound, engine.streams);
        background_->SetEngine(&engine);
        background_->Load(folder + layout_.bgImage);
        background_->SetPlacement(0, 0, 0, 100, 100, 0);
        background_->SetMotion(0, true);
        background_->FadeTo(255, 0);
        background_->SetCueChannel(kStaticChannels - 1);
        background_->Show();
    }
    if (!layout_.voiceIconImage.empty()) voiceIcon_ = LoadPicture(folder + layout_.voiceIconImage);
    for (int32_t i = 0; i < kBacklogCharacters; ++i)
        pictures_[static_cast<size_t>(i)] = LoadPicture(layout_.characters[static_cast<size_t>(i)].picture);
    bar_ = std::make_unique<TImageScrollBar>(engine.sceneSound, engine.streams);
    bar_->SetEngine(&engine);
    auto name = [&](const std::string& file) { return file.empty() ? file : folder + file; };
    bar_->Load(name(layout_.scrollThumb), name(layout_.scrollTrack), layout_.scrollType != 0);
    const TLayoutNumbers& at = layout_.scrollPosition;
    bar_->MoveTo(at[0], at[1], 0, at[2]);
    bar_->SetMax(1);
    bar_->Thumb().SetCueChannel(kStaticChannels - 1);
    bar_->Track().SetCueChannel(kStaticChannels - 1);
    bar_->OnChange = [this] { ClearLines(); };
}

// The layout is reloaded only when the chosen path differs from the loaded one.
void TVekLog::Open(int32_t) {
    game_.ThreadGraphic().CellDraw().Reset();
    const std::string path = LayoutPath();
    if (path != loadedPath_) Load(path);
    const TEngineContext& engine = game_.Engine();
    const int32_t count = engine.backlog ? engine.backlog->Count() : 0;
    entries_.reset();
    // Example: 10 entries and a view count of 4 give a maximum of 9 and a start position of 6;
    // with no entries the maximum is 1 and the position 0.
    const int32_t max = std::max(count - 1, 1);
    bar_->SetMax(max);
    bar_->SetPosition(std::max(max - layout_.defaultViewCount + 1, 0));
    bar_->Thumb().SetMotionByName("*Enable", true);
    bar_->Track().SetMotionByName("*Enable", true);
    if (background_) background_->SetMotionByName("*Enable", true);

    frozen_.Freeze(game_, layout_.bgColor);

    const TBacklogLayout& l = layout_;
    // Each opening builds a new list window with the layout's placement and font settings.
    entries_ = std::make_unique<TMessageSelect>(engine);
    TMessageSelect& w = *entries_;
    w.Place(l.position[0], l.position[1], kListDepth, {l.textSize[0], l.textSize[1], l.textSize[2], l.textSize[3]},
            {l.hitSize[0], l.hitSize[1], l.hitSize[2], l.hitSize[3]});
    w.SetSize(l.fontSize[0], l.fontSize[1]);
    w.SetPitch(l.fontPitch[0], l.fontPitch[1]);
    w.SetColour(0xFFFFFFFF);
    w.HoverColour = l.selectColor;
    w.SetFont(l.fontNo);
    w.SetLineIndent(l.returnSpace);
    w.SetRubyColour(0xFFFFFFFF);
    w.SetRubySize(l.rubySize[0], l.rubySize[1]);
    w.SetRubyPitch(l.rubyPitch[0], l.rubyPitch[1]);
    w.SetRubyFont(l.rubyFontNo);
    w.SetRubyOffset(l.rubyPosition[0], l.rubyPosition[1]);
    // The settings above take effect before the mask can refuse them; the
    // one clear after it is enough for the text.
    w.CompleteAll();
    w.TagMask = kAlwaysMasked | (l.lockColor ? kColourTags : 0) | (l.lockSize ? kSizeTags : 0) |
                (l.lockFontNo ? kFontTags : 0) | (l.lockPitch ? kPitchTags : 0);
    // Runs after TagMask is set, so the text is cleared with the final mask in place.
    ClearLines();
    w.FadeIn();

    bar_->FadeIn();
    // Step ignores input and leaving until this many milliseconds have elapsed.
    mute_ = l.beginMuteTime;
    open_ = true;
    leaving_ = false;
    replayed_ = false;
}

// Resetting laidOut_ lets LayOut fill the list again on the next Step.
void TVekLog::ClearLines() {
    laidOut_ = false;
    if (!entries_) return;
    // The list sends nothing to the backlog; what it was given goes, so
    // that scrolling for a long time does not pile it up.
    entries_->SendToBacklog();
    entries_->ClearLines();
}

// Only with WheelDownReturnGame set, and only with the bar at its maximum.
bool TVekLog::AtEnd() const { return layout_.wheelDownReturnGame && bar_->Position == bar_->Max; }

// Every scroll request is clamped to 0 through the bar's maximum.
void TVekLog::Scroll(int32_t position) { bar_->SetPosition(std::clamp(position, 0, bar_->Max)); }

// Pointer events reach the list and the bar before a left click is handled; the click first
// toggles a line's mark, then Replay plays the marked lines at once, then the bar takes the click.
void TVekLog::HandleInput() {
    TInput* in = game_.Input();
    if (!in) return;
    const uint32_t mask = game_.Settings().inputMask;
    const TScreenPointer p = ReadScreenPointer(in);
    entries_->PointerEvent(mask, p.buttons, p.x, p.y);
    bar_->PointerEvent(mask, p.buttons, p.x, p.y);
    if (p.leftClick) {
        entries_->ClickAt(mask, p.x, p.y);
        Replay();
        bar_->Click(mask, p.x, p.y);
    }
    // leaving_ is acted on by the next Step, which then returns -1.
    if (p.rightClick || p.leaveKey) leaving_ = true;
    const int32_t count = game_.Engine().backlog ? game_.Engine().backlog->Count() : 0;
    const int32_t wheel = in->LastWheelDelta();
    // One step a frame, however far the wheel turned.
    if (wheel > 0 || in->Test(kKeyUp)) Scroll(bar_->Position - 1);
    if (wheel < 0 || in->Test(kKeyDown)) {
        if (AtEnd()) leaving_ = true;
        else Scroll(bar_->Position + 1);
    }
    if (in->Test(kKeyHome)) Scroll(0);
    if (in->Test(kKeyEnd)) {
        if (AtEnd()) leaving_ = true;
        else Scroll(count - 1);
    }
    if (in->Test(kKeyPageUp)) Scroll(bar_->Position - 5);
    if (in->Test(kKeyPageDown)) {
        if (AtEnd()) leaving_ = true;
        else Scroll(bar_->Position + 5);
    }
}

// The mute time is counted down in 64 bits and stops at 0, so a long frame cannot wrap it. Returns
// -1 once the mute time is over and leaving was asked for, otherwise 0. LayOut runs after the
// updates, so lines cleared by a scroll this frame are laid out again in the same Step.
int32_t TVekLog::Step(uint32_t elapsed) {
    if (!open_) return 0;
    mute_ = static_cast<int32_t>(std::max<int64_t>(int64_t{mute_} - elapsed, 0));
    if (mute_ == 0 && leaving_) return -1;
    if (mute_ == 0) HandleInput();
    const auto step = static_cast<int32_t>(std::min<uint32_t>(elapsed, 0x7FFFFFFF));
    const uint32_t mask = game_.Settings().inputMask;
    if (background_) background_->Update(mask, step);
    entries_->Update(mask, step);
    bar_->Update(mask, step);
    LayOut();
    return 0;
}

// With entries, each pass adds one entry, with age = count - 1 - position - lines so far. Example:
// count 10, position 6 gives ages 3, 2, 1, 0, then -1 stops the loop. The loop also stops when the
// cursor passes the hit area's height or an entry fails to close. A stop on age or height leaves
// laidOut_ false; the next call resumes from the current line count and stops at once.
void TVekLog::LayOut() {
    if (laidOut_) return;
    TMessageSelect& w = *entries_;
    const TVekLogData* log = game_.Engine().backlog;
    const int32_t count = log ? log->Count() : 0;
    if (count > 0) {
        for (int32_t i = 0; i < kMaxLayoutSteps; ++i) {
            if (w.CursorY() > w.HitHeight()) break;
            const int32_t age = count - 1 - bar_->Position - w.LineCount();
            if (age < 0 || age > count - 1) break;
            LayOutEntry(age);
            if (laidOut_) break;
        }
        return;
    }
    // With an empty backlog, EmptyText is shown once in character 0's colours and line colour.
    if (w.LineCount() > 0) return;
    const TBacklogCharacter& c = layout_.characters[0];
    w.SetCurrentColour(c.textColour);
    w.SetCurrentSize(layout_.fontSize[0], layout_.fontSize[1]);
    w.AddText(layout_.emptyText);
    w.CompleteAll();
    // The empty text's line has age 0, character 0 and no voice.
    w.Current() = TMessageSelect::TLine{};
    w.MoveCursorDown(layout_.space);
    w.CloseLine(c.lineColour);
    // Shown once until the next clear, closed or not.
    laidOut_ = true;
}

// The speaker head goes straight in front of the entry's text. The line's fields are set after the
// text is complete. MoveCursorDown runs before CloseLine, so the Space gap belongs to this line's
// Bottom.
void TVekLog::LayOutEntry(int32_t age) {
    const TVekLogData& log = *game_.Engine().backlog;
    TMessageSelect& w = *entries_;
    const std::string speaker = log.Name(age);
    const int32_t character = layout_.CharacterOf(speaker);
    const TBacklogCharacter& c = layout_.characters[static_cast<size_t>(character)];
    w.SetCurrentColour(c.textColour);
    w.SetCurrentSize(layout_.fontSize[0], layout_.fontSize[1]);
    w.AddText(layout_.SpeakerHead(speaker, c.textColour) + log.DisplayText(age));
    w.CompleteAll();
    TMessageSelect::TLine& line = w.Current();
    line = TMessageSelect::TLine{};
    line.age = age;
    line.character = character;
    const std::string voice = log.Voice(age);
    if (NamesAFile(voice)) line.voice = ResolveDataFile(voice);
    w.MoveCursorDown(layout_.space);
    // A line that does not close stays the last one laid out until the next
    // clear; laying it out again every frame would only pile text up.
    if (!w.CloseLine(c.lineColour)) laidOut_ = true;
}

// Marks are cleared even when there is no sound or no backlog. Each marked line stops the replay
// channel before loading, so with several marks the last one that loads is what plays. A failed
// load leaves the channel stopped and replayed_ unchanged.
void TVekLog::Replay() {
    const TEngineContext& engine = game_.Engine();
    const TVekLogData* log = engine.backlog;
    TMessageSelect& w = *entries_;
    for (int32_t i = 0; i < w.LineCount(); ++i) {
        TMessageSelect::TLine& line = w.Line(i);
        if (!line.replay) continue;
        line.replay = false;
        if (!engine.sound || !log) continue;
        TSSound& s = engine.sound->Stream();
        const int32_t a = line.age;
        s.Stop(kReplayChannel);
        // Both volumes can come from a save: each is held to 0..255 before
        // the product, which then cannot overflow.
        const int64_t volume = std::clamp(log->Volume(a), 0, 255);
        // Example: a log volume of 200 and an actor volume of 128 give 200 * 128 / 255 = 100; an
        // actor number outside 0..kActors-1 counts as 255, leaving the log volume as it is.
        const int actor = engine.settings.ActorOf(log->Name(a));
        const int64_t actorVolume =
            actor >= 0 && actor < kActors ? std::clamp(engine.settings.ActorVolume[static_cast<size_t>(actor)], 0, 255)
                                          : 255;
        if (!s.Load(kReplayChannel, log->Voice(a), 0, true, kVoiceGroup)) continue;
        s.SetVolume(kReplayChannel, static_cast<int32_t>(volume * actorVolume / 255), 0);
        if (log->StartOffset(a) > 0) s.Seek(kReplayChannel, log->StartOffset(a));
        if (log->SilenceThreshold(a) > 0) s.SkipSilence(kReplayChannel, log->SilenceThreshold(a));
        s.SetAgc(kReplayChannel, log->AgcLevel(a), 255, 50, 7);
        s.Play(kReplayChannel, false);
        replayed_ = true;
    }
}

// Queued in this order: the frozen game picture, background, scroll bar and list, then per line
// the character picture at depth 100, the border at 50 and the voice icon at 110.
void TVekLog::AddCommands(IDrawCommands& draw) {
    frozen_.Draw(draw);
    if (background_) DrawWidget(*background_, draw);
    bar_->Draw(draw, 0xFFFFFFFFu, 0, 0, 1, 1, 0);
    TMessageSelect& w = *entries_;
    w.Draw(draw, 0xFFFFFFFFu, 0, 0, 1, 1, 0);
    const TBacklogLayout& l = layout_;
    const int32_t px = l.position[0], py = l.position[1];
    for (int32_t i = 0; i < w.LineCount(); ++i) {
        const TMessageSelect::TLine& line = w.Line(i);
        const int32_t top = w.Top(i), bottom = w.Bottom(i);
        // The picture is centred on the line: a line from 0 to 40 with a picture 20 high puts its
        // top at 10, plus the offsets.
        if (TARGB8888* picture = pictures_[static_cast<size_t>(line.character)].get())
            DrawPicture(draw, *picture, 100, l.characterImagePosition[0] + px,
                        (top + bottom) / 2 - picture->Height() / 2 + l.characterImagePosition[1] + py + w.TextTop());
        // The text area's top is not added here: the separator sits on the
        // line's bottom counted from the window's own top.
        if (l.borderLineColor != 0)
            draw.AddFill(l.borderLineColor, 2, 50, static_cast<float>(px + w.HitArea()[0]),
                         static_cast<float>(py + bottom - 1), static_cast<float>(px + w.HitArea()[2]),
                         static_cast<float>(py + bottom));
        // The icon is drawn only for a line with a resolved voice and only when its picture
        // loaded.
        if (!line.voice.empty() && voiceIcon_)
            DrawPicture(draw, *voiceIcon_, 110, l.voiceIconImagePosition[0] + px,
                        top + l.voiceIconImagePosition[1] + py + w.TextTop());
    }
}

// Nothing is drawn while closed; otherwise the commands are rendered on a 0xFF000000 background at
// the top priority.
void TVekLog::Draw() {
    if (!open_) return;
    TARGB8888CellDraw& draw = game_.ThreadGraphic().CellDraw();
    AddCommands(draw);
    draw.Render(0xFF000000u, TInterlace{}, TVekGraphic::kTopPriority, 1.0, 1.0);
}

// Only the flags are cleared; the loaded layout and pictures stay for the next Open.
void TVekLog::Close() {
    const TEngineContext& engine = game_.Engine();
    // Only a voice this opening started is faded: the channel may carry
    // what the game itself was playing.
    if (replayed_ && engine.sound) engine.sound->Stream().SetVolume(kReplayChannel, 0, kReplayFadeMs);
    replayed_ = false;
    leaving_ = false;
    open_ = false;
}

// Drops everything, so the next Open loads the layout again.
void TVekLog::Reset() { Free(); }

}  // namespace vek
