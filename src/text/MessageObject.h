// The scene object of a script "msg" message window: an image-object scene
// object whose worker is a TMessageLib, saved and restored as a window.
#pragma once

#include <memory>
#include <string>

#include "scene/ImageObject.h"
#include "text/MessageLib.h"

namespace vek {

class TVekObjectDataMessage : public TVekObjectDataImage {
public:
    // The window takes the engine's scene sound, backlog and voices, and
    // types at the player's speed.
    TVekObjectDataMessage(const TEngineContext& engine, std::string name, uint8_t typeId, uint8_t layer);
    TMessageLib& Message() { return *message_; }
    const TMessageLib& Message() const { return *message_; }
    bool SaveState(ByteWriter& out) override;
    bool LoadState(ByteReader& in) override;
    bool SwapContents(TVekObjectDataCustom& other) override;

protected:
    // For windows of a derived kind (buttons).
    TVekObjectDataMessage(std::string name, uint8_t typeId, uint8_t layer, std::unique_ptr<TMessageLib> window);

private:
    TMessageLib* message_;  // the worker, owned by the base
};

std::unique_ptr<TVekObjectDataCustom> NewMessageObject(const TEngineContext& engine, std::string name, uint8_t id,
                                                       uint8_t layer);

// The window behind a scene object, or nullptr.
TMessageLib* MessageOf(TVekObjectDataCustom& object);
const TMessageLib* MessageOf(const TVekObjectDataCustom& object);

}  // namespace vek

namespace vek {

// What the script thread's message waits ask of its scene: 8 while a window
// waits at a full page, else 7 while one prints, else 0.
int MessageWaitState(TVekObjectManager& scene);
// A click during a message wait: every window of the scene advances.
void MessageClickAll(TVekObjectManager& scene, uint32_t inputMask);

}  // namespace vek
