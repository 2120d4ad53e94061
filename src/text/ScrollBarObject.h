// The scene object of script scroll bars ("bar", on the button layer): the
// scene's operations go to its TImageScrollBar. Its priority is the depth
// the bar is moving to, and the pointer's hover hand-over carries the
// left-button-held flag, so a drag follows the pointer every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scene/uVekObjectManager.h"
#include "text/ScrollBarLib.h"

namespace vek {

struct TEngineContext;

class TVekObjectDataScrollBar : public TVekObjectDataCustom {
public:
    TVekObjectDataScrollBar(const TEngineContext& engine, std::string name, uint8_t typeId, uint8_t layer);

    TImageScrollBar& Bar() { return *bar_; }

    void Reset() override;
    std::string Describe() const override;
    bool SaveState(ByteWriter& out) override;
    bool LoadState(ByteReader& in) override;
    void Update(uint32_t inputMask, int32_t step) override;
    void Draw(IDrawCommands& draw, uint32_t showMask) override;
    void MouseClick(uint32_t inputMask, uint32_t buttons, int x, int y) override;
    bool MouseMove(uint32_t inputMask, uint32_t buttons, int x, int y) override;
    void Reload() override;
    void Remember() override;
    int32_t Priority() const override { return bar_->ToZ; }
    bool HitTest(uint32_t inputMask, int x, int y) override { return bar_->HitTest(inputMask, x, y); }
    bool IsBlocking() const override { return bar_->Blocking != 0; }
    bool SwapContents(TVekObjectDataCustom& other) override;

private:
    std::unique_ptr<TImageScrollBar> bar_;
};

std::unique_ptr<TVekObjectDataCustom> NewScrollBarObject(const TEngineContext& engine, std::string name, uint8_t id,
                                                         uint8_t layer);

// The scroll bar behind a scene object, or nullptr.
TImageScrollBar* ScrollBarOf(TVekObjectDataCustom& object);

// What the input object's "gsc" takes: the first bar of the scene, in
// creation order, with a change of the player's not yet claimed; its name
// and four values and texts. The change then counts as claimed. False when
// no bar has one.
struct TScrollBarHit {
    std::string name;
    int32_t values[4] = {0, 0, 0, 0};
    std::string texts[4];
};
bool ClaimScrollBarChange(TVekObjectManager& scene, TScrollBarHit& hit);

}  // namespace vek
