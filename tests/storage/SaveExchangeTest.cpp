// Exchanging two save files: contents trade places, a name that does not
// read stops everything, and a process killed between two renames leaves
// both saves to be put back at the next start.
#include "storage/SaveExchange.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "../TestSandbox.h"
#include "storage/SaveFolder.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolder = "SaveData";

class SaveExchange : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EnsureSaveFolder(kFolder)); }
    void Put(const std::string& name, const std::string& bytes) {
        WriteSaveFile(kFolder, name, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    // The file's bytes, or "-" when there is none.
    std::string Held(const std::string& name) {
        return fs::exists(sandbox / ("SaveData/" + name)) ? sandbox.ReadFile("SaveData/" + name) : "-";
    }
    size_t Temporaries() {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(sandbox / "SaveData"))
            n += e.path().filename().string().rfind("~exchange-", 0) == 0;
        return n;
    }
    test::TestSandbox sandbox{"vek-exchange"};
};

TEST_F(SaveExchange, ContentsTradePlacesAndALoneSaveMovesOver) {
    struct Case {
        const char* a;  // nullptr: no file
        const char* b;
        bool renames;   // the three renames instead of one atomic exchange
        const char* afterA;
        const char* afterB;
    } cases[] = {
        {"one", "two", false, "two", "one"}, {"one", "two", true, "two", "one"},
        {"one", nullptr, false, "-", "one"}, {nullptr, "two", true, "two", "-"},
        {nullptr, nullptr, false, "-", "-"},
    };
    for (const Case& c : cases) {
        DeleteSaveFile(kFolder, "SaveData1.svd");
        DeleteSaveFile(kFolder, "SaveData4.svd");
        if (c.a) Put("SaveData1.svd", c.a);
        if (c.b) Put("SaveData4.svd", c.b);
        TExchangeHooks hooks;
        hooks.forceRenames = c.renames;
        EXPECT_EQ(ExchangeSaveFiles(kFolder, "SaveData1.svd", "SaveData4.svd", &hooks), TExchangeResult::Done);
        EXPECT_EQ(Held("SaveData1.svd"), c.afterA) << c.afterA << c.renames;
        EXPECT_EQ(Held("SaveData4.svd"), c.afterB) << c.afterB << c.renames;
        EXPECT_EQ(Temporaries(), 0u);
        // Seen at once by the folder's lookups.
        EXPECT_EQ(SaveFileExists(kFolder, "SaveData1.svd"), std::string(c.afterA) != "-");
    }
    // A file exchanged with itself stays.
    EXPECT_EQ(ExchangeSaveFiles(kFolder, "SaveData4.svd", "SaveData4.svd"), TExchangeResult::Done);
}

TEST_F(SaveExchange, SomethingUnderANameThatDoesNotReadStopsItBeforeAnythingMoves) {
    Put("SaveData2.svd", "two");
    fs::create_directories(sandbox / "SaveData/SaveData3.svd");
    SaveFolderChanged();
    for (bool renames : {false, true}) {
        TExchangeHooks hooks;
        hooks.forceRenames = renames;
        EXPECT_EQ(ExchangeSaveFiles(kFolder, "SaveData2.svd", "SaveData3.svd", &hooks), TExchangeResult::Unreadable);
        EXPECT_EQ(ExchangeSaveFiles(kFolder, "SaveData3.svd", "SaveData2.svd", &hooks), TExchangeResult::Unreadable);
        EXPECT_EQ(Held("SaveData2.svd"), "two");
        EXPECT_TRUE(fs::is_directory(sandbox / "SaveData/SaveData3.svd"));
    }
    // Names that are not plain file names of the folder are refused.
    EXPECT_EQ(ExchangeSaveFiles(kFolder, "SaveData2.svd", "..\\Game.dat"), TExchangeResult::Failed);
    EXPECT_EQ(ExchangeSaveFiles(kFolder, "sub\\a.svd", "SaveData2.svd"), TExchangeResult::Failed);
    EXPECT_EQ(Held("SaveData2.svd"), "two");
}

TEST_F(SaveExchange, AWriterKilledAfterEachRenameLeavesBothSavesForTheNextStart) {
    // Step 0 is not killed; 1 and 2 end the writer right after that rename.
    struct Case {
        int killAfter;
        const char* afterA;
        const char* afterB;
    } cases[] = {{0, "bbb", "aaa"}, {1, "aaa", "bbb"}, {2, "bbb", "aaa"}};
    for (const Case& c : cases) {
        Put("SaveData0.svd", "aaa");
        Put("SaveData7.svd", "bbb");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TExchangeHooks hooks;
            hooks.forceRenames = true;
            hooks.data = const_cast<int*>(&c.killAfter);
            hooks.afterRename = [](int step, void* data) {
                if (step == *static_cast<int*>(data)) kill(getpid(), SIGKILL);
            };
            const bool ok = ExchangeSaveFiles(kFolder, "SaveData0.svd", "SaveData7.svd", &hooks) ==
                            TExchangeResult::Done;
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.killAfter == 0) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << c.killAfter;
            EXPECT_EQ(Temporaries(), 1u) << c.killAfter;
        }
        // The next start puts the temporary back: undone before B moved,
        // finished after.
        EXPECT_EQ(RecoverSaveExchanges(kFolder), c.killAfter == 0 ? 0 : 1);
        EXPECT_EQ(Temporaries(), 0u);
        EXPECT_EQ(Held("SaveData0.svd"), c.afterA) << c.killAfter;
        EXPECT_EQ(Held("SaveData7.svd"), c.afterB) << c.killAfter;
    }
}

TEST_F(SaveExchange, TheNextStartKeepsATemporaryItCannotPlace) {
    // Both names are taken again: nothing is certain, nothing is dropped.
    Put("SaveData0.svd", "new0");
    Put("SaveData1.svd", "new1");
    const std::string temp = ExchangeTemporaryName("SaveData0.svd", "SaveData1.svd");
    Put(temp, "old0");
    // Names that only look like temporaries are left alone too.
    Put("~exchange-x-SaveData0.svd.tmp", "other");
    EXPECT_EQ(RecoverSaveExchanges(kFolder), 0);
    EXPECT_EQ(Held(temp), "old0");
    EXPECT_EQ(Held("~exchange-x-SaveData0.svd.tmp"), "other");
    // With one name free again it goes there.
    DeleteSaveFile(kFolder, "SaveData0.svd");
    EXPECT_EQ(RecoverSaveExchanges(kFolder), 1);
    EXPECT_EQ(Held("SaveData0.svd"), "old0");
    // A first name of any length and any characters is told apart.
    EXPECT_EQ(ExchangeTemporaryName("a-1", "b"), "~exchange-3-a-1b.tmp");
}

}  // namespace
}  // namespace vek
