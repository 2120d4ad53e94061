// The command families of the thread's own display objects: "eff" drives
// the graphic (freeze, fades, rule wipes, colour fades, background,
// afterimage, the transition animation's sound channels) and "cam" the
// camera. Both act on the partner thread's graphic and camera while the
// partner switch is on.
#include "base/ShiftJis.h"
#include "base/ErrorLog.h"
#include "script/VekScriptLib.h"
#include "script/VekScriptSplit.h"
#include "services/SystemConfigLib.h"

namespace vek {
namespace {

// The static (effect) and streaming channel sets of the sound object.
constexpr int32_t kEffectChannels = 15;
constexpr int32_t kStreamChannels = 16;

// Being constexpr lets the switch cases below name their commands as text instead of numbers.
constexpr int32_t C(const char* name) { return CommandCode(name); }

}  // namespace

// Only script threads run command families, so the context is the thread.
bool EffectFamily(ICommandContext& context, TVekObjectDataCustom&, int32_t) {
    // The result is EffectCommands' own: false for a code this family does not handle.
    return static_cast<TVekScript&>(context).EffectCommands();
}
bool CameraFamily(ICommandContext& context, TVekObjectDataCustom&, int32_t) {
    return static_cast<TVekScript&>(context).CameraCommands();
}

// Acts on Target()'s graphic and dispatches on code_. An unknown code returns false without
// touching the graphic.
bool TVekScript::EffectCommands() {
    TVekGraphic& g = Target().Graphic();
    const int32_t code = code_;
    // An empty argument takes the fallback, so "\eff,c" freezes at kTopPriority.
    auto optional = [&](size_t i, int32_t fallback) { return ArgEmpty(i) ? fallback : ArgInt(i); };
    // Argument 1 picks the fade type and argument 2 gives its time. Types 0, 1 and 3 take an
    // optional image file (an empty name passes an empty file), a priority and a vague value. Type
    // 2 takes a colour and a mode. Any other type changes nothing except the CmdZero check at the
    // end.
    auto fade = [&](bool in) {
        const auto type = static_cast<uint32_t>(ArgInt(1));
        const int32_t time = ArgInt(2);
        if (type == 0 || type == 1 || type == 3) {
            const std::string name = ArgString(3);
            const std::string file = name.empty() ? std::string() : path_.Resolve(name, true, true);
            const int32_t priority = optional(4, TVekGraphic::kTopPriority);
            const int32_t vague = optional(5, -1);
            if (in) g.FadeIn(time, priority, vague, file);
            else g.FadeOut(time, priority, vague, file);
        } else if (type == 2) {
            const auto color = static_cast<uint32_t>(ArgInt(3));
            const int32_t mode = ArgInt(4);
            const int32_t priority = optional(5, TVekGraphic::kTopPriority);
            if (in) {
                // A fade in first sets the full colour value at once (time 0), then fades over
                // `time` to the same colour with its high byte cleared. A fade out does the two
                // steps the other way round. So 0xFF000000 fades in to 0x00000000.
                g.ColorFade(0, priority, mode, color);
                g.ColorFade(time, priority, mode, color & 0xFFFFFF);
            } else {
                g.ColorFade(time, priority, mode, color & 0xFFFFFF);
                g.ColorFade(time, priority, mode, color);
            }
        }
        // Runs after every fade type, valid or not, whenever that system setting is on.
        if (SystemData().OldLoadTimeInvalidity) CmdZero();
    };
    switch (code) {
        case C("c"): g.Freeze(optional(1, TVekGraphic::kTopPriority)); break;
        case C("?c"):
            ClearResults();
            // Only transition type 1 reports 1; every other type reports 0.
            SetResultInt(0, g.TransitionType() == 1 ? 1 : 0);
            break;
        case C("i"): g.EndTransition(); break;
        case C("mb"): g.SetSmooth(ArgInt(1) == 1); break;
        case C("?mb"):
            ClearResults();
            SetResultInt(0, g.Smooth() ? 1 : 0);
            break;
        case C("bg"): g.SetBackground(static_cast<uint32_t>(ArgInt(1))); break;
        case C("?bg"):
            ClearResults();
            SetResultInt(0, static_cast<int32_t>(g.Background()));
            break;
        case C("dc"): {
            const int32_t channel = ArgInt(1);
            // Effect channels run 0 to 14. Out of range, the error is reported and the channel
            // stays as it was. The cast is only reached within range.
            if (channel >= 0 && channel < kEffectChannels) g.SetEffectSoundChannel(static_cast<uint8_t>(channel));
            else ReportError(Sjis("\\dc:範囲外のチャンネルを指定しました"));
            break;
        }
        case C("?dc"):
            ClearResults();
            SetResultInt(0, g.EffectSoundChannel());
            break;
        case C("sc"): {
            const int32_t channel = ArgInt(1);
            // Stream channels run 0 to 15, checked the same way as \dc.
            if (channel >= 0 && channel < kStreamChannels) g.SetStreamSoundChannel(static_cast<uint8_t>(channel));
            else ReportError(Sjis("\\sc:範囲外のチャンネルを指定しました"));
            break;
        }
        case C("?sc"):
            ClearResults();
            SetResultInt(0, g.StreamSoundChannel());
            break;
        // Evaluates argument 1 and drops the value; nothing else is done here.
        case C("cc"): ArgValue(1); break;
        case C("fdi"): fade(true); break;
        case C("fdo"): fade(false); break;
        default: return false;
    }
    return true;
}

bool TVekScript::CameraCommands() {
    TCamera& cam = Target().Camera();
    // Half the screen, truncated: the view's centre.
    const int32_t halfW = width_ / 2, halfH = height_ / 2;
    switch (code_) {
        case C("i"): cam.Reset(); break;
        // Arguments 1 and 2 are used as the target position directly, with scale 1, 1 and rotation
        // 0. Argument 3 comes first in the call.
        case C("p"): cam.SetTarget(ArgInt(3), ArgInt(1), ArgInt(2), 1, 1, 0); break;
        case C("p2"):
            // The position is given as the view's centre, so half the screen is subtracted. Scales
            // are in percent. With width 640, x 320 gives target 0 and a scale of 150 gives 1.5.
            cam.SetTarget(ArgInt(5), static_cast<double>(ArgInt(1)) - halfW, static_cast<double>(ArgInt(2)) - halfH,
                          ArgInt(3) / 100.0, ArgInt(4) / 100.0, 0);
            break;
        case C("p3"):
            // Same as p2, plus rotation in degrees divided by 360, so 90 becomes 0.25.
            cam.SetTarget(ArgInt(6), static_cast<double>(ArgInt(1)) - halfW, static_cast<double>(ArgInt(2)) - halfH,
                          ArgInt(3) / 100.0, ArgInt(4) / 100.0, ArgInt(5) / 360.0);
            break;
        // Only the low 8 bits of the argument are kept.
        case C("mm"): cam.SetEaseType(static_cast<uint8_t>(ArgInt(1) & 255)); break;
        case C("?mm"):
            ClearResults();
            SetResultInt(0, cam.EaseType);
            break;
        case C("?p"):
            ClearResults();
            // Unlike ?p2, the stored target comes back without adding the half screen.
            SetResultInt(0, cam.TargetX);
            SetResultInt(1, cam.TargetY);
            break;
        case C("?p2"):
        case C("?p3"): {
            ClearResults();
            // Sums are computed in 64 bits, then wrapped to 32 bits two's-complement, so an
            // overflow wraps instead of being undefined.
            auto wrap = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
            SetResultInt(0, wrap(int64_t{cam.TargetX} + halfW));
            SetResultInt(1, wrap(int64_t{cam.TargetY} + halfH));
            // Stored values are multiplied by 100 and divided by 1000. A TargetScaleX of 1500
            // reports 150, and a TargetRotation of 250 reports 90.
            SetResultInt(2, wrap(int64_t{cam.TargetScaleX} * 100 / 1000));
            SetResultInt(3, wrap(int64_t{cam.TargetScaleY} * 100 / 1000));
            SetResultInt(4, wrap(int64_t{cam.TargetRotation} * 360 / 1000));
            break;
        }
        default: return false;
    }
    return true;
}

}  // namespace vek
