// The list object (see ListObject.h).
#include "scene/ListObject.h"

#include <utility>

namespace vek {

void TVekObjectDataList::Reset() {
    TVekObjectDataCustom::Reset();
    lines_.Clear();
}

std::string TVekObjectDataList::Describe() const { return "lines=" + std::to_string(lines_.Count()); }

// Only another list can swap. Lines are exchanged whole; for any other object it returns false and
// leaves both as they were.
bool TVekObjectDataList::SwapContents(TVekObjectDataCustom& other) {
    auto* list = dynamic_cast<TVekObjectDataList*>(&other);
    if (!list) return false;
    std::swap(lines_, list->lines_);
    return true;
}

std::unique_ptr<TVekObjectDataCustom> NewListObject(const TEngineContext&, std::string name, uint8_t id,
                                                    uint8_t layer) {
    return std::make_unique<TVekObjectDataList>(std::move(name), id, layer);
}

// The type check comes first, and the cast still guards against an object of type 28 that is not a
// list.
TVekStringList* ListOf(TVekObjectDataCustom& object) {
    if (object.TypeId != kListTypeId) return nullptr;
    auto* list = dynamic_cast<TVekObjectDataList*>(&object);
    return list ? &list->Lines() : nullptr;
}

}  // namespace vek
