// Scene objects around message windows (see MessageObject.h).
#include "text/MessageObject.h"

#include <utility>

#include "services/EngineContext.h"

namespace vek {
namespace {

// Wires the new window to the engine's scene sound, streams, backlog and voice, then gives it the
// engine itself.
std::unique_ptr<TMessageLib> NewWindow(const TEngineContext& engine) {
    auto w = std::make_unique<TMessageLib>(engine.sceneSound, engine.streams, engine.backlog, engine.voice);
    w->SetEngine(&engine);
    w->SetFollowsSettings(true);  // script windows type at the player's speed
    return w;
}

}  // namespace

TVekObjectDataMessage::TVekObjectDataMessage(const TEngineContext& engine, std::string name, uint8_t typeId,
                                             uint8_t layer)
    : TVekObjectDataMessage(std::move(name), typeId, layer, NewWindow(engine)) {}

// The base takes ownership of window, and message_ is then read back through Image(), so it points
// at that same worker. The cast treats the base's image as the TMessageLib just passed in.
TVekObjectDataMessage::TVekObjectDataMessage(std::string name, uint8_t typeId, uint8_t layer,
                                             std::unique_ptr<TMessageLib> window)
    : TVekObjectDataImage(std::move(name), typeId, layer, std::move(window)),
      message_(static_cast<TMessageLib*>(&Image())) {}

// Always reports success; the window writes its own state.
bool TVekObjectDataMessage::SaveState(ByteWriter& out) {
    message_->SaveState(out);
    return true;
}

bool TVekObjectDataMessage::LoadState(ByteReader& in) { return message_->LoadState(in); }

// The base swaps first, and only if it succeeds are the message_ pointers swapped too, so each
// object keeps pointing at the worker it now holds. The cast treats other as a message object.
bool TVekObjectDataMessage::SwapContents(TVekObjectDataCustom& other) {
    if (!TVekObjectDataImage::SwapContents(other)) return false;
    std::swap(message_, static_cast<TVekObjectDataMessage&>(other).message_);
    return true;
}

std::unique_ptr<TVekObjectDataCustom> NewMessageObject(const TEngineContext& engine, std::string name, uint8_t id,
                                                       uint8_t layer) {
    return std::make_unique<TVekObjectDataMessage>(engine, std::move(name), id, layer);
}

TMessageLib* MessageOf(TVekObjectDataCustom& object) {
    if (auto* m = dynamic_cast<TVekObjectDataMessage*>(&object)) return &m->Message();
    return nullptr;
}

const TMessageLib* MessageOf(const TVekObjectDataCustom& object) {
    if (const auto* m = dynamic_cast<const TVekObjectDataMessage*>(&object)) return &m->Message();
    return nullptr;
}

}  // namespace vek

namespace vek {

// Objects that are not message windows are skipped. A page-full window ends the scan at once with
// 8. A printing one only records 7, so a later page-full window still wins. std::as_const selects
// the const MessageOf.
int MessageWaitState(TVekObjectManager& scene) {
    int result = 0;
    for (size_t i = 0; i < scene.Count(); ++i) {
        const TMessageLib* w = MessageOf(std::as_const(scene).At(i));
        if (!w) continue;
        if (w->State() == kMessagePageFull) return 8;
        if (w->State() == kMessagePrinting) result = 7;
    }
    return result;
}

// Every message window in the scene gets the same input mask; other objects are skipped.
void MessageClickAll(TVekObjectManager& scene, uint32_t inputMask) {
    for (size_t i = 0; i < scene.Count(); ++i)
        if (TMessageLib* w = MessageOf(scene.At(i))) w->Advance(inputMask);
}

}  // namespace vek
