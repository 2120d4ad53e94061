// The font settings dialog scripts open for one of the eight fonts: face,
// quality, bold, shadow, outline and its thickness, the style colour and a
// preview of the script's sample text. Every change applies the fonts at
// once; "キャンセル" and the close box put font n's settings back.
//
// Ids: "face", "quality", "bold", "shadow", "outline", "thickness",
// "colour" (the button), "swatch", "preview", "ok", "cancel".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Forms.h"
#include "services/SystemConfigLib.h"

namespace vek {

struct TEngineContext;
class TFontTable;
class IForms;

class TVekFontDialog final : public IFormController {
public:
    // `applyFonts` applies the settings' fonts (may be empty); the engine
    // and the font table (may be null) outlive the dialog.
    TVekFontDialog(TEngineContext& engine, TFontTable* fonts, std::function<void()> applyFonts);

    // The caption and the two buttons' captions the script gives (UTF-8;
    // empty keeps the current one).
    void SetCaptions(const std::string& caption, const std::string& ok, const std::string& cancel);
    // A font number outside 0..7 keeps the current one, an empty text the
    // current text (Shift-JIS), a size of 0 or less the current size; the
    // colours are always taken (text colour 0x1000000: a grey ramp).
    void Setup(int32_t font, std::string_view text, uint32_t background, uint32_t textColour, int32_t height,
               int32_t width);
    // Shows the dialog: 1 when confirmed, 0 when cancelled or without a
    // forms driver.
    int32_t Show();

    const Form& GetForm() const { return form_; }

    void Changed(Form& form, FormControl& control) override;
    bool Clicked(Form& form, FormControl& button) override;
    void Closed(Form& form, const std::string& button) override;

private:
    void Fill();
    void Store();
    void DrawPreview();
    void UpdateEnabled();
    bool SystemFont() const;
    IForms* Forms() const;

    TEngineContext& engine_;
    TFontTable* fonts_;
    std::function<void()> applyFonts_;
    Form form_;
    int32_t font_ = 0;
    std::string text_;
    uint32_t background_ = 0x888888;
    uint32_t textColour_ = 0x1000000;
    int32_t charWidth_ = 32;
    int32_t charHeight_ = 32;
    TFontSetting copy_;
    std::vector<std::string> faces_;  // font n's candidates (Shift-JIS)
    bool confirmed_ = false;
};

}  // namespace vek
