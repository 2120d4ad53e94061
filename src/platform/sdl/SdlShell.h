// The desktop shell services of the SDL platform: the clipboard through
// SDL, opening and special folders through the POSIX desktop
// (platform/posix/DesktopShell.h), and the key store in its file under the
// player's data folder.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/KeyStore.h"
#include "platform/Shell.h"

namespace vek {

class SdlVideo;

class SdlShell final : public IShell {
public:
    explicit SdlShell(std::shared_ptr<SdlVideo> video);

    std::optional<std::string> ClipboardText() override;
    bool SetClipboardText(const std::string& utf8) override;
    bool Open(const std::string& target) override;
    std::string SpecialFolder(TSpecialFolder folder) override;
    TKeyStore& Keys() override;

private:
    std::shared_ptr<SdlVideo> video_;
    TKeyStore keys_;
    bool keysAttached_ = false;
};

}  // namespace vek
