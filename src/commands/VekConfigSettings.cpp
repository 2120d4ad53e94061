// The plain `cfg` settings (see VekConfigSettings.h). A value is brought
// into the setting's range before it is compared: setting what is already
// there changes nothing and does not run the settings applier, and the
// settings the engine reads afresh where it uses them (frame rate, stream
// length, message speed ...) never run it.
#include "commands/VekConfigSettings.h"

#include <algorithm>
#include <climits>

#include "commands/CommandTable.h"
#include "script/VekCommandContext.h"
#include "services/EngineContext.h"

namespace vek {
namespace {

// One record serves the set, "?" and "d" tables, so all three forms of a name reach the same
// TSystemData field through the member pointer.
struct TSetting {
    int32_t TSystemData::*field;
    int32_t low, high;
    // Settings with applies false are not passed to SettingsChanged by Set.
    bool applies;  // a change runs the settings applier
};

// As a high bound, kAny leaves values without an upper limit; INT32_MIN as a low bound does the
// same below.
constexpr int32_t kAny = INT32_MAX;
constexpr TSetting kFullScreen{&TSystemData::FullScreen, 0, 1, true};
constexpr TSetting kColorMode{&TSystemData::ColorMode, 0, 1, true};
// A request of 5 frames is clamped up to 10.
constexpr TSetting kFps{&TSystemData::FPSLimit, 10, kAny, false};
constexpr TSetting kInterlace{&TSystemData::Interlace, 0, 1, true};
// A stream length below 8192 is raised to 8192.
constexpr TSetting kStream{&TSystemData::StreamLength, 8192, kAny, false};
constexpr TSetting kCache{&TSystemData::CacheSize, 0, kAny, true};
constexpr TSetting kMovie{&TSystemData::MovieDecoder, 0, 1, false};
constexpr TSetting kCrc{&TSystemData::CRCCheck, 0, 1, true};
constexpr TSetting kSurface{&TSystemData::SurfaceMemory, 0, 1, false};
constexpr TSetting kTray{&TSystemData::TaskTrayMode, 0, 3, false};
constexpr TSetting kFrameSkip{&TSystemData::ScriptFrameSkip, 0, 10, false};
constexpr TSetting kAspect{&TSystemData::Force43AspectMode, 0, 1, true};
constexpr TSetting kSpeed{&TSystemData::MessageSpeed, INT32_MIN, kAny, false};
constexpr TSetting kAlpha{&TSystemData::MessageAlpha, 0, 255, true};
constexpr TSetting kAutoWait{&TSystemData::AutoPlayWaitTime, INT32_MIN, kAny, false};
constexpr TSetting kAutoClick{&TSystemData::AutoPlayClickTime, INT32_MIN, kAny, false};

using Handler = const TSetting*;

// Each table maps a command word to its record: "fps" sets, "?fps" reads the live value, "dfps"
// reads the factory value.
constexpr TCommandRow<Handler> kSet[] = {
    {"fs", &kFullScreen}, {"cm", &kColorMode}, {"fps", &kFps},      {"il", &kInterlace},
    {"sb", &kStream},     {"cs", &kCache},     {"md", &kMovie},     {"crc", &kCrc},
    {"sm", &kSurface},    {"ttm", &kTray},     {"sfs", &kFrameSkip}, {"a43", &kAspect},
    {"ms", &kSpeed},      {"ma", &kAlpha},     {"mtw", &kAutoWait}, {"mcw", &kAutoClick},
};
constexpr TCommandRow<Handler> kCurrent[] = {
    {"?fs", &kFullScreen}, {"?cm", &kColorMode}, {"?fps", &kFps},      {"?il", &kInterlace},
    {"?sb", &kStream},     {"?cs", &kCache},     {"?md", &kMovie},     {"?crc", &kCrc},
    {"?sm", &kSurface},    {"?ttm", &kTray},     {"?sfs", &kFrameSkip}, {"?a43", &kAspect},
    {"?ms", &kSpeed},      {"?ma", &kAlpha},     {"?mtw", &kAutoWait}, {"?mcw", &kAutoClick},
};
constexpr TCommandRow<Handler> kFactory[] = {
    {"dfs", &kFullScreen}, {"dcm", &kColorMode}, {"dfps", &kFps},      {"dil", &kInterlace},
    {"dsb", &kStream},     {"dcs", &kCache},     {"dmd", &kMovie},     {"dcrc", &kCrc},
    {"dsm", &kSurface},    {"dttm", &kTray},     {"dsfs", &kFrameSkip}, {"da43", &kAspect},
    {"dms", &kSpeed},      {"dma", &kAlpha},     {"dmtw", &kAutoWait}, {"dmcw", &kAutoClick},
};
constexpr TCommandTable kSetTable(kSet);
constexpr TCommandTable kCurrentTable(kCurrent);
constexpr TCommandTable kFactoryTable(kFactory);

void Set(ICommandContext& c, const TSetting& s) {
    TEngineContext& engine = c.Engine();
    // Clamping comes before the comparison below: "ma,300" stores 255, and a second "ma,300" then
    // finds 255 already there and does nothing.
    int32_t value = std::clamp(c.ArgInt(1), s.low, s.high);
    // A game that never runs full screen keeps the window whatever a
    // script asks.
    if (s.field == &TSystemData::FullScreen && engine.settings.ConfigForceWindowMode) value = 0;
    int32_t& field = engine.settings.*s.field;
    // An unchanged value returns early, so the applier never runs for it.
    if (field == value) return;
    field = value;
    if (s.applies) engine.SettingsChanged();
}

}  // namespace

// Tries the set, current and factory tables in that order; false for any other code, so the caller
// can offer the code elsewhere.
bool ConfigSettingCommands(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    if (const Handler s = kSetTable.Find(code)) {
        Set(c, *s);
        return true;
    }
    if (const Handler s = kCurrentTable.Find(code)) {
        // Answers the stored live value as it stands, with no clamping on read.
        AnswerInt(c, c.Engine().settings.*s->field);
        return true;
    }
    if (const Handler s = kFactoryTable.Find(code)) {
        // Reads the same field from the factory record instead of the live settings.
        AnswerInt(c, c.Engine().factory.*s->field);
        return true;
    }
    return false;
}

}  // namespace vek
