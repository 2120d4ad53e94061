// The headless platform: virtual clock, no window, scripted input, printed
// dialogs. `vek --headless` plays a game on it, and tests drive the engine
// through it.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "platform/Platform.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/headless/HeadlessForms.h"
#include "platform/headless/HeadlessInput.h"

namespace vek {

struct HeadlessOptions {
    std::string inputFile;    // --input FILE; empty: no scripted input
    std::string inputText;    // the script itself, used when inputFile is empty
    int64_t clockStartMs = 1000;  // NowMs before the first sleep
    std::ostream* dialogOut = nullptr;  // where dialogs are printed; null: stdout
    std::string audioOut;     // --audio-out FILE.wav; empty: the mix is rendered and dropped
};

// Builds the headless drivers. Fails (null, message in *error) when the
// input script cannot be read or has a bad line.
std::unique_ptr<Platform> CreateHeadlessPlatform(const HeadlessOptions& options, std::string* error);

// The concrete drivers of a headless platform, for capture and tests; null
// members when the platform is not headless.
struct HeadlessDrivers {
    HeadlessClock* clock = nullptr;
    HeadlessDisplay* display = nullptr;
    HeadlessInput* input = nullptr;
    HeadlessDialogs* dialogs = nullptr;
    HeadlessAudio* audio = nullptr;
    HeadlessForms* forms = nullptr;
};
HeadlessDrivers GetHeadlessDrivers(Platform& platform);

}  // namespace vek
