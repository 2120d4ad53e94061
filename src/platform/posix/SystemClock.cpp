// Monotonic millisecond clock (see SystemClock.h).
#include "platform/posix/SystemClock.h"

#include <chrono>
#include <thread>

namespace vek {

int64_t SystemClock::NowMs() {
    // steady_clock never jumps when the wall clock is set, so frame pacing
    // survives a time change.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

void SystemClock::SleepMs(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace vek
