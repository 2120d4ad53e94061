// Engine state 11: the requests "config", "configvolume" and "configvoice"
// open the configuration dialog on their pages, and the game goes on after
// it closes.
#include <gtest/gtest.h>

#include "../TestSandbox.h"
#include "FakePlatform.h"
#include "host/VekSystemLib.h"
#include "script/VekScriptLib.h"

namespace vek {
namespace {

// Forms that note the page each form opens on and close it at once.
struct PageRecorder final : IForms {
    std::vector<std::string> pages;
    std::string Run(Form& form, IFormController& controller) override {
        pages.push_back(form.FrontPage());
        controller.CloseBox(form);
        controller.Closed(form, "");
        return "";
    }
    bool ChooseColour(uint32_t*) override { return false; }
    bool ChooseFile(const std::string&, bool, std::string*) override { return false; }
};

TEST(ConfigState, EachRequestOpensItsPageAndTheGameGoesOn) {
    test::TestSandbox sandbox("vek-config-state");
    sandbox.PackFile("System\\Voice\\VoiceData.dat", "show=enable\r\ngui[0]=$FF0000,Ann\r\n");
    Platform platform = test::MakeFakePlatform();
    auto forms = std::make_unique<PageRecorder>();
    PageRecorder& recorder = *forms;
    platform.forms = std::move(forms);
    TVekSystem system;
    TSystemData& s = system.Engine().settings;
    s.ScreenWidth = 64;
    s.ScreenHeight = 48;
    s.ScriptFrameSkip = 0;
    platform.display->Open(64, 48, false);
    ASSERT_TRUE(system.Setup({&platform, nullptr, nullptr}));
    system.SetState(ssGame, 0);
    ASSERT_NE(system.Config(), nullptr);

    using R = TSystemRequest;
    const R requests[] = {R::ConfigVolume, R::ConfigVoice, R::Config};
    for (R request : requests) {
        const size_t before = recorder.pages.size();
        system.GameThread().PostRequest(request, "");
        for (int frame = 0; frame < 10 && recorder.pages.size() == before; ++frame) system.FrameStep();
        EXPECT_EQ(system.State(), ssGame) << static_cast<int>(request);
    }
    // "config" keeps the page that was open last.
    EXPECT_EQ(recorder.pages, (std::vector<std::string>{"volume", "voice", "voice"}));
}

}  // namespace
}  // namespace vek
