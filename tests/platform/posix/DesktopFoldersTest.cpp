// The desktop folders a game may ask for (desktop, documents, music and the
// rest), made from a given environment and user-dirs.dirs text: variables first,
// then the file's lines, then the usual folders under home; relative values never count.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/posix/DesktopShell.h"

namespace vek {
namespace {

TEnvironment EnvironmentOf(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
        const auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(DesktopFolders, FromTheEnvironment) {
    const std::string userDirs =
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
        "  XDG_MUSIC_DIR=\"/srv/music\"\n"
        "XDG_VIDEOS_DIR=\"relative/videos\"\n";
    using F = TSpecialFolder;
    const struct {
        std::map<std::string, std::string> env;
        F folder;
        const char* expected;
    } cases[] = {
        {{{"HOME", "/home/p/"}}, F::Home, "/home/p"},
        {{{"HOME", "/home/p"}}, F::Config, "/home/p/.config"},
        {{{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "/cfg"}}, F::Config, "/cfg"},
        {{{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "cfg"}}, F::Config, "/home/p/.config"},
        {{{"HOME", "/home/p"}}, F::Data, "/home/p/.local/share"},
        {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/data/"}}, F::Data, "/data"},
        {{{"HOME", "/home/p"}}, F::Desktop, "/home/p/Schreibtisch"},
        {{{"HOME", "/home/p"}, {"XDG_DESKTOP_DIR", "/d"}}, F::Desktop, "/d"},
        {{{"HOME", "/home/p"}}, F::Music, "/srv/music"},
        {{{"HOME", "/home/p"}}, F::Videos, "/home/p/Videos"},
        {{{"HOME", "/home/p"}}, F::Documents, "/home/p/Documents"},
        {{{"HOME", "/home/p"}}, F::Pictures, "/home/p/Pictures"},
        // No home: only absolute variables give a folder.
        {{}, F::Home, ""},
        {{{"HOME", "relative"}}, F::Documents, ""},
        {{}, F::Desktop, ""},
        {{}, F::Music, "/srv/music"},
        {{{"XDG_DATA_HOME", "/data"}}, F::Data, "/data"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(SpecialFolderPath(k.folder, EnvironmentOf(k.env), userDirs), k.expected)
            << static_cast<int>(k.folder) << " " << (k.env.count("HOME") ? k.env.at("HOME") : "(no home)");
}

TEST(DesktopFolders, TheKeyStoreLivesUnderTheDataFolder) {
    EXPECT_EQ(KeyStoreFile(EnvironmentOf({{"HOME", "/home/p"}})), "/home/p/.local/share/vek/keystore.bin");
    EXPECT_EQ(KeyStoreFile(EnvironmentOf({{"XDG_DATA_HOME", "/d"}})), "/d/vek/keystore.bin");
    EXPECT_EQ(KeyStoreFile(EnvironmentOf({})), "");
}

}  // namespace
}  // namespace vek
