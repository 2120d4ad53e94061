// Scene objects around scroll bars (see ScrollBarObject.h).
#include "text/ScrollBarObject.h"

#include <cstdio>
#include <typeinfo>

#include "services/EngineContext.h"

namespace vek {

// The bar is built with the engine's scene sound and stream clock. SetEngine then ties both
// pictures to the engine's settings and gives ease type 6 its shake table.
TVekObjectDataScrollBar::TVekObjectDataScrollBar(const TEngineContext& engine, std::string name, uint8_t typeId,
                                                 uint8_t layer)
    : TVekObjectDataCustom(std::move(name), typeId, layer),
      bar_(std::make_unique<TImageScrollBar>(engine.sceneSound, engine.streams)) {
    bar_->SetEngine(&engine);
}

void TVekObjectDataScrollBar::Reset() {
    TVekObjectDataCustom::Reset();
    bar_->Reset();
}

// Builds one line such as "xyza(10,20,3,255)file(thumb,track)show(1)". Alpha is printed as a
// signed number. The 80-byte buffer holds four numbers of up to 11 characters each plus the fixed
// text.
std::string TVekObjectDataScrollBar::Describe() const {
    const TImageScrollBar& b = *bar_;
    char xyza[80];
    std::snprintf(xyza, sizeof xyza, "xyza(%d,%d,%d,%d)", b.X, b.Y, b.Z, static_cast<int32_t>(b.Alpha));
    return std::string(xyza) + "file(" + b.ThumbFile + "," + b.TrackFile + ")" +
           (b.IsEnabled() ? "show(1)" : "show(0)");
}

// Saving always reports success. LoadState instead passes on the bar's false for short or damaged
// data, and the bar is then left reset.
bool TVekObjectDataScrollBar::SaveState(ByteWriter& out) {
    bar_->SaveState(out);
    return true;
}

bool TVekObjectDataScrollBar::LoadState(ByteReader& in) { return bar_->LoadState(in); }

void TVekObjectDataScrollBar::Update(uint32_t inputMask, int32_t step) { bar_->Update(inputMask, step); }

void TVekObjectDataScrollBar::Draw(IDrawCommands& draw, uint32_t showMask) {
    // The view's scroll position is negated to become the drawing offset. Scale and rotation pass
    // through unchanged.
    bar_->Draw(draw, showMask, -ViewX, -ViewY, ViewScaleX, ViewScaleY, ViewRotation);
}

void TVekObjectDataScrollBar::MouseClick(uint32_t inputMask, uint32_t buttons, int x, int y) {
    bar_->PointerEvent(inputMask, buttons, x, y);
}

// Every move goes to PointerEvent first, so a held left button keeps dragging the position each
// frame. The result then tells whether the pointer is over an enabled bar.
bool TVekObjectDataScrollBar::MouseMove(uint32_t inputMask, uint32_t buttons, int x, int y) {
    bar_->PointerEvent(inputMask, buttons, x, y);
    return bar_->IsEnabled() && bar_->HitTest(inputMask, x, y);
}

void TVekObjectDataScrollBar::Reload() { bar_->Reload(); }
void TVekObjectDataScrollBar::Remember() { bar_->Remember(); }

// Swapping works only between objects of exactly the same dynamic type. Only the owned bars change
// hands, and nothing of the base object is touched.
bool TVekObjectDataScrollBar::SwapContents(TVekObjectDataCustom& other) {
    if (typeid(other) != typeid(*this)) return false;
    bar_.swap(static_cast<TVekObjectDataScrollBar&>(other).bar_);
    return true;
}

std::unique_ptr<TVekObjectDataCustom> NewScrollBarObject(const TEngineContext& engine, std::string name, uint8_t id,
                                                         uint8_t layer) {
    return std::make_unique<TVekObjectDataScrollBar>(engine, std::move(name), id, layer);
}

TImageScrollBar* ScrollBarOf(TVekObjectDataCustom& object) {
    if (auto* b = dynamic_cast<TVekObjectDataScrollBar*>(&object)) return &b->Bar();
    return nullptr;
}

// Bars are asked in index order, and the scan stops at the first bar whose ClaimChange returns
// true. That claim clears the bar's flag, while later bars keep their pending changes for the next
// call.
bool ClaimScrollBarChange(TVekObjectManager& scene, TScrollBarHit& hit) {
    for (size_t i = 0; i < scene.Count(); ++i) {
        TImageScrollBar* b = ScrollBarOf(scene.At(i));
        if (!b || !b->ClaimChange()) continue;
        hit.name = scene.At(i).Name;
        for (size_t k = 0; k < 4; ++k) {
            hit.values[k] = b->UserInts[k];
            hit.texts[k] = b->UserTexts[k];
        }
        return true;
    }
    return false;
}

}  // namespace vek
