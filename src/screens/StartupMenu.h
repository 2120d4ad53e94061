// The start-up settings form: the small launcher shown before the game's
// window, for the settings that can only be chosen before the display and
// the sound open (screen and colour mode, frame limiter, interlace, sound
// buffer, movie decoder, checksums, surface memory), with a looping preview
// animation, the gamepad form and the system report.
//
// "起動" stores the lists the player changed (a list only shows a lossy
// reading of its setting: FPSLimit 30 reads as "20 FPS", and storing that
// back would change a setting nobody touched) and starts the game. "終了"
// and the close box leave every setting as it was, the interlace switch
// included, which the preview follows while the form is open.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Forms.h"

namespace vek {

struct TEngineContext;
class IClock;
class IForms;
class TAnimationBMP;
class TARGB8888CellDraw;
class TMemoryStream;

// What the host hands the form besides the engine.
struct TStartupMenuSetup {
    // System\Startup\Startup.b, or null: the preview stays black.
    std::unique_ptr<TMemoryStream> preview;
    // Whether System\etc\config.txt resolves: the reset buttons show only then.
    bool factoryFileFound = false;
    // The system report (Shift-JIS, CR LF lines), built when the 情報 page
    // is first shown; none: the page shows nothing.
    std::function<std::string()> report;
    // Where the gamepad form reads and writes its file.
    std::string padConfigPath;
};

inline constexpr int32_t kStartupPreviewSize = 240;
inline constexpr int32_t kStartupRenderSize = 320;

class TStartupMenu final : public IFormController {
public:
    // The clock times the preview; the engine's settings are read at once
    // and written by "起動".
    TStartupMenu(TEngineContext& engine, IClock& clock, TStartupMenuSetup setup);
    ~TStartupMenu() override;
    TStartupMenu(const TStartupMenu&) = delete;
    TStartupMenu& operator=(const TStartupMenu&) = delete;

    Form& GetForm() { return form_; }
    // Shows the form until the player leaves it; true when "起動" was used.
    bool Run(IForms& forms);
    bool Started() const { return started_; }

    // The preview's timer period in milliseconds for the frame limiter shown.
    int32_t TimerInterval() const;

    void Changed(Form& form, FormControl& control) override;
    bool Clicked(Form& form, FormControl& button) override;
    void PageShown(Form& form, const std::string& page) override;
    void Timer(Form& form) override;
    bool CloseBox(Form& form) override;
    void Closed(Form& form, const std::string& button) override;

private:
    void Build();
    void ShowList(size_t list, int32_t value);
    void ResetPage(const std::string& page);
    void DrawPreview(uint32_t elapsedMs);
    void LeaveWithoutStoring();

    TEngineContext& engine_;
    IClock& clock_;
    TStartupMenuSetup setup_;
    IForms* forms_ = nullptr;
    Form form_;
    // What the player chose for each list: the setting's new value, stored
    // by "起動"; nullopt: untouched.
    std::array<std::optional<int32_t>, 8> chosen_{};
    int32_t interlaceAtOpening_ = 0;
    bool started_ = false;
    int64_t lastTick_ = 0;
    int32_t parity_ = 0;
    std::unique_ptr<TAnimationBMP> animation_;
    std::unique_ptr<TARGB8888CellDraw> renderer_;
};

// Drops the game-version line (the one after "Version:") from a system
// report: the game has not run yet, no script has set it.
std::string WithoutGameVersion(const std::string& report);

}  // namespace vek
