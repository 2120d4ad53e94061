// Formatting one value with a printf-like format, as `\fmt` does for each of
// its format/value pairs.
//
// A format holds literal text ("%%" for a percent sign) and specifiers
// "%" [index ":"] ["-"] [width] ["." precision] type, with type `d`, `u`, `x`
// (upper-case hexadecimal) for integers and `s` for strings and object names.
// Width pads with spaces (on the right with "-"); for integers the precision
// pads with zeros to that many digits, for strings it cuts to that many bytes.
#pragma once

#include <string>
#include <string_view>

#include "script/VekCalculationValues.h"

namespace vek {

// Appends the formatted value to `out`. When the format does not fit the
// value (a specifier of the wrong kind, a second value asked for, an unknown
// type, a width beyond 65535) nothing is appended and the result is false.
bool FormatValue(std::string_view format, const TReturnValue& value, std::string& out);

}  // namespace vek
