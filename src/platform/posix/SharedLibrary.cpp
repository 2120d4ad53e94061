// dlopen-based loading of plug-in shared objects.
#include "platform/posix/SharedLibrary.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "base/Names.h"

namespace vek {

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
    }
    return *this;
}

SharedLibrary::~SharedLibrary() { Close(); }

bool SharedLibrary::Open(const std::string& path) {
    Close();
    error_.clear();
    // RTLD_LOCAL: two plug-ins may export the same entry names.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* message = dlerror();
        error_ = message ? message : "cannot load " + path;
        return false;
    }
    path_ = path;
    return true;
}

void SharedLibrary::Close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
    path_.clear();
}

void* SharedLibrary::Symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

namespace {

// The entry of `folder` whose name equals `name` ignoring ASCII case; an
// exact match is preferred. Empty when there is none.
std::string FindEntry(const std::string& folder, std::string_view name) {
    struct stat st {};
    if (stat((folder + "/" + std::string(name)).c_str(), &st) == 0) return std::string(name);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return {};
    std::string found;
    while (dirent* entry = readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (candidate.size() == name.size() && FindIgnoreCase(candidate, name) == 0) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

std::string FindSharedLibrary(std::string_view windowsPath) {
    std::string path(windowsPath);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    if (path.size() >= 4 && FindIgnoreCase(path, ".dll", path.size() - 4) == path.size() - 4) {
        path.replace(path.size() - 4, 4, ".so");
    }
    // Relative paths start from "." so that dlopen never searches the
    // system's library folders for a bare name.
    std::string resolved = (!path.empty() && path[0] == '/') ? "" : ".";
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = std::min(path.find('/', start), path.size());
        std::string_view part = std::string_view(path).substr(start, slash - start);
        start = slash + 1;
        if (part.empty()) continue;
        std::string entry = FindEntry(resolved.empty() ? "/" : resolved, part);
        if (entry.empty()) return {};
        resolved += "/" + entry;
    }
    struct stat st {};
    if (stat(resolved.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return resolved;
}

}  // namespace vek
