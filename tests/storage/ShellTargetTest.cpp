// What \exct may hand to the desktop: a table of addresses and game files,
// with programs, scripts, links and paths out of the game folder refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../TestSandbox.h"
#include "base/ShiftJis.h"
#include "storage/GamePathPolicy.h"
#include "storage/LooseFiles.h"
#include "storage/ShellTarget.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

// Marks a case that must be refused; no accepted target may equal this text.
constexpr const char* kRefused = "(refused)";

TEST(ShellTarget, AddressesAndDocumentsOfTheGameOnly) {
    test::TempFolder game("vek-game");
    test::TempFolder outside("vek-outside");
    game.WriteFile("Manual/Readme.TXT", "read me");
    game.WriteFile("Manual/表.html", "<p>");
    game.WriteFile("setup.exe", "MZ");
    game.WriteFile("Tools/run.SH", "#!/bin/sh");
    game.WriteFile("launch.desktop", "[Desktop Entry]");
    game.WriteFile("plain", "x");
    // The file has no telling extension, so only its owner-exec bit can get it refused.
    fs::permissions(game / "plain", fs::perms::owner_exec, fs::perm_options::add);
    outside.WriteFile("secret.pdf", "%PDF");
    // The link's name lies in the game folder but it leads outside, so the check must follow where
    // a path resolves, not just how it reads.
    fs::create_symlink(outside / "secret.pdf", game / "manual.pdf");
    TLooseFiles files(game.Path());
    // The policy resolves game paths through the same TLooseFiles, which is why
    // "manual\readme.txt" finds Manual/Readme.TXT.
    TGamePathPolicy policy(files, game.Path());

    // Addresses must come back as given, trimmed of spaces; file names must come back as the host
    // path that the case-insensitive lookup finds.
    const struct {
        const char* text;  // UTF-8 here, handed over in Shift-JIS
        std::string expected;
    } cases[] = {
        {"https://example.com/a?b=c", "https://example.com/a?b=c"},
        {"  HTTP://example.com ", "HTTP://example.com"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"https://例え.jp/", "https://例え.jp/"},
        {"https://", kRefused},
        {"https://a b", kRefused},
        {"file:///etc/passwd", kRefused},
        {"javascript:alert(1)", kRefused},
        {"ftp://example.com", kRefused},
        {"manual\\readme.txt", game / "Manual/Readme.TXT"},
        {"Manual/表.html", game / "Manual/表.html"},
        {"setup.exe", kRefused},
        {"tools\\run.sh", kRefused},
        {"launch.desktop", kRefused},
        {"plain", kRefused},            // marked executable
        {"manual.pdf", kRefused},       // a link out of the game folder
        {"missing.txt", kRefused},
        {"Manual", kRefused},           // a folder
        {"..\\vek-outside\\secret.pdf", kRefused},
        {"/etc/hostname", kRefused},
        {"", kRefused},
    };
    for (const auto& k : cases) {
        // CheckShellTarget takes text in the game's Shift-JIS, so each UTF-8 case is converted
        // first.
        const TShellTarget t = CheckShellTarget(Utf8ToSjis(k.text), policy);
        const bool refused = k.expected == kRefused;
        // A refusal must leave the target empty and give a reason, while an acceptance gives a
        // target and no reason, so both fields are checked.
        EXPECT_EQ(t.target, refused ? std::string() : k.expected) << k.text << ": " << t.refusal;
        EXPECT_EQ(t.refusal.empty(), !refused) << k.text;
    }
}

}  // namespace
}  // namespace vek
