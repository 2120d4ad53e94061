// The Flash object (see FlashObject.h).
#include "scene/FlashObject.h"

#include <utility>

namespace vek {

// The base part of the record is reset first; then the place and size the script gave the player
// window go back to 0, the values it reads after a reset.
void TVekObjectDataFlash::Reset() {
    TVekObjectDataCustom::Reset();
    placeX = placeY = width = height = 0;
}

std::unique_ptr<TVekObjectDataCustom> NewFlashObject(const TEngineContext&, std::string name, uint8_t id,
                                                     uint8_t layer) {
    return std::make_unique<TVekObjectDataFlash>(std::move(name), id, layer);
}

// dynamic_cast gives nullptr for any object that is not a TVekObjectDataFlash, so callers test the
// result.
TVekObjectDataFlash* FlashOf(TVekObjectDataCustom& object) { return dynamic_cast<TVekObjectDataFlash*>(&object); }

}  // namespace vek
