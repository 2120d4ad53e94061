// Save files and system data of the game thread: a game saved, changed and
// loaded; system variables across a restart and from the backup; damaged
// saves that change nothing; a load asked for inside a command; a writer
// killed in the middle of its saves.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "ScriptThread.h"
#include "base/ByteStream.h"
#include "commands/ObjectTypeTable.h"
#include "platform/Platform.h"
#include "script/VekReaderLib.h"
#include "storage/LooseFiles.h"
#include "storage/TLabelLog.h"
#include "storage/VekLogData.h"
#include "storage/VekSaveData.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

struct CountingDialogs : IDialogs {
    std::vector<DialogRequest> shown;
    int Show(const DialogRequest& r) override {
        shown.push_back(r);
        return 0;
    }
};

constexpr const char* kGame = R"(@@top
\gvar,int,a
\gvar,str,s
\svar,int,sv
\gvar,img,pic
\cal,a=5
\cal,s="hello"
\clk
\cal,a=a+1
\clk
)";

std::vector<uint8_t> StateOf(TVekScript& thread) {
    ByteWriter out;
    thread.SaveState(out);
    return out.Take();
}

std::vector<uint8_t> ReadFile(const fs::path& p) {
    std::vector<uint8_t> bytes;
    ReadHostFile(p.string(), bytes);
    return bytes;
}

void WriteFile(TLooseFiles& files, const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(p.string().c_str(), "wb");
    ASSERT_TRUE(f);
    // An empty vector may hold no buffer at all, which fwrite must not see.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    files.Forget();
}

TEST(ScriptSave, SavedGameComesBackAfterChanges) {
    ScriptThread s;
    s.Start(kGame);
    s.Steps(1);
    ASSERT_EQ(s.Int("a"), 5);
    s.thread.Backlog().Add("line one", "Ann", 0, 200, 0, 0, "v1.ogg");
    const size_t objects = s.thread.Objects().Count();
    const std::vector<uint8_t> before = StateOf(s.thread);
    ASSERT_TRUE(s.thread.SaveGame("one.svd"));
    EXPECT_TRUE(fs::is_regular_file(fs::path("SaveData") / "one.svd"));
    EXPECT_TRUE(fs::is_regular_file(fs::path("SaveData") / "SystemData.dat"));
    EXPECT_TRUE(fs::is_regular_file(fs::path("SaveData") / "SystemData.dat.bak"));

    s.Command(R"(\cal,a=99)");
    s.Command(R"(\cal,s="changed")");
    s.Command(R"(\del,pic)");
    s.Command(R"(\go,@@top)");
    s.thread.Backlog().Clear();
    ASSERT_TRUE(s.thread.LoadGame("ONE.svd"));  // any letter case
    EXPECT_EQ(s.Int("a"), 5);
    EXPECT_EQ(s.Str("s"), "hello");
    EXPECT_EQ(s.thread.Objects().Count(), objects);
    EXPECT_EQ(s.thread.Backlog().Count(), 1);
    EXPECT_EQ(s.thread.Backlog().Name(0), "Ann");
    EXPECT_EQ(StateOf(s.thread), before);
    // The routine waits at the same click and goes on from there.
    s.thread.Click(kNoClickPosition, kNoClickPosition);
    s.Steps(1);
    EXPECT_EQ(s.Int("a"), 6);

    // A name that leaves the folder, or none, saves nothing.
    EXPECT_FALSE(s.thread.SaveGame(""));
    EXPECT_FALSE(s.thread.SaveGame("..\\out.svd"));
    EXPECT_FALSE(fs::exists("out.svd"));
    // A missing save is no error and shows nothing.
    CountingDialogs dialogs;
    s.Engine().dialogs = &dialogs;
    EXPECT_FALSE(s.thread.LoadGame("missing.svd"));
    EXPECT_TRUE(dialogs.shown.empty());
    s.Engine().dialogs = nullptr;
}

TEST(ScriptSave, DamagedSaveShowsOneNoticeAndChangesNothing) {
    ScriptThread s;
    s.Start(kGame);
    s.Steps(1);
    ASSERT_TRUE(s.thread.SaveGame("slot.svd"));
    const std::vector<uint8_t> good = ReadFile(fs::path("SaveData") / "slot.svd");
    s.Command(R"(\cal,a=42)");
    std::vector<uint8_t> current = StateOf(s.thread);

    CountingDialogs dialogs;
    s.Engine().dialogs = &dialogs;
    s.Engine().messages.Load("ReadSaveFileError=The save cannot be read.\r\n");
    size_t attempts = 0, loaded = 0;
    auto attempt = [&](const std::vector<uint8_t>& bytes) {
        WriteFile(s.Engine().files.Loose(), fs::path("SaveData") / "slot.svd", bytes);
        const size_t shownBefore = dialogs.shown.size();
        ++attempts;
        if (s.thread.LoadGame("slot.svd")) {
            // Only the unsealed tail of the file may change undetected, and
            // then the whole saved game is what came back.
            ++loaded;
            s.Command(R"(\cal,a=42)");
            current = StateOf(s.thread);
            return;
        }
        ASSERT_EQ(dialogs.shown.size(), shownBefore + 1);
        ASSERT_EQ(StateOf(s.thread), current) << "attempt " << attempts;
    };
    // Every cut and every changed byte of the file is refused by the save
    // object (its own test); here a spread of them, and every byte of the
    // unsealed tail, goes through a whole load.
    const size_t step = good.size() / 61 + 1;
    for (size_t n = 0; n < good.size(); n += step) attempt(std::vector<uint8_t>(good.begin(), good.begin() + n));
    for (size_t i = 0; i < good.size(); i += (i + 16 < good.size() ? step : 1)) {
        std::vector<uint8_t> flipped = good;
        flipped[i] ^= 0x01;
        attempt(flipped);
    }
    EXPECT_LE(loaded, 7u);
    s.Engine().dialogs = nullptr;

    // A save under another code key is refused with the notice too.
    WriteFile(s.Engine().files.Loose(), fs::path("SaveData") / "slot.svd", good);
    s.Engine().settings.CodeKey += 1;
    s.Engine().dialogs = &dialogs;
    const size_t shown = dialogs.shown.size();
    EXPECT_FALSE(s.thread.LoadGame("slot.svd"));
    EXPECT_EQ(dialogs.shown.size(), shown + 1);
    EXPECT_EQ(s.Int("a"), 42);
    s.Engine().dialogs = nullptr;
}

TEST(ScriptSave, StateParserRefusesDamageBeforeChangingAnything) {
    ScriptThread s;
    s.Start(kGame);
    s.Steps(1);
    s.thread.Backlog().Add("kept", "", 0, 255, 0, 0, "");
    const std::vector<uint8_t> saved = StateOf(s.thread);
    s.Command(R"(\cal,a=42)");
    const std::vector<uint8_t> current = StateOf(s.thread);
    // Cuts at a spread of points, each one block of the state running past
    // the end somewhere.
    for (size_t cut = 0; cut < saved.size(); cut += saved.size() / 97 + 1) {
        ByteReader in(saved.data(), cut);
        std::string error;
        ASSERT_FALSE(s.thread.LoadState(in, error)) << cut;
        ASSERT_EQ(StateOf(s.thread), current) << cut;
    }
    // Backlog counters out of bounds fail the whole load. The backlog
    // follows the routine stack, the reader and the search folders.
    ByteWriter head;
    s.thread.Routines().Save(head);
    s.thread.Reader().SaveState(head);
    s.thread.Path().SaveState(head);
    const size_t backlogAt = head.Size();
    for (int32_t count : {-1, 257}) {
        std::vector<uint8_t> bad = saved;
        for (int k = 0; k < 4; ++k) bad[backlogAt + k] = static_cast<uint8_t>(count >> (8 * k));
        ByteReader in(bad);
        std::string error;
        EXPECT_FALSE(s.thread.LoadState(in, error)) << count;
        EXPECT_EQ(StateOf(s.thread), current);
    }
}

TEST(ScriptSave, SystemVariablesSurviveARestartAndComeFromTheBackup) {
    ScriptThread s;
    s.Start(kGame);
    s.Steps(1);
    s.Command(R"(\cal,sv=42)");
    ASSERT_TRUE(s.thread.WriteSystemData("SystemData.dat"));

    auto restart = [&] {
        auto next = std::make_unique<TVekScript>("GameThread", EngineObjectTypes(), &s.Engine());
        next->Initialize({}, nullptr, 64, 48);
        return next;
    };
    EXPECT_EQ(restart()->Calculation().Evaluate("sv", 0).integer, 42);

    // SaveGame refreshes the backup; a damaged main file gives way to it.
    s.Command(R"(\cal,sv=43)");
    ASSERT_TRUE(s.thread.SaveGame("any.svd"));
    std::vector<uint8_t> main = ReadFile(fs::path("SaveData") / "SystemData.dat");
    main[40] ^= 0xFF;
    WriteFile(s.Engine().files.Loose(), fs::path("SaveData") / "SystemData.dat", main);
    EXPECT_EQ(restart()->Calculation().Evaluate("sv", 0).integer, 43);
    fs::remove(fs::path("SaveData") / "SystemData.dat");
    s.Engine().files.Loose().Forget();
    EXPECT_EQ(restart()->Calculation().Evaluate("sv", 0).integer, 43);

    // A system data file whose store section does not read under a valid
    // seal changes nothing: the store keeps its variables.
    std::vector<uint8_t> good = s.thread.SystemDataBytes();
    std::vector<uint8_t> content(good.begin() + 12, good.end());
    content[304 + 4] ^= 0x55;  // the first byte of the store section
    EXPECT_FALSE(s.thread.ReadSystemDataBytes(Seal(content)));
    EXPECT_EQ(s.Int("sv"), 43);
    ASSERT_TRUE(s.thread.ReadSystemDataBytes(good));
    EXPECT_EQ(s.Int("sv"), 43);

    // Another code key: refused.
    s.Engine().settings.CodeKey ^= 1;
    EXPECT_FALSE(s.thread.ReadSystemDataBytes(good));
}

TEST(ScriptSave, SystemDataCarriesTheLogsAsTheyAreNow) {
    test::TestSandbox sandbox("vek-systemlogs");
    TLabelLog readLog, viewedLog;
    TScriptServices services;
    services.readLog = &readLog;
    services.viewedLog = &viewedLog;
    TVekScript thread("GameThread", EngineObjectTypes(), &sandbox.Engine());
    ASSERT_TRUE(thread.Initialize(services, nullptr, 16, 16));
    readLog.Record("a.s@@one", 3);
    const std::vector<uint8_t> first = thread.SystemDataBytes();
    EXPECT_EQ(thread.SystemDataBytes(), first);
    // Each change reaches the next file, including one made by swapping
    // in another log, as reading system data does.
    readLog.Record("a.s@@two", 1);
    viewedLog.Record("cg\\01.png", 1);
    const std::vector<uint8_t> second = thread.SystemDataBytes();
    EXPECT_NE(second, first);
    TLabelLog other;
    other.Record("b.s@@x", 9);
    std::swap(readLog, other);
    const std::vector<uint8_t> third = thread.SystemDataBytes();
    EXPECT_NE(third, second);

    TLabelLog readBack, viewedBack;
    services.readLog = &readBack;
    services.viewedLog = &viewedBack;
    TVekScript next("GameThread", EngineObjectTypes(), &sandbox.Engine());
    ASSERT_TRUE(next.Initialize(services, nullptr, 16, 16));
    ASSERT_TRUE(next.ReadSystemDataBytes(third));
    EXPECT_EQ(readBack.Value("b.s@@x"), 9);
    EXPECT_EQ(readBack.Value("a.s@@one"), -1);
    EXPECT_EQ(viewedBack.Value("CG\\01.PNG"), 1);
}

// A command of the test's own type that asks its thread to load a save and
// then goes on using the thread, as the data object's load command does.
std::string g_loadName;
bool g_loadDone = false;
bool LoaderFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t) {
    auto& thread = static_cast<TVekScript&>(c);
    thread.RequestLoad(g_loadName, [&thread](bool ok) {
        g_loadDone = ok;
        if (ok) thread.SetResultInt(0, 1);
    });
    c.SetResultInt(1, 77);
    c.ArgString(0);
    return true;
}

TEST(ScriptSave, ALoadAskedForInACommandWaitsForTheCommandToEnd) {
    std::vector<TObjectTypeRow> types(EngineObjectTypes().begin(), EngineObjectTypes().end());
    types.push_back({"loader", 200, 0, nullptr, {&LoaderFamily}});
    test::TestSandbox sandbox("vek-pendingload");
    TBRegExp regex;
    TVekScript thread("GameThread", types, &sandbox.Engine());
    TScriptServices services;
    services.regex = &regex;
    ASSERT_TRUE(thread.Initialize(services, nullptr, 64, 48));
    sandbox.PackFile("main.s", R"(@@top
\gvar,int,a,go
\gvar,loader,l
\cal,a=5
\clk
\cal,a=a+1
\scp,l
\qload
\cal,a=a+100
\clk
@@OnFrameEvent
\if,go==1
\cal,go=0
\scp,l
\qload
\cal,a=a+1000
\end
\ret
)");
    thread.ExecuteLine("\\go,\"@@top\",\"main.s\"");
    thread.Step(25, false, true);
    ASSERT_EQ(thread.Calculation().Evaluate("a", 0).integer, 5);
    g_loadName = "mine.svd";
    ASSERT_TRUE(thread.SaveGame(g_loadName));

    thread.Click(kNoClickPosition, kNoClickPosition);
    thread.Step(25, false, true);
    EXPECT_TRUE(g_loadDone);
    EXPECT_FALSE(thread.LoadPending());
    // The loaded game stands at its first click with the result of the
    // load; the commands after \qload did not run in the old game.
    EXPECT_EQ(thread.Calculation().Evaluate("a", 0).integer, 5);
    EXPECT_EQ(thread.Calculation().Evaluate("ResultInt[0]", 0).integer, 1);
    EXPECT_EQ(thread.Routines().Top().waitKind, kWaitClick);

    // From an event handler: the load waits until the event has returned
    // and put the caller's routines and results back.
    g_loadDone = false;
    thread.ExecuteCommand("\\cal,a=50");
    thread.ExecuteCommand("\\cal,go=1");
    thread.Step(25, false, true);
    EXPECT_TRUE(g_loadDone);
    EXPECT_EQ(thread.Calculation().Evaluate("a", 0).integer, 5);
    EXPECT_EQ(thread.Calculation().Evaluate("go", 0).integer, 0);
    EXPECT_EQ(thread.Routines().Count(), 1u);
    EXPECT_EQ(thread.Routines().Top().waitKind, kWaitClick);
}

TEST(ScriptSave, AWriterKilledMidSaveLosesNoEarlierSlot) {
    ScriptThread s;
    s.Start(kGame);
    s.Steps(1);
    constexpr int kSlots = 5;
    for (int i = 0; i < kSlots; ++i) ASSERT_TRUE(s.thread.SaveGame("slot" + std::to_string(i) + ".svd"));

    for (int round = 0; round < 4; ++round) {
        int pipeFd[2];
        ASSERT_EQ(pipe(pipeFd), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFd[0]);
            for (int n = 0; n < 1000; ++n) {
                s.thread.ExecuteCommand("\\cal,a=" + std::to_string(n));
                s.thread.SaveGame("slot" + std::to_string(n % kSlots) + ".svd");
                const char done = 1;
                if (write(pipeFd[1], &done, 1) != 1) break;
            }
            _exit(0);
        }
        close(pipeFd[1]);
        // The kill lands at some point inside the next save.
        const int savesFirst = 3 + round * 7;
        char byte;
        for (int n = 0; n < savesFirst && read(pipeFd[0], &byte, 1) == 1; ++n) {
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeFd[0]);
        s.Engine().files.Loose().Forget();
        for (int i = 0; i < kSlots; ++i) {
            TVekSaveData save(static_cast<uint32_t>(s.Engine().settings.CodeKey));
            EXPECT_TRUE(save.ReadSave("SaveData/slot" + std::to_string(i) + ".svd", true, true))
                << "round " << round << " slot " << i;
        }
    }
}

}  // namespace
}  // namespace vek
