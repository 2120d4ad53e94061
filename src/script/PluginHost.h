// The plug-in host: the plug-in object libraries a game names in Game.dat
// (DLLObject[0..15] = library, type word), each adding one object type
// whose commands the library carries out (the C interface is
// include/vek/plugin.h).
//
// A game names a Windows library, "DLL\xxx.dll"; here it stands for the
// shared object "DLL/xxx.so", found in any letter case. Only a relative
// path without "..", naming a regular file whose real path lies inside the
// game folder, is loaded: Game.dat is data, and data must not make the
// engine run code from elsewhere. A library that is not there is skipped
// silently (the game may not need it), one that is there only as the
// Windows ".dll" is skipped with a note that it has no build for this
// system, and one that is there but does not load, or lacks an entry point,
// fails the load with the engine's message for it.
//
// The host is created before the script threads and freed after them, so
// every object's ObjectDestroy has run before its library's _DLLFinalize,
// and that before the library is unloaded.
//
// Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/SharedLibrary.h"
#include "scene/PluginObject.h"
#include "script/VekObjectTypes.h"
#include "services/SystemConfigLib.h"

namespace vek {

class TGamePathPolicy;

// Where the shared object for a plug-in setting is. `hostPath` is empty
// when there is nothing to load; `note` (UTF-8, for stderr) says why when
// that is worth saying: a refused path, or only the Windows library there.
struct TPluginPath {
    std::string hostPath;
    std::string note;
};
TPluginPath FindPluginLibrary(TGamePathPolicy& policy, std::string_view setting);

class TVekDLLCustomObject final : public IObjectTypeExtension {
public:
    // `gameFolder`: the folder the settings' paths are relative to, "" for
    // the current directory (the game folder).
    explicit TVekDLLCustomObject(std::string gameFolder = {});
    ~TVekDLLCustomObject() override;
    TVekDLLCustomObject(const TVekDLLCustomObject&) = delete;
    TVekDLLCustomObject& operator=(const TVekDLLCustomObject&) = delete;

    // Loads the libraries of the settings in order. False at the first one
    // that exists but does not load or lacks an entry point, with Error()
    // holding the message for the player (Shift-JIS); the libraries loaded
    // before it stay loaded. A word that is also one of `builtIn` hides that
    // type, which stderr is told.
    bool LoadPlugins(const std::array<TDLLObjectSetting, kDLLObjects>& settings, TObjectTypeTable builtIn = {});
    // _DLLFinalize and unloading, first to last. Every object of the
    // libraries must be gone.
    void UnloadPlugins();

    size_t PluginCount() const { return libraries_.size(); }
    const TPluginEntries& Plugin(size_t i) const { return libraries_[i]->entries; }
    const std::string& PluginTypeWord(size_t i) const { return libraries_[i]->entries.word; }
    // The file a library was loaded from (its real path).
    const std::string& PluginFileName(size_t i) const { return libraries_[i]->module.Path(); }
    const std::string& Error() const { return error_; }

    // An object of the last library whose word equals `foldedWord`.
    std::unique_ptr<TVekObjectDataCustom> NewObject(std::string_view foldedWord, std::string name) override;

private:
    struct Library {
        SharedLibrary module;
        TPluginEntries entries;
    };
    bool Load(const std::string& hostPath, const std::string& word, TObjectTypeTable builtIn);

    std::string gameFolder_;
    std::vector<std::unique_ptr<Library>> libraries_;
    std::string error_;
};

}  // namespace vek
