// Fuzz target: the backlog screen's layout file. Whatever the numbers, lists
// and character lines say, the values stay usable (at least one entry in
// view, no negative mute time) and speakers taken from the input map to one
// of the 32 characters with a speaker line built without reading outside
// the texts.
#include <cstdint>
#include <string>
#include <string_view>

#include "screens/BacklogLayout.h"
#include "services/SettingsText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vek;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TBacklogLayout layout = ReadBacklogLayout(TSettingsText(text));
    if (layout.defaultViewCount < 1 || layout.beginMuteTime < 0) __builtin_trap();
    for (size_t at = 0; at < size; at += 1 + size / 8) {
        const std::string_view speaker = text.substr(at, 24);
        const int32_t c = layout.CharacterOf(speaker);
        if (c < 0 || c >= kBacklogCharacters) __builtin_trap();
        const std::string head = layout.SpeakerHead(speaker, layout.characters[static_cast<size_t>(c)].textColour);
        if (head.size() > layout.divideNameFormat.size() * (speaker.size() + 12) + 1) __builtin_trap();
        (void)NamePiece(speaker, text.substr(0, 2), static_cast<int32_t>(at % 5) - 1);
    }
    return 0;
}
