// The font settings dialog (see FontDialog.h).
#include "screens/FontDialog.h"

#include <algorithm>
#include <utility>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "platform/Platform.h"
#include "screens/ConfigMappings.h"
#include "screens/FontPreview.h"
#include "services/EngineContext.h"
#include "text/ARGB8888Font.h"

namespace vek {
namespace {

using Kind = FormControlKind;

// Preview box size in pixels, used for both the drawing request and the picture control.
constexpr int32_t kPreviewWidth = 400;
constexpr int32_t kPreviewHeight = 64;
// Style bit for the strong (2-pixel) outline, chosen by the thickness list.
constexpr int32_t kStrongOutline = 8;

FormControl Make(const char* id, Kind kind, const char* caption, std::vector<std::string> items = {}) {
    FormControl c;
    c.id = id;
    c.kind = kind;
    c.caption = caption;
    c.items = std::move(items);
    return c;
}

}  // namespace

TVekFontDialog::TVekFontDialog(TEngineContext& engine, TFontTable* fonts, std::function<void()> applyFonts)
    : engine_(engine), fonts_(fonts), applyFonts_(std::move(applyFonts)), text_(Sjis("０１あい亜永翳麒―「」")) {
    form_.caption = "フォント設定";
    form_.defaultButton = "ok";
    form_.Add(Make("face", Kind::List, "書体"));
    // The item index is stored as the font's AA value, so items 0 to 2 map to AA 0 to 2.
    form_.Add(Make("quality", Kind::List, "クオリティ", {"速度優先", "標準", "画質優先"}));
    form_.Add(Make("bold", Kind::Check, "太字"));
    FormControl shadow = Make("shadow", Kind::Check, "影をつける");
    // sameLine places a control on the row of the control added before it.
    shadow.sameLine = true;
    form_.Add(std::move(shadow));
    FormControl outline = Make("outline", Kind::Check, "縁をつける");
    outline.sameLine = true;
    form_.Add(std::move(outline));
    form_.Add(Make("thickness", Kind::List, "縁取りの太さ", {"標準", "強い"}));
    form_.Add(Make("colour", Kind::Button, "色変更"));
    FormControl swatch = Make("swatch", Kind::Swatch, "");
    swatch.sameLine = true;
    form_.Add(std::move(swatch));
    form_.Add(Make("preview", Kind::Picture, "プレビュー"));
    form_.Add(Make("ok", Kind::Button, "設定"));
    FormControl cancel = Make("cancel", Kind::Button, "キャンセル");
    cancel.sameLine = true;
    form_.Add(std::move(cancel));
}

void TVekFontDialog::SetCaptions(const std::string& caption, const std::string& ok, const std::string& cancel) {
    if (!caption.empty()) form_.caption = caption;
    if (!ok.empty()) form_.SetCaption("ok", ok);
    if (!cancel.empty()) form_.SetCaption("cancel", cancel);
}

void TVekFontDialog::Setup(int32_t font, std::string_view text, uint32_t background, uint32_t textColour,
                           int32_t height, int32_t width) {
    // An out-of-range font, an empty text or a non-positive size keeps the previous value.
    if (font >= 0 && font < kSettingFonts) font_ = font;
    if (!text.empty()) text_ = std::string(text);
    if (height > 0) charHeight_ = height;
    if (width > 0) charWidth_ = width;
    background_ = background;
    textColour_ = textColour;
    // Snapshot of the font's settings, taken after font_ is settled; Closed restores it when the
    // dialog is not confirmed.
    copy_ = engine_.settings.Font[static_cast<size_t>(font_)];
    Fill();
}

void TVekFontDialog::Fill() {
    const TFontSetting& f = engine_.settings.Font[static_cast<size_t>(font_)];
    // The faces offered are those of the font being set, not of font 0.
    faces_.clear();
    std::vector<std::string> items;
    if (fonts_) {
        for (const TFontCandidate& c : fonts_->Candidates(font_)) {
            // faces_ keeps the Shift-JIS names that Store writes back, while the list shows their
            // UTF-8 form.
            faces_.push_back(c.Name);
            items.push_back(SjisToUtf8(c.Name));
        }
    }
    form_.SetItems("face", items);
    // Stays -1 when the stored name matches no candidate, even case-folded, so no face is
    // selected.
    int32_t face = -1;
    for (size_t i = 0; i < faces_.size(); ++i)
        if (FoldCase(faces_[i]) == FoldCase(f.Name)) {
            face = static_cast<int32_t>(i);
            break;
        }
    form_.SetValue("face", face);
    // An AA outside 0..2 selects no quality item.
    form_.SetValue("quality", f.AA >= 0 && f.AA <= 2 ? f.AA : -1);
    form_.SetValue("bold", (f.Style & 1) != 0);
    form_.SetValue("shadow", (f.Style & 2) != 0);
    form_.SetValue("outline", (f.Style & 4) != 0);
    form_.SetValue("thickness", (f.Style & kStrongOutline) != 0 ? 1 : 0);
    form_.SetValue("swatch", f.StyleColor & 0xFFFFFF);
    DrawPreview();
    UpdateEnabled();
}

// Without a font table the font counts as a system font; for a bitmap font, UpdateEnabled turns
// the quality, style and colour controls off.
bool TVekFontDialog::SystemFont() const { return !fonts_ || !fonts_->Font(font_).BitmapFont(); }

void TVekFontDialog::UpdateEnabled() {
    const bool system = SystemFont();
    for (const char* id : {"quality", "bold", "shadow", "outline", "thickness", "colour", "swatch"})
        form_.SetEnabled(id, system);
}

void TVekFontDialog::DrawPreview() {
    TFontPreviewRequest r;
    r.font = font_;
    r.boxWidth = kPreviewWidth;
    r.boxHeight = kPreviewHeight;
    r.text = text_;
    r.background = background_;
    r.textColour = textColour_;
    r.charWidth = charWidth_;
    r.charHeight = charHeight_;
    form_.SetPixels("preview", kPreviewWidth, kPreviewHeight, DrawFontPreview(fonts_, r));
}

void TVekFontDialog::Store() {
    // Every change is written straight into the engine's settings and applied at once; Closed
    // undoes it on cancel.
    TFontSetting& f = engine_.settings.Font[static_cast<size_t>(font_)];
    const int32_t face = form_.Value("face");
    // Only a chosen item is a name: an empty list stores nothing.
    if (face >= 0 && static_cast<size_t>(face) < faces_.size()) f.Name = faces_[static_cast<size_t>(face)];
    // No quality item (-1) stores 0.
    f.AA = std::max(form_.Value("quality"), 0);
    const bool outline = form_.Value("outline") != 0;
    // The strong bit is cleared before the checks are applied and added back only while the
    // outline is on and thickness is item 1: Style 13 with bold unchecked and thickness 1 gives 5,
    // then 4, then 12.
    f.Style = StyleWithChecks(f.Style & ~kStrongOutline, form_.Value("bold") != 0, form_.Value("shadow") != 0,
                              outline) |
              (outline && form_.Value("thickness") == 1 ? kStrongOutline : 0);
    if (applyFonts_) applyFonts_();
    DrawPreview();
    UpdateEnabled();
}

int32_t TVekFontDialog::Show() {
    IForms* forms = Forms();
    // Without a forms service the dialog cannot run and reports not confirmed.
    if (!forms) return 0;
    confirmed_ = false;
    forms->Run(form_, *this);
    return confirmed_ ? 1 : 0;
}

void TVekFontDialog::Changed(Form&, FormControl& c) {
    // The swatch shows the colour; only the chooser changes it.
    if (c.id == "swatch") form_.SetValue("swatch", engine_.settings.Font[static_cast<size_t>(font_)].StyleColor);
    else Store();
}

// Returns true only for ok and cancel; only ok marks the dialog confirmed.
bool TVekFontDialog::Clicked(Form&, FormControl& button) {
    if (button.id == "ok") {
        confirmed_ = true;
        return true;
    }
    if (button.id == "cancel") return true;
    if (button.id == "colour" || button.id == "swatch") {
        TFontSetting& f = engine_.settings.Font[static_cast<size_t>(font_)];
        uint32_t rgb = static_cast<uint32_t>(f.StyleColor) & 0xFFFFFFu;
        IForms* forms = Forms();
        // A colour is stored and applied only when the chooser returns one; the stored colour's
        // top byte is not passed to it.
        if (forms && forms->ChooseColour(&rgb)) {
            f.StyleColor = static_cast<int32_t>(rgb);
            form_.SetValue("swatch", f.StyleColor);
            if (applyFonts_) applyFonts_();
            DrawPreview();
        }
    }
    return false;
}

void TVekFontDialog::Closed(Form&, const std::string&) {
    // Without a confirm, the snapshot from Setup replaces the live edits and the fonts are applied
    // again.
    if (confirmed_) return;
    engine_.settings.Font[static_cast<size_t>(font_)] = copy_;
    if (applyFonts_) applyFonts_();
}

IForms* TVekFontDialog::Forms() const { return engine_.platform ? engine_.platform->forms.get() : nullptr; }

}  // namespace vek
