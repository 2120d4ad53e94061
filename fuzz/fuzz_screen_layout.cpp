// Fuzz target: layout files of the engine's screens. The input is served
// as the menu's layout and as both layouts of the save and load screen;
// each screen opens on it over a small game thread, runs a few frames,
// draws and closes, and the shared readers take the text as a number list
// (both splitting rules), a colour and a count.
//
// The files are served from memory through the data-file layer's
// pseudo-file hooks; nothing is written and the working folder is left
// alone.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzThread.h"
#include "base/MemoryStream.h"
#include "base/Names.h"
#include "screens/FileSelectScreen.h"
#include "screens/MenuScreen.h"
#include "screens/ScreenLayout.h"
#include "services/SettingsText.h"
#include "storage/DataFile.h"

namespace {

using namespace vek;

bool IsLayout(const std::string& name) {
    const std::string folded = FoldCase(name);
    return folded == FoldCase("System\\Menu\\Layout.dat") || folded == FoldCase("System\\FileSelect\\SaveLayout.dat") ||
           folded == FoldCase("System\\FileSelect\\LoadLayout.dat");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (TLayoutListRule rule : {TLayoutListRule::SkipEmpty, TLayoutListRule::StripBlanks}) {
        if (SplitLayoutList(text, rule).size() < kLayoutListFields) __builtin_trap();
        LayoutNumbers(text, rule);
    }
    LayoutColor(text, 0);
    const TSettingsText layout(text);
    if (const int32_t n = LayoutCount(layout, "ButtonCount"); n < 0 || n > kLayoutMaxCount) __builtin_trap();

    SetHooks([](const std::string& name) { return IsLayout(name); },
             [&text](const std::string& name) -> std::unique_ptr<TMemoryStream> {
                 if (!IsLayout(name)) return nullptr;
                 return std::make_unique<TMemoryStream>(std::vector<uint8_t>(text.begin(), text.end()));
             });
    TVekScript& game = fuzz::GameThread();
    {
        TVekMenu menu(game);
        TVekFileSelect files(game);
        for (int mode : {0, 1}) {
            ISystemScreen& screen = mode == 0 ? static_cast<ISystemScreen&>(menu) : files;
            for (int32_t open : {0, 1}) {
                if (!screen.AvailableFor(open)) continue;
                screen.Open(open);
                for (int frame = 0; frame < 3; ++frame) screen.Step(16);
                screen.Draw();
                screen.Close();
            }
            screen.Reset();
        }
    }
    SetHooks({}, {});
    return 0;
}
