// Loading plug-in object libraries and making their objects (see
// PluginHost.h).
#include "script/PluginHost.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "storage/GamePathPolicy.h"
#include "storage/LooseFiles.h"

namespace vek {
namespace {

// Resolves each DLLObject setting to a shared object in the game folder, opens it, binds its seven
// entry points and calls _DLLInitialize, then keeps it in libraries_ until UnloadPlugins finalizes
// and closes it. LoadPlugins builds one path policy for the game folder and passes every non-empty
// setting through FindPluginLibrary and then Load. The first library that exists but fails stops
// the loop with error_ set. NewObject searches libraries_ from the end, so a later setting with
// the same word wins.
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           FindIgnoreCase(text, suffix, text.size() - suffix.size()) != std::string_view::npos;
}

std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    // realpath resolves symbolic links and "..". When it fails the result is empty, and Load then
    // falls back to the path as given.
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// "関数(%s)の所得に失敗しました" with the entry's name.
std::string MissingEntryText(const char* entry) {
    std::string text = Sjis("関数(%s)の所得に失敗しました");
    return ReplaceAll(text, "%s", entry);
}

}  // namespace

TPluginPath FindPluginLibrary(TGamePathPolicy& policy, std::string_view setting) {
    const std::string shown = SjisToUtf8(setting);
    std::string shared(setting);
    const bool windowsName = EndsWithIgnoreCase(shared, ".dll");
    // Only the last four bytes change, so "DLL\Foo.DLL" becomes "DLL\Foo.so".
    if (windowsName) shared.replace(shared.size() - 4, 4, ".so");
    // Settings name plug-ins relative to the game; the gate would accept an
    // absolute path that leads into the game folder, but a Game.dat that
    // names one was written for another machine.
    if (!shared.empty() && (shared[0] == '/' || shared[0] == '\\'))
        return {{}, "vek: plug-in " + shown + " refused: absolute paths are refused"};
    TGamePath found = policy.ForRead(shared);
    // A refusal from the policy is reported even though nothing was loaded.
    if (!found.refusal.empty()) return {{}, "vek: plug-in " + shown + " refused: " + found.refusal};
    if (!found.hostPath.empty()) {
        struct stat st {};
        // S_ISREG turns away directories and device files that the policy resolved.
        if (stat(found.hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return {{}, "vek: plug-in " + shown + " refused: it is not a regular file"};
        return {std::move(found.hostPath), {}};
    }
    // This is reached only when the .so is absent. Looking up the setting as written tells a
    // missing Linux build apart from a plug-in that is not there at all.
    if (windowsName && !policy.ForRead(setting).hostPath.empty())
        return {{}, "vek: plug-in " + shown + " has no Linux build (" + SjisToUtf8(shared) + " is missing); skipped"};
    // An empty path with no note means the plug-in is skipped silently.
    return {};
}

TVekDLLCustomObject::TVekDLLCustomObject(std::string gameFolder) : gameFolder_(std::move(gameFolder)) {}

TVekDLLCustomObject::~TVekDLLCustomObject() { UnloadPlugins(); }

bool TVekDLLCustomObject::LoadPlugins(const std::array<TDLLObjectSetting, kDLLObjects>& settings,
                                      TObjectTypeTable builtIn) {
    // Cleared so that a successful load leaves no message from an earlier failed one.
    error_.clear();
    TLooseFiles files(gameFolder_);
    TGamePathPolicy policy(files, gameFolder_);
    for (const TDLLObjectSetting& setting : settings) {
        if (setting.Name.empty()) continue;
        const TPluginPath path = FindPluginLibrary(policy, setting.Name);
        if (!path.note.empty()) std::fprintf(stderr, "%s\n", path.note.c_str());
        if (path.hostPath.empty()) continue;
        // The word is trimmed and case-folded here so that NewObject can match a folded word by
        // plain equality.
        if (!Load(path.hostPath, FoldCase(Trim(setting.Param)), builtIn)) return false;
    }
    return true;
}

bool TVekDLLCustomObject::Load(const std::string& hostPath, const std::string& word, TObjectTypeTable builtIn) {
    std::string full = RealPath(hostPath);
    if (full.empty()) full = hostPath;
    // When Load returns false, this Library is dropped before its _DLLInitialize has run.
    auto library = std::make_unique<Library>();
    if (!library->module.Open(full)) {
        std::fprintf(stderr, "vek: plug-in %s does not load: %s\n", full.c_str(), library->module.Error().c_str());
        error_ = "Not Found ObjectDLL \r\n(" + Utf8ToSjis(full) + ")";
        return false;
    }
    TPluginEntries& e = library->entries;
    // Looked up in this order; the first missing one is reported.
    const struct {
        const char* name;
        void** slot;
    } entries[] = {
        {"_DLLInitialize", reinterpret_cast<void**>(&e.initialize)},
        {"_DLLFinalize", reinterpret_cast<void**>(&e.finalize)},
        {"ObjectCreate", reinterpret_cast<void**>(&e.create)},
        {"ObjectDestroy", reinterpret_cast<void**>(&e.destroy)},
        {"ObjectInit", reinterpret_cast<void**>(&e.init)},
        {"ObjectTimeMove", reinterpret_cast<void**>(&e.timeMove)},
        {"ObjectOP", reinterpret_cast<void**>(&e.op)},
    };
    for (const auto& entry : entries) {
        *entry.slot = library->module.Symbol(entry.name);
        if (!*entry.slot) {
            std::fprintf(stderr, "vek: plug-in %s lacks the function %s\n", full.c_str(), entry.name);
            error_ = MissingEntryText(entry.name);
            return false;
        }
    }
    e.word = word;
    std::fprintf(stderr, "vek: plug-in %s (%s)\n", full.c_str(), SjisToUtf8(word).c_str());
    if (word.empty()) std::fprintf(stderr, "vek: plug-in %s names no type word: no object can use it\n", full.c_str());
    if (!word.empty() && FindObjectType(builtIn, word))
        std::fprintf(stderr, "vek: plug-in %s takes the type word %s from the engine's own type\n", full.c_str(),
                     SjisToUtf8(word).c_str());
    // _DLLInitialize runs only after every entry point is found, and push_back follows it, so
    // UnloadPlugins finalizes only initialized libraries.
    e.initialize();
    libraries_.push_back(std::move(library));
    return true;
}

void TVekDLLCustomObject::UnloadPlugins() {
    for (auto& library : libraries_) {
        // _DLLFinalize must run before Close, because its code lives in the module.
        library->entries.finalize();
        library->module.Close();
    }
    libraries_.clear();
}

std::unique_ptr<TVekObjectDataCustom> TVekDLLCustomObject::NewObject(std::string_view foldedWord, std::string name) {
    // An empty word never matches, although libraries with an empty word are still loaded.
    if (foldedWord.empty()) return nullptr;
    // The last library of the word wins; only its ObjectCreate is called.
    for (size_t i = libraries_.size(); i-- > 0;) {
        if (libraries_[i]->entries.word == foldedWord)
            return std::make_unique<TVekObjectDataDLLObject>(std::move(name), 0, libraries_[i]->entries);
    }
    return nullptr;
}

}  // namespace vek
