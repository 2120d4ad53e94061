// The "eff" and "cam" command families (see VekEffectCommands.h). Both act
// on the graphic and camera the context names: the thread's own, or the
// partner thread's while the partner switch is on.
#include "commands/VekEffectCommands.h"

#include "base/ShiftJis.h"
#include "graphics/VekGraphicLib.h"
#include "scene/VekCameraLib.h"
#include "script/VekScriptSplit.h"
#include "services/EngineContext.h"
#include "sound/SoundChannels.h"

namespace vek {
namespace {

// Shorthand so each case label below is a compile-time command code; two labels that fold to the
// same code would not compile as duplicate cases.
constexpr int32_t C(const char* name) { return CommandCode(name); }

// An omitted argument gives the fallback, while any written value, even 0, is read as an integer:
// Optional(c, 5, -1) with argument 5 left out gives -1.
int32_t Optional(ICommandContext& c, size_t i, int32_t fallback) { return c.ArgEmpty(i) ? fallback : c.ArgInt(i); }

// \fdi and \fdo: type, time, then by type a file or a colour.
void Fade(ICommandContext& c, TVekGraphic& g, bool in) {
    // Read unsigned, so a negative type matches none of the branches and only the load-time step
    // at the end runs.
    const auto type = static_cast<uint32_t>(c.ArgInt(1));
    const int32_t time = c.ArgInt(2);
    if (type == 0 || type == 1 || type == 3) {
        const std::string name = c.ArgString(3);
        // Only a non-empty name goes through the search folders; an empty one reaches the fade as
        // an empty file name.
        const std::string file = name.empty() ? std::string() : c.Resolve(name);
        const int32_t priority = Optional(c, 4, TVekGraphic::kTopPriority);
        const int32_t vague = Optional(c, 5, -1);
        if (in)
            g.FadeIn(time, priority, vague, file);
        else
            g.FadeOut(time, priority, vague, file);
    } else if (type == 2) {
        const auto color = static_cast<uint32_t>(c.ArgInt(3));
        const int32_t mode = c.ArgInt(4);
        const int32_t priority = Optional(c, 5, TVekGraphic::kTopPriority);
        // In: covered by the colour at once, clearing over the time; out:
        // from clear to covered.
        if (in) {
            // Time 0 applies the full colour value at once, before the timed change starts.
            g.ColorFade(0, priority, mode, color);
            // The mask keeps only the low 24 bits, so 0x80FF0000 becomes 0x00FF0000 as the end
            // colour.
            g.ColorFade(time, priority, mode, color & 0xFFFFFF);
        } else {
            // Fading out runs the same two calls in the reverse order, and both use the given
            // time.
            g.ColorFade(time, priority, mode, color & 0xFFFFFF);
            g.ColorFade(time, priority, mode, color);
        }
    }
    // Runs after every type, including unmatched ones.
    if (c.Engine().settings.OldLoadTimeInvalidity) c.ZeroNextFrame();
}

}  // namespace

// Returns false for codes outside the family. The object argument is unused because the graphic
// comes from the context.
bool EffectCommands(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    TVekGraphic& g = c.Graphic();
    // Each query empties the Result arrays before writing slot 0.
    auto query = [&](int32_t value) {
        c.ClearResults();
        c.SetResultInt(0, value);
    };
    switch (code) {
        case C("c"): g.Freeze(Optional(c, 1, TVekGraphic::kTopPriority)); break;
        // Only transition type 1 answers 1; every other type answers 0.
        case C("?c"): query(g.TransitionType() == 1 ? 1 : 0); break;
        case C("i"): g.EndTransition(); break;
        case C("mb"): g.SetSmooth(c.ArgInt(1) == 1); break;
        case C("?mb"): query(g.Smooth() ? 1 : 0); break;
        case C("bg"): g.SetBackground(static_cast<uint32_t>(c.ArgInt(1))); break;
        case C("?bg"): query(static_cast<int32_t>(g.Background())); break;
        case C("dc"): {
            const int32_t channel = c.ArgInt(1);
            // The channel is checked against the static channel count before the narrowing cast,
            // so an out-of-range value is reported and leaves the setting unchanged.
            if (channel >= 0 && channel < kStaticChannels)
                g.SetEffectSoundChannel(static_cast<uint8_t>(channel));
            else
                c.Report(Sjis("\\dc:範囲外のチャンネルを指定しました"));
            break;
        }
        case C("?dc"): query(g.EffectSoundChannel()); break;
        case C("sc"): {
            const int32_t channel = c.ArgInt(1);
            if (channel >= 0 && channel < kStreamChannels)
                g.SetStreamSoundChannel(static_cast<uint8_t>(channel));
            else
                c.Report(Sjis("\\sc:範囲外のチャンネルを指定しました"));
            break;
        }
        case C("?sc"): query(g.StreamSoundChannel()); break;
        // Argument 1 is evaluated and its value discarded; nothing else changes.
        case C("cc"): c.ArgValue(1); break;
        case C("fdi"): Fade(c, g, true); break;
        case C("fdo"): Fade(c, g, false); break;
        default: return false;
    }
    return true;
}

bool CameraCommands(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    TCamera& cam = c.Camera();
    // Half the screen size settings, truncated: the view's centre.
    const int32_t halfW = c.Engine().settings.ScreenWidth / 2, halfH = c.Engine().settings.ScreenHeight / 2;
    switch (code) {
        case C("i"): cam.Reset(); break;
        // Positions are passed as written, with scales of 1 and rotation 0, and argument 3 goes
        // first.
        case C("p"): cam.SetTarget(c.ArgInt(3), c.ArgInt(1), c.ArgInt(2), 1, 1, 0); break;
        case C("p2"):
            // p2 takes the view centre, so half the screen is subtracted; a percentage scale of
            // 150 becomes 1.5.
            cam.SetTarget(c.ArgInt(5), static_cast<double>(c.ArgInt(1)) - halfW,
                          static_cast<double>(c.ArgInt(2)) - halfH, c.ArgInt(3) / 100.0, c.ArgInt(4) / 100.0, 0);
            break;
        case C("p3"):
            cam.SetTarget(c.ArgInt(6), static_cast<double>(c.ArgInt(1)) - halfW,
                          static_cast<double>(c.ArgInt(2)) - halfH, c.ArgInt(3) / 100.0, c.ArgInt(4) / 100.0,
                          c.ArgInt(5) / 360.0);
            break;
        // Only the low 8 bits are kept, so 257 sets 1.
        case C("mm"): cam.SetEaseType(static_cast<uint8_t>(c.ArgInt(1) & 255)); break;
        case C("?mm"):
            c.ClearResults();
            c.SetResultInt(0, cam.EaseType);
            break;
        case C("?p"):
            c.ClearResults();
            // ?p answers the stored target as is, with no half-screen offset, matching p.
            c.SetResultInt(0, cam.TargetX);
            c.SetResultInt(1, cam.TargetY);
            break;
        case C("?p2"):
        case C("?p3"): {
            c.ClearResults();
            // Integer results wrap like the engine's 32-bit arithmetic.
            auto wrap = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
            // Undoes the p2/p3 offset; the sum is formed in 64 bits so it cannot overflow before
            // wrapping.
            c.SetResultInt(0, wrap(int64_t{cam.TargetX} + halfW));
            c.SetResultInt(1, wrap(int64_t{cam.TargetY} + halfH));
            // The stored scales are read per thousand: 1500 answers 150.
            c.SetResultInt(2, wrap(int64_t{cam.TargetScaleX} * 100 / 1000));
            c.SetResultInt(3, wrap(int64_t{cam.TargetScaleY} * 100 / 1000));
            // Rotation per thousand to degrees: 250 answers 90.
            c.SetResultInt(4, wrap(int64_t{cam.TargetRotation} * 360 / 1000));
            break;
        }
        default: return false;
    }
    return true;
}

}  // namespace vek
