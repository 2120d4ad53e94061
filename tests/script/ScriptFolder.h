// A throw-away game folder for script tests: a temporary directory made the
// current directory (game paths are relative to it), with the error log
// pointed inside it and emptied. Files are written into GameData\data0.pack,
// as a game keeps them (a loose script file never resolves), and the pack is
// opened. Everything is undone on destruction.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "base/ErrorLog.h"
#include "storage/DataFile.h"
#include "storage/PackWriter.h"

namespace vek {

class ScriptFolder {
public:
    ScriptFolder() {
        oldDir_ = std::filesystem::current_path();
        std::string templ = (std::filesystem::temp_directory_path() / "vekscriptXXXXXX").string();
        dir_ = mkdtemp(templ.data()) ? templ : std::string();
        std::filesystem::current_path(dir_);
        SetErrorLogPath(dir_ + "/ERRORLOG.txt");
        ClearErrors();
        ClosePacks();
    }
    ~ScriptFolder() {
        ClosePacks();
        ClearErrors();
        SetErrorLogPath("ERRORLOG.txt");
        std::filesystem::current_path(oldDir_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScriptFolder(const ScriptFolder&) = delete;
    ScriptFolder& operator=(const ScriptFolder&) = delete;

    // Puts a file under a game path ('\\' separated) into the pack, which is
    // built again and reopened.
    void Write(const std::string& gamePath, const std::string& bytes) {
        files_[gamePath] = bytes;
        std::filesystem::create_directories(std::filesystem::path(dir_) / "GameData");
        TFilePackWriter w;
        w.Begin(dir_ + "/GameData/data0.pack", TFilePackOptions{});
        for (const auto& [name, data] : files_)
            w.Add(name, std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
        w.Finish();
        OpenPacks("GameData\\");
    }

private:
    std::filesystem::path oldDir_;
    std::string dir_;
    std::map<std::string, std::string> files_;
};

}  // namespace vek
