// Layout buttons and images of the engine's screens (see LayoutWidgets.h).
#include "screens/LayoutWidgets.h"

#include "base/Names.h"
#include "input/uInputDevice.h"
#include "scene/ImageLib.h"
#include "services/EngineContext.h"
#include "sound/SoundChannels.h"
#include "storage/DataFile.h"
#include "text/ButtonLib.h"

namespace vek {

std::optional<TSettingsText> ReadLayoutFile(std::string_view path) {
    const auto stream = OpenDataFile(path);
    if (!stream) return std::nullopt;
    // A path that does not open gives nullopt; otherwise the stream's whole content is parsed as
    // settings text.
    return TSettingsText(std::string_view(reinterpret_cast<const char*>(stream->Data()), stream->Size()));
}

std::string ChooseLayoutPath(std::string_view folder, std::string_view name, std::string_view fallback) {
    std::string path = std::string(folder) + std::string(name);
    // An empty name goes straight to the fallback without a lookup: folder "System\Menu\" with
    // name "" gives "System\Menu\Layout.dat".
    if (!name.empty() && !ResolveDataFile(path).empty()) return path;
    return std::string(folder) + std::string(fallback);
}

std::string LayoutKey(std::string_view prefix, int32_t index) {
    // LayoutKey("btn", 3) gives "btn[3]".
    return std::string(prefix) + "[" + std::to_string(index) + "]";
}

void SetUpLayoutWidget(TImageLib& widget, const TSettingsText& layout,
                       std::string_view key, std::string_view folder) {
    const std::string k(key);
    // Picture names keep their blanks: only the ends are trimmed.
    const std::string files = layout.Text(k + ".Filename", "");
    std::array<std::string, 8> names;
    // Only the first comma splits the names. "a.png, b.png" gives "a.png" and "b.png", and
    // anything after a second comma stays inside the second name.
    const size_t comma = files.find(',');
    const std::string first = Trim(files.substr(0, comma));
    const std::string second = comma == std::string::npos ? std::string() : Trim(files.substr(comma + 1));
    if (!first.empty()) names[0] = std::string(folder) + first;
    if (!second.empty()) names[1] = std::string(folder) + second;
    // Of the eight slots only the first two are filled. Nothing is loaded unless the first name is
    // present, so a lone second name is ignored.
    if (!names[0].empty()) widget.Load(names, false, false);
    // The three Position numbers are x, y and depth. Missing lines give whatever LayoutNumbers
    // yields for them.
    const TLayoutNumbers at = LayoutNumbers(layout, k + ".Position", TLayoutListRule::StripBlanks);
    widget.SetPlacement(at[0], at[1], at[2], 100, 100, 0);
    const TLayoutNumbers hit = LayoutNumbers(layout, k + ".HitSize", TLayoutListRule::StripBlanks);
    widget.SetHitRect(hit[0], hit[1], hit[2], hit[3]);
    // All widget cues share the last of the static sound channels.
    widget.SetCueChannel(kStaticChannels - 1);
    widget.FadeTo(255, 0);
}

std::unique_ptr<TButtonLib> NewLayoutButton(const TEngineContext& engine, const TSettingsText& layout,
                                            std::string_view key, std::string_view folder) {
    auto button = std::make_unique<TButtonLib>(engine.sceneSound, engine.streams);
    // The window's own SetEngine: its captions draw with the engine's fonts.
    button->SetEngine(&engine);
    SetUpLayoutWidget(*button, layout, key, folder);
    return button;
}

std::unique_ptr<TImageLib> NewLayoutImage(const TEngineContext& engine, const TSettingsText& layout,
                                          std::string_view key, std::string_view folder) {
    auto image = std::make_unique<TImageLib>(engine.sceneSound, engine.streams);
    image->SetEngine(&engine);
    SetUpLayoutWidget(*image, layout, key, folder);
    return image;
}

TScreenPointer ReadScreenPointer(const TInput* input) {
    TScreenPointer p;
    // Without input the defaults stand: -10000, -10000, no button held, nothing clicked and no
    // leave key.
    if (!input) return p;
    p.x = input->MouseX();
    p.y = input->MouseY();
    // buttons is set only while the left button is down, and otherwise stays 0.
    if (input->Down(1 | kKindDown)) p.buttons = kPointerHeld;
    p.leftClick = input->Test(1 | kKindClick);
    p.rightClick = input->Test(2 | kKindClick);
    // 27, 8 and 13 are the key codes of Esc, Backspace and Enter.
    p.leaveKey = input->Test(27) || input->Test(8) || input->Test(13);
    return p;
}

void DrawWidget(TImageLib& widget, IDrawCommands& draw) { widget.Draw(draw, 0xFFFFFFFFu, 0, 0, 1, 1, 0); }

}  // namespace vek
