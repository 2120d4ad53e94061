// The optional line-replacement library: a shared object in DLL/ that may
// rewrite every script line before the reader's replacement table sees it.
// A game ships it as SCRREP.dll; here it is the same name with ".so", found
// in any letter case, exporting the C function
//     void SRReplace(char* line);
// which edits the zero-terminated line in place. Without the file, or when
// it does not load or lacks SRReplace, lines pass unchanged and nothing is
// reported: the library is optional.
#pragma once

#include <string>
#include <string_view>

#include "platform/posix/SharedLibrary.h"
#include "script/RegexService.h"

namespace vek {

class TScriptReplaceDLL final : public ILineReplacer {
public:
    // Loads the library standing for `windowsPath` (relative to the game
    // folder); any earlier one is released first. False when there is none.
    bool Load(std::string_view windowsPath = "DLL\\SCRREP.dll");
    void Unload();

    bool Loaded() const override { return replace_ != nullptr; }
    std::string ReplaceLine(std::string_view line) override;

    // The file the library was loaded from; empty when none is loaded.
    const std::string& FileName() const { return library_.Path(); }

private:
    using ReplaceFunction = void (*)(char* line);
    SharedLibrary library_;
    ReplaceFunction replace_ = nullptr;
};

}  // namespace vek
