// Exchanging two files of the save folder so that no moment, not even a
// kill between two system calls, leaves a save without a file holding it.
//
// Both files are read through first: one that exists but does not read
// stops the exchange before anything on disk changes. Then the files trade
// places by renames only, nothing is deleted or rewritten: one atomic
// exchange where the file system offers it, else three renames through a
// temporary name that records both names. A temporary left by a killed
// exchange is put back by RecoverSaveExchanges at the next start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vek {

enum class TExchangeResult : uint8_t {
    Done,        // exchanged (or nothing to do)
    Unreadable,  // a file exists but does not read: nothing was touched
    Failed,      // a rename failed; each save still lies under one of the names
};

// Test hooks: force the three-rename path, and hear each finished rename
// (1 and 2; a test may end the process there).
struct TExchangeHooks {
    bool forceRenames = false;
    void (*afterRename)(int step, void* data) = nullptr;
    void* data = nullptr;
};

// Exchanges the save files `a` and `b` (plain names in `folder`, no
// sub-folders); a missing one moves the other over.
TExchangeResult ExchangeSaveFiles(const std::string& folder, std::string_view a, std::string_view b,
                                  const TExchangeHooks* hooks = nullptr);

// Finishes or undoes every exchange a kill interrupted; the number of
// temporaries put back.
int RecoverSaveExchanges(const std::string& folder);

// The temporary name of an exchange of `a` and `b`.
std::string ExchangeTemporaryName(std::string_view a, std::string_view b);

}  // namespace vek
