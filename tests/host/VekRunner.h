// Running the vek program headless on a copy of a built test game, for the
// end-to-end tests.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../TestSandbox.h"

namespace vek {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// A copy of a built test game in a fresh folder, so runs never share files.
class GameCopy : public test::TempFolder {
public:
    explicit GameCopy(const std::string& name) : TempFolder("vekgame"), dir_(Path()) {
        if (!name.empty()) CopyBuiltGame(name);
    }
    const fs::path& Dir() const { return dir_; }
    std::string Read(const std::string& file) const { return ReadFile(file); }
    void Write(const std::string& file, const std::string& text) const { WriteFile(file, text); }

private:
    fs::path dir_;
};

inline RunResult RunVek(const std::string& args) {
    const char* bin = std::getenv("VEK_BIN");
    std::string exe = bin ? bin : std::string(VEK_BINARY_DIR) + "/vek";
    std::string cmd = exe + " --headless " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// The elements of a variable in a --dump-vars file, as written ("3",
// "\"two\""); "<missing>" when the dump has no such variable.
inline std::string Elements(const std::string& json, const std::string& name) {
    const size_t at = json.find("\"" + name + "\": {");
    if (at == std::string::npos) return "<missing>";
    const size_t open = json.find("\"elements\": [", at);
    const size_t close = json.find(']', open);
    return json.substr(open + 13, close - open - 13);
}

}  // namespace vek
