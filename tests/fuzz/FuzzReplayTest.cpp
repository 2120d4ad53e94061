// Replays the inputs kept for each fuzz target through its own entry point:
// fuzz/regressions/<target>/ holds inputs that once failed, fuzz/corpus/
// <target>/ the seed files `make fuzz` starts from. A target checks its own
// invariants and stops the process when one breaks (as it does under
// libFuzzer), so a fault found once stays found in every build.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>

#include "../TestSandbox.h"
#include "fuzz/FuzzTargets.h"

namespace vek::test {

// Test names and failures show the target's name, not its bytes.
void PrintTo(const FuzzTarget& target, std::ostream* os) { *os << target.name; }

namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = fs::path(VEK_SOURCE_DIR) / "fuzz";

// The input being replayed, told on the way out when a target stops the
// process, so that the failure names its file.
char g_current[4096];

extern "C" void TellCurrentInput(int sig) {
    const char prefix[] = "\nfuzz replay stopped by a signal on: ";
    (void)!write(2, prefix, sizeof prefix - 1);
    (void)!write(2, g_current, strlen(g_current));
    (void)!write(2, "\n", 1);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

std::vector<fs::path> InputsOf(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"regressions", "corpus"}) {
        const fs::path dir = kFuzzDir / kind / target;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzReplay, KeptInputsRunCleanly) {
    const FuzzTarget& target = GetParam();
    // Targets may change the error log and the other process-wide state; the
    // sandbox takes it all back afterwards. The working folder they must
    // leave alone: libFuzzer reads the next inputs by the paths it was given.
    TestSandbox sandbox("vek-fuzz-replay");
    const fs::path folder = fs::current_path();
    for (int sig : {SIGABRT, SIGSEGV, SIGILL, SIGTRAP, SIGFPE, SIGBUS}) std::signal(sig, TellCurrentInput);
    for (const fs::path& file : InputsOf(target.name)) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::snprintf(g_current, sizeof g_current, "%s", file.c_str());
        // libFuzzer hands over a buffer of exactly the input's size, so that
        // a read past its end is caught; a copy of that size does the same
        // under the sanitizers.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[std::max<size_t>(bytes.size(), 1)]);
        if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
        EXPECT_EQ(target.run(exact.get(), bytes.size()), 0) << file;
        if (fs::current_path() != folder) {
            ADD_FAILURE() << "the working folder moved to " << fs::current_path() << " on " << file;
            break;
        }
    }
    for (int sig : {SIGABRT, SIGSEGV, SIGILL, SIGTRAP, SIGFPE, SIGBUS}) std::signal(sig, SIG_DFL);
    g_current[0] = '\0';
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(FuzzTargets()),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return info.param.name; });

// A folder under regressions/ or corpus/ that names no target would never be
// replayed: a misspelt name fails here instead of being skipped in silence.
TEST(FuzzReplayFolders, EveryFolderNamesATarget) {
    std::set<std::string> names;
    for (const FuzzTarget& t : FuzzTargets()) names.insert(t.name);
    EXPECT_FALSE(names.empty());
    for (const char* kind : {"regressions", "corpus"}) {
        const fs::path dir = kFuzzDir / kind;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.is_directory())
                EXPECT_TRUE(names.count(entry.path().filename().string())) << entry.path();
            else if (entry.path().extension() != ".md")
                ADD_FAILURE() << "a file outside a target's folder: " << entry.path();
        }
    }
}

}  // namespace
}  // namespace vek::test
