// Scene objects around buttons and the clicks of the scene's buttons (see
// ButtonObject.h).
#include "text/ButtonObject.h"

#include "services/EngineContext.h"

namespace vek {
namespace {

// Creates the worker with the engine's scene sound and stream clock and attaches the engine before
// the scene object takes ownership.
std::unique_ptr<TButtonLib> NewButton(const TEngineContext& engine) {
    auto b = std::make_unique<TButtonLib>(engine.sceneSound, engine.streams);
    b->SetEngine(&engine);
    return b;
}

}  // namespace

TVekObjectDataButton::TVekObjectDataButton(const TEngineContext& engine, std::string name, uint8_t typeId,
                                           uint8_t layer)
    : TVekObjectDataButton(std::move(name), typeId, layer, NewButton(engine)) {}

// The base owns the worker; button_ is the base's message downcast, valid because the worker
// passed in is a TButtonLib.
TVekObjectDataButton::TVekObjectDataButton(std::string name, uint8_t typeId, uint8_t layer,
                                           std::unique_ptr<TButtonLib> button)
    : TVekObjectDataMessage(std::move(name), typeId, layer, std::move(button)),
      button_(static_cast<TButtonLib*>(&Message())) {}

// Every hover reaches the button's pointer handling, even when disabled; only the return value
// depends on being enabled and hit.
bool TVekObjectDataButton::MouseMove(uint32_t inputMask, uint32_t buttons, int x, int y) {
    button_->PointerEvent(inputMask, buttons, x, y);
    return button_->IsEnabled() && button_->HitTest(inputMask, x, y);
}

bool TVekObjectDataButton::SaveState(ByteWriter& out) {
    button_->SaveState(out);
    return true;
}

bool TVekObjectDataButton::LoadState(ByteReader& in) { return button_->LoadState(in); }

bool TVekObjectDataButton::SwapContents(TVekObjectDataCustom& other) {
    if (!TVekObjectDataMessage::SwapContents(other)) return false;
    // The base has swapped the contents, so swapping the cached pointers keeps each button_ on the
    // worker its own base now holds.
    std::swap(button_, static_cast<TVekObjectDataButton&>(other).button_);
    return true;
}

std::unique_ptr<TVekObjectDataCustom> NewButtonObject(const TEngineContext& engine, std::string name, uint8_t id,
                                                      uint8_t layer) {
    return std::make_unique<TVekObjectDataButton>(engine, std::move(name), id, layer);
}

TButtonLib* ButtonOf(TVekObjectDataCustom& object) {
    // Non-button objects fail the dynamic_cast and give nullptr.
    if (auto* b = dynamic_cast<TVekObjectDataButton*>(&object)) return &b->Button();
    return nullptr;
}

namespace {

void Fill(const TVekObjectDataCustom& object, const TButtonLib& b, TButtonHit& hit) {
    hit.name = object.Name;
    for (size_t i = 0; i < 4; ++i) {
        hit.values[i] = b.UserInts[i];
        hit.texts[i] = b.UserTexts[i];
    }
}

}  // namespace

bool ClickButtonsAt(TVekObjectManager& scene, uint32_t inputMask, int x, int y, uint16_t layers, TButtonHit* hit) {
    for (TVekObjectDataCustom* o : scene.ObjectsAt(inputMask, x, y, layers)) {
        TButtonLib* b = ButtonOf(*o);
        if (!b) continue;
        int ox = 0, oy = 0;
        // The screen point is converted into the object's own coordinates before the click.
        scene.ToObject(*o, x, y, ox, oy);
        TButtonHit taken;
        // Copied into a local before Click because the handler may free the button; hit is written
        // only on acceptance, so a refusal leaves it as it was.
        if (hit) Fill(*o, *b, taken);
        // Nothing of the button or the list is touched once it accepts.
        if (b->Click(inputMask, ox, oy)) {
            if (hit) *hit = std::move(taken);
            return true;
        }
    }
    return false;
}

bool ClaimButtonClick(TVekObjectManager& scene, TButtonHit& hit) {
    for (size_t i = 0; i < scene.Count(); ++i) {
        TButtonLib* b = ButtonOf(scene.At(i));
        // ClaimClick succeeds once per pulse, so repeated calls pass on to later buttons in index
        // order.
        if (b && b->ClaimClick()) {
            Fill(scene.At(i), *b, hit);
            return true;
        }
    }
    return false;
}

}  // namespace vek
