// Fuzz target: settings files of any content read into the settings record
// (Game.dat keys, configuration keys, voice lists), written back, and read
// again: the rewritten file must give the same configuration.
#include <cstdint>
#include <string_view>

#include "services/SystemConfigLib.h"

namespace {

std::string ConfigText(const vek::TSystemData& d) {
    vek::TSettingsText t;
    d.WriteConfigKeys(t);
    return t.ToText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vek::TSettingsText file(text);
    vek::TSystemData d;
    d.ReadGameKeys(file);
    d.ReadConfigKeys(file);
    d.ReadVoiceKeys(file);
    d.ActorOf("speaker");
    vek::SplitDLLObject(text);

    // Writing keeps the file's own lines and gives back the same record.
    d.WriteConfigKeys(file);
    vek::TSystemData again;
    again.ReadConfigKeys(vek::TSettingsText(file.ToText()));
    if (ConfigText(again) != ConfigText(d)) __builtin_trap();
    return 0;
}
