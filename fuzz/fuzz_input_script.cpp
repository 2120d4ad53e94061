// Fuzz target: the headless input script parser, and the scripted input it
// drives, on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/headless/HeadlessInput.h"
#include "platform/headless/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vek;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    std::string error;
    if (!ParseInputScript(text, &script, &error)) return 0;
    HeadlessClock clock(1000);
    HeadlessDisplay display;
    HeadlessInput input(script, &clock, &display);
    std::vector<WindowEvent> events;
    for (int frame = 0; frame < 64; ++frame) {
        input.PumpEvents(events);
        for (int key = 0; key < 256; key += 15) (void)input.KeyDown(key);
        (void)input.TakeWheel();
        clock.SleepMs(16);
        events.clear();
    }
    return 0;
}
