// Headless shell services: a clipboard in memory, an opener that only
// prints what it was asked to open, no special folders, and a key store in
// memory. Nothing of the host is read or changed, so a headless run leaves
// the player's desktop as it was.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "platform/KeyStore.h"
#include "platform/Shell.h"

namespace vek {

class HeadlessShell final : public IShell {
public:
    // `out` (where the requests to open are printed) must outlive the shell.
    explicit HeadlessShell(std::ostream* out) : out_(out) {}

    std::optional<std::string> ClipboardText() override { return clipboard_; }
    bool SetClipboardText(const std::string& utf8) override {
        clipboard_ = utf8;
        return true;
    }
    bool Open(const std::string& target) override;
    std::string SpecialFolder(TSpecialFolder) override { return {}; }
    TKeyStore& Keys() override { return keys_; }

private:
    std::ostream* out_;
    std::optional<std::string> clipboard_;
    TKeyStore keys_;
};

}  // namespace vek
