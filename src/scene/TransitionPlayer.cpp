// The ".b" transition player (see TransitionPlayer.h).
#include "scene/TransitionPlayer.h"

#include <limits>

#include "services/EngineContext.h"

namespace vek {

// Without an engine the image object gets no scene sound and no streams.
TTransitionPlayer::TTransitionPlayer(const TEngineContext* engine)
    : image_(engine ? engine->sceneSound : nullptr, engine ? engine->streams : nullptr) {
    image_.SetEngine(engine);
    image_.Reset();
}

void TTransitionPlayer::Reset() { image_.Reset(); }

bool TTransitionPlayer::Start(std::string_view fileName, TARGB8888& snapshot, int32_t streamChannel,
                              int32_t cueChannel) {
    // A load failure returns false before the placement, the snapshot or the channels are touched.
    if (!image_.Load({std::string(fileName)}, true, false)) return false;
    image_.SetPlacement(0, 0, 65500, 100, 100, 0);
    RenderCurrent(snapshot);
    image_.SetMotion(0, true);
    image_.SetStreamChannel(streamChannel);
    image_.SetCueChannel(cueChannel);
    image_.Show();
    return true;
}

// The animation's length in ms: played in the transition's duration.
int32_t TTransitionPlayer::FrameCount() const { return image_.Animation().Length(); }

void TTransitionPlayer::Update(int32_t elapsedMs, double speed) {
    // The speed is set before the advance, so this step already runs at it.
    image_.Animation().Speed = static_cast<float>(speed);
    image_.Update(std::numeric_limits<uint32_t>::max(), elapsedMs);
}

// Ends when the image object's animation reports finished; the player keeps no clock of its own.
bool TTransitionPlayer::Finished() const { return image_.Animation().Finished(); }

void TTransitionPlayer::Draw(IDrawCommands& draw) {
    image_.Draw(draw, std::numeric_limits<uint32_t>::max(), 0, 0, 1, 1, 0);
}

// The animation's first picture over the frozen screen, so that a save
// taken during the transition keeps what it shows.
void TTransitionPlayer::RenderCurrent(TARGB8888& into) {
    const auto& pictures = image_.Animation().Pictures;
    // With no picture, a missing one or one of zero width, the snapshot is left as it was.
    if (pictures.empty()) return;
    const TARGB8888* picture = pictures.front()->Picture();
    if (!picture || picture->Width() <= 0) return;
    constexpr TClipWindow whole{0, std::numeric_limits<int32_t>::max()};
    picture->DrawRect(&into, 0, 0, 0, 0, picture->Width(), picture->Height(), TDrawStyle{2, 255, 0xFFFFFF, 0},
                      whole);
    into.Touch();
}

// The saved state is the image object's alone, and LoadState reads it back through the same
// object.
void TTransitionPlayer::SaveState(ByteWriter& out) { image_.SaveState(out); }

bool TTransitionPlayer::LoadState(ByteReader& in) { return image_.LoadState(in); }

}  // namespace vek
