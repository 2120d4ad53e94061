// Dates kept as a day count since 1899-12-30, the fraction being the time
// of day (how save files store their save time).
#pragma once

#include <cstdint>

namespace vek {

struct TCivilTime {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The calendar date (proleptic Gregorian) and time of day, to the second;
// the count is taken to the nearest millisecond first.
TCivilTime CivilTimeOfDayCount(double days);

}  // namespace vek
