// The start-up settings form (see StartupMenu.h).
#include "screens/StartupMenu.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "animation/AnimationBmpLib.h"
#include "base/ClipboardText.h"
#include "base/MemoryStream.h"
#include "base/ShiftJis.h"
#include "graphics/ARGB8888CellDrawLib.h"
#include "platform/Platform.h"
#include "screens/PadMenuForm.h"
#include "services/Dialogs.h"
#include "services/EngineContext.h"

namespace vek {

namespace {

// One list of the form and the setting behind it. A list shows the item
// its reading of the setting gives, or no item when that is not one of its
// items; the item chosen gives the value "起動" stores.
struct ListSetting {
    // Each id has the form "page.name", and PageOf takes the part before the dot. Clicked, Changed
    // and ResetPage all match controls by this id.
    const char* id;
    const char* caption;
    std::vector<const char*> items;
    // The TSystemData member the list reads when built or reset, and writes on "起動".
    int32_t TSystemData::*field;
    // Maps a stored value to a list index. The result may fall outside the items, and ShowList
    // then selects none.
    int64_t (*toItem)(int64_t value);
    int32_t (*toValue)(int32_t item);
};

// Used for the two-item switches, whose index is the stored value itself.
int64_t Same(int64_t value) { return value; }
int32_t SameItem(int32_t item) { return item; }
// FPSLimit 20, 40, 60, 80; anything between reads as the item below.
int64_t FpsItem(int64_t fps) { return (fps - 20) / 20; }
// FpsItem(30) = 10 / 20 = 0, so it shows "20 FPS". FpsValue(2) = 60. Division truncates toward
// zero, so 10 also reads as item 0, while 0 gives -1 and shows no item.
int32_t FpsValue(int32_t item) { return item * 20 + 20; }
// StreamLength 65536 × (item + 1).
int64_t BufferItem(int64_t bytes) { return (bytes / 1024 - 64) / 64; }
// A round trip: BufferItem(131072) = (128 − 64) / 64 = 1, and BufferValue(1) = 131072. 65536 maps
// to item 0 and 196608 to item 2.
int32_t BufferValue(int32_t item) { return (item + 1) * 65536; }

// Indices into Lists() and chosen_. The order must match the entries of Lists(), and kListCount
// (8) matches the size of chosen_.
enum ListIndex : size_t {
    kListScreen,
    kListColour,
    kListFps,
    kListInterlace,
    kListBuffer,
    kListMovie,
    kListCrc,
    kListSurface,
    kListCount,
};

const char* const kResetCaption = "初期設定に戻す";

// "graphics.fps" gives "graphics". An id without a dot comes back whole.
std::string PageOf(std::string_view id) { return std::string(id.substr(0, id.find('.'))); }

const std::vector<ListSetting>& Lists() {
    using L = ListSetting;
    // A function-local static, built once on first use and shared by every menu.
    static const std::vector<L> lists = {
        L{"graphics.screen", "画面モード", {"ウインドウモード", "フルスクリーン"}, &TSystemData::FullScreen, Same, SameItem},
        L{"graphics.colour", "カラーモード", {"ハイカラー", "フルカラー"}, &TSystemData::ColorMode, Same, SameItem},
        L{"graphics.fps", "FPSリミッタ", {"20 FPS", "40 FPS", "60 FPS", "80 FPS"}, &TSystemData::FPSLimit, FpsItem, FpsValue},
        L{"graphics.interlace", "インターレース", {"使用しない", "使用する"}, &TSystemData::Interlace, Same, SameItem},
        L{"sound.buffer", "サウンドバッファ", {"短い", "普通", "長い"}, &TSystemData::StreamLength, BufferItem, BufferValue},
        L{"option.movie", "DirectShow", {"使用しない（ムービースキップ）", "使用する"}, &TSystemData::MovieDecoder, Same, SameItem},
        L{"option.crc", "CRCチェック", {"使用しない", "使用する"}, &TSystemData::CRCCheck, Same, SameItem},
        L{"option.surface", "SurfaceMemory", {"デフォルト", "システムメモリ"}, &TSystemData::SurfaceMemory, Same, SameItem},
    };
    return lists;
}

}  // namespace

TStartupMenu::TStartupMenu(TEngineContext& engine, IClock& clock, TStartupMenuSetup setup)
    : engine_(engine), clock_(clock), setup_(std::move(setup)) {
    // Taken before anything changes the interlace setting, so LeaveWithoutStoring can put it back.
    interlaceAtOpening_ = engine_.settings.Interlace;
    renderer_ = std::make_unique<TARGB8888CellDraw>();
    renderer_->SetSize(kStartupRenderSize, kStartupRenderSize);
    if (setup_.preview) {
        auto animation = std::make_unique<TAnimationBMP>();
        animation->UseRandom(&engine_.random);
        // The preview stream is used up either way. A failed load leaves animation_ null, and the
        // preview then shows only black.
        if (animation->Load(*setup_.preview, "System\\Startup\\Startup.b")) animation_ = std::move(animation);
        setup_.preview.reset();
    }
    Build();
    lastTick_ = clock_.NowMs();
}

TStartupMenu::~TStartupMenu() = default;

void TStartupMenu::ShowList(size_t index, int32_t value) {
    const ListSetting& list = Lists()[index];
    const int64_t item = list.toItem(value);
    // A value whose item lies outside the list shows -1, which selects no item.
    form_.SetValue(list.id, item >= 0 && item < static_cast<int64_t>(list.items.size()) ? static_cast<int32_t>(item) : -1);
}

void TStartupMenu::Build() {
    const TSystemData& s = engine_.settings;
    form_.caption = "起動設定";
    auto page = [&](const char* id, const char* caption, bool shown) {
        FormControl c;
        c.id = id;
        c.kind = FormControlKind::Page;
        c.caption = caption;
        c.visible = shown;
        form_.Add(std::move(c));
    };
    auto button = [&](const std::string& id, const char* caption, bool shown = true) {
        FormControl c;
        c.id = id;
        c.kind = FormControlKind::Button;
        // Ids without a dot, such as "start" and "exit", get no page.
        c.page = id.find('.') == std::string::npos ? std::string() : PageOf(id);
        c.caption = caption;
        c.visible = shown;
        form_.Add(std::move(c));
    };
    auto list = [&](size_t index, bool shown) {
        const ListSetting& l = Lists()[index];
        FormControl c;
        c.id = l.id;
        c.kind = FormControlKind::List;
        c.page = PageOf(l.id);
        c.caption = l.caption;
        c.items.assign(l.items.begin(), l.items.end());
        c.visible = shown;
        form_.Add(std::move(c));
        // Runs after Add, since SetValue finds the control by its id.
        ShowList(index, s.*l.field);
    };

    FormControl preview;
    preview.id = "preview";
    preview.kind = FormControlKind::Picture;
    preview.width = kStartupPreviewSize;
    preview.height = kStartupPreviewSize;
    // Opaque black until the first timer tick draws a frame.
    preview.pixels.assign(static_cast<size_t>(kStartupPreviewSize) * kStartupPreviewSize, 0xFF000000u);
    form_.Add(std::move(preview));

    page("graphics", "グラフィック", true);
    // The graphics page and its lists are always shown. The other pages and the option lists
    // follow the Config flags in the settings.
    for (size_t i : {kListScreen, kListColour, kListFps, kListInterlace}) list(i, true);
    button("graphics.reset", kResetCaption, setup_.factoryFileFound);
    page("sound", "サウンド", s.ConfigSoundTab);
    list(kListBuffer, true);
    button("sound.reset", kResetCaption, setup_.factoryFileFound);
    page("gamepad", "ゲームパッド", s.ConfigGamePadTab);
    button("gamepad.buttons", "ボタン設定");
    page("option", "オプション", s.ConfigOptionTab);
    list(kListMovie, s.ConfigMovie);
    list(kListCrc, s.ConfigCRC);
    list(kListSurface, s.ConfigSurfaceMemory);
    button("option.reset", kResetCaption, setup_.factoryFileFound);
    page("info", "情報", s.ConfigSpecTab);
    FormControl report;
    report.id = "info.report";
    report.kind = FormControlKind::Memo;
    report.page = "info";
    report.readOnly = true;
    form_.Add(std::move(report));
    button("info.copy", "クリップボードにコピー");
    button("start", "起動");
    button("exit", "終了");

    form_.activePage = "graphics";
    form_.defaultButton = "start";
    // The first tick comes soon; from then on the preview runs at the
    // frame rate chosen.
    form_.timerMs = 30;
}

bool TStartupMenu::Run(IForms& forms) {
    // forms_ is set only during Run, so the gamepad button opens its form only then. started_ is
    // reset, so each Run reports only its own session.
    forms_ = &forms;
    started_ = false;
    lastTick_ = clock_.NowMs();
    forms.Run(form_, *this);
    forms_ = nullptr;
    return started_;
}

int32_t TStartupMenu::TimerInterval() const {
    const int32_t item = form_.Value("graphics.fps");
    // For example, item 2 (60 FPS) gives 1000 / 60 = 16 ms.
    if (item >= 0 && item < static_cast<int32_t>(Lists()[kListFps].items.size())) return 1000 / FpsValue(item);
    // No item chosen: the setting itself, within what a timer can take.
    return 1000 / std::clamp(engine_.settings.FPSLimit, 1, 1000);
}

void TStartupMenu::Changed(Form& form, FormControl& control) {
    for (size_t i = 0; i < kListCount; ++i) {
        const ListSetting& l = Lists()[i];
        if (control.id != l.id) continue;
        // An out-of-range selection is forced to item 0, so toValue always receives a valid index.
        if (control.value < 0 || control.value >= static_cast<int32_t>(l.items.size())) form.SetValue(l.id, 0);
        const int32_t item = form.Value(l.id);
        // chosen_ holds values only for lists the player touched or reset. "起動" writes just those.
        chosen_[i] = l.toValue(item);
        // The preview shows the interlace at once.
        if (i == kListInterlace) engine_.settings.Interlace = item;
        // Changing the frame limiter retimes the preview at once, without waiting for the next
        // tick.
        if (i == kListFps) form.timerMs = TimerInterval();
        return;
    }
}

void TStartupMenu::ResetPage(const std::string& page) {
    const TMessageTable& m = engine_.messages;
    // Only an answer of 1 counts as yes; any other answer leaves the page as it was.
    if (AskYesNo(engine_, "%%%app", m.Value("CONFIGRESET_Text"), m.Value("CONFIGRESET_Yes"), m.Value("CONFIGRESET_No")) != 1)
        return;
    for (size_t i = 0; i < kListCount; ++i) {
        const ListSetting& l = Lists()[i];
        if (PageOf(l.id) != page) continue;
        // The factory value itself is what "起動" stores, not the list's
        // reading of it.
        const int32_t value = engine_.factory.*l.field;
        ShowList(i, value);
        chosen_[i] = value;
        // The preview follows the factory interlace value at once, as it does for a change made by
        // hand.
        if (i == kListInterlace) engine_.settings.Interlace = value;
    }
    // A reset of the graphics page may have changed the frame limiter.
    form_.timerMs = TimerInterval();
}

bool TStartupMenu::Clicked(Form& form, FormControl& button) {
    // A hidden or disabled button does nothing, whoever reports the click.
    if (!form.Shown(button) || !button.enabled) return false;
    if (button.id == "start") {
        for (size_t i = 0; i < kListCount; ++i)
            if (chosen_[i]) engine_.settings.*Lists()[i].field = *chosen_[i];
        started_ = true;
        return true;
    }
    if (button.id == "exit") {
        // started_ stays false, so Run returns false.
        LeaveWithoutStoring();
        return true;
    }
    if (button.id == "gamepad.buttons") {
        // forms_ is null outside Run, and the click then does nothing.
        if (forms_) RunPadMenuForm(engine_, *forms_, setup_.padConfigPath);
        return false;
    }
    if (button.id == "info.copy") {
        // The memo holds UTF-8. It goes to Shift-JIS before being put on the clipboard.
        if (engine_.shell) engine_.shell->SetClipboardText(SjisToClipboard(Utf8ToSjis(form.Text("info.report"))));
        return false;
    }
    // Requiring more than six characters excludes an id that is just ".reset". "option.reset"
    // resets the page "option".
    if (button.id.size() > 6 && button.id.ends_with(".reset")) ResetPage(PageOf(button.id));
    return false;
}

void TStartupMenu::PageShown(Form& form, const std::string& page) {
    // The report is built only while the memo is empty, so showing the page again keeps the text
    // already there.
    if (page == "info" && form.Text("info.report").empty() && setup_.report)
        form.SetText("info.report", SjisToUtf8(WithoutGameVersion(setup_.report())));
}

void TStartupMenu::Timer(Form& form) {
    const int64_t now = clock_.NowMs();
    // The step is limited to 0–100 ms, so a clock that goes backwards or a long stall moves the
    // animation by at most 100 ms.
    const int64_t elapsed = std::clamp<int64_t>(now - lastTick_, 0, 100);
    lastTick_ = now;
    DrawPreview(static_cast<uint32_t>(elapsed));
    form.timerMs = TimerInterval();
    // Also checked on each tick while the info page is in front. Once the memo is filled,
    // PageShown does nothing.
    if (form.FrontPage() == "info") PageShown(form, "info");
}

void TStartupMenu::DrawPreview(uint32_t elapsedMs) {
    if (animation_) {
        animation_->Advance(elapsedMs, false, 0, {});
        animation_->Draw(renderer_.get(), 255, 0, {}, 0, 0xFFFFFF, -1);
    }
    // The parity flips every frame, so interlaced frames alternate their rows. Interlace applies
    // only when the setting equals 1.
    parity_ ^= 1;
    renderer_->Render(0xFF000000u, TInterlace(engine_.settings.Interlace == 1, parity_), INT32_MAX, 1.0, 1.0);
    const TARGB8888& screen = renderer_->Screen();
    // Only the top-left 240×240 of the 320×320 render is copied. Its outer ring of pixels is
    // black, and every pixel is made opaque.
    std::vector<uint32_t> pixels(static_cast<size_t>(kStartupPreviewSize) * kStartupPreviewSize);
    for (int32_t y = 0; y < kStartupPreviewSize; ++y) {
        const uint32_t* row = screen.ScanLine(y);
        uint32_t* out = pixels.data() + static_cast<size_t>(y) * kStartupPreviewSize;
        for (int32_t x = 0; x < kStartupPreviewSize; ++x) {
            const bool frame = x == 0 || y == 0 || x == kStartupPreviewSize - 1 || y == kStartupPreviewSize - 1;
            out[x] = frame ? 0xFF000000u : row[x] | 0xFF000000u;
        }
    }
    form_.SetPixels("preview", kStartupPreviewSize, kStartupPreviewSize, std::move(pixels));
}

void TStartupMenu::LeaveWithoutStoring() {
    // Restores the interlace the preview may have changed and discards every choice.
    engine_.settings.Interlace = interlaceAtOpening_;
    chosen_ = {};
}

bool TStartupMenu::CloseBox(Form&) {
    LeaveWithoutStoring();
    return true;
}

void TStartupMenu::Closed(Form&, const std::string& button) {
    // Closing through any button other than "start" discards the choices.
    if (button != "start") LeaveWithoutStoring();
}

std::string WithoutGameVersion(const std::string& report) {
    // Removes the line after the "Version:" line: "Version: 1\r\nGame 2\r\nOS" becomes "Version:
    // 1\r\nOS". When that line has no CR LF after it, everything from its leading CR LF onwards is
    // dropped.
    const size_t version = report.find("Version:");
    if (version == std::string::npos) return report;
    const size_t next = report.find("\r\n", version);
    if (next == std::string::npos) return report;
    const size_t end = report.find("\r\n", next + 2);
    return report.substr(0, next) + (end == std::string::npos ? std::string() : report.substr(end));
}

}  // namespace vek
