// Fuzz target: the gate for script-named files. The first byte chooses a
// read (even) or a write (odd), the rest is the path, against a small game
// folder with packs, a library folder and links that lead outside. Whatever
// the gate lets through must be a file that is no link, in a folder inside
// the game folder, and for a write none of the files the engine runs on.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "storage/GamePathPolicy.h"
#include "storage/LooseFiles.h"

namespace {

namespace fs = std::filesystem;

std::string g_root;

void RemoveGame() {
    std::error_code ec;
    fs::remove_all(g_root, ec);
}

const std::string& Game() {
    if (!g_root.empty()) return g_root;
    std::string pattern = (fs::temp_directory_path() / "vek-fuzz-game-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    g_root = pattern;
    std::atexit(RemoveGame);
    const fs::path root(g_root);
    for (const char* folder : {"GameData", "SaveData", "DLL", "Sub/Deep"}) fs::create_directories(root / folder);
    for (const char* file : {"GameData/data0.pack", "GameData/data0.hash", "SaveData/Save.txt", "DLL/lib.so",
                             "Sub/Deep/a.txt"})
        std::ofstream(root / file) << "x";
    std::error_code ec;
    fs::create_directory_symlink("/", root / "out", ec);
    fs::create_directory_symlink(root / "GameData", root / "packs", ec);
    fs::create_symlink(root / "SaveData/Save.txt", root / "link.txt", ec);
    return g_root;
}

std::string Real(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool write = data[0] & 1;
    const std::string_view path(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string& root = Game();
    vek::TLooseFiles files(root);
    vek::TGamePathPolicy policy(files, root);
    const vek::TGamePath r = write ? policy.ForWrite(path) : policy.ForRead(path);
    if (r.hostPath.empty()) return 0;
    if (!r.refusal.empty()) __builtin_trap();
    if (path.find('\0') != std::string_view::npos) __builtin_trap();
    if (r.hostPath.compare(0, root.size() + 1, root + "/") != 0) __builtin_trap();
    struct stat st;
    if (lstat(r.hostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) __builtin_trap();
    const std::string realRoot = Real(root);
    const std::string folder = Real(fs::path(r.hostPath).parent_path().string());
    if (folder != realRoot && folder.compare(0, realRoot.size() + 1, realRoot + "/") != 0) __builtin_trap();
    if (write) {
        const std::string inside = Lower(folder.substr(realRoot.size()) + "/" + fs::path(r.hostPath).filename().string());
        const bool pack = inside.starts_with("/gamedata/data") && inside.ends_with(".pack") && inside.rfind('/') == 9;
        if (pack || inside.starts_with("/dll/") || inside.ends_with(".hash")) __builtin_trap();
    }
    return 0;
}
