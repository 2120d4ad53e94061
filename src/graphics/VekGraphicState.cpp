// The graphic's saved state: a 2209-byte block (background, smoothing, the
// transition with its rule file, colours, channels, priority, which pictures
// follow, softness, reserved zeros), the transition animation's state, then
// the frozen picture ("Capture.jpg", only while a transition other than a
// colour fade runs) and the screen ("Buffer.jpg") as JPEG files.
//
// A save is outside data: every field is bounded before use and the whole
// record is read and decoded before anything is changed, so a damaged save
// fails with a message and leaves the running graphic as it was.
#include <algorithm>
#include <array>
#include <limits>

#include "base/Names.h"
#include "graphics/VekGraphicLib.h"

namespace vek {
namespace {

constexpr size_t kReserved = 2044;
// The layout of the transition player's state (an image object's: a
// 4776-byte record whose bytes 3112..3119 flag the kept pictures, 16
// counted strings, then the kept pictures), skipped over before it is read
// and written as an empty record by a graphic that has no player (tools and
// tests that make a graphic alone).
constexpr size_t kAnimationRecord = 4776;
constexpr size_t kAnimationKeptFlags = 3112;
constexpr int kAnimationTexts = 16;
constexpr int kAnimationPictures = 8;

void WriteShortName(ByteWriter& out, std::string_view name) {
    const size_t n = std::min<size_t>(name.size(), TVekGraphic::kNameField - 1);
    out.U8(static_cast<uint8_t>(n));
    out.Bytes(name.data(), n);
    out.Zeros(TVekGraphic::kNameField - 1 - n);
}

bool WritePicture(ByteWriter& out, const char* name, const TARGB8888& picture) {
    TMemoryStream jpeg;
    if (!picture.SaveJpegToStream(jpeg, 90)) return false;
    out.U16(static_cast<uint16_t>(std::char_traits<char>::length(name)));
    out.Bytes(std::string_view(name));
    out.U32(static_cast<uint32_t>(jpeg.Size()));
    out.Bytes(jpeg.Data(), jpeg.Size());
    return true;
}

// Skips what an image object wrote for the transition animation.
bool SkipAnimationState(ByteReader& in) {
    auto record = in.View(kAnimationRecord);
    if (record.empty()) return false;
    for (int i = 0; i < kAnimationTexts; ++i) in.CountedString();
    for (int i = 0; i < kAnimationPictures && in.Ok(); ++i) {
        if (record[kAnimationKeptFlags + static_cast<size_t>(i)] != 1) continue;
        in.CountedString();
        in.Skip(in.U32());
    }
    return in.Ok();
}

}  // namespace

void TVekGraphic::SaveState(ByteWriter& out) {
    std::array<uint8_t, 4> saved{};
    const bool withSnapshot = type_ != 0 && type_ != 8;
    // JPEG keeps no alpha, so the live snapshot (whose alpha may carry a
    // running rule) is written as it is.
    saved[0] = withSnapshot ? 1 : 0;
    saved[1] = 1;

    out.U32(background_);
    out.U8(smooth_ ? 1 : 0);
    WriteShortName(out, ruleFile_);
    out.U8(type_);
    out.I32(elapsed_);
    out.I32(duration_);
    out.U32(targetColor_);
    out.U32(startColor_);
    out.U8(colorMode_);
    out.U8(effectChannel_);
    out.U8(streamChannel_);
    out.I32(priority_);
    out.Bytes(saved.data(), saved.size());
    out.I32(vague_);
    out.Zeros(kReserved);

    if (TransitionAnimation) {
        TransitionAnimation->SaveState(out);
    } else {
        out.Zeros(kAnimationRecord);
        for (int i = 0; i < kAnimationTexts; ++i) out.U16(0);
    }
    if (withSnapshot) WritePicture(out, "Capture.jpg", Held(snapshot_));
    WritePicture(out, "Buffer.jpg", cellDraw_.Screen());
}

bool TVekGraphic::LoadState(ByteReader& in, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = "graphic state: " + why;
        return false;
    };
    if (in.Remaining() < kBlockSize) return fail("the block is cut short");
    const uint32_t background = in.U32() | 0xFF000000u;
    const bool smooth = in.U8() != 0;
    const uint8_t nameLength = in.U8();
    if (nameLength > kNameField - 1) return fail("the rule file name is longer than 127 bytes");
    std::string rule = in.String(kNameField - 1).substr(0, nameLength);
    const uint8_t type = in.U8();
    if (type > 9) return fail("unknown transition type " + std::to_string(type));
    int32_t elapsed = in.I32();
    const int32_t duration = std::max(in.I32(), 0);
    elapsed = std::clamp(elapsed, 0, duration);
    const uint32_t target = in.U32();
    const uint32_t start = in.U32();
    const uint8_t colorMode = in.U8();
    const uint8_t effectChannel = in.U8();
    const uint8_t streamChannel = in.U8();
    const int32_t priority = in.I32();
    std::array<uint8_t, 4> saved{};
    in.Bytes(saved.data(), saved.size());
    int32_t vague = in.I32();
    if (vague < 0 || vague > 7) vague = 3;
    in.Skip(kReserved);
    if (!in.Ok()) return fail("the block is cut short");

    // The animation's state is read into the player only once everything
    // else has been read; until then it is skipped over.
    const size_t animationAt = in.Position();
    if (!SkipAnimationState(in)) return fail("the transition animation's state is cut short");
    const size_t animationEnd = in.Position();

    TARGB8888 pictures[2];
    for (int i = 0; i < 2; ++i) {
        if (saved[static_cast<size_t>(i)] == 0) continue;
        const std::string name = in.CountedString();
        const uint32_t length = in.U32();
        if (!in.Ok() || length > in.Remaining()) return fail("saved picture " + std::to_string(i) + " is cut short");
        const auto bytes = in.View(length);
        const TImageLoadResult r = pictures[i].LoadFromBytes(bytes, FoldCase(name));
        if (!r.Ok || pictures[i].Width() <= 0)
            return fail("saved picture \"" + name + "\" does not decode" + (r.Detail.empty() ? "" : ": " + r.Detail));
    }

    // Everything read: now replace the running state.
    Reset();
    bool animationOk = false;
    if (TransitionAnimation) {
        ByteReader animation(in.Data().subspan(animationAt, animationEnd - animationAt));
        animationOk = TransitionAnimation->LoadState(animation);
    }
    background_ = background;
    smooth_ = smooth;
    ruleFile_ = std::move(rule);
    // A ".b" transition without a player (or whose player state did not
    // read) has nothing to show and ends.
    type_ = type == 9 && !animationOk ? 0 : type;
    elapsed_ = elapsed;
    duration_ = duration;
    targetColor_ = target;
    startColor_ = start;
    colorMode_ = colorMode;
    effectChannel_ = effectChannel;
    streamChannel_ = streamChannel;
    priority_ = priority;
    vague_ = vague;
    TARGB8888* targets[2] = {&Held(snapshot_), &cellDraw_.Screen()};
    constexpr TClipWindow whole{0, std::numeric_limits<int32_t>::max()};
    for (int i = 0; i < 2; ++i) {
        targets[i]->FillRect(0xFF000000u, 1, whole, 0, 0, width_, height_);
        if (saved[static_cast<size_t>(i)])
            pictures[i].DrawRect(targets[i], 0, 0, 0, 0, pictures[i].Width(), pictures[i].Height(),
                                 TDrawStyle{1, 255, 0xFFFFFF, 0}, whole);
        targets[i]->Touch();
    }
    if (type_ == 4 || type_ == 5) LoadRule();
    if (type_ == 9 && TransitionAnimation) TransitionAnimation->RenderCurrent(Held(snapshot_));
    cellDraw_.MarkAllDirty();
    presentAll_ = true;
    return true;
}

}  // namespace vek
