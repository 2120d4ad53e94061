// The player's configuration dialog: six pages of controls over the live
// settings record (system, volume, voice, message, font, information),
// shown as a modal form in engine state 11.
//
// Volume and opacity changes are heard and seen at once, font changes
// applied at once; everything else takes effect when the dialog closes.
// "設定" keeps the changes; "キャンセル" and the close box put back the
// whole settings record as it was at opening. Both apply the settings.
//
// Ids of the controls: pages "system", "volume", "voice", "message",
// "font", "info"; "system.screen", ".colour", ".interlace", ".fps",
// ".cache"; "volume.bgm", ".voice", ".se"; "voice.N.name", "voice.N.volume",
// "voice.N.mute", "voice.N.picture", "voice.scroll"; "message.speed",
// ".alpha", ".wait", ".click", ".preview"; "font.face", ".bold", ".shadow",
// ".outline", ".colour", ".swatch", ".quality", ".preview"; "info.report",
// ".copy", ".refresh"; each page's "PAGE.reset"; "ok" and "cancel".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Forms.h"
#include "screens/SystemReport.h"
#include "screens/VoiceRows.h"
#include "services/SystemConfigLib.h"

namespace vek {

struct TEngineContext;
class TFontTable;
class TARGB8888;

enum TConfigPage : int32_t {
    kPageSystem = 0,
    kPageVolume = 1,
    kPageVoice = 2,
    kPageMessage = 3,
    kPageFont = 4,
    kPageInfo = 5,
    kConfigPages = 6,
};

// What the dialog asks of the engine beyond its context; any may be empty.
struct TConfigActions {
    // The settings' sound group volumes, fonts and message opacity applied
    // at once (the parts of applying the settings a control changes).
    std::function<void()> applyVolumes;
    std::function<void()> applyFonts;
    std::function<void(int32_t alpha)> messageAlpha;
    // A character row's condition with the game thread's evaluator:
    // nullopt when it is not a valid expression or not an integer.
    std::function<std::optional<int32_t>(std::string_view expression)> evaluate;
    // The report's facts (date, title, path, game version) and its queries
    // (Shift-JIS answers, empty for a failure).
    std::function<TReportFacts()> reportFacts;
    std::function<std::string(std::string_view key)> systemInfo;
};

class TVekConfig final : public IFormController {
public:
    // The engine context (settings, factory record, dialogs, forms, shell)
    // and the font table (candidates and the preview; may be null) outlive
    // the dialog.
    TVekConfig(TEngineContext& engine, TFontTable* fonts, TConfigActions actions);

    // Builds the form once: the font page's and the voice page's "show",
    // the reset buttons (only when the factory configuration exists), the
    // character rows and their pictures.
    void Create();
    // Opens on page `index` next time when it names a page shown then; -1
    // (or anything else) keeps the page last open. Asked once.
    void SelectPage(int32_t index);
    // Shows the dialog modally through the platform's forms; false when
    // the platform has none (nothing happens then).
    bool Show();

    const Form& GetForm() const { return form_; }
    // The page the next opening starts on without a request.
    const std::string& LastPage() const { return lastPage_; }

    // ---- the form's controller ----
    void Changed(Form& form, FormControl& control) override;
    bool Clicked(Form& form, FormControl& button) override;
    void PageShown(Form& form, const std::string& page) override;
    void Timer(Form& form) override;
    bool CloseBox(Form& form) override;
    void Closed(Form& form, const std::string& button) override;

private:
    void BuildForm();
    void Open();
    void LoadControls();
    void LoadRows();
    void LoadFontControls();
    void ShowRows();
    void DrawPreview();
    void BuildReport();
    void ResetPage(int32_t page);
    // Moves a slider as the player would: when its position changes, the
    // new position is stored like a control change.
    void MoveSlider(const std::string& id, int32_t position);
    void StoreSlider(const FormControl& control);
    bool StoreFontControl(const FormControl& control);
    void ChooseColour();
    void ApplyVolumes();
    void ApplyFonts();
    // The platform's forms driver; null without one.
    IForms* Forms() const;

    TEngineContext& engine_;
    TFontTable* fonts_;
    TConfigActions actions_;
    Form form_;
    TSystemData copy_;
    bool created_ = false;
    bool confirmed_ = false;
    bool resetsShown_ = false;
    std::optional<bool> fontShow_;
    TVoiceData voice_;
    std::array<std::vector<uint32_t>, kVoiceRows> shownPictures_;
    std::array<std::vector<uint32_t>, kVoiceRows> hiddenPictures_;
    std::vector<std::string> faces_;  // font 0's candidates (Shift-JIS)
    int64_t previewClock_ = 0;
    std::string report_;  // Shift-JIS; empty: built on the next tick of the page
    std::string lastPage_;
    int32_t requestedPage_ = -1;
};

// A character row's picture: 60 x 40 opaque white with the file's pixels
// copied from its top-left corner (larger pictures are clipped), framed by
// one black pixel (62 x 42 in all). `file` is the decoded picture, or none.
std::vector<uint32_t> VoiceRowPicture(const TARGB8888* file);
inline constexpr int32_t kRowPictureWidth = 62;
inline constexpr int32_t kRowPictureHeight = 42;

}  // namespace vek
