// Fuzz target: the voice page's character rows read from a VoiceData.dat of
// any content, and each field split again: every row has a name and its
// fields stay within what was read.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "screens/VoiceRows.h"
#include "services/SettingsText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vek::TVoiceData voice = vek::ParseVoiceData(vek::TSettingsText(text));
    for (const auto& row : voice.rows) {
        if (!row) continue;
        if (row->name.empty() || row->name.size() > size || row->colour > 0xFFFFFFu) std::abort();
    }
    size_t bytes = 0;
    for (const std::string& field : vek::SplitVoiceFields(text)) bytes += field.size();
    if (bytes > size) std::abort();
    return 0;
}
