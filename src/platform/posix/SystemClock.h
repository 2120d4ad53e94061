// The real clock: milliseconds of a monotonic clock and a sleep of the
// calling thread. Used by the windowed driver; the headless driver has its
// own virtual clock.
#pragma once

#include "platform/Platform.h"

namespace vek {

class SystemClock final : public IClock {
public:
    int64_t NowMs() override;
    void SleepMs(uint32_t ms) override;
};

}  // namespace vek
