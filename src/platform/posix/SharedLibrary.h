// The platform's plug-in loader: shared objects that stand in for the
// Windows libraries a game names (the line-replacement library, plug-in
// object libraries). POSIX dlopen/dlsym.
//
// A game names a library as a Windows path such as "DLL\SCRREP.dll"; on this
// platform the library is the same name with ".so" in place of ".dll", found
// without regard to letter case in every part of the path, since games write
// names in any case and the file system here is case sensitive.
#pragma once

#include <string>
#include <string_view>

namespace vek {

class SharedLibrary {
public:
    SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    ~SharedLibrary();

    // Loads the file (any earlier one is released first). False with Error()
    // set when it does not load.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }

    // The address of an exported function, or nullptr.
    void* Symbol(const char* name) const;

    // The path the library was loaded from, and the loader's last message.
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string path_;
    std::string error_;
};

// The shared object standing for a Windows library path given relative to
// the game folder ("DLL\SCRREP.dll" -> "DLL/scrrep.so" when that file
// exists under any letter case). Empty when there is none.
std::string FindSharedLibrary(std::string_view windowsPath);

}  // namespace vek
