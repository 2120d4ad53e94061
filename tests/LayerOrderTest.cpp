// The folders of src/ form one layer order, lowest first; a file may include
// its own folder and the folders below it, never one above. The order keeps
// the engine's parts testable alone (the picture code runs without the
// interpreter, the interpreter without the host) and stops include circles
// before they grow. Only the platform folder sees the outside libraries that
// stand in for the operating system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace vek {
namespace {

namespace fs = std::filesystem;

// Lowest first. Keep docs/ARCHITECTURE.md in step with this list.
const std::vector<std::string> kLayers = {"base",     "platform", "storage", "services", "graphics",
                                          "sound",    "animation", "scene",  "text",     "input",
                                          "script",   "commands", "screens", "host"};

int LayerOf(const std::string& folder) {
    for (size_t i = 0; i < kLayers.size(); ++i)
        if (kLayers[i] == folder) return static_cast<int>(i);
    return -1;
}

// The top folder of a path relative to src/ ("" for files directly in src/).
std::string TopFolder(const fs::path& relative) {
    auto it = relative.begin();
    if (std::next(it) == relative.end()) return {};
    return it->string();
}

struct Edge {
    std::string file;
    int line;
    std::string included;
};

TEST(LayerOrder, NoFolderIncludesAFolderAboveIt) {
    const fs::path src = fs::path(VEK_SOURCE_DIR) / "src";
    const std::regex include(R"(^\s*#\s*include\s*"([a-z]+)/)");
    std::vector<std::string> violations;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".c") continue;
        ++files;
        const fs::path relative = fs::relative(entry.path(), src);
        const std::string folder = TopFolder(relative);
        // The program entry sits above everything.
        const int own = folder.empty() ? static_cast<int>(kLayers.size()) : LayerOf(folder);
        if (own < 0) {
            violations.push_back(relative.string() + ": folder \"" + folder + "\" has no place in the layer order");
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const int target = LayerOf(m[1].str());
            if (target < 0) {
                violations.push_back(relative.string() + ":" + std::to_string(n) + " includes unknown folder " +
                                     m[1].str());
            } else if (target > own) {
                violations.push_back(relative.string() + ":" + std::to_string(n) + " (" + folder + ") includes " +
                                     m[1].str() + "/, which is above it");
            }
        }
    }
    EXPECT_GT(files, 100u);
    for (const std::string& v : violations) ADD_FAILURE() << v;
}

TEST(LayerOrder, OnlyThePlatformFolderSeesTheSystemLibraries) {
    const fs::path src = fs::path(VEK_SOURCE_DIR) / "src";
    const std::regex outside(
        R"(^\s*#\s*include\s*[<"](SDL|imgui|ft2build|freetype|fontconfig|libavformat|libavcodec|libswscale|libswresample))");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), src);
        if (TopFolder(relative) == "platform") continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (std::regex_search(line, outside))
                ADD_FAILURE() << relative.string() << ":" << n << " includes a system library: " << line;
    }
}

}  // namespace
}  // namespace vek
