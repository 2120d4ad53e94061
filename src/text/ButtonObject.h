// The scene object of script buttons ("btn" on the game's button layer,
// "sbtn" on the system layer): a message-window scene object whose worker
// is a TButtonLib, plus the two ways the scene's buttons are clicked:
// a positioned click offered to the buttons under the point, and the
// input object's taking of the first unclaimed click.
//
// How one physical click reaches a button exactly once: the pointer's press
// and release go to every object as MouseClick (pressed and released
// motions only, never an accepted click), and hover goes to buttons as
// MouseMove every frame; the system key bindings turn a release within the
// click tolerance into one "click" action, and only that action offers the
// click to the buttons through ClickButtonsAt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "text/ButtonLib.h"
#include "text/MessageObject.h"

namespace vek {

class TVekObjectDataButton : public TVekObjectDataMessage {
public:
    TVekObjectDataButton(const TEngineContext& engine, std::string name, uint8_t typeId, uint8_t layer);
    TButtonLib& Button() { return *button_; }
    // Hover: the pointer position and held flag go to the button's motion
    // choice; true when the pointer is on the button.
    bool MouseMove(uint32_t inputMask, uint32_t buttons, int x, int y) override;
    bool SaveState(ByteWriter& out) override;
    bool LoadState(ByteReader& in) override;
    bool SwapContents(TVekObjectDataCustom& other) override;

private:
    TVekObjectDataButton(std::string name, uint8_t typeId, uint8_t layer, std::unique_ptr<TButtonLib> button);
    TButtonLib* button_;  // the worker, owned by the base
};

std::unique_ptr<TVekObjectDataCustom> NewButtonObject(const TEngineContext& engine, std::string name, uint8_t id,
                                                      uint8_t layer);

// The button behind a scene object, or nullptr.
TButtonLib* ButtonOf(TVekObjectDataCustom& object);

// What a button hands back when it takes a click: the object's name and its
// four values and texts, copied before the button is clicked (its OnClick
// handler may free it).
struct TButtonHit {
    std::string name;
    int32_t values[4] = {0, 0, 0, 0};
    std::string texts[4];
};

// Offers a click at the screen point (x, y) to the buttons of `layers` under
// it, highest priority first and not past the first blocking object, each at
// the point through its own view; the first that accepts takes it. True,
// with `hit` filled when given, when one did.
bool ClickButtonsAt(TVekObjectManager& scene, uint32_t inputMask, int x, int y, uint16_t layers,
                    TButtonHit* hit = nullptr);

// The first button of the scene, in creation order, whose click is still
// unclaimed; the click is then claimed. False when there is none.
bool ClaimButtonClick(TVekObjectManager& scene, TButtonHit& hit);

}  // namespace vek
