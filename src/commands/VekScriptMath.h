// The command family of the math object `math`: random numbers, absolute
// value, square and square root, powers, the smallest and largest of a list,
// and the trigonometry of angles in thousandths of a radian. Every command
// answers in ResultInt[0] after clearing the Result arrays.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool MathFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

// 1000 x sin and cos of an angle in thousandths of a radian, read from the
// table of 1,024 steps per turn that games were written against; any angle,
// negative or past a turn, wraps into the table.
int32_t TableSin(int32_t milliRadians);
int32_t TableCos(int32_t milliRadians);
// 1000 x the angle of the point (x, y), in 0..6282 (a full turn).
int32_t MilliAngle(int32_t y, int32_t x);

}  // namespace vek
