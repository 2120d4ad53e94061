// One throw-away game folder for a test or a benchmark, undone on
// destruction.
//
// The engine's services and records (settings, message table, random table,
// caches, sound, fonts, dialogs) live in an engine context; a sandbox makes
// a fresh one for its test (Engine()), with motion and image caches of its
// own, and the game's data files (packs, loose files) of its own. What still
// is process-wide must not leak between tests: the working folder (game paths
// are relative to it) and the error list with its flag and log path. A
// sandbox makes a fresh temporary folder the
// working folder, points the error log inside it, and starts every one of
// those from its initial state; its destructor puts the working folder back and the rest to its
// initial state, then removes the folder.
//
// TempFolder is the folder part alone, for tests that touch no engine state
// (a pack written and read by path). Neither uses a test framework, so
// benchmarks share them.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "animation/MotionDataManager.h"
#include "base/ErrorLog.h"
#include "graphics/uARGB8888Manager.h"
#include "services/EngineContext.h"
#include "storage/DataFile.h"
#include "storage/LooseFiles.h"
#include "storage/PackWriter.h"

namespace vek::test {

// A fresh temporary folder, removed with everything in it on destruction.
class TempFolder {
public:
    // `prefix` names the folder, to tell leftovers apart.
    explicit TempFolder(const std::string& prefix = "vek-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
    }
    virtual ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return dir_; }
    std::string operator/(const std::string& rel) const { return dir_ + "/" + rel; }

    // Host files under the folder ('/' separated), folders made as needed.
    void WriteFile(const std::string& rel, std::span<const uint8_t> bytes) const {
        const std::filesystem::path p = std::filesystem::path(dir_) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        FilesChanged();  // the listing cache must see the new file
    }
    void WriteFile(const std::string& rel, const std::string& bytes) const {
        WriteFile(rel, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    std::string ReadFile(const std::string& rel) const {
        std::ifstream f(std::filesystem::path(dir_) / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    // Copies a test game the build packed (tests/games/<name>) into the folder.
    void CopyBuiltGame(const std::string& name) const {
#ifdef VEK_BINARY_DIR
        std::filesystem::copy(
            std::filesystem::path(VEK_BINARY_DIR) / "tests" / "games" / name, dir_,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        FilesChanged();
#else
        (void)name;
        std::abort();
#endif
    }

protected:
    // Files appeared behind the back of whoever lists the folder.
    virtual void FilesChanged() const {}

    std::string dir_;
};

// A temporary folder as the working folder, with the engine's process-wide
// state started afresh and given back on destruction.
class TestSandbox : public TempFolder {
public:
    explicit TestSandbox(const std::string& prefix = "vek-test")
        : TempFolder(prefix), oldDir_(std::filesystem::current_path()) {
        engine_.motions = &motions_;
        engine_.images = &images_;
        std::filesystem::current_path(dir_);
        ResetEngineState();
        SetErrorLogPath(dir_ + "/ERRORLOG.txt");
    }
    ~TestSandbox() {
        ResetEngineState();
        SetErrorLogPath("ERRORLOG.txt");
        std::error_code ec;
        std::filesystem::current_path(oldDir_, ec);
    }

    // The test's engine context, with the initial settings, caches of its
    // own and no services.
    TEngineContext& Engine() { return engine_; }

    // Puts a file under a game path ('\\' separated) into GameData\data0.pack,
    // as a game keeps its data (a loose script file never resolves); the pack
    // is built again and reopened.
    void PackFile(const std::string& gamePath, const std::string& bytes) {
        packed_[gamePath] = bytes;
        std::filesystem::create_directories(std::filesystem::path(dir_) / "GameData");
        TFilePackWriter w;
        w.Begin(dir_ + "/GameData/data0.pack", TFilePackOptions{});
        for (const auto& [name, data] : packed_)
            w.Add(name, std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
        w.Finish();
        for (TDataFiles* files : Served()) {
            files->ClosePacks();
            files->OpenPacks("GameData\\");
        }
    }

    // Another context's data files (an engine system's) that see the
    // sandbox's files as well: its packs reopened with the sandbox's, its
    // listing dropped with the sandbox's. The sandbox keeps a pointer: the
    // files must outlive every later PackFile and WriteFile.
    void Attach(TDataFiles& files) {
        attached_.push_back(&files);
        files.ClosePacks();
        files.OpenPacks("GameData\\");
    }

    // The test's game data (the context's).
    TDataFiles& Files() { return engine_.files; }

    // Empties the error list and lowers the flag.
    static void ClearErrorState() {
        ClearErrors();
        SetErrorFlag(false);
    }

protected:
    void FilesChanged() const override {
        for (TDataFiles* files : Served()) files->Loose().Forget();
    }

private:
    // Every piece of process-wide engine state a test may change, at its
    // initial value.
    static void ResetEngineState() {
        ClearErrorState();
        ClearFatalExit();
    }

    std::vector<TDataFiles*> Served() const {
        std::vector<TDataFiles*> all{&engine_.files};
        all.insert(all.end(), attached_.begin(), attached_.end());
        return all;
    }

    std::filesystem::path oldDir_;
    std::vector<TDataFiles*> attached_;
    TMotionDataManager motions_;
    TARGB8888Manager images_;
    TEngineContext engine_;
    std::map<std::string, std::string> packed_;
};

}  // namespace vek::test
