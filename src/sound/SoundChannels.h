// The channel counts of the sound system, in one place. The mixer has one
// voice per static channel and, after them, one device channel that plays
// the streaming set's software mix. Scripts see the static set as "dsnd"
// (0..14) and the streaming set as "snd" (0..15); saved games hold one record
// per channel of each set, so these numbers are part of the save format too.
#pragma once

namespace vek {

// Decoded effects, one mixer voice each.
inline constexpr int kStaticChannels = 15;
// Ogg Vorbis streams, mixed in software by the player into one device channel.
inline constexpr int kStreamChannels = 16;
// The mixer's channels: the static voices, then the stream's.
inline constexpr int kDeviceChannels = kStaticChannels + 1;
inline constexpr int kStreamDeviceChannel = kDeviceChannels - 1;

}  // namespace vek
