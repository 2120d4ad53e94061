// The configuration dialog (see ConfigDialog.h).
#include "screens/ConfigDialog.h"

#include <algorithm>
#include <utility>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "graphics/ARGB8888Lib.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "screens/ConfigMappings.h"
#include "screens/FontPreview.h"
#include "services/Dialogs.h"
#include "services/EngineContext.h"
#include "services/SettingsText.h"
#include "storage/DataFile.h"
#include "text/ARGB8888Font.h"

namespace vek {
namespace {

using Kind = FormControlKind;

constexpr const char* kPageIds[kConfigPages] = {"system", "volume", "voice", "message", "font", "info"};
constexpr int32_t kTimerMs = 50;
constexpr int32_t kVisibleRows = 4;
constexpr int32_t kPreviewWidth = 392;
constexpr int32_t kPreviewHeight = 56;
constexpr const char* kPreviewText = "０１あい亜永翳麒―「」";

// Builds the bare control every other builder starts from; a control made without a caption gets
// an empty one.
FormControl Make(std::string id, Kind kind, std::string page, std::string caption = {}) {
    FormControl c;
    c.id = std::move(id);
    c.kind = kind;
    c.page = std::move(page);
    c.caption = std::move(caption);
    return c;
}

// A list's value is the index of its chosen item, so the order of `items` is what LoadControls,
// ResetPage and Changed count against.
FormControl List(std::string id, std::string page, std::string caption, std::vector<std::string> items) {
    FormControl c = Make(std::move(id), Kind::List, std::move(page), std::move(caption));
    c.items = std::move(items);
    return c;
}

// Builds a character row's control id, e.g. row 3 and "mute" give "voice.3.mute"; RowOf reads the
// row number back from such an id.
std::string RowId(int row, const char* part) { return "voice." + std::to_string(row) + "." + part; }

// The row index of "voice.N.part", or -1.
int RowOf(const std::string& id) {
    // Anything not starting with "voice." is not a row control.
    if (id.rfind("voice.", 0) != 0) return -1;
    const size_t dot = id.find('.', 6);
    // No second dot, as in "voice.scroll", or no digits before it, as in "voice..x", is not a row.
    if (dot == std::string::npos || dot == 6) return -1;
    int n = 0;
    for (size_t i = 6; i < dot; ++i) {
        if (id[i] < '0' || id[i] > '9') return -1;
        n = n * 10 + (id[i] - '0');
        // Stopping as soon as the number reaches kVoiceRows rejects rows out of range and keeps a
        // long run of digits from overflowing; "voice.12.volume" gives 12 only when kVoiceRows is
        // above 12.
        if (n >= kVoiceRows) return -1;
    }
    return n;
}

// The report is kept in Shift-JIS; the memo and the clipboard get it as UTF-8 with every carriage
// return dropped, so CR LF line ends become bare LF.
std::string ReportForMemo(const std::string& sjis) {
    std::string out;
    for (char c : SjisToUtf8(sjis))
        if (c != '\r') out += c;
    return out;
}

// nullopt when the data file cannot be opened, so callers keep their defaults for a missing file.
std::optional<TSettingsText> ReadSettingsFile(std::string_view name) {
    auto file = OpenDataFile(name);
    if (!file) return std::nullopt;
    const auto bytes = file->Bytes();
    return TSettingsText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<uint32_t> LoadRowPicture(const std::string& name) {
    if (name.empty()) return VoiceRowPicture(nullptr);
    const std::string path = "system\\voice\\" + name;
    auto file = OpenDataFile(path);
    if (!file) return VoiceRowPicture(nullptr);
    TARGB8888 picture;
    const auto bytes = file->Bytes();
    picture.LoadFromBytes(std::span<const uint8_t>(bytes.data(), bytes.size()), path);
    return VoiceRowPicture(&picture);
}

}  // namespace

// The picture starts as opaque white, takes the clipped file at offset (1,1) with its alpha forced
// opaque, and then gets its one-pixel black border drawn over the outer rows and columns.
std::vector<uint32_t> VoiceRowPicture(const TARGB8888* file) {
    constexpr int32_t w = kRowPictureWidth, h = kRowPictureHeight;
    std::vector<uint32_t> pixels(static_cast<size_t>(w * h), 0xFFFFFFFFu);
    // Clipping to two less than the full size keeps the copy inside the frame; a 100-pixel-wide
    // file copies only its first 60 columns.
    const int32_t fw = file ? std::min(file->Width(), w - 2) : 0;
    const int32_t fh = file ? std::min(file->Height(), h - 2) : 0;
    for (int32_t y = 0; y < fh; ++y) {
        const uint32_t* row = file->ScanLine(y);
        for (int32_t x = 0; x < fw; ++x) pixels[static_cast<size_t>((y + 1) * w + x + 1)] = row[x] | 0xFF000000u;
    }
    // Top and bottom rows of the frame.
    for (int32_t x = 0; x < w; ++x) pixels[static_cast<size_t>(x)] = pixels[static_cast<size_t>((h - 1) * w + x)] =
        0xFF000000u;
    // Left and right columns of the frame.
    for (int32_t y = 0; y < h; ++y) pixels[static_cast<size_t>(y * w)] = pixels[static_cast<size_t>(y * w + w - 1)] =
        0xFF000000u;
    return pixels;
}

TVekConfig::TVekConfig(TEngineContext& engine, TFontTable* fonts, TConfigActions actions)
    : engine_(engine), fonts_(fonts), actions_(std::move(actions)) {}

// Missing data files leave the defaults: no font data keeps fontShow_ empty, so Open hides the
// font page, and no voice data leaves no rows.
void TVekConfig::Create() {
    if (const auto fontData = ReadSettingsFile("System\\Font\\fontdata.dat")) fontShow_ = ShowsPage(*fontData);
    if (const auto voiceData = ReadSettingsFile("System\\Voice\\VoiceData.dat")) voice_ = ParseVoiceData(*voiceData);
    // Reset buttons are built visible only when the factory configuration file resolves to a
    // non-empty path.
    resetsShown_ = !ResolveDataFile("System\\etc\\Config.txt").empty();
    for (int i = 0; i < kVoiceRows; ++i) {
        const auto& row = voice_.rows[static_cast<size_t>(i)];
        if (!row) continue;
        // Both pictures of each present row are decoded once here; LoadRows picks one of them at
        // every opening according to the row's condition.
        shownPictures_[static_cast<size_t>(i)] = LoadRowPicture(row->picture);
        hiddenPictures_[static_cast<size_t>(i)] = LoadRowPicture(row->hiddenPicture);
    }
    // Built last because the form depends on resetsShown_ and on the rows read above.
    BuildForm();
    created_ = true;
}

void TVekConfig::BuildForm() {
    Form& f = form_;
    // Starts from an empty form; controls appear in the order they are added, and `sameLine`
    // places a control beside the one before it.
    f = Form{};
    f.caption = "コンフィグ設定";
    f.defaultButton = "ok";
    f.timerMs = kTimerMs;
    const char* captions[kConfigPages] = {"システム", "音量", "ボイス", "メッセージ", "フォント", "情報"};
    // Page controls belong to no page (empty page field).
    for (int p = 0; p < kConfigPages; ++p) f.Add(Make(kPageIds[p], Kind::Page, "", captions[p]));
    auto reset = [&](const char* page) {
        // The id is PAGE + ".reset", which is exactly what Clicked matches against kPageIds to
        // know which page to reset.
        FormControl c = Make(std::string(page) + ".reset", Kind::Button, page, "初期設定に戻す");
        c.visible = resetsShown_;
        f.Add(std::move(c));
    };
    auto slider = [&](const char* id, const char* page, const char* caption) {
        f.Add(Make(id, Kind::Slider, page, caption));
    };

    f.Add(List("system.screen", "system", "画面モード", {"ウインドウモード", "フルスクリーン"}));
    f.Add(List("system.colour", "system", "色数", {"ハイカラー", "フルカラー"}));
    f.Add(List("system.interlace", "system", "インターレース", {"使用しない", "使用する"}));
    f.Add(List("system.fps", "system", "フレームレート", {"20 FPS", "40 FPS", "60 FPS", "80 FPS"}));
    f.Add(List("system.cache", "system", "キャッシュ", {"なし", "40M", "80M", "120M", "160M", "200M"}));
    reset("system");

    slider("volume.bgm", "volume", "ＢＧＭの音量");
    slider("volume.voice", "volume", "ボイスの音量");
    slider("volume.se", "volume", "効果音の音量");
    reset("volume");

    const int highest = voice_.HighestRow();
    // Absent rows inside the range are skipped but still count as row indices, so the scroll
    // window in ShowRows works on row numbers, not on present rows.
    for (int i = 0; i <= highest; ++i) {
        if (!voice_.rows[static_cast<size_t>(i)]) continue;
        FormControl name = Make(RowId(i, "name"), Kind::Label, "voice");
        name.colour = static_cast<int32_t>(voice_.rows[static_cast<size_t>(i)]->colour);
        f.Add(std::move(name));
        FormControl volume = Make(RowId(i, "volume"), Kind::Slider, "voice");
        f.Add(std::move(volume));
        FormControl mute = Make(RowId(i, "mute"), Kind::Check, "voice", "ミュート");
        mute.sameLine = true;
        f.Add(std::move(mute));
        FormControl picture = Make(RowId(i, "picture"), Kind::Picture, "voice");
        picture.sameLine = true;
        f.Add(std::move(picture));
    }
    FormControl scroll = Make("voice.scroll", Kind::Scroll, "voice");
    // With rows up to index 5 there are six, so the scroll runs 0..2 and is visible; with rows up
    // to index 2 the maximum is 0 and it is hidden.
    scroll.maximum = std::max(highest + 1 - kVisibleRows, 0);
    scroll.visible = highest + 1 > kVisibleRows;
    f.Add(std::move(scroll));
    reset("voice");

    slider("message.speed", "message", "メッセージの速度");
    slider("message.alpha", "message", "ウインドウの濃さ");
    slider("message.wait", "message", "オートモードの文字待ち");
    slider("message.click", "message", "オートモードのクリック待ち");
    f.Add(Make("message.preview", Kind::Label, "message", "オートモードの速度"));
    reset("message");

    // Starts with no faces; Open fills the list from the font table at every opening.
    f.Add(List("font.face", "font", "書体", {}));
    f.Add(Make("font.bold", Kind::Check, "font", "太字"));
    FormControl shadow = Make("font.shadow", Kind::Check, "font", "影をつける");
    shadow.sameLine = true;
    f.Add(std::move(shadow));
    FormControl outline = Make("font.outline", Kind::Check, "font", "縁をつける");
    outline.sameLine = true;
    f.Add(std::move(outline));
    f.Add(Make("font.colour", Kind::Button, "font", "色変更"));
    FormControl swatch = Make("font.swatch", Kind::Swatch, "font");
    swatch.sameLine = true;
    swatch.readOnly = true;  // changed through the colour button
    f.Add(std::move(swatch));
    f.Add(List("font.quality", "font", "クオリティ", {"速度優先", "標準", "画質優先"}));
    f.Add(Make("font.preview", Kind::Picture, "font", "プレビュー"));
    reset("font");

    FormControl report = Make("info.report", Kind::Memo, "info");
    report.readOnly = true;
    report.height = 320;
    f.Add(std::move(report));
    f.Add(Make("info.copy", Kind::Button, "info", "クリップボードにコピー"));
    FormControl refresh = Make("info.refresh", Kind::Button, "info", "更新");
    refresh.sameLine = true;
    f.Add(std::move(refresh));

    // OK and Cancel belong to no page.
    f.Add(Make("ok", Kind::Button, "", "設定"));
    FormControl cancel = Make("cancel", Kind::Button, "", "キャンセル");
    cancel.sameLine = true;
    f.Add(std::move(cancel));
}

// Only stored here; the next Open takes it once and clears it.
void TVekConfig::SelectPage(int32_t index) { requestedPage_ = index; }

bool TVekConfig::Show() {
    // Without a forms driver nothing is created or shown.
    if (!Forms()) return false;
    if (!created_) Create();
    Open();
    // Runs modally; Changed, Clicked, Timer and Closed are called back during this call.
    Forms()->Run(form_, *this);
    return true;
}

void TVekConfig::Open() {
    // Cleared so that only pressing OK keeps the changes; Closed restores copy_ otherwise.
    confirmed_ = false;
    // Snapshot of the whole settings record for Cancel and the close box.
    copy_ = engine_.settings;
    previewClock_ = 0;
    // faces_ (Shift-JIS, stored into the settings) and the UTF-8 items (displayed) are filled in
    // step, so a list index names the same face in both.
    faces_.clear();
    std::vector<std::string> items;
    if (fonts_) {
        for (const TFontCandidate& c : fonts_->Candidates(0)) {
            faces_.push_back(c.Name);
            items.push_back(SjisToUtf8(c.Name));
        }
    }
    form_.SetItems("font.face", items);
    // The font and voice pages show only when their data explicitly says so, while the voice
    // volume slider hides only when the voice data explicitly says not to show.
    form_.SetVisible("font", fontShow_.value_or(false));
    form_.SetVisible("voice", voice_.show.value_or(false));
    form_.SetVisible("volume.voice", voice_.show.value_or(true));
    LoadControls();
    LoadRows();
    // The request is used for this opening only and reset to -1.
    const int32_t requested = std::exchange(requestedPage_, -1);
    const FormControl* page =
        requested >= 0 && requested < kConfigPages ? form_.Find(kPageIds[requested]) : nullptr;
    // A requested page is used only when it is in range and visible; otherwise the page last open
    // is chosen.
    form_.activePage = page && page->visible ? page->id : lastPage_;
    // The form's FrontPage then settles the active page starting from that choice.
    form_.activePage = form_.FrontPage();
    ++form_.revision;
}

void TVekConfig::LoadControls() {
    const TSystemData& s = engine_.settings;
    Form& f = form_;
    // Any non-zero screen mode shows as the second item; colour and interlace values outside 0..1
    // are clamped.
    f.SetValue("system.screen", s.FullScreen != 0 ? 1 : 0);
    f.SetValue("system.colour", std::clamp(s.ColorMode, 0, 1));
    f.SetValue("system.interlace", std::clamp(s.Interlace, 0, 1));
    f.SetValue("system.fps", FpsItem(s.FPSLimit));
    f.SetValue("system.cache", CacheItem(s.CacheSize));
    auto set = [&](const char* id, int32_t position, const std::string& readout) {
        f.SetValue(id, position);
        f.SetText(id, readout);
    };
    set("volume.bgm", SliderPosition(s.BGMVolume, 255), PercentReadout(s.BGMVolume));
    set("volume.voice", SliderPosition(s.VOICEVolume, 255), PercentReadout(s.VOICEVolume));
    set("volume.se", SliderPosition(s.SEVolume, 255), PercentReadout(s.SEVolume));
    set("message.speed", SliderPosition(s.MessageSpeed, 100), MillisecondReadout(s.MessageSpeed));
    set("message.alpha", SliderPosition(s.MessageAlpha, 255), PercentReadout(s.MessageAlpha));
    set("message.wait", SliderPosition(s.AutoPlayWaitTime, 200), MillisecondReadout(s.AutoPlayWaitTime));
    set("message.click", SliderPosition(s.AutoPlayClickTime, 5000), MillisecondReadout(s.AutoPlayClickTime));
    // Also redraws the font preview.
    LoadFontControls();
}

void TVekConfig::LoadFontControls() {
    const TFontSetting& font = engine_.settings.Font[0];
    int32_t face = -1;
    // Case-folded comparison; a stored name not among the candidates leaves the list with no
    // selection (-1).
    for (size_t i = 0; i < faces_.size(); ++i)
        if (FoldCase(faces_[i]) == FoldCase(font.Name)) {
            face = static_cast<int32_t>(i);
            break;
        }
    form_.SetValue("font.face", face);
    // Style bits: 1 bold, 2 shadow, 4 outline.
    form_.SetValue("font.bold", (font.Style & 1) != 0);
    form_.SetValue("font.shadow", (font.Style & 2) != 0);
    form_.SetValue("font.outline", (font.Style & 4) != 0);
    // Only the low 24 bits, the RGB part, are shown in the swatch.
    form_.SetValue("font.swatch", font.StyleColor & 0xFFFFFF);
    // An AA value outside 0..2 shows no selection.
    form_.SetValue("font.quality", font.AA >= 0 && font.AA <= 2 ? font.AA : -1);
    DrawPreview();
}

void TVekConfig::LoadRows() {
    const TSystemData& s = engine_.settings;
    for (int i = 0; i < kVoiceRows; ++i) {
        const auto& row = voice_.rows[static_cast<size_t>(i)];
        if (!row) continue;
        bool shown = true;
        // A row without a condition is always shown by name; with one, only an evaluation result
        // of exactly 1 shows it, and a missing evaluator or an invalid expression shows the hidden
        // name and picture.
        if (!row->condition.empty()) {
            const auto value = actions_.evaluate ? actions_.evaluate(row->condition) : std::nullopt;
            shown = value && *value == 1;
        }
        form_.SetText(RowId(i, "name"), SjisToUtf8(shown ? row->name : row->hiddenName));
        const auto& pixels = shown ? shownPictures_[static_cast<size_t>(i)] : hiddenPictures_[static_cast<size_t>(i)];
        form_.SetPixels(RowId(i, "picture"), kRowPictureWidth, kRowPictureHeight, pixels);
        const std::string volume = RowId(i, "volume");
        form_.SetValue(volume, SliderPosition(s.ActorVolume[static_cast<size_t>(i)], 255));
        form_.SetText(volume, PercentReadout(s.ActorVolume[static_cast<size_t>(i)]));
        // The box is checked only when the stored mute flag is exactly 1.
        form_.SetValue(RowId(i, "mute"), s.ActorMute[static_cast<size_t>(i)] == 1);
    }
    // Applied last so the scroll position decides which of the rows just loaded are visible.
    ShowRows();
}

void TVekConfig::ShowRows() {
    const int32_t top = form_.Value("voice.scroll");
    for (int i = 0; i < kVoiceRows; ++i) {
        if (!voice_.rows[static_cast<size_t>(i)]) continue;
        // With the scroll at 2, rows 2 to 5 are visible and the rest hidden.
        const bool shown = i >= top && i < top + kVisibleRows;
        for (const char* part : {"name", "volume", "mute", "picture"}) form_.SetVisible(RowId(i, part), shown);
    }
}

void TVekConfig::DrawPreview() {
    TFontPreviewRequest r;
    r.boxWidth = kPreviewWidth;
    r.boxHeight = kPreviewHeight;
    // The preview draws Shift-JIS text, so the UTF-8 literal is converted and held in a local for
    // the call.
    const std::string text = Utf8ToSjis(kPreviewText);
    r.text = text;
    form_.SetPixels("font.preview", kPreviewWidth, kPreviewHeight, DrawFontPreview(fonts_, r));
}

void TVekConfig::StoreSlider(const FormControl& c) {
    TSystemData& s = engine_.settings;
    // Positions are clamped to 0..kSliderSteps before conversion.
    const int32_t n = std::clamp(c.value, 0, kSliderSteps);
    int32_t stored = 0;
    bool millis = false;
    // Group volumes and opacity truncate from the position; character volumes and message times
    // round (see ConfigMappings).
    if (c.id == "volume.bgm") stored = s.BGMVolume = VolumeFromPosition(n);
    else if (c.id == "volume.voice") stored = s.VOICEVolume = VolumeFromPosition(n);
    else if (c.id == "volume.se") stored = s.SEVolume = VolumeFromPosition(n);
    else if (c.id == "message.alpha") stored = s.MessageAlpha = VolumeFromPosition(n);
    else if (c.id == "message.speed") stored = s.MessageSpeed = ScaledFromPosition(n, 100), millis = true;
    else if (c.id == "message.wait") stored = s.AutoPlayWaitTime = ScaledFromPosition(n, 200), millis = true;
    else if (c.id == "message.click") stored = s.AutoPlayClickTime = ScaledFromPosition(n, 5000), millis = true;
    else if (const int row = RowOf(c.id); row >= 0)
        stored = s.ActorVolume[static_cast<size_t>(row)] = ActorVolumeFromPosition(n);
    else return;
    // The readout shows the value actually stored, not the raw position.
    form_.SetText(c.id, millis ? MillisecondReadout(stored) : PercentReadout(stored));
    // Volume and character volume changes are applied at once; opacity goes to its own callback;
    // the remaining message times only restart the auto-mode preview.
    if (c.id.rfind("volume.", 0) == 0) ApplyVolumes();
    else if (RowOf(c.id) >= 0) ApplyVolumes();
    else if (c.id == "message.alpha") {
        if (actions_.messageAlpha) actions_.messageAlpha(s.MessageAlpha);
    } else {
        previewClock_ = 0;
    }
}

bool TVekConfig::StoreFontControl(const FormControl& c) {
    TFontSetting& font = engine_.settings.Font[0];
    if (c.id == "font.face") {
        // A face is stored only when one is chosen from a list that has any.
        if (c.value < 0 || static_cast<size_t>(c.value) >= faces_.size()) return false;
        font.Name = faces_[static_cast<size_t>(c.value)];
    } else if (c.id == "font.bold" || c.id == "font.shadow" || c.id == "font.outline") {
        // All three boxes are read back from the form, so the style is rebuilt from their current
        // states whichever one changed.
        font.Style = StyleWithChecks(font.Style, form_.Value("font.bold") != 0, form_.Value("font.shadow") != 0,
                                     form_.Value("font.outline") != 0);
    } else if (c.id == "font.quality") {
        // A quality list with no selection stores 0.
        font.AA = std::max(c.value, 0);
    } else {
        // Other font-page controls (swatch, preview) store nothing and trigger no redraw.
        return false;
    }
    ApplyFonts();
    DrawPreview();
    return true;
}

void TVekConfig::Changed(Form&, FormControl& c) {
    TSystemData& s = engine_.settings;
    // A list left without a selection takes its first item.
    const int32_t item = std::max(c.value, 0);
    // Order matters: voice.N.volume is a slider and is caught by the slider branch before the row
    // check, so that check handles only the mute boxes, and everything left falls to the font
    // controls.
    if (c.id == "system.screen") s.FullScreen = item;
    else if (c.id == "system.colour") s.ColorMode = item;
    else if (c.id == "system.interlace") s.Interlace = item;
    else if (c.id == "system.fps") s.FPSLimit = FpsFromItem(item);
    else if (c.id == "system.cache") s.CacheSize = CacheFromItem(item);
    else if (c.kind == Kind::Slider) StoreSlider(c);
    else if (c.id == "voice.scroll") ShowRows();
    else if (const int row = RowOf(c.id); row >= 0 && c.kind == Kind::Check) {
        s.ActorMute[static_cast<size_t>(row)] = c.value ? 1 : 0;
        ApplyVolumes();
    } else StoreFontControl(c);
}

void TVekConfig::MoveSlider(const std::string& id, int32_t position) {
    FormControl* c = form_.Find(id);
    // Skipping an unchanged position means a reset stores and applies only the sliders it actually
    // moves.
    if (!c || c->value == position) return;
    form_.SetValue(id, position);
    StoreSlider(*c);
}

void TVekConfig::ResetPage(int32_t page) {
    const TSystemData& factory = engine_.factory;
    TSystemData& s = engine_.settings;
    switch (page) {
        case kPageSystem:
            s.FullScreen = factory.FullScreen;
            s.ColorMode = factory.ColorMode;
            s.Interlace = factory.Interlace;
            s.FPSLimit = factory.FPSLimit;
            s.CacheSize = factory.CacheSize;
            // The form values mirror the factory values with the same mapping LoadControls uses.
            form_.SetValue("system.screen", factory.FullScreen != 0 ? 1 : 0);
            form_.SetValue("system.colour", std::clamp(factory.ColorMode, 0, 1));
            form_.SetValue("system.interlace", std::clamp(factory.Interlace, 0, 1));
            form_.SetValue("system.fps", FpsItem(factory.FPSLimit));
            form_.SetValue("system.cache", CacheItem(factory.CacheSize));
            break;
        case kPageVolume:
            // Positions as the factory record gives them, truncated.
            MoveSlider("volume.bgm", std::clamp<int32_t>(static_cast<int32_t>(int64_t{factory.BGMVolume} * 10 / 255), 0, 10));
            MoveSlider("volume.voice", std::clamp<int32_t>(static_cast<int32_t>(int64_t{factory.VOICEVolume} * 10 / 255), 0, 10));
            MoveSlider("volume.se", std::clamp<int32_t>(static_cast<int32_t>(int64_t{factory.SEVolume} * 10 / 255), 0, 10));
            break;
        case kPageVoice:
            for (int i = 0; i < kVoiceRows; ++i) {
                if (!voice_.rows[static_cast<size_t>(i)]) continue;
                const size_t k = static_cast<size_t>(i);
                MoveSlider(RowId(i, "volume"),
                           std::clamp<int32_t>(static_cast<int32_t>(10 * int64_t{factory.ActorVolume[k]} / 255), 0, 10));
                // Only a factory flag of exactly 1 mutes.
                s.ActorMute[k] = factory.ActorMute[k] == 1 ? 1 : 0;
                form_.SetValue(RowId(i, "mute"), s.ActorMute[k]);
            }
            // Applied once after all rows, since mute changes do not go through StoreSlider.
            ApplyVolumes();
            break;
        case kPageMessage:
            // Unlike the volumes, message sliders round to the nearest position.
            MoveSlider("message.alpha", SliderPosition(factory.MessageAlpha, 255));
            MoveSlider("message.speed", SliderPosition(factory.MessageSpeed, 100));
            MoveSlider("message.wait", SliderPosition(factory.AutoPlayWaitTime, 200));
            MoveSlider("message.click", SliderPosition(factory.AutoPlayClickTime, 5000));
            break;
        case kPageFont:
            s.Font[0].Name = factory.Font[0].Name;
            s.Font[0].AA = factory.Font[0].AA;
            s.Font[0].Style = factory.Font[0].Style;
            s.Font[0].StyleColor = factory.Font[0].StyleColor;
            ApplyFonts();
            // Reloading puts the list, boxes, swatch and quality in step with the reset font and
            // redraws the preview.
            LoadFontControls();
            break;
        // The information page has nothing to reset.
        default: break;
    }
}

void TVekConfig::ChooseColour() {
    TFontSetting& font = engine_.settings.Font[0];
    uint32_t rgb = static_cast<uint32_t>(font.StyleColor) & 0xFFFFFFu;
    // A cancelled colour choice, or no forms driver, changes nothing.
    if (!Forms() || !Forms()->ChooseColour(&rgb)) return;
    font.StyleColor = static_cast<int32_t>(rgb & 0xFFFFFFu);
    form_.SetValue("font.swatch", font.StyleColor);
    ApplyFonts();
    DrawPreview();
}

bool TVekConfig::Clicked(Form&, FormControl& button) {
    const std::string& id = button.id;
    // Only OK and Cancel return true; every other button returns false.
    if (id == "ok") {
        confirmed_ = true;
        return true;
    }
    if (id == "cancel") return true;
    if (id == "font.colour") {
        ChooseColour();
        return false;
    }
    if (id == "info.copy") {
        // Copying before the report was ever built builds it first.
        if (report_.empty()) BuildReport();
        if (engine_.shell) engine_.shell->SetClipboardText(ReportForMemo(report_));
        return false;
    }
    if (id == "info.refresh") {
        BuildReport();
        return false;
    }
    for (int32_t p = 0; p < kConfigPages; ++p) {
        if (id != std::string(kPageIds[p]) + ".reset") continue;
        const TMessageTable& m = engine_.messages;
        // The page is reset only when the answer is 1; at most one page id matches.
        if (AskYesNo(engine_, "%%%app", m.Value("CONFIGRESET_Text"), m.Value("CONFIGRESET_Yes"),
                     m.Value("CONFIGRESET_No")) == 1)
            ResetPage(p);
    }
    return false;
}

void TVekConfig::PageShown(Form&, const std::string&) {}

void TVekConfig::Timer(Form& form) {
    const std::string front = form.FrontPage();
    if (front == "message") {
        const TSystemData& s = engine_.settings;
        const TPreviewTimes times{s.MessageSpeed, s.AutoPlayWaitTime, s.AutoPlayClickTime};
        // The clock wraps within one preview cycle, so it never grows past it.
        previewClock_ = PreviewAdvance(previewClock_, kTimerMs, times);
        // The setter leaves the form untouched while the line stays the same,
        // so an idle dialog is not redrawn.
        form.SetText("message.preview", PreviewLine(previewClock_, times));
    } else if (front == "info" && report_.empty()) {
        // Built once on the first tick of the info page after opening; the refresh button rebuilds
        // it.
        BuildReport();
    }
}

void TVekConfig::BuildReport() {
    // Default facts when no callback is given.
    const TReportFacts facts = actions_.reportFacts ? actions_.reportFacts() : TReportFacts{};
    report_ = BuildSystemReport(engine_.settings, facts, actions_.systemInfo);
    form_.SetText("info.report", ReportForMemo(report_));
}

// Always closable; confirmed_ stays false, so Closed restores the snapshot.
bool TVekConfig::CloseBox(Form&) { return true; }

void TVekConfig::Closed(Form& form, const std::string&) {
    // Cancel and the close box put back the whole record, undoing the changes already applied
    // live.
    if (!confirmed_) engine_.settings = copy_;
    // Called in both cases, so the kept or restored settings are applied.
    engine_.SettingsChanged();
    // Remembered for the next opening without a page request.
    lastPage_ = form.FrontPage();
}

void TVekConfig::ApplyVolumes() {
    // Does nothing when no callback was given.
    if (actions_.applyVolumes) actions_.applyVolumes();
}

// Null when the engine has no platform.
IForms* TVekConfig::Forms() const { return engine_.platform ? engine_.platform->forms.get() : nullptr; }

void TVekConfig::ApplyFonts() {
    // Does nothing when no callback was given.
    if (actions_.applyFonts) actions_.applyFonts();
}

}  // namespace vek
