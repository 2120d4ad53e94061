// The scene objects that show an image object: "img" and "simg" pictures
// (and, through their workers, message windows and buttons later), and the
// thread's two wait indicators "csr" and "scsr", which are drawn after the
// scene without the camera.
#pragma once

#include <memory>
#include <string>

#include "scene/ImageLib.h"
#include "scene/uVekObjectManager.h"

namespace vek {

// What an image object was last drawn from, kept by its scene object: the
// target, the inputs (when the object could vouch for them) and the motion
// data they name, held so that its address stays its own.
struct TImageDrawMemo {
    const IDrawCommands* target = nullptr;
    bool valid = false;
    TImageDrawInputs inputs;
    std::shared_ptr<const void> data;

    // Notes what the worker draws into `draw` now.
    void Record(const TImageLib& image, const IDrawCommands& draw, uint32_t showMask, float offsetX, float offsetY,
                float scaleX, float scaleY, float rotation);
    // Whether the worker would draw into `draw` what it drew then.
    bool Same(const TImageLib& image, const IDrawCommands& draw, uint32_t showMask, float offsetX, float offsetY,
              float scaleX, float scaleY, float rotation) const;
};

// A scene object whose worker is an image object; the scene's operations
// go to the worker.
class TVekObjectDataImage : public TVekObjectDataCustom {
public:
    TVekObjectDataImage(std::string name, uint8_t typeId, uint8_t layer, std::unique_ptr<TImageLib> worker);
    // The worker takes the engine's scene sound (cues, lip levels, the clock
    // of sound-synced animations) and follows its settings.
    TVekObjectDataImage(const TEngineContext& engine, std::string name, uint8_t typeId, uint8_t layer);

    TImageLib& Image() { return *image_; }
    const TImageLib& Image() const { return *image_; }

    void Reset() override;
    std::string Describe() const override;
    bool SaveState(ByteWriter& out) override;
    bool LoadState(ByteReader& in) override;
    void Update(uint32_t inputMask, int32_t step) override;
    void Draw(IDrawCommands& draw, uint32_t showMask) override;
    // Plain pictures only: a derived class (a window, a button) draws more.
    bool DrawsAsBefore(const IDrawCommands& draw, uint32_t showMask) const override;
    bool RecordDrawn(const IDrawCommands& draw, uint32_t showMask) override;
    // Plain pictures only, answered from the note of what was drawn: the
    // step left the eased fields and the animation's keys as noted.
    bool UpdateKeptDrawing() const override { return updateKept_; }
    void MouseClick(uint32_t inputMask, uint32_t buttons, int x, int y) override;
    void Reload() override;
    void Remember() override;
    int32_t Priority() const override;
    bool HitTest(uint32_t inputMask, int x, int y) override;
    bool IsBlocking() const override;
    bool NavAnchor(uint32_t inputMask, int32_t& x, int32_t& y, int32_t& order) const override;
    // Only with an object of the same class (a window's worker stays a
    // window); derived classes exchange their typed views of the worker too.
    bool SwapContents(TVekObjectDataCustom& other) override;

private:
    std::unique_ptr<TImageLib> image_;
    TImageDrawMemo drawn_;
    bool updateKept_ = false;
};

// A wait indicator: its image object is stepped and drawn by the thread
// after the scene (no camera, all display groups), so the scene's own
// update and draw pass it by. Its state travels in the thread's part of a
// save, not with the variables.
class TVekObjectDataIndicator : public TVekObjectDataCustom {
public:
    TVekObjectDataIndicator(const TEngineContext& engine, std::string name, uint8_t typeId, uint8_t layer);

    TImageLib& Image() { return *image_; }
    void Reset() override;
    std::string Describe() const override;
    // The scene's own pass draws nothing of it.
    bool DrawsNothing() const override { return true; }
    // What the thread calls after the scene each frame.
    void StepIndicator(int32_t step);
    void DrawIndicator(IDrawCommands& draw);
    // Whether DrawIndicator would now add the same commands into `draw` as
    // it last did there.
    bool IndicatorAsBefore(const IDrawCommands& draw) const;
    // Notes what DrawIndicator just drew from.
    void RecordIndicator(const IDrawCommands& draw);
    bool SwapContents(TVekObjectDataCustom& other) override;

private:
    std::unique_ptr<TImageLib> image_;
    TImageDrawMemo drawn_;
};

// Constructors for the object type table.
std::unique_ptr<TVekObjectDataCustom> NewImageObject(const TEngineContext& engine, std::string name, uint8_t id,
                                                     uint8_t layer);
std::unique_ptr<TVekObjectDataCustom> NewIndicatorObject(const TEngineContext& engine, std::string name, uint8_t id,
                                                         uint8_t layer);
// A worker made with the engine's scene sound and settings.
std::unique_ptr<TImageLib> NewImageWorker(const TEngineContext& engine);

// The image object behind a scene object of the image family (pictures,
// indicators and, later, windows and buttons), or nullptr.
TImageLib* ImageOf(TVekObjectDataCustom& object);

}  // namespace vek
