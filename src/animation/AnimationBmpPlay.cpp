// TAnimationBMP playback: motions, layer clocks and key events.
//
// Clocks move only in Advance, in steps of at most 50 ms so that short waits
// and jumps are honoured after a long frame. A layer without keys is never
// evaluated and counts as finished.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "animation/AnimationBmpLib.h"
#include "animation/AnimationCurves.h"
#include "base/Names.h"
#include "base/RandomTable.h"

namespace vek {

// Does nothing when no data is loaded or the index is out of range. It zeroes clocks and waits for
// all kMaxLayers slots. LastMotion is set to -1, so the next Step treats every layer's key as just
// entered and fires its entry events.
void TAnimationBMP::PlayMotion(int32_t motion) {
    if (!Data || motion < 0 || motion >= static_cast<int32_t>(Data->Motions.size())) return;
    Motion = motion;
    LastMotion = -1;
    for (int i = 0; i < kMaxLayers; ++i) {
        LayerTime[i] = 0;
        LayerWait[i] = 0;
    }
    // Layers with a clock-of-day key start at the time of day as a fraction
    // of a day (a value below 1 ms).
    const auto& layers = Data->Motions[static_cast<size_t>(motion)].Layers;
    // LayerTime and LayerWait hold kMaxLayers entries, so layers beyond that are never clocked.
    const size_t n = std::min<size_t>(layers.size(), kMaxLayers);
    for (size_t i = 0; i < n; ++i) {
        if (!layers[i].HasClockEvent) continue;
        using namespace std::chrono;
        const auto now = system_clock::now().time_since_epoch();
        // Milliseconds since the last day boundary of the system clock. For example, 21600000 ms
        // past that boundary gives a clock of 0.25.
        const double ms = static_cast<double>(duration_cast<milliseconds>(now).count() % 86400000);
        LayerTime[i] = static_cast<float>(ms / 86400000.0);
    }
}

// Labels are compared after case folding, and the first match wins among duplicates. Data must be
// loaded, since it is dereferenced unchecked.
int32_t TAnimationBMP::FindMotion(std::string_view label) const {
    const std::string folded = FoldCase(label);
    for (size_t i = 0; i < Data->Motions.size(); ++i)
        if (FoldCase(Data->Motions[i].Label) == folded) return static_cast<int32_t>(i);
    return -1;
}

std::string TAnimationBMP::MotionLabel(int32_t motion, std::string_view fallback) const {
    if (motion < 0 || motion >= static_cast<int32_t>(Data->Motions.size())) return std::string(fallback);
    return Data->Motions[static_cast<size_t>(motion)].Label;
}

// A negative or too large layer index addresses every layer. The wait is cleared so the new time
// takes effect on the next step.
void TAnimationBMP::SetLayerTime(int32_t layer, double ms) {
    if (layer < 0 || layer >= kMaxLayers) {
        for (int i = 0; i < kMaxLayers; ++i) {
            LayerTime[i] = static_cast<float>(ms);
            LayerWait[i] = 0;
        }
        return;
    }
    LayerTime[layer] = static_cast<float>(ms);
    LayerWait[layer] = 0;
}

// Uses the same every-layer rule for an out-of-range index, but leaves the clocks untouched.
void TAnimationBMP::SetLayerWait(int32_t layer, double ms) {
    if (layer < 0 || layer >= kMaxLayers) {
        for (float& w : LayerWait) w = static_cast<float>(ms);
        return;
    }
    LayerWait[layer] = static_cast<float>(ms);
}

// A layer without keys never holds the motion open, so a motion whose layers all lack keys is
// finished at once.
bool TAnimationBMP::Finished() const {
    if (Motion < 0 || Motion >= static_cast<int32_t>(Data->Motions.size())) return true;
    const auto& layers = Data->Motions[static_cast<size_t>(Motion)].Layers;
    const size_t n = std::min<size_t>(layers.size(), kMaxLayers);
    for (size_t i = 0; i < n; ++i)
        if (!layers[i].Keys.empty() && LayerTime[i] < layers[i].LastTime()) return false;
    return true;
}

// Records the keys now in force, so the next Step fires no entry events for them.
void TAnimationBMP::MarkKeysEntered() {
    LastMotion = Motion;
    if (Motion < 0 || Motion >= static_cast<int32_t>(Data->Motions.size())) return;
    const auto& layers = Data->Motions[static_cast<size_t>(Motion)].Layers;
    const size_t n = std::min<size_t>(layers.size(), kMaxLayers);
    for (size_t i = 0; i < n; ++i) LayerKey[i] = KeyAt(layers[i], LayerTime[i]);
}

int32_t TAnimationBMP::LipLevel() const {
    if (!Sound) return 0;
    // For example, a channel level of 0.5 with gain 1 gives 127.5, which rounds to 128.
    return std::clamp(RoundHalfAway(Sound->Level(LipChannel) * double{LipGain} * 255), 0, 255);
}

void TAnimationBMP::Advance(double ms, bool seek, intptr_t tag, const TAnimationPlacement& placement) {
    // A seek sets every clock to the given time. Step(0) then runs key events at that time without
    // moving the clocks.
    if (seek) {
        SetLayerTime(-1, ms);
        Step(0);
    } else {
        // An hour of clock per call at most: a hostile time cannot stall the frame.
        double d = std::min(ms * double{Speed}, 3600000.0);
        // A long frame is split into steps of at most 50 ms. For example, 120 ms at speed 1 steps
        // 50, 50, then 20. Zero or negative time takes no step.
        while (d > 0) {
            Step(std::min(d, 50.0));
            d -= 50;
        }
    }
    // Hit areas are rebuilt on every Advance. The pass has no draw target, and its collision flag
    // makes RunPass record areas instead of drawing.
    CollisionList.Clear();
    DrawPass pass;
    pass.collision = true;
    pass.opacity = 0;
    pass.placement = placement;
    pass.tint = 0xFFFFFF;
    pass.time = -1;
    pass.tag = tag;
    pass.root = this;
    RunPass(pass, 0);
}

void TAnimationBMP::Step(double s) {
    if (Motion < 0 || Motion >= static_cast<int32_t>(Data->Motions.size())) return;
    // Data stays alive for the whole step even if an event switches motion.
    const std::shared_ptr<TABMPData10> data = Data;
    const auto* layers = &data->Motions[static_cast<size_t>(Motion)].Layers;
    size_t n = std::min<size_t>(layers->size(), kMaxLayers);

    // 1. Clocks.
    for (size_t i = 0; i < n; ++i) {
        const TABMPLayer10& layer = (*layers)[i];
        if (layer.Keys.empty()) continue;
        const double end = layer.LastTime();
        if (end > LayerTime[i]) {
            // The wait is used up first, and only the rest of the step moves the clock. A wait of
            // 30 with a step of 50 adds 20 to the clock. A wait of 80 becomes 30.
            if (double{LayerWait[i]} - s > 0) {
                LayerWait[i] = static_cast<float>(double{LayerWait[i]} - s);
            } else {
                LayerTime[i] = static_cast<float>(double{LayerTime[i]} + s - LayerWait[i]);
                LayerWait[i] = 0;
            }
        } else {
            LayerTime[i] = static_cast<float>(end);
        }
    }

    // 2. Keys: continuous events, then the entry events of a key just entered.
    for (size_t i = 0; i < n; ++i) {
        const TABMPLayer10& layer = (*layers)[i];
        const int k = KeyAt(layer, LayerTime[i]);
        if (k < 0) {
            LayerKey[i] = k;
            continue;
        }
        const TABMPKey& key = layer.Keys[static_cast<size_t>(k)];
        // The offset into the current key, carried across jumps.
        const double c = double{LayerTime[i]} - key.Time;
        const size_t count = layer.Keys.size();
        const uint8_t a1 = key.Arg[0];
        switch (key.Event) {
        // Event 1 jumps to key a1 at the same offset. When a1 is this key itself, the clock is
        // held at the key's start. For example, a clock of 1030 in a key at 1000 that jumps to a
        // key at 0 becomes 30.
        case 1:
            if (a1 == k) LayerTime[i] = static_cast<float>(key.Time);
            else if (a1 < count) LayerTime[i] = static_cast<float>(layer.Keys[a1].Time + c);
            break;
        case 4: {
            // An argument of zero means a threshold of 32.
            const int32_t threshold = key.Arg[1] != 0 ? key.Arg[1] : 32;
            if (LipLevel() > threshold && a1 < count) LayerTime[i] = static_cast<float>(layer.Keys[a1].Time + c);
            break;
        }
        // Event 7 moves every keyed layer to its last time, which ends the motion.
        case 7:
            for (size_t j = 0; j < n; ++j)
                if (!(*layers)[j].Keys.empty()) LayerTime[j] = static_cast<float>((*layers)[j].LastTime());
            break;
        default: break;
        }
        // Entry events fire only when the motion changed or the layer entered a different key.
        if (Motion != LastMotion || k != LayerKey[i]) {
            switch (key.Event) {
            // Events 3 and 9 wait a random time below a1 seconds or a1 hundredths of a second.
            // Events 6 and 10 wait exactly that long.
            case 3: LayerWait[i] = static_cast<float>(DrawRandom(a1 * 1000)); break;
            case 5:
                if (a1 < data->Motions.size()) {
                    // PlayMotion resets the clocks, and the offset c is then added to them. The
                    // layer pointer and count are refreshed for the new motion, and the jump skips
                    // the old motion's remaining layers.
                    PlayMotion(a1);
                    for (float& t : LayerTime) t = static_cast<float>(double{t} + c);
                    layers = &data->Motions[static_cast<size_t>(Motion)].Layers;
                    n = std::min<size_t>(layers->size(), kMaxLayers);
                    goto limit;
                }
                break;
            case 6: LayerWait[i] = static_cast<float>(a1 * 1000); break;
            case 8: SoundCue(key); break;
            case 9: LayerWait[i] = static_cast<float>(DrawRandom(a1 * 10)); break;
            case 10: LayerWait[i] = static_cast<float>(a1 * 10); break;
            case 11: {
                const int32_t channel = SoundBase + a1;
                // The channel is stopped only when it lies within the static channel count.
                if (Sound && channel >= 0 && channel < Sound->StaticChannelCount()) Sound->Stop(channel);
                break;
            }
            case 12:
                for (size_t j = 0; j < n; ++j) {
                    // Every clock jumps to a1 seconds plus this key's offset.
                    LayerTime[j] = static_cast<float>(a1 * 1000.0 + c);
                    LayerWait[j] = 0;
                }
                break;
            case 13: {
                // Every layer takes this layer's clock.
                const float t = LayerTime[i];
                for (size_t j = 0; j < n; ++j) {
                    LayerTime[j] = t;
                    LayerWait[j] = 0;
                }
                break;
            }
            default: break;
            }
        }
        LayerKey[i] = k;
    }

limit:
    // 3. A layer that reached its last key stays there.
    for (size_t i = 0; i < n; ++i) {
        const TABMPLayer10& layer = (*layers)[i];
        if (!layer.Keys.empty() && LayerTime[i] > layer.LastTime()) LayerTime[i] = static_cast<float>(layer.LastTime());
    }
    // Later steps then fire entry events only on a key change.
    LastMotion = Motion;
}

int32_t TAnimationBMP::DrawRandom(int32_t n) const {
    // Nested players draw from the root's table.
    TRandomTable* table = root_->random_;
    return table ? table->RandomInt(n) : 0;
}

void TAnimationBMP::SoundCue(const TABMPKey& key) {
    if (!Sound) return;
    // Arg[3] offsets the channel, Arg[0] picks the sound entry, and Arg[2] is passed to Play as a
    // flag. The cue is silently dropped on a bad channel, a missing entry or absent PCM.
    const int32_t channel = SoundBase + key.Arg[3];
    if (channel < 0 || channel >= Sound->StaticChannelCount()) return;
    if (key.Arg[0] >= Sounds.size()) return;
    const TABMPSoundData10& entry = *Sounds[key.Arg[0]];
    if (!entry.Pcm) return;
    const int32_t volume = key.Arg[1] != 0 ? key.Arg[1] : 255;
    Sound->LoadFromMemory(channel, entry.Pcm, false, SoundGroup, Name + entry.Name);
    // For example, a key volume of 128 with Volume 128 gives 64.
    Sound->SetVolume(channel, volume * Volume / 255);
    Sound->Play(channel, key.Arg[2] != 0, 0);
}

}  // namespace vek
