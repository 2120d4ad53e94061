// The gamepad settings file: missing means defaults and the first save
// creates it; a save keeps foreign lines and clears the old buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "input/PadMenuLib.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

// Each test gets its own mkdtemp folder; the settings file path inside it is only created by Write
// or by a save.
struct PadFolder {
    PadFolder() {
        // mkdtemp fills in the XXXXXX in place, so the template has to be a writable string
        // buffer.
        std::string templ = (fs::temp_directory_path() / "vekpadXXXXXX").string();
        dir = mkdtemp(templ.data());
        path = (dir / "GameData" / "System" / "config_pad.txt").string();
    }
    ~PadFolder() {
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Read() const {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& text) const {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path dir;
    std::string path;
};

TEST(PadMenu, MissingFileGivesTheDefaultsAndSavingCreatesIt) {
    PadFolder folder;
    TPadMenu pad;
    std::string error;
    // A file that does not exist is not an error: Load succeeds and leaves the default values.
    ASSERT_TRUE(pad.Load(folder.path, &error)) << error;
    EXPECT_EQ(pad.ButtonOf(0), 1);
    EXPECT_EQ(pad.ButtonOf(2), 3);
    EXPECT_EQ(pad.ButtonOf(3), 0);
    EXPECT_EQ(pad.Speed(), 400);
    EXPECT_EQ(pad.DeadZone(), 10);
    ASSERT_TRUE(pad.Save(folder.path, &error)) << error;
    EXPECT_EQ(folder.Read(),
              "Button1=-1\r\nButton2=-2\r\nButton3=-3\r\nButton4=0\r\nButton5=0\r\nButton6=0\r\nButton7=0\r\n"
              "Button8=0\r\nButton9=0\r\nButton10=0\r\nButton11=0\r\nButton12=0\r\nButton13=0\r\nButton14=0\r\n"
              "Button15=0\r\nButton16=0\r\nSpeed=400\r\nDeadZone=10\r\n");
}

TEST(PadMenu, FileChoicesAndSlidersRoundTrip) {
    PadFolder folder;
    // Button9 also holds the left click, but Button2 comes first in the file, so ButtonOf(0)
    // reports 2.
    folder.Write("# pad\r\nButton4=-6\r\nButton2=-1\r\nButton9=-1\r\nSpeed=650\r\nDeadZone=35\r\nOther=x\r\n");
    TPadMenu pad;
    std::string error;
    ASSERT_TRUE(pad.Load(folder.path, &error)) << error;
    EXPECT_EQ(pad.ButtonOf(0), 2);  // the first button holding the left click
    EXPECT_EQ(pad.ButtonOf(1), 0);
    EXPECT_EQ(pad.ButtonOf(3), 4);
    // The position is the stored value scaled down and rounded: Speed 650 gives 7, which saves
    // back as 700. DeadZone 35 gives 4, which saves back as 40.
    EXPECT_EQ(pad.SpeedPosition(), 7);     // 6.5 rounds up
    EXPECT_EQ(pad.DeadZonePosition(), 4);  // 3.5 rounds up
    pad.Choose(4, 2);                      // button 2 moves to the wheel down
    EXPECT_EQ(pad.ButtonOf(0), 0);
    EXPECT_EQ(pad.ButtonOf(4), 2);
    // After Choose, Button9 no longer counts, so the save writes it as 0. The comment line and
    // Other=x stay where they were.
    ASSERT_TRUE(pad.Save(folder.path, &error)) << error;
    const std::string text = folder.Read();
    EXPECT_NE(text.find("# pad\r\nButton4=-6\r\nButton2=-7\r\nButton9=0\r\nSpeed=700\r\nDeadZone=40\r\nOther=x\r\n"),
              std::string::npos)
        << text;
    TPadMenu again;
    ASSERT_TRUE(again.Load(folder.path, &error));
    EXPECT_EQ(again.ButtonOf(4), 2);
    EXPECT_EQ(again.ButtonOf(0), 0);
}

TEST(PadMenu, UnreadableFileIsAnErrorAndNotOverwritten) {
    PadFolder folder;
    // A folder at the file's path makes both Load and Save fail. The last check shows Save did not
    // replace the folder.
    fs::create_directories(folder.path);  // a folder where the file should be
    TPadMenu pad;
    std::string error;
    EXPECT_FALSE(pad.Load(folder.path, &error));
    EXPECT_NE(error.find("config_pad.txt"), std::string::npos) << error;
    EXPECT_FALSE(pad.Save(folder.path, &error));
    EXPECT_TRUE(fs::is_directory(folder.path));
}

}  // namespace
}  // namespace vek
