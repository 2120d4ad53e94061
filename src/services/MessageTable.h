// The message table: every user-facing text of the host is a key into this
// list of name=value lines loaded from the game's message file. A key whose
// value is empty (or missing) means "no text".
#pragma once

#include <string>
#include <string_view>

#include "services/SettingsText.h"

namespace vek {

class TMessageTable {
public:
    void Load(std::string_view text) { text_.Parse(text); }
    void Clear() { text_ = TSettingsText(); }
    // The value of the key, or empty.
    std::string Value(std::string_view key) const { return text_.Text(key, ""); }

private:
    TSettingsText text_;
};

// The engine's table is owned by its context (services/EngineContext.h).

// "%%%app" (any case) becomes the application title; "%%%n" becomes
// `lineBreak` (CR LF in the dialogs; LF CR in the close dialog).
std::string ExpandDialogText(std::string_view title, std::string_view text, std::string_view lineBreak = "\r\n");

}  // namespace vek
