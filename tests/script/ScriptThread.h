// A script thread on a throw-away game folder for interpreter tests: scripts
// are written in UTF-8 and stored as Shift-JIS, frames are stepped with a
// fixed elapsed time, and variables are read back by expression.
#pragma once

#include <string>

#include "commands/ObjectTypeTable.h"
#include "../TestSandbox.h"
#include "base/ShiftJis.h"
#include "base/ErrorLog.h"
#include "script/BRegExpLib.h"
#include "script/VekScriptLib.h"

namespace vek {

class ScriptThread {
public:
    // The thread's screen is `width` x `height`.
    explicit ScriptThread(int32_t width = 64, int32_t height = 48) {
        TScriptServices services;
        services.regex = &regex_;
        thread.Initialize(services, nullptr, width, height);
    }

    // Stores main.s and starts the thread at its @@top.
    void Start(const std::string& utf8Script) {
        folder_.PackFile("main.s", Utf8ToSjis(utf8Script));
        thread.Reset();
        thread.ExecuteLine("\\go,\"@@top\",\"main.s\"");
    }
    // Puts a game file into the test game's pack.
    void AddFile(const std::string& name, const std::string& bytes) { folder_.PackFile(name, bytes); }
    void Steps(int frames, uint32_t elapsed = 25) {
        for (int i = 0; i < frames; ++i) thread.Step(elapsed, false, true);
    }
    // A command run at once, its text in UTF-8.
    void Command(const std::string& utf8) { thread.ExecuteCommand(Utf8ToSjis(utf8)); }

    int32_t Int(const std::string& expression) { return thread.Calculation().Evaluate(expression, thread.Level()).integer; }
    // Text of an expression, in UTF-8.
    std::string Str(const std::string& expression) {
        return SjisToUtf8(thread.Calculation().Evaluate(expression, thread.Level()).text);
    }
    // Every error line so far, in UTF-8.
    std::string Errors() const {
        std::string all;
        for (const std::string& line : ErrorLines()) all += SjisToUtf8(line) + "\n";
        return all;
    }
    void ClearErrorList() { test::TestSandbox::ClearErrorState(); }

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
