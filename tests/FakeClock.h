// The clock of the tests: it stands still until the test moves `now` or the
// code under test sleeps on it, so every time that code reads is known.
#pragma once

#include <cstdint>

#include "platform/Platform.h"

namespace vek::test {

class FakeClock final : public IClock {
public:
    explicit FakeClock(int64_t start = 1000) : now(start) {}
    int64_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override { now += ms; }

    int64_t now;
};

}  // namespace vek::test
