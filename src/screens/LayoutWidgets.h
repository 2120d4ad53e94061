// The buttons and images of the engine's screens as their layout files
// describe them ("btn[3].Filename=..."), and the few things every screen
// does with them each frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screens/ScreenLayout.h"
#include "services/SettingsText.h"

namespace vek {

class IDrawCommands;
class TButtonLib;
class TImageLib;
class TInput;
class TVekScript;
struct TEngineContext;

// A layout file read through the data-file layer; nothing when it does not
// resolve.
std::optional<TSettingsText> ReadLayoutFile(std::string_view path);
// `folder` + `name` when that resolves as a data file, else `folder` +
// `fallback`.
std::string ChooseLayoutPath(std::string_view folder, std::string_view name, std::string_view fallback);

// Sets up `widget` from the lines "<key>.Filename" (two picture names in
// `folder`), "<key>.Position" (x, y, depth) and "<key>.HitSize" (left, top,
// right, bottom in screen coordinates); zoom 100 %, no rotation, opacity
// 255, sounds on the last static channel. Missing pictures leave it empty.
// The widget follows the engine already (its own SetEngine).
void SetUpLayoutWidget(TImageLib& widget, const TSettingsText& layout,
                       std::string_view key, std::string_view folder);
std::unique_ptr<TButtonLib> NewLayoutButton(const TEngineContext& engine, const TSettingsText& layout,
                                            std::string_view key, std::string_view folder);
std::unique_ptr<TImageLib> NewLayoutImage(const TEngineContext& engine, const TSettingsText& layout,
                                          std::string_view key, std::string_view folder);

// "btn[3]" and the like.
std::string LayoutKey(std::string_view prefix, int32_t index);

// The pointer as a screen sees it in one frame.
struct TScreenPointer {
    int32_t x = -10000, y = -10000;
    uint32_t buttons = 0;  // kPointerHeld while the left button is down
    bool leftClick = false;
    bool rightClick = false;
    // Esc, Backspace or Enter pressed without modifiers.
    bool leaveKey = false;
};
TScreenPointer ReadScreenPointer(const TInput* input);

// Adds a widget at the screen's place: no camera, every display group.
void DrawWidget(TImageLib& widget, IDrawCommands& draw);

}  // namespace vek
