// The configuration dialog's place in the engine: what it changes at once
// goes to the settings receiver, its character conditions to the game
// thread's evaluator, its report to the system information service.
#include <unistd.h>

#include <climits>
#include <ctime>

#include "base/ShiftJis.h"
#include "host/EngineSettingsTarget.h"
#include "host/VekSystemLib.h"
#include "platform/posix/SystemInfoLib.h"
#include "screens/ConfigDialog.h"
#include "screens/FontDialog.h"
#include "script/VekScriptLib.h"

namespace vek {
namespace {

std::string ExecutablePath() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return text;
}

}  // namespace

std::string EngineSystemReport(const TEngineContext& engine, const std::string& gameVersion) {
    return BuildSystemReport(engine.settings, TReportFacts{Today(), engine.title, ExecutablePath(), gameVersion},
                             [](std::string_view key) { return SystemInfo(key); });
}

void TVekSystem::SetupConfig() {
    if (!services_.platform->forms) return;
    TConfigActions actions;
    actions.applyVolumes = [this] {
        if (settingsTarget_) settingsTarget_->ApplyVolumes(ChannelVolumes(engine_.settings));
    };
    actions.applyFonts = [this] {
        if (settingsTarget_) settingsTarget_->ApplyFonts(engine_.settings.Font, engine_.settings.DefaultFont);
    };
    actions.messageAlpha = [this](int32_t alpha) {
        if (settingsTarget_) settingsTarget_->ApplyMessageAlpha(alpha);
    };
    actions.evaluate = [this](std::string_view expression) -> std::optional<int32_t> {
        TVekCalculation& calc = gameThread_->Calculation();
        // A condition that does not evaluate only hides the character; it
        // is not a script error.
        const bool reporting = calc.Reporting();
        calc.SetReporting(false);
        const TReturnValue v = calc.Evaluate(expression, 0);
        calc.SetReporting(reporting);
        if (v.type != kValueInteger) return std::nullopt;
        return v.integer;
    };
    actions.reportFacts = [this] {
        return TReportFacts{Today(), engine_.title, ExecutablePath(), gameThread_->FreeText()};
    };
    actions.systemInfo = [](std::string_view key) { return SystemInfo(key); };
    // The font settings dialog scripts open (`dlgs f`).
    engine_.fontDialog = [this, applyFonts = actions.applyFonts](const TFontDialogRequest& r) {
        TVekFontDialog dialog(engine_, fonts_.get(), applyFonts);
        dialog.SetCaptions(SjisToUtf8(r.caption), SjisToUtf8(r.ok), SjisToUtf8(r.cancel));
        dialog.Setup(r.font, r.text, r.background, r.textColour, r.height, r.width);
        return dialog.Show();
    };
    config_ = std::make_unique<TVekConfig>(engine_, fonts_.get(), std::move(actions));
    config_->Create();
}

}  // namespace vek
