// What other objects may do to a "list" object's lines: an animation's memo
// replaces them (the image family's "mem"). The list object that keeps lines
// is to implement it; until it is built, "list" objects are plain objects of
// their type that implement nothing, and "mem" reports them as not a list.
#pragma once

#include <cstdint>
#include <string_view>

namespace vek {

inline constexpr uint8_t kListTypeId = 28;

class ILineList {
public:
    virtual ~ILineList() = default;
    // Replaces the contents with the text, one entry per line.
    virtual void SetText(std::string_view text) = 0;
};

}  // namespace vek
