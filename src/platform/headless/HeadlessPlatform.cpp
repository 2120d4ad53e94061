// Assembles the headless drivers (see HeadlessPlatform.h).
#include "platform/headless/HeadlessPlatform.h"

#include <iostream>

#include "platform/headless/HeadlessShell.h"
#include "platform/posix/MovieDecoderModule.h"

namespace vek {

// The script comes from options.inputFile when that is set, otherwise from options.inputText;
// either way a bad script means no platform is built.
std::unique_ptr<Platform> CreateHeadlessPlatform(const HeadlessOptions& options, std::string* error) {
    InputScript script;
    std::string why;
    const bool loaded = options.inputFile.empty() ? ParseInputScript(options.inputText, &script, &why)
                                                  : LoadInputScript(options.inputFile, &script, &why);
    if (!loaded) {
        // LoadInputScript's messages already begin with "input script" and the path, so only
        // messages from parsing inputText get that prefix added here.
        if (error) *error = options.inputFile.empty() ? "input script " + why : why;
        return nullptr;
    }
    auto platform = std::make_unique<Platform>();
    // The clock and display start as local owners so that raw pointers to them can go to the input
    // and forms drivers; moving the unique_ptrs into the platform below keeps the same objects, so
    // those pointers stay valid while the platform lives.
    auto clock = std::make_unique<HeadlessClock>(options.clockStartMs);
    auto display = std::make_unique<HeadlessDisplay>();
    platform->input = std::make_unique<HeadlessInput>(script, clock.get(), display.get());
    platform->dialogs = std::make_unique<HeadlessDialogs>(script.dialogAnswers,
                                                          options.dialogOut ? options.dialogOut : &std::cout);
    // The static_cast holds because platform->dialogs was made as a HeadlessDialogs just above.
    platform->forms = std::make_unique<HeadlessForms>(
        script.formActions, clock.get(), static_cast<HeadlessDialogs*>(platform->dialogs.get()),
        options.dialogOut ? options.dialogOut : &std::cout);
    platform->shell = std::make_unique<HeadlessShell>(options.dialogOut ? options.dialogOut : &std::cout);
    platform->audio = std::make_unique<HeadlessAudio>(options.audioOut, options.clockStartMs);
    platform->movies = NewModuleMovieDecoder;
    platform->clock = std::move(clock);
    platform->display = std::move(display);
    platform->headless = true;
    return platform;
}

HeadlessDrivers GetHeadlessDrivers(Platform& platform) {
    HeadlessDrivers d;
    // A platform not flagged headless gets all-null drivers; otherwise dynamic_cast also gives
    // null for any member of another type or a null member.
    if (!platform.headless) return d;
    d.clock = dynamic_cast<HeadlessClock*>(platform.clock.get());
    d.display = dynamic_cast<HeadlessDisplay*>(platform.display.get());
    d.input = dynamic_cast<HeadlessInput*>(platform.input.get());
    d.dialogs = dynamic_cast<HeadlessDialogs*>(platform.dialogs.get());
    d.audio = dynamic_cast<HeadlessAudio*>(platform.audio.get());
    d.forms = dynamic_cast<HeadlessForms*>(platform.forms.get());
    return d;
}

}  // namespace vek
