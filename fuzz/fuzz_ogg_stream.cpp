// Fuzz target: an Ogg stream played as looping music, twice: by a channel
// that decodes every time and by one that keeps what it decoded. Whatever
// the bytes, both open alike and give the same blocks, through seeks the
// input's first bytes choose; the budget is whole again once both close.
#include <cstdint>
#include <cstring>
#include <vector>

#include "sound/OggDataLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint8_t seeks[4] = {data[0], data[1], data[2], data[3]};
    const std::vector<uint8_t> file(data + 4, data + size);
    constexpr int64_t kBudget = 8 << 20;
    vek::TDecodedPcmBudget budget(kBudget);
    {
        double now = 0;
        vek::TOggData plain(4096, [&now] { return now; });
        vek::TOggData kept(4096, [&now] { return now; }, &budget);
        if (plain.Open(file) != kept.Open(file)) __builtin_trap();
        for (vek::TOggData* c : {&plain, &kept}) c->Play(true);
        for (int round = 0; round < 4; ++round) {
            if (round > 0)
                for (vek::TOggData* c : {&plain, &kept}) {
                    c->Seek(seeks[round] / 64.0);
                    c->Play(true);
                }
            for (int b = 0; b < 6; ++b) {
                const size_t a = plain.DecodeBlock(0), k = kept.DecodeBlock(0);
                if (a != k || std::memcmp(plain.Block(), kept.Block(), plain.HalfBytes()) != 0) __builtin_trap();
                if (plain.DecodeTime() != kept.DecodeTime() || plain.State() != kept.State()) __builtin_trap();
                now += 20;
            }
        }
    }
    if (budget.Free() != kBudget) __builtin_trap();
    return 0;
}
