// A script thread with the engine's input on fake devices, for the tests of
// input reaching scripts: scripts are written in UTF-8 and stored as
// Shift-JIS, and every frame polls the devices and steps the thread with
// input sampling on, as the engine runs it.
#pragma once

#include <string>

#include "commands/ObjectTypeTable.h"
#include "../input/InputFakes.h"
#include "TestSandbox.h"
#include "base/ShiftJis.h"
#include "input/uInputDevice.h"
#include "script/BRegExpLib.h"
#include "script/VekScriptLib.h"

namespace vek {

class InputThread {
public:
    InputThread() {
        TScriptServices services;
        services.regex = &regex_;
        services.input = &rig.input;
        thread.Initialize(services, nullptr, 640, 480);
        rig.PastSuppression();
    }
    void Start(const std::string& utf8Script) {
        folder_.PackFile("main.s", Utf8ToSjis(utf8Script));
        thread.Reset();
        thread.ExecuteLine("\\go,\"@@top\",\"main.s\"");
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            rig.Poll();
            thread.Step(25, true, true);
        }
    }
    void Key(int code, bool down) { rig.keys.keys[static_cast<size_t>(code)] = down; }
    // Down in one frame, up in the next.
    void Tap(int code) {
        Key(code, true);
        Frames(1);
        Key(code, false);
        Frames(1);
    }
    // The pointer at (x, y), the left button held or not, for one frame.
    void Pointer(int x, int y, bool held) {
        rig.keys.x = x;
        rig.keys.y = y;
        rig.keys.buttons = held ? kMouseLeft : 0;
        Frames(1);
    }
    // Press and release in place, one frame each.
    void LeftClick(int x, int y) {
        Pointer(x, y, true);
        Pointer(x, y, false);
    }
    // A file of the game besides main.s.
    void AddFile(const std::string& name, const std::string& bytes) { folder_.PackFile(name, bytes); }
    void Command(const std::string& utf8) { thread.ExecuteCommand(Utf8ToSjis(utf8)); }
    int32_t Int(const std::string& e) { return thread.Calculation().Evaluate(e, thread.Level()).integer; }
    std::string Str(const std::string& e) { return SjisToUtf8(thread.Calculation().Evaluate(e, thread.Level()).text); }

    test::InputRig rig;
    // The engine context of the thread (the sandbox's).
    TEngineContext& Engine() { return folder_.Engine(); }

private:
    // Before the thread: its scene objects lean on the sandbox's context.
    test::TestSandbox folder_;

public:
    TVekScript thread{"GameThread", EngineObjectTypes(), &folder_.Engine()};

private:
    TBRegExp regex_;
};

}  // namespace vek
