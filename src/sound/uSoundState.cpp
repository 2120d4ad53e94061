// Saving and restoring both channel sets: a record of 274 bytes per static
// channel, then one of 1313 bytes per stream channel (the counts of
// SoundChannels.h), packed little-endian.
//
// Saved state may be damaged: every field read back is brought into its
// range (volumes, groups, states, finite gains and positions) before it
// reaches a channel, and a state cut short changes nothing.
#include <algorithm>
#include <cmath>

#include "sound/uSoundLib.h"

namespace vek {
namespace {

// A one-shot effect is replayed on load only when longer than five seconds.
constexpr size_t kReplayBytes = 882000;

// Clamps a saved volume into 0..max. Static channels use 255, stream channels 510 for the boost
// range, and the AGC fields their own limits. For example, 600 with a max of 255 becomes 255, and
// -3 becomes 0.
int32_t SafeVolume(int32_t v, int32_t max) { return std::clamp(v, 0, max); }
// Maps any saved group onto 0..kGroupCount-1, so the later lookups of groups_ by record.group stay
// inside the array.
int32_t SafeGroup(int32_t g) { return std::clamp(g, 0, kGroupCount - 1); }
// Any byte above psLOOP is read as psNONE, so a damaged state restores the channel as idle.
uint8_t SafeState(uint8_t s) { return s <= uint8_t{psLOOP} ? s : uint8_t{psNONE}; }
// NaN or infinity takes the fallback, and a finite value is clamped. For example, a band gain of
// 40 in the range 0..16 becomes 16, while NaN becomes 1.0.
float SafeFloat(float f, float fallback, float lo, float hi) { return std::isfinite(f) ? std::clamp(f, lo, hi) : fallback; }

}  // namespace

// ---- static set ----------------------------------------------------------------

void TDSound::SaveState(ByteWriter& out) {
    // Copies the live voice state into the stored record just before writing, so the saved state
    // says whether the voice is playing at save time.
    for (int i = 0; i < kChannels; ++i) {
        Record& r = channels_[static_cast<size_t>(i)].record;
        r.state = static_cast<uint8_t>(State(i));
        WriteRecord(out, r);
    }
}

// The field order here must match ReadRecord exactly. The two reserved arrays are written raw at
// their own sizes.
void TDSound::WriteRecord(ByteWriter& out, const Record& r) {
    out.ShortString(r.name);
    out.I32(r.volume);
    out.U8(r.state);
    out.I32(r.group);
    out.I32(r.value);
    out.U8(r.fromMemory);
    out.Bytes(r.reserved4.data(), r.reserved4.size());
    out.Bytes(r.reserved.data(), r.reserved.size());
}

// Reads the fields in WriteRecord's order and brings volume, state and group into range. Value and
// the reserved bytes pass through unchanged. ParseState ignores this result and checks the reader
// once after all records.
bool TDSound::ReadRecord(ByteReader& in, Record& r) {
    r.name = in.ShortString();
    r.volume = SafeVolume(in.I32(), 255);
    r.state = SafeState(in.U8());
    r.group = SafeGroup(in.I32());
    r.value = in.I32();
    r.fromMemory = in.U8() != 0;
    in.Bytes(r.reserved4.data(), r.reserved4.size());
    in.Bytes(r.reserved.data(), r.reserved.size());
    return in.Ok();
}

// Clears every channel first, so a channel whose record is skipped ends up empty rather than
// keeping what it held before.
void TDSound::Restore(const std::array<Record, kChannels>& records) {
    ResetAll();
    for (int i = 0; i < kChannels; ++i) {
        const Record& r = records[static_cast<size_t>(i)];
        Channel& c = channels_[static_cast<size_t>(i)];
        // Sounds registered from memory cannot be loaded again.
        if (r.fromMemory || r.name.empty()) continue;
        // Load is forced, so the file is reloaded even when the name matches. A file that no
        // longer resolves or decodes leaves the channel reset.
        if (!Load(i, r.name, r.value, true, r.group)) continue;
        // The reserved bytes are copied only after Load, because Load resets the whole channel and
        // would wipe them.
        c.record.reserved4 = r.reserved4;
        c.record.reserved = r.reserved;
        // SetVolume and SetGroup clamp again, and Play reads both when it computes the
        // attenuation.
        SetVolume(i, r.volume);
        SetGroup(i, r.group);
        // No position is saved for static channels, so both cases start at 0 ms. A one-shot is
        // replayed only when its data exceeds kReplayBytes: 882000 bytes at 176400 bytes per
        // second is five seconds.
        if (r.state == psLOOP) Play(i, true, 0);
        else if (r.state == psPLAY && DataBytes(i) > kReplayBytes) Play(i, false, 0);
    }
}

// ---- streaming set -------------------------------------------------------------

void TSSound::SaveState(ByteWriter& out) {
    // The record takes live values from the channel: its state, its decode time in seconds and
    // each band gain. What is saved is what the channel is doing, not the last request.
    for (int i = 0; i < kChannels; ++i) {
        Record& r = records_[static_cast<size_t>(i)];
        TOggData& c = *channels_[static_cast<size_t>(i)];
        r.state = static_cast<uint8_t>(c.State());
        r.position = static_cast<float>(c.DecodeTime());
        for (int b = 0; b < kBands; ++b) r.bands[static_cast<size_t>(b)] = c.BandGain(b);
        WriteRecord(out, r);
    }
}

// The layout must mirror ReadRecord. The 116 zero bytes pad the record to its fixed length, and
// ReadRecord skips them.
void TSSound::WriteRecord(ByteWriter& out, const Record& r) {
    out.ShortString(r.name);
    out.I32(r.volume);
    out.I32(r.fadeMs);
    out.I32(r.silenceThreshold);
    out.I32(r.seekMs);
    out.U8(r.state);
    for (float g : r.bands) out.F32(g);
    out.I32(r.group);
    out.I32(r.actor);
    out.I32(r.agcLevel);
    out.F32(r.position);
    out.I32(r.agcRate);
    out.I32(r.agcGain);
    out.I32(r.agcGate);
    out.Zeros(116);
}

bool TSSound::ReadRecord(ByteReader& in, Record& r) {
    r.name = in.ShortString();
    r.volume = SafeVolume(in.I32(), 510);
    r.fadeMs = std::max(in.I32(), 0);
    r.silenceThreshold = in.I32();
    r.seekMs = in.I32();
    r.state = SafeState(in.U8());
    for (float& g : r.bands) g = SafeFloat(in.F32(), 1.0f, 0.0f, 16.0f);
    r.group = SafeGroup(in.I32());
    r.actor = in.I32();
    r.agcLevel = SafeVolume(in.I32(), 255);
    r.position = SafeFloat(in.F32(), 0.0f, 0.0f, 86400.0f);
    r.agcRate = SafeVolume(in.I32(), 1000);
    r.agcGain = SafeVolume(in.I32(), 255);
    r.agcGate = SafeVolume(in.I32(), 255);
    in.Skip(116);
    return in.Ok();
}

// Volume and AGC are applied to every channel after ResetAll, including one whose record is idle
// or unnamed. A record with any AGC field at zero switches AGC off there.
void TSSound::Restore(const std::array<Record, kChannels>& records) {
    ResetAll();
    for (int i = 0; i < kChannels; ++i) {
        const Record& r = records[static_cast<size_t>(i)];
        TOggData& c = *channels_[static_cast<size_t>(i)];
        SetVolume(i, r.volume, 0);
        SetAgc(i, r.agcLevel, r.agcGain, r.agcRate, r.agcGate);
        if (r.state == psNONE || r.name.empty()) continue;
        if (!Load(i, r.name, r.actor, true, r.group)) continue;
        // Load rewrites only name, group and actor in records_. Fade, silence threshold and seek
        // are therefore copied back here, where they are stored but not applied to the channel.
        Record& live = records_[static_cast<size_t>(i)];
        live.fadeMs = r.fadeMs;
        live.silenceThreshold = r.silenceThreshold;
        live.seekMs = r.seekMs;
        c.Seek(r.position);
        // Back where it was, silent, fading in over two seconds.
        c.SetVolume(0, 0.0);
        // The target is the volume over 255, so a saved 510 fades in to 2.0.
        c.SetVolume(2.0, r.volume / 255.0);
        SetAgc(i, r.agcLevel, r.agcGain, r.agcRate, r.agcGate);
        // A fade of 0 applies each saved band gain at once.
        for (int b = 0; b < kBands; ++b) c.SetBandGain(b, 0, r.bands[static_cast<size_t>(b)]);
        // Any other state below psLOOP leaves the channel loaded and positioned but not playing.
        if (r.state == psPLAY || r.state == psLOOP) Play(i, r.state == psLOOP);
    }
}

// ---- both ------------------------------------------------------------------------

void TSound::SaveState(ByteWriter& out) {
    // Static records come first, then stream records; ParseState reads them back in the same
    // order.
    static_->SaveState(out);
    stream_->SaveState(out);
}

// Parsing into a separate TSavedState means a state cut short returns false before any channel is
// touched.
bool TSound::LoadState(ByteReader& in, std::string* error) {
    TSavedState state;
    if (!ParseState(in, state, error)) return false;
    ApplyState(state);
    return true;
}

// Every record is read and sanitised before the reader is checked once. A single overrun anywhere
// rejects the whole state.
bool TSound::ParseState(ByteReader& in, TSavedState& state, std::string* error) {
    for (auto& r : state.statics) TDSound::ReadRecord(in, r);
    for (auto& r : state.streams) TSSound::ReadRecord(in, r);
    if (!in.Ok()) {
        if (error) *error = "the saved sound state is cut short";
        return false;
    }
    return true;
}

// The static set is restored before the stream set, and each Restore resets its own set first.
void TSound::ApplyState(const TSavedState& state) {
    static_->Restore(state.statics);
    stream_->Restore(state.streams);
}

void TSound::SaveSilentState(ByteWriter& out) {
    // Writes default records in the normal per-channel layout for both sets, so LoadState can read
    // the output back.
    for (int i = 0; i < TDSound::kChannels; ++i) TDSound::WriteRecord(out, TDSound::Record{});
    for (int i = 0; i < TSSound::kChannels; ++i) TSSound::WriteRecord(out, TSSound::Record{});
}

}  // namespace vek
