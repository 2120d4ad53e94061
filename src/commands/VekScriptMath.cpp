// The `math` command family (see VekScriptMath.h). Results that do not fit
// 32 bits never reach an undefined conversion: doubles go through RoundCoord
// (NaN gives 0, the rest is clamped), integer products wrap as 32-bit
// unsigned arithmetic does.
#include "commands/VekScriptMath.h"

#include <array>
#include <cmath>
#include <numbers>

#include "base/RandomTable.h"
#include "commands/CommandTable.h"
#include "graphics/ARGB8888Lib.h"
#include "script/VekCommandContext.h"
#include "services/EngineContext.h"

namespace vek {
namespace {

constexpr int kTableSteps = 1024;
constexpr int32_t kDefaultRandomRange = 16777215;

// The engine's shared random table, the one the animations and the camera
// draw from too; the one place the family reaches it.
int32_t DrawRandom(ICommandContext& c, int32_t n) { return c.Engine().random.RandomInt(n); }

// 1000 x sin(i x pi / 512), rounded half away from zero.
const std::array<int32_t, kTableSteps>& SineTable() {
    static const auto table = [] {
        std::array<int32_t, kTableSteps> t{};
        for (int i = 0; i < kTableSteps; ++i) t[i] = RoundCoord(1000.0 * std::sin(i * std::numbers::pi / 512.0));
        return t;
    }();
    return table;
}

// The table step of an angle: trunc(a / 1000 x 512 / pi), wrapped into
// 0..1023 for negative angles and angles past a turn alike.
int TableIndex(int32_t milliRadians) {
    const double steps = std::trunc(milliRadians / 1000.0 * 512.0 / std::numbers::pi);
    const int index = static_cast<int>(std::fmod(steps, kTableSteps));
    return index < 0 ? index + kTableSteps : index;
}

int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }

void Rnd(ICommandContext& c, TVekObjectDataCustom&) {
    // A range of 0 or below has no number in it: 0, and the table stays.
    AnswerInt(c, DrawRandom(c, c.ArgEmpty(1) ? kDefaultRandomRange : c.ArgInt(1)));
}

void Abs(ICommandContext& c, TVekObjectDataCustom&) {
    // Negated as unsigned: the smallest integer stays itself, as 32-bit
    // arithmetic has it, instead of overflowing.
    const int32_t a = c.ArgInt(1);
    AnswerInt(c, a < 0 ? Wrap(0u - static_cast<uint32_t>(a)) : a);
}

void Sqr(ICommandContext& c, TVekObjectDataCustom&) {
    const auto a = static_cast<uint32_t>(c.ArgInt(1));
    AnswerInt(c, Wrap(a * a));
}

void Sqrt(ICommandContext& c, TVekObjectDataCustom&) {
    const int32_t a = c.ArgInt(1);
    AnswerInt(c, a <= 0 ? 0 : RoundCoord(std::sqrt(static_cast<double>(a))));
}

void Pow(ICommandContext& c, TVekObjectDataCustom&) {
    const double a = c.ArgInt(1);
    const double b = c.ArgInt(2);
    AnswerInt(c, RoundCoord(std::pow(a, b)));
}

// The smallest (or largest) of the arguments that are not empty; 0 when
// every one is.
template <bool kLargest>
void Extreme(ICommandContext& c, TVekObjectDataCustom&) {
    bool any = false;
    int32_t best = 0;
    for (size_t i = 1; i < c.ArgCount(); ++i) {
        if (c.ArgEmpty(i)) continue;
        const int32_t v = c.ArgInt(i);
        if (!any || (kLargest ? v > best : v < best)) best = v;
        any = true;
    }
    AnswerInt(c, best);
}

void Sin(ICommandContext& c, TVekObjectDataCustom&) { AnswerInt(c, TableSin(c.ArgInt(1))); }
void Cos(ICommandContext& c, TVekObjectDataCustom&) { AnswerInt(c, TableCos(c.ArgInt(1))); }

void Tan(ICommandContext& c, TVekObjectDataCustom&) {
    AnswerInt(c, RoundCoord(1000.0 * std::tan(c.ArgInt(1) / 1000.0)));
}

void Atan(ICommandContext& c, TVekObjectDataCustom&) {
    const int32_t y = c.ArgInt(1);
    const int32_t x = c.ArgInt(2);
    AnswerInt(c, MilliAngle(y, x));
}

using Handler = void (*)(ICommandContext& c, TVekObjectDataCustom& object);

constexpr TCommandRow<Handler> kMath[] = {
    {"rnd", &Rnd},  {"abs", &Abs},  {"sqr", &Sqr}, {"sqrt", &Sqrt},
    {"pow", &Pow},  {"min", &Extreme<false>}, {"max", &Extreme<true>},
    {"sin", &Sin},  {"cos", &Cos},  {"tan", &Tan}, {"atan", &Atan},
};
constexpr TCommandTable kMathTable(kMath);

}  // namespace

int32_t TableSin(int32_t milliRadians) { return SineTable()[TableIndex(milliRadians)]; }

int32_t TableCos(int32_t milliRadians) { return SineTable()[(TableIndex(milliRadians) + 256) % kTableSteps]; }

int32_t MilliAngle(int32_t y, int32_t x) {
    double angle = std::atan2(static_cast<double>(y), static_cast<double>(x));
    if (angle < 0) angle += 2 * std::numbers::pi;
    // Just below a full turn rounds up to it: that is the angle 0.
    const int32_t milli = RoundCoord(1000.0 * angle);
    return milli >= 6283 ? 0 : milli;
}

bool MathFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code) {
    return kMathTable.Run(code, context, object);
}

}  // namespace vek
