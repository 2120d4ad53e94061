// Fuzz target: the headless input script parser, the scripted input it
// drives, and its dialog answers given to text windows and judged as the
// checked text window judges typed text, on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sstream>
#include <string_view>

#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessInput.h"
#include "platform/headless/InputScript.h"
#include "services/TextDialogs.h"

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
    std::ostringstream shown;
    HeadlessDialogs dialogs(script.dialogAnswers, &shown);
    TextRequest request;
    request.caption = "fuzz";
    request.buttons = {"OK", "Cancel"};
    for (size_t i = 0; i < script.dialogAnswers.size() && i < 64; ++i) {
        request.multiLine = (i & 1) != 0;
        const TextAnswer answer = dialogs.ShowText(request);
        (void)TextInputRefusal(answer.text, static_cast<int32_t>(i) - 1);
        (void)CutOnCharacter(Utf8ToSjisStrict(answer.text).value_or(std::string()), 16);
    }
    return 0;
}
