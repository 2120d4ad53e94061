// The scene object of the predefined "flash" variable. No Flash runtime
// plays here, so the object keeps only what the script can read back: the
// place and size it gave the player window. Nothing of it is saved; the
// player's saved record stays as after a reset.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scene/uVekObjectManager.h"

namespace vek {

struct TEngineContext;

class TVekObjectDataFlash : public TVekObjectDataCustom {
public:
    TVekObjectDataFlash(std::string name, uint8_t typeId, uint8_t layer)
        : TVekObjectDataCustom(std::move(name), typeId, layer) {}

    void Reset() override;
    // Draws nothing.
    bool DrawsNothing() const override { return true; }

    int32_t placeX = 0, placeY = 0;
    int32_t width = 0, height = 0;
};

std::unique_ptr<TVekObjectDataCustom> NewFlashObject(const TEngineContext& engine, std::string name, uint8_t id,
                                                     uint8_t layer);

// The Flash object behind `object`, or nullptr for any other object.
TVekObjectDataFlash* FlashOf(TVekObjectDataCustom& object);

}  // namespace vek
