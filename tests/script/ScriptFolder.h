// A throw-away game folder for script tests: a temporary directory made the
// current directory (game paths are relative to it), with the error log
// pointed inside it and emptied. Everything is undone on destruction.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/ErrorLog.h"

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
    }
    ~ScriptFolder() {
        ClearErrors();
        SetErrorLogPath("ERRORLOG.txt");
        std::filesystem::current_path(oldDir_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScriptFolder(const ScriptFolder&) = delete;
    ScriptFolder& operator=(const ScriptFolder&) = delete;

    // Writes a file under a game path ('\' separated), making its folders.
    void Write(std::string gamePath, const std::string& bytes) const {
        for (char& c : gamePath)
            if (c == '\\') c = '/';
        std::filesystem::path p = std::filesystem::path(dir_) / gamePath;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path oldDir_;
    std::string dir_;
};

}  // namespace vek
