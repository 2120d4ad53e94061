// The key store that stands in for the registry: keys and values with
// case-blind names, the caps on values and bytes, changes that are kept
// only once saved, and the file form read back or refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../TestSandbox.h"
#include "base/ShiftJis.h"
#include "platform/KeyStore.h"
#include "platform/posix/DesktopShell.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(KeyStore, KeysAndValues) {
    TKeyStore s;
    EXPECT_TRUE(s.HasKey("HKEY_CURRENT_USER"));  // a root alone
    EXPECT_FALSE(s.HasKey("HKEY_CURRENT_USER\\Software"));
    EXPECT_TRUE(s.CreateKey("HKEY_CURRENT_USER\\Software\\Maker\\Game"));
    // Every key above a new one exists too; names are case-blind and empty
    // components mean nothing.
    EXPECT_TRUE(s.HasKey("hkey_current_user\\SOFTWARE\\maker"));
    EXPECT_TRUE(s.HasKey("\\HKEY_CURRENT_USER\\\\Software\\Maker\\Game\\"));
    // A backslash inside a value is plain data, and the value is stored and read back as the same
    // bytes.
    EXPECT_TRUE(s.WriteText("HKEY_CURRENT_USER\\Software\\Maker\\Game", "Path", Utf8ToSjis("表\\示")));
    EXPECT_TRUE(s.WriteInteger("HKEY_CURRENT_USER\\Software\\Maker\\Game", "Count", 7));
    // Value names match regardless of case, so writing "count" replaces "Count". The first
    // spelling is kept, as ValueNames shows below.
    EXPECT_TRUE(s.WriteInteger("HKEY_CURRENT_USER\\Software\\Maker\\Game", "count", -3));  // the same value
    EXPECT_TRUE(s.WriteInteger("HKEY_CURRENT_USER\\Software\\Maker\\Other", "", 1));       // made on the way
    // Read gives an empty result when the key or the value is missing, and otherwise reports
    // whether it holds text or an integer.
    const auto text = s.Read("HKEY_CURRENT_USER\\Software\\Maker\\GAME", "PATH");
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->isInteger);
    EXPECT_EQ(text->text, Utf8ToSjis("表\\示"));
    const auto count = s.Read("HKEY_CURRENT_USER\\Software\\Maker\\Game", "Count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->integer, -3);
    // Names are listed in the order they were first created and with their first spelling: "Path"
    // comes before "Count", even though Count was written twice.
    EXPECT_EQ(s.SubKeys("HKEY_CURRENT_USER\\Software\\Maker"), (std::vector<std::string>{"Game", "Other"}));
    EXPECT_EQ(s.ValueNames("HKEY_CURRENT_USER\\Software\\Maker\\Game"), (std::vector<std::string>{"Path", "Count"}));
    // The second byte of 表 is "\": the key is one component.
    EXPECT_TRUE(s.CreateKey(Utf8ToSjis("HKEY_USERS\\表")));
    // The subkey comes back as the same Shift JIS bytes it was created with.
    EXPECT_EQ(s.SubKeys("HKEY_USERS"), (std::vector<std::string>{Utf8ToSjis("表")}));

    EXPECT_TRUE(s.DeleteValue("HKEY_CURRENT_USER\\Software\\Maker\\Game", "path"));
    // Deleting a value that no longer exists returns false.
    EXPECT_FALSE(s.DeleteValue("HKEY_CURRENT_USER\\Software\\Maker\\Game", "path"));
    EXPECT_FALSE(s.DeleteKey("HKEY_CURRENT_USER"));  // roots stay
    EXPECT_TRUE(s.DeleteKey("HKEY_CURRENT_USER\\Software\\Maker"));  // with everything below
    EXPECT_FALSE(s.HasKey("HKEY_CURRENT_USER\\Software\\Maker\\Game"));
    EXPECT_TRUE(s.HasKey("HKEY_CURRENT_USER\\Software"));
    // A second delete of the same key fails, just as it does for values.
    EXPECT_FALSE(s.DeleteKey("HKEY_CURRENT_USER\\Software\\Maker"));
    // Every value left in the store lived under Maker, namely Count in Game and the unnamed value
    // in Other, so the count falls to zero.
    EXPECT_EQ(s.ValueCount(), 0u);
}

// Once kMaxValues values exist, a new name is refused and the store stays unchanged. Overwriting
// an existing value at the cap still succeeds because the count does not grow.
TEST(KeyStore, CapsRefuseTheChangeAndKeepTheRest) {
    TKeyStore s;
    for (size_t i = 0; i < TKeyStore::kMaxValues; ++i)
        ASSERT_TRUE(s.WriteInteger("HKEY_CURRENT_USER\\K", "v" + std::to_string(i), 1)) << i;
    EXPECT_FALSE(s.WriteInteger("HKEY_CURRENT_USER\\K", "one more", 1));
    EXPECT_TRUE(s.WriteInteger("HKEY_CURRENT_USER\\K", "v0", 2));  // replacing adds nothing
    EXPECT_EQ(s.ValueCount(), TKeyStore::kMaxValues);
    EXPECT_EQ(s.Read("HKEY_CURRENT_USER\\K", "v0")->integer, 2);

    // kMaxBytes bounds the encoded store. One text of half that size fits, but a second one, or a
    // key name of the same length, would push the encoding past the cap once overhead is added, so
    // both are refused and nothing of them is kept.
    TKeyStore big;
    const std::string half(TKeyStore::kMaxBytes / 2, 'x');
    EXPECT_TRUE(big.WriteText("HKEY_CURRENT_USER\\K", "a", half));
    EXPECT_FALSE(big.WriteText("HKEY_CURRENT_USER\\K", "b", half));
    EXPECT_FALSE(big.CreateKey("HKEY_CURRENT_USER\\" + std::string(TKeyStore::kMaxBytes / 2, 'k')));
    EXPECT_FALSE(big.Read("HKEY_CURRENT_USER\\K", "b"));
    EXPECT_LE(big.Encode().size(), TKeyStore::kMaxBytes);
}

// The saver receives the encoded store after each change. When it returns false, the change is
// undone and the call fails, so the store still encodes to the bytes last saved.
TEST(KeyStore, AChangeTheSaverRefusesIsNotKept) {
    TKeyStore s;
    bool accept = true;
    std::string saved;
    s.SetSaver([&](const std::string& bytes) {
        if (accept) saved = bytes;
        return accept;
    });
    ASSERT_TRUE(s.WriteText("HKEY_CURRENT_USER\\A", "x", "1"));
    const std::string before = saved;
    accept = false;
    EXPECT_FALSE(s.WriteText("HKEY_CURRENT_USER\\A", "x", "2"));
    EXPECT_FALSE(s.CreateKey("HKEY_CURRENT_USER\\B"));
    EXPECT_FALSE(s.DeleteKey("HKEY_CURRENT_USER\\A"));
    EXPECT_EQ(s.Read("HKEY_CURRENT_USER\\A", "x")->text, "1");
    EXPECT_FALSE(s.HasKey("HKEY_CURRENT_USER\\B"));
    EXPECT_EQ(s.Encode(), before);
    // What was saved reads back as the same store.
    TKeyStore again;
    ASSERT_TRUE(again.Load(saved));
    EXPECT_EQ(again.Encode(), saved);
}

// AttachKeyStoreFile ties the store to a file. A missing file gives an empty store, and the first
// write creates the missing folders and the file, which a second store then loads.
TEST(KeyStore, TheFileIsWrittenWholeAndAFailedWriteKeepsTheOldOne) {
    test::TempFolder home("vek-keys");
    const std::string file = home.Path() + "/data/vek/keystore.bin";
    {
        TKeyStore s;
        AttachKeyStoreFile(s, file);  // no file yet: an empty store
        EXPECT_TRUE(s.WriteInteger("HKEY_CURRENT_USER\\Game", "Cleared", 1));
    }
    const std::string written = home.ReadFile("data/vek/keystore.bin");
    TKeyStore s;
    AttachKeyStoreFile(s, file);
    ASSERT_TRUE(s.Read("HKEY_CURRENT_USER\\Game", "Cleared"));
    // A folder where the file should go makes every write fail: the store
    // and the file stay as they were, and no temporary file is left.
    fs::permissions(home.Path() + "/data/vek", fs::perms::owner_read | fs::perms::owner_exec);
    // With write permission removed from the folder, no new file can be created in it. The block
    // is skipped when the process can still write there, as root can.
    if (::access((home.Path() + "/data/vek").c_str(), W_OK) != 0) {  // root writes anyway
        EXPECT_FALSE(s.WriteInteger("HKEY_CURRENT_USER\\Game", "Cleared", 2));
        EXPECT_EQ(s.Read("HKEY_CURRENT_USER\\Game", "Cleared")->integer, 1);
        EXPECT_EQ(home.ReadFile("data/vek/keystore.bin"), written);
        // A single entry means only the old file remains and no temporary copy was left behind.
        size_t files = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(home.Path() + "/data/vek")) ++files;
        EXPECT_EQ(files, 1u);
    }
    // Write permission is given back so that the temporary folder can be removed afterwards.
    fs::permissions(home.Path() + "/data/vek", fs::perms::owner_all);
}

TEST(KeyStore, ADamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    test::TempFolder home("vek-keys");
    // These are the same bytes as the huge key count case below, so Load refuses the file.
    home.WriteFile("keystore.bin", "VekKeyStore1\0\0\0\0\xFF\xFF\xFF\xFF"s);
    TKeyStore s;
    AttachKeyStoreFile(s, home.Path() + "/keystore.bin");
    EXPECT_EQ(s.ValueCount(), 0u);
    // The refused file is renamed with a .damaged suffix. The next write creates a fresh file, and
    // that file loads.
    EXPECT_TRUE(fs::exists(home.Path() + "/keystore.bin.damaged"));
    EXPECT_TRUE(s.WriteInteger("HKEY_CURRENT_USER\\A", "b", 1));
    TKeyStore again;
    EXPECT_TRUE(again.Load(home.ReadFile("keystore.bin")));
}

TEST(KeyStore, MalformedFilesAreRefused) {
    TKeyStore good;
    good.WriteText("HKEY_CURRENT_USER\\A", "name", "text");
    good.WriteInteger("HKEY_CURRENT_USER\\A", "n", 5);
    const std::string valid = good.Encode();
    const std::string magic = "VekKeyStore1\0\0\0\0"s;
    // Each case differs from a good file only by the fault it is named after. Every case must fail
    // with a non-empty reason and leave the store empty.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"bad magic", "VekKeyStore2\0\0\0\0\0\0\0\0"s},
        {"key count past the end", magic + "\x02\0\0\0"s},
        {"huge key count", magic + "\xFF\xFF\xFF\xFF"s},
        {"path past the end", magic + "\x01\0\0\0\xFF\0\0\0ab\0\0\0\0"s},
        {"empty path", magic + "\x01\0\0\0\0\0\0\0\0\0\0\0"s},
        {"unknown kind", magic + "\x01\0\0\0\x01\0\0\0A\x01\0\0\0\0\0\0\0\x07\0\0\0\0"s},
        {"text past the end", magic + "\x01\0\0\0\x01\0\0\0A\x01\0\0\0\0\0\0\0\0\x09\0\0\0ab"s},
        {"one name twice", magic + "\x01\0\0\0\x01\0\0\0A\x02\0\0\0\x01\0\0\0x\x01\0\0\0\0\x01\0\0\0X\x01\0\0\0\0"s},
        {"bytes after the end", valid + "x"},
        {"cut short", valid.substr(0, valid.size() - 1)},
    };
    for (const auto& k : cases) {
        TKeyStore s;
        std::string why;
        EXPECT_FALSE(s.Load(k.bytes, &why)) << k.what;
        EXPECT_FALSE(why.empty()) << k.what;
        EXPECT_EQ(s.ValueCount(), 0u) << k.what;
    }
    // A fresh store loads the valid bytes and finds the integer under names spelled in a different
    // case.
    TKeyStore s;
    EXPECT_TRUE(s.Load(valid));
    EXPECT_EQ(s.Read("HKEY_CURRENT_USER\\a", "N")->integer, 5);
}

}  // namespace
}  // namespace vek
