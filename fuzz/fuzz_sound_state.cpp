// Fuzz target: the saved sound state. Damaged records are refused or read
// back in range; restoring them into a silent sound object (no device, no
// game files) never crashes.
#include <cstdint>
#include <string>

#include "base/ByteStream.h"
#include "platform/Platform.h"
#include "sound/uSoundLib.h"

namespace {

class FixedClock final : public vek::IClock {
public:
    int64_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override { now += ms; }
    int64_t now = 1000;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FixedClock clock;
    static vek::TSound sound(nullptr, clock, 16384, 40);
    vek::ByteReader in(data, size);
    std::string error;
    if (!sound.LoadState(in, &error) && error.empty()) __builtin_trap();
    for (int i = 0; i < vek::TSSound::kChannels; ++i) {
        const int32_t v = sound.Stream().StoredVolume(i);
        const int32_t g = sound.Stream().Group(i);
        if (v < 0 || v > 510 || g < 0 || g > 255) __builtin_trap();
    }
    clock.now += 50;
    sound.Pump();
    vek::ByteWriter out;
    sound.SaveState(out);
    return 0;
}
