// The POSIX desktop shell services (see DesktopShell.h).
#include "platform/posix/DesktopShell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/AtomicFile.h"
#include "platform/KeyStore.h"

// The current environment, passed unchanged to each spawned opener.
extern char** environ;

namespace vek {
namespace {

// Openers are not waited for (a browser may run for hours); each one that
// has ended by the next call is reaped then, so none lingers as a zombie
// for long.
std::vector<pid_t>& Openers() {
    // A function-local static, so every call in the process shares one list.
    static std::vector<pid_t> pids;
    return pids;
}

void ReapOpeners() {
    auto& pids = Openers();
    // A reaped or failed waitpid (any nonzero result) removes the pid by moving the last one into
    // its slot; i is not advanced, so the moved pid is checked next, and list order is not kept.
    for (size_t i = 0; i < pids.size();) {
        if (waitpid(pids[i], nullptr, WNOHANG) != 0) {
            pids[i] = pids.back();
            pids.pop_back();
        } else {
            ++i;
        }
    }
}

// Only non-empty values beginning with '/' count; relative or empty values fall back as if unset.
bool Absolute(const std::optional<std::string>& path) { return path && !path->empty() && (*path)[0] == '/'; }

// Trailing slashes are dropped but a lone "/" stays: "/home/u//" becomes "/home/u".
std::string WithoutFinalSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The value of NAME="..." in user-dirs.dirs, with a leading $HOME made the
// home folder; nullopt when the file has no such line.
std::optional<std::string> UserDirsValue(std::string_view text, std::string_view name, const std::string& home) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // The first line naming the variable wins; leading blanks are skipped and '=' must follow
        // the name directly. For XDG_MUSIC_DIR="$HOME/Music" with home "/home/u" the result is
        // "/home/u/Music".
        if (line.substr(0, name.size()) != name || line.substr(name.size(), 1) != "=") continue;
        std::string_view value = line.substr(name.size() + 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.remove_suffix(1);
        // Quotes are stripped only when both ends have one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.substr(0, 5) == "$HOME") {
            if (home.empty()) return std::nullopt;
            return home + std::string(value.substr(5));
        }
        return std::string(value);
    }
    return std::nullopt;
}

struct TUserFolder {
    TSpecialFolder folder;
    const char* variable;
    const char* fallback;  // under the home folder
};

// Only these five folders consult an XDG variable and user-dirs.dirs, with the fallback name under
// the home folder.
constexpr TUserFolder kUserFolders[] = {
    {TSpecialFolder::Desktop, "XDG_DESKTOP_DIR", "Desktop"},
    {TSpecialFolder::Documents, "XDG_DOCUMENTS_DIR", "Documents"},
    {TSpecialFolder::Music, "XDG_MUSIC_DIR", "Music"},
    {TSpecialFolder::Videos, "XDG_VIDEOS_DIR", "Videos"},
    {TSpecialFolder::Pictures, "XDG_PICTURES_DIR", "Pictures"},
};

// A file that cannot be opened reads as an empty string.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool OpenWithDesktop(const std::string& target, const char* program, int* pidOut) {
    ReapOpeners();
    // ReapOpeners runs on every call, even when the target is refused. A target starting with '-'
    // could be taken as an option by the program, and one holding a NUL would be cut short by
    // c_str.
    if (target.empty() || target[0] == '-' || target.find('\0') != std::string::npos) return false;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::string name = program;
    // argv needs mutable char*, so argv[0] is a copy of program.
    std::vector<char*> argv = {name.data(), const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        std::fprintf(stderr, "vek: %s could not be started\n", program);
        return false;
    }
    // With pidOut the caller receives the pid and is left to reap it; otherwise it joins the list
    // reaped on later calls.
    if (pidOut) *pidOut = pid;
    else Openers().push_back(pid);
    return true;
}

TEnvironment ProcessEnvironment() {
    // The lambda captures nothing and reads the variable each time it is called.
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

std::string SpecialFolderPath(TSpecialFolder folder, const TEnvironment& env, std::string_view userDirs) {
    const std::optional<std::string> homeVar = env("HOME");
    const std::string home = Absolute(homeVar) ? WithoutFinalSlash(*homeVar) : std::string();
    const auto under = [&](const char* sub) { return home.empty() ? std::string() : home + "/" + sub; };
    switch (folder) {
        case TSpecialFolder::Home: return home;
        case TSpecialFolder::Config: {
            const auto v = env("XDG_CONFIG_HOME");
            return Absolute(v) ? WithoutFinalSlash(*v) : under(".config");
        }
        case TSpecialFolder::Data: {
            const auto v = env("XDG_DATA_HOME");
            return Absolute(v) ? WithoutFinalSlash(*v) : under(".local/share");
        }
        default: break;
    }
    for (const TUserFolder& u : kUserFolders) {
        if (u.folder != folder) continue;
        const auto v = env(u.variable);
        if (Absolute(v)) return WithoutFinalSlash(*v);
        const auto listed = UserDirsValue(userDirs, u.variable, home);
        if (Absolute(listed)) return WithoutFinalSlash(*listed);
        return under(u.fallback);
    }
    return {};
}

std::string SpecialFolderPath(TSpecialFolder folder) {
    const TEnvironment env = ProcessEnvironment();
    std::string userDirs;
    // user-dirs.dirs is read only for the table folders, from the Config folder found without it.
    if (folder != TSpecialFolder::Home && folder != TSpecialFolder::Config && folder != TSpecialFolder::Data) {
        const std::string config = SpecialFolderPath(TSpecialFolder::Config, env, {});
        if (!config.empty()) userDirs = ReadWholeFile(config + "/user-dirs.dirs");
    }
    return SpecialFolderPath(folder, env, userDirs);
}

std::string KeyStoreFile(const TEnvironment& env) {
    const std::string data = SpecialFolderPath(TSpecialFolder::Data, env, {});
    // Empty when no Data folder can be found, and then AttachKeyStoreFile does nothing.
    return data.empty() ? std::string() : data + "/vek/keystore.bin";
}

void AttachKeyStoreFile(TKeyStore& store, const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    // A missing file loads nothing but still gets the saver. The size is checked before reading,
    // so why keeps its default message only when Load is not reached; a file that fails is renamed
    // aside so the next save writes a new one.
    if (std::filesystem::is_regular_file(path, ec)) {
        const auto size = std::filesystem::file_size(path, ec);
        std::string why = "it is larger than the store's cap";
        const bool loaded = !ec && size <= TKeyStore::kMaxBytes && store.Load(ReadWholeFile(path), &why);
        if (!loaded) {
            std::fprintf(stderr, "vek: the key store %s is damaged (%s); it is kept as %s.damaged\n", path.c_str(),
                         why.c_str(), path.c_str());
            std::filesystem::rename(path, path + ".damaged", ec);
        }
    }
    // The saver owns a copy of path, makes the parent folders on each save with their error
    // ignored, and reports only the write's failure.
    store.SetSaver([path](const std::string& bytes) {
        std::error_code made;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), made);
        std::string why;
        if (WriteFileAtomically(path, bytes, &why)) return true;
        std::fprintf(stderr, "vek: the key store %s could not be written: %s\n", path.c_str(), why.c_str());
        return false;
    });
}

}  // namespace vek
