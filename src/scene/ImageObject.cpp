// Scene objects around image objects (see ImageObject.h).
#include "scene/ImageObject.h"

#include <cstdio>
#include <typeinfo>

#include "services/EngineContext.h"

namespace vek {

// The worker is built from the engine's scene sound and streams, and only then given the engine
// itself by address.
std::unique_ptr<TImageLib> NewImageWorker(const TEngineContext& engine) {
    auto worker = std::make_unique<TImageLib>(engine.sceneSound, engine.streams);
    worker->SetEngine(&engine);
    return worker;
}

// ---- what was drawn ----------------------------------------------------------

void TImageDrawMemo::Record(const TImageLib& image, const IDrawCommands& draw, uint32_t showMask, float offsetX,
                            float offsetY, float scaleX, float scaleY, float rotation) {
    // The target is kept only to compare addresses. The motion data is held only while the inputs
    // are valid, so its address cannot be taken over by other data during later comparisons.
    target = &draw;
    valid = image.DrawInputs(showMask, offsetX, offsetY, scaleX, scaleY, rotation, inputs);
    data = valid ? image.Animation().SharedData() : nullptr;
}

bool TImageDrawMemo::Same(const TImageLib& image, const IDrawCommands& draw, uint32_t showMask, float offsetX,
                          float offsetY, float scaleX, float scaleY, float rotation) const {
    // This is false before any recording, after an invalid one, or for another target. Otherwise
    // the worker itself checks the noted inputs against the current ones.
    return valid && target == &draw &&
           image.DrawsAsRecorded(inputs, showMask, offsetX, offsetY, scaleX, scaleY, rotation);
}

// ---- pictures ----------------------------------------------------------------

TVekObjectDataImage::TVekObjectDataImage(std::string name, uint8_t typeId, uint8_t layer,
                                         std::unique_ptr<TImageLib> worker)
    : TVekObjectDataCustom(std::move(name), typeId, layer), image_(std::move(worker)) {}

TVekObjectDataImage::TVekObjectDataImage(const TEngineContext& engine, std::string name, uint8_t typeId,
                                         uint8_t layer)
    : TVekObjectDataImage(std::move(name), typeId, layer, NewImageWorker(engine)) {}

// The base object is reset first, then the worker.
void TVekObjectDataImage::Reset() {
    TVekObjectDataCustom::Reset();
    image_->Reset();
}

// Gives text such as "xyza(10,20,0,255)file(a.png,)show(1)motion(2,walk)". An empty second picture
// name leaves a trailing comma.
std::string TVekObjectDataImage::Describe() const {
    const TImageLib& i = *image_;
    char xyza[80];
    std::snprintf(xyza, sizeof xyza, "xyza(%d,%d,%d,%d)", i.X, i.Y, i.Z, i.Alpha);
    return std::string(xyza) + "file(" + i.PictureNames[0] + "," + i.PictureNames[1] + ")" +
           (i.IsEnabled() ? "show(1)" : "show(0)") + "motion(" + std::to_string(i.CurrentMotionNumber()) + "," +
           i.CurrentMotionName() + ")";
}

// This always reports success, because the worker's SaveState returns no result.
bool TVekObjectDataImage::SaveState(ByteWriter& out) {
    image_->SaveState(out);
    return true;
}

bool TVekObjectDataImage::LoadState(ByteReader& in) { return image_->LoadState(in); }

void TVekObjectDataImage::Update(uint32_t inputMask, int32_t step) {
    image_->Update(inputMask, step);
    // The flag is computed after the step. It is true only for the exact picture class with a
    // valid memo whose noted inputs the step left unchanged, so derived classes always get false.
    updateKept_ = typeid(*this) == typeid(TVekObjectDataImage) && drawn_.valid && image_->StepAsRecorded(drawn_.inputs);
}

void TVekObjectDataImage::Draw(IDrawCommands& draw, uint32_t showMask) {
    // The view offsets are negated: with ViewX at 100, the picture is drawn 100 to the left.
    image_->Draw(draw, showMask, -ViewX, -ViewY, ViewScaleX, ViewScaleY, ViewRotation);
}

bool TVekObjectDataImage::RecordDrawn(const IDrawCommands& draw, uint32_t showMask) {
    // Derived classes such as windows and buttons draw more than the worker alone, so they never
    // record, and their memo stays invalid.
    if (typeid(*this) != typeid(TVekObjectDataImage)) return false;
    drawn_.Record(*image_, draw, showMask, -ViewX, -ViewY, ViewScaleX, ViewScaleY, ViewRotation);
    return drawn_.valid;
}

bool TVekObjectDataImage::DrawsAsBefore(const IDrawCommands& draw, uint32_t showMask) const {
    if (typeid(*this) != typeid(TVekObjectDataImage)) return false;
    return drawn_.Same(*image_, draw, showMask, -ViewX, -ViewY, ViewScaleX, ViewScaleY, ViewRotation);
}

void TVekObjectDataImage::MouseClick(uint32_t inputMask, uint32_t buttons, int x, int y) {
    image_->PointerEvent(inputMask, buttons, x, y);
}

void TVekObjectDataImage::Reload() { image_->Reload(); }
void TVekObjectDataImage::Remember() { image_->Remember(); }
int32_t TVekObjectDataImage::Priority() const { return image_->TargetDepth(); }
bool TVekObjectDataImage::HitTest(uint32_t inputMask, int x, int y) { return image_->HitTest(inputMask, x, y); }
// Any nonzero Blocking value counts as blocking.
bool TVekObjectDataImage::IsBlocking() const { return image_->Blocking != 0; }

bool TVekObjectDataImage::NavAnchor(uint32_t inputMask, int32_t& x, int32_t& y, int32_t& order) const {
    const TImageLib& i = *image_;
    // An anchor needs the object to be enabled, to share an input group with the mask, and to have
    // a nonzero offset, since (0,0) means no anchor. With X=100 and AnchorDX=20, x becomes 120.
    if (!i.IsEnabled() || (i.InputGroups & inputMask) == 0 || (i.AnchorDX == 0 && i.AnchorDY == 0)) return false;
    x = i.X + i.AnchorDX;
    y = i.Y + i.AnchorDY;
    order = i.NavOrder;
    return true;
}

bool TVekObjectDataImage::SwapContents(TVekObjectDataCustom& other) {
    if (typeid(other) != typeid(*this)) return false;
    // Only the worker pointers are exchanged; each object keeps its own draw memo and kept-update
    // flag.
    image_.swap(static_cast<TVekObjectDataImage&>(other).image_);
    return true;
}

// ---- indicators --------------------------------------------------------------

TVekObjectDataIndicator::TVekObjectDataIndicator(const TEngineContext& engine, std::string name, uint8_t typeId,
                                                 uint8_t layer)
    : TVekObjectDataCustom(std::move(name), typeId, layer), image_(NewImageWorker(engine)) {}

void TVekObjectDataIndicator::Reset() {
    TVekObjectDataCustom::Reset();
    image_->Reset();
}

// An indicator describes itself as empty text.
std::string TVekObjectDataIndicator::Describe() const { return {}; }

// An indicator takes every input group, since it belongs to no display group.
void TVekObjectDataIndicator::StepIndicator(int32_t step) { image_->Update(0xFFFFFFFF, step); }

// It is drawn without a camera: no offset, unit scale and no rotation.
void TVekObjectDataIndicator::DrawIndicator(IDrawCommands& draw) { image_->Draw(draw, 0xFFFFFFFF, 0, 0, 1, 1, 0); }

void TVekObjectDataIndicator::RecordIndicator(const IDrawCommands& draw) {
    drawn_.Record(*image_, draw, 0xFFFFFFFF, 0, 0, 1, 1, 0);
}

bool TVekObjectDataIndicator::IndicatorAsBefore(const IDrawCommands& draw) const {
    return drawn_.Same(*image_, draw, 0xFFFFFFFF, 0, 0, 1, 1, 0);
}

bool TVekObjectDataIndicator::SwapContents(TVekObjectDataCustom& other) {
    if (typeid(other) != typeid(*this)) return false;
    image_.swap(static_cast<TVekObjectDataIndicator&>(other).image_);
    return true;
}

std::unique_ptr<TVekObjectDataCustom> NewImageObject(const TEngineContext& engine, std::string name, uint8_t id,
                                                     uint8_t layer) {
    return std::make_unique<TVekObjectDataImage>(engine, std::move(name), id, layer);
}

std::unique_ptr<TVekObjectDataCustom> NewIndicatorObject(const TEngineContext& engine, std::string name, uint8_t id,
                                                         uint8_t layer) {
    return std::make_unique<TVekObjectDataIndicator>(engine, std::move(name), id, layer);
}

// Picture classes are tried first, so any class derived from TVekObjectDataImage also matches the
// first cast.
TImageLib* ImageOf(TVekObjectDataCustom& object) {
    if (auto* image = dynamic_cast<TVekObjectDataImage*>(&object)) return &image->Image();
    if (auto* indicator = dynamic_cast<TVekObjectDataIndicator*>(&object)) return &indicator->Image();
    return nullptr;
}

}  // namespace vek
