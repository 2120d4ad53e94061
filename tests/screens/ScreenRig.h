// The engine system on a throw-away game of 160 x 120 for the tests of the
// engine's own screens: layouts and pictures go into the game's pack, the
// player's pointer, buttons and keys are set by the test between frames,
// and every dialog takes the next answer the test queued.
#pragma once

#include <deque>
#include <set>
#include <string>

#include "../TestSandbox.h"
#include "../host/FakePlatform.h"
#include "base/MemoryStream.h"
#include "graphics/ARGB8888Lib.h"
#include "host/VekSystemLib.h"
#include "script/VekScriptLib.h"
#include "services/MessageTable.h"

namespace vek::test {

struct ScriptedInput : IInput {
    int x = 0, y = 0;
    uint32_t buttons = 0;
    std::set<int> keys;
    void PumpEvents(std::vector<WindowEvent>&) override {}
    bool KeyDown(int code) const override { return keys.count(code) != 0; }
    int PointerX() const override { return x; }
    int PointerY() const override { return y; }
    uint32_t Buttons() const override { return buttons; }
    int TakeWheel() override { return 0; }
    bool HasFocus() const override { return true; }
    void WarpPointer(int wx, int wy) override { x = wx, y = wy; }
};

// Answers with the queued button indexes (0 is yes and OK), then 0; lists
// answer the queued line.
struct QueuedDialogs : IDialogs {
    std::deque<int> answers;
    std::vector<std::string> texts;
    int Show(const DialogRequest& r) override {
        texts.push_back(r.text);
        return Next();
    }
    int ShowList(const ListRequest& r) override {
        texts.push_back("[list] " + r.caption);
        return Next();
    }
    int Next() {
        if (answers.empty()) return 0;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
};

class ScreenRig {
public:
    ScreenRig() {
        auto in = std::make_unique<ScriptedInput>();
        auto dialogs = std::make_unique<QueuedDialogs>();
        input = in.get();
        this->dialogs = dialogs.get();
        platform.input = std::move(in);
        platform.dialogs = std::move(dialogs);
        TSystemData& s = system.Engine().settings;
        s.ScreenWidth = 160;
        s.ScreenHeight = 120;
        s.ScriptFrameSkip = 0;
        s.ThumWidth = 16;
        s.ThumHeight = 12;
        platform.display->Open(160, 120, false);
    }

    // A picture file of one colour.
    static std::string Picture(int w, int h, uint32_t argb) {
        TARGB8888 p;
        p.SetSize(w, h);
        p.Clear(0, 0, w, h, argb);
        TMemoryStream stream;
        p.SaveBitmapToStream(stream);
        return std::string(reinterpret_cast<const char*>(stream.Data()), stream.Size());
    }
    void Pack(const std::string& path, const std::string& bytes) { sandbox.PackFile(path, bytes); }

    // Sets the engine up on what was packed, starts StartUp.s and lets the
    // start-up's input pause pass.
    void Start(const std::string& messages = {}) {
        ASSERT_TRUE(system.Setup({&platform, nullptr, nullptr}));
        system.Engine().messages.Load(messages);
        system.Start();
        system.SetState(ssGame, 0);
        Frames(30);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) system.FrameStep();
    }
    void Click(int x, int y, uint32_t button = 1) {
        input->x = x;
        input->y = y;
        Frames(1);
        input->buttons = button;
        Frames(1);
        input->buttons = 0;
        Frames(1);
    }
    void Key(int code) {
        input->keys.insert(code);
        Frames(1);
        input->keys.erase(code);
        Frames(1);
    }
    TVekScript& Game() { return system.GameThread(); }
    int32_t Int(const std::string& expression) {
        return Game().Calculation().Evaluate(expression, Game().Level()).integer;
    }
    bool SaveExists(const std::string& name) { return std::filesystem::exists(sandbox / ("SaveData/" + name)); }

    TestSandbox sandbox{"vek-screens"};
    Platform platform = MakeFakePlatform();
    ScriptedInput* input = nullptr;
    QueuedDialogs* dialogs = nullptr;
    TVekSystem system;
};

}  // namespace vek::test
