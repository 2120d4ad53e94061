// The command families of the sound objects: `snd` (one per streaming
// channel), `dsnd` (one per effect channel) and the sound settings of `cfg`
// (volumes and mutes of the groups and of the voice actors).
//
// The channel of a sound object is the number after the last comma of its
// name ("0_snd,3" is channel 3). The families reach the engine's one sound
// object through the engine context (none: the commands do nothing); a
// changed setting runs the context's SettingsChanged().
#pragma once

#include <cstdint>

#include "script/VekCommandContext.h"

namespace vek {

bool StreamSoundCommands(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);
bool StaticSoundCommands(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);
bool ConfigSoundCommands(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

// The channel number of a sound object's name (0 when it has none).
int SoundChannelOf(const TVekObjectDataCustom& object);

}  // namespace vek
