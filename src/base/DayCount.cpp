// Day counts to calendar dates (see DayCount.h).
#include "base/DayCount.h"

#include <cmath>

namespace vek {

TCivilTime CivilTimeOfDayCount(double days) {
    TCivilTime t;
    // A non-finite count or one beyond 1e8 days gives the all-zero TCivilTime; within that bound,
    // the millisecond count fits easily in int64.
    if (!std::isfinite(days) || std::fabs(days) > 1e8) return t;
    const auto ms = static_cast<int64_t>(std::llround(days * 86400000.0));
    int64_t day = ms / 86400000;
    int64_t rest = ms % 86400000;
    // Division truncates toward zero, so negative counts are moved down a day: -0.25 gives day -1
    // and rest 64800000, i.e. 1899-12-29 18:00.
    if (rest < 0) {
        rest += 86400000;
        --day;
    }
    // Days from 1970-01-01 (day 25569), then the civil calendar by eras of
    // 400 years starting on 1 March.
    const int64_t z = day - 25569 + 719468;
    // Floor division by the 146097 days of a 400-year era, also for negative z.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // Trace of 25569.5: z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, month 1, year 1970,
    // day 1, hour 12.
    t.year = static_cast<int32_t>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    t.month = static_cast<int32_t>(month);
    t.day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    const int64_t seconds = rest / 1000;
    t.hour = static_cast<int32_t>(seconds / 3600);
    t.minute = static_cast<int32_t>(seconds / 60 % 60);
    t.second = static_cast<int32_t>(seconds % 60);
    return t;
}

}  // namespace vek
