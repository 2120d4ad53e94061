// The player of ".b" screen transitions: an image object attached to a
// thread's graphic. `fdi` with a ".b" file loads the animation into it, and
// the graphic advances it at frames / duration speed, draws it above the
// scene at priority 65500 and ends the transition when it has finished.
// Its image object's record travels in the graphic's saved state.
#pragma once

#include "graphics/VekGraphicLib.h"
#include "scene/ImageLib.h"

namespace vek {

struct TEngineContext;

class TTransitionPlayer final : public ITransitionAnimation {
public:
    // The engine gives the sound, the caches and the random table; none
    // plays silently with caches of its own.
    explicit TTransitionPlayer(const TEngineContext* engine = nullptr);

    void Reset() override;
    bool Start(std::string_view fileName, TARGB8888& snapshot, int32_t streamChannel, int32_t cueChannel) override;
    int32_t FrameCount() const override;
    void Update(int32_t elapsedMs, double speed) override;
    bool Finished() const override;
    void Draw(IDrawCommands& draw) override;
    void RenderCurrent(TARGB8888& into) override;
    void SaveState(ByteWriter& out) override;
    bool LoadState(ByteReader& in) override;

    TImageLib& Image() { return image_; }

private:
    TImageLib image_;
};

}  // namespace vek
