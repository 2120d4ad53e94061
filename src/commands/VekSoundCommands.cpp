// The sound command families (see VekSoundCommands.h).
#include "commands/VekSoundCommands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "scene/uVekObjectManager.h"
#include "script/VekScriptSplit.h"
#include "services/EngineContext.h"
#include "sound/SoundChannels.h"
#include "sound/uSoundLib.h"

namespace vek {
namespace {

// CommandCode is usable in constant expressions, so C(...) can serve as a case label below.
constexpr int32_t C(std::string_view name) { return CommandCode(name); }

// Clears every result before writing int result 0, so values left by an earlier query never show
// through.
void Result(ICommandContext& c, int32_t value) {
    c.ClearResults();
    c.SetResultInt(0, value);
}

void ResultText(ICommandContext& c, std::string_view text) {
    c.ClearResults();
    c.SetResultStr(0, text);
}

}  // namespace

// Parses the digits after the last comma: "0_snd,3" gives 3, "a,12x" gives 12 (stops at the first
// non-digit), and "a," or a name without a comma gives 0.
int SoundChannelOf(const TVekObjectDataCustom& object) {
    const size_t comma = object.Name.rfind(',');
    if (comma == std::string::npos) return 0;
    int value = 0;
    for (size_t i = comma + 1; i < object.Name.size(); ++i) {
        const char ch = object.Name[i];
        if (ch < '0' || ch > '9') break;
        // Capping at each step keeps value * 10 within int range, so "a,99999999999" gives 100000
        // instead of overflowing.
        value = std::min(value * 10 + (ch - '0'), 100000);
    }
    return value;
}

// ---- snd -------------------------------------------------------------------

// `l` of either kind of channel: the named file into the channel, keeping
// its group; a failure reports with the channel kind's own text.
template <class Channels>
void LoadChannel(ICommandContext& c, Channels& s, int ch, const char* failure) {
    const std::string name = c.ArgString(1);
    // The channel's current group is passed back to Load, so reloading keeps the group. The report
    // appends the name as the script wrote it, not the resolved path.
    if (!s.Load(ch, c.Resolve(name), 0, false, s.Group(ch))) c.Report(Sjis(failure) + name);
}

bool StreamSoundCommands(ICommandContext& c, TVekObjectDataCustom& object, int32_t code) {
    TSound* sound = c.Engine().sound;
    // The channel is taken from the name even when there is no sound object. In that case false is
    // returned and nothing is touched.
    const int ch = SoundChannelOf(object);
    if (!sound) return false;
    TSSound& s = sound->Stream();
    switch (code) {
        case C("i"): s.Reset(ch); break;
        case C("l"): LoadChannel(c, s, ch, "\\l：サウンドデータのロードに失敗："); break;
        // The flag is true only when the argument is exactly 1.
        case C("p"): s.Play(ch, c.ArgInt(1) == 1); break;
        case C("s"):
            // A nonzero argument pauses the channel; 0 stops it.
            if (c.ArgInt(1) != 0) s.Pause(ch);
            else s.Stop(ch);
            break;
        // "t" and "vtn" are two names for setting the channel's group.
        case C("t"):
        case C("vtn"): s.SetGroup(ch, c.ArgInt(1)); break;
        case C("v"): s.SetVolume(ch, c.ArgInt(1), c.ArgInt(2)); break;
        case C("sk"): s.Seek(ch, c.ArgInt(1)); break;
        case C("sv"): s.SkipSilence(ch, c.ArgInt(1)); break;
        case C("agc"):
            // One argument: the level with the message windows' settings.
            if (c.ArgEmpty(2)) s.SetAgc(ch, c.ArgInt(1), 255, 50, 7);
            else s.SetAgc(ch, c.ArgInt(1), c.ArgInt(2), c.ArgInt(3), c.ArgInt(4));
            break;
        case C("eq"): {
            std::vector<int32_t> gains;
            // Gains come from arguments 2 to 9, so there are at most eight. Reading stops at the
            // first empty argument: "eq 3,1,2,,4" passes level 3 and gains {1, 2}.
            for (size_t i = 2; i < c.ArgCount() && i < 10 && !c.ArgEmpty(i); ++i) gains.push_back(c.ArgInt(i));
            s.SetEqualiser(ch, c.ArgInt(1), gains);
            break;
        }
        // Both channels are clamped to [0, kStreamChannels - 1], so the constant is the bound
        // here, not the stream clock's count. With 4 channels, 9 becomes 3.
        case C("sw"): s.Swap(std::clamp(ch, 0, kStreamChannels - 1), std::clamp(c.ArgInt(1), 0, kStreamChannels - 1)); break;
        case C("gf"):
            c.ClearResults();
            c.SetResultStr(0, s.FileName(ch));
            // The string and int results are separate arrays, so slot 0 holds both the file name
            // and 1 when the channel's state is anything but psNONE.
            c.SetResultInt(0, s.State(ch) != psNONE ? 1 : 0);
            break;
        case C("?l"): ResultText(c, s.FileName(ch)); break;
        case C("gp"):
            c.ClearResults();
            c.SetResultInt(0, s.State(ch));
            c.SetResultStr(0, PlayStateName(s.State(ch)));
            break;
        case C("?p"): {
            const int state = s.State(ch);
            // psPLAY answers 1, psLOOP answers 2, and every other state answers 0.
            Result(c, state == psPLAY ? 1 : state == psLOOP ? 2 : 0);
            break;
        }
        case C("?t"):
        case C("?vtn"): Result(c, s.Group(ch)); break;
        // "?v" asks StoredVolume while "gv" asks Volume. These are two different methods of the
        // channel.
        case C("?v"): Result(c, s.StoredVolume(ch)); break;
        case C("gv"): Result(c, s.Volume(ch)); break;
        // "gt", "tt" and "?tt" all answer the channel's length.
        case C("gt"):
        case C("tt"):
        case C("?tt"): Result(c, s.Length(ch)); break;
        case C("?sk"): Result(c, s.Position(ch)); break;
        case C("?nt"): Result(c, s.PlayPosition(ch)); break;
        // The level's index argument is clamped to 0..2. The level is scaled by 256 and truncated:
        // 0.5 answers 128.
        case C("?nv"): Result(c, static_cast<int32_t>(s.Level(ch, std::clamp(c.ArgInt(1), 0, 2)) * 256)); break;
        case C("?agc"): {
            c.ClearResults();
            // The four AGC values go into int results 0 to 3.
            const std::array<int32_t, 4> v = s.AgcValues(ch);
            for (int i = 0; i < 4; ++i) c.SetResultInt(i, v[static_cast<size_t>(i)]);
            break;
        }
        // Codes that are not part of this family return false.
        default: return false;
    }
    return true;
}

// ---- dsnd ------------------------------------------------------------------

bool StaticSoundCommands(ICommandContext& c, TVekObjectDataCustom& object, int32_t code) {
    TSound* sound = c.Engine().sound;
    const int ch = SoundChannelOf(object);
    if (!sound) return false;
    TDSound& s = sound->Static();
    switch (code) {
        case C("i"): s.Reset(ch); break;
        case C("l"): LoadChannel(c, s, ch, "\\l:サウンドデータのロードに失敗："); break;
        // The static channel's Play also takes the second argument as it is.
        case C("p"): s.Play(ch, c.ArgInt(1) == 1, c.ArgInt(2)); break;
        case C("s"): s.Stop(ch); break;
        case C("t"):
        case C("vtn"): s.SetGroup(ch, c.ArgInt(1)); break;
        case C("v"):
        // "v" and "mv" take a single volume argument here, unlike the stream form.
        case C("mv"): s.SetVolume(ch, c.ArgInt(1)); break;
        case C("gf"):
        case C("?l"): ResultText(c, s.FileName(ch)); break;
        case C("gp"):
            c.ClearResults();
            c.SetResultInt(0, s.State(ch));
            c.SetResultStr(0, PlayStateName(s.State(ch)));
            break;
        case C("?p"): {
            const int state = s.State(ch);
            Result(c, state == psPLAY ? 1 : state == psLOOP ? 2 : 0);
            break;
        }
        case C("?t"):
        case C("?vtn"): Result(c, s.Group(ch)); break;
        case C("?v"):
        // Unlike the stream family, "?v" and "gv" both answer Volume.
        case C("gv"): Result(c, s.Volume(ch)); break;
        default: return false;
    }
    return true;
}

// ---- cfg: volumes and mutes --------------------------------------------------

namespace {

// The setting of a volume kind: 0 music, 1 voice, 2 effects, 3-15 extra.
int32_t* VolumeOf(TSystemData& s, int32_t kind, bool mute) {
    // Kinds 0 to 2 select named fields. Kinds 3 and up select the extra arrays at kind - 3, so
    // kind 5 is ExVolume[2]. Any other kind gives nullptr, which callers must check.
    switch (kind) {
        case 0: return mute ? &s.BGMMute : &s.BGMVolume;
        case 1: return mute ? &s.VOICEMute : &s.VOICEVolume;
        case 2: return mute ? &s.SEMute : &s.SEVolume;
        default:
            if (kind >= 3 && kind < 3 + kExtraVolumes)
                return mute ? &s.ExMute[static_cast<size_t>(kind - 3)] : &s.ExVolume[static_cast<size_t>(kind - 3)];
            return nullptr;
    }
}

// Writing the value a field already holds changes nothing and does not call SettingsChanged.
void SetSetting(ICommandContext& c, int32_t& field, int32_t value) {
    if (field == value) return;
    field = value;
    c.Engine().SettingsChanged();
}

// A mute becomes 0 or 1 (7 gives 1). A volume is clamped to 0..255, so 300 gives 255 and -5 gives
// 0.
int32_t VolumeValue(int32_t v, bool mute) { return mute ? (v != 0 ? 1 : 0) : std::clamp(v, 0, 255); }

// The voice actor a name belongs to in the voice data; -1 when none.
// The actor whose voices a speaker's lines play with: the first list that
// holds the name or "*", as message windows pick it; -1 when no list does
// (a message window would fall back to the last actor, but a volume command
// on a name nobody speaks is a script mistake worth reporting).
int ActorNamed(const TSystemData& s, std::string_view name) {
    // Lists are searched in actor order, and "*" matches every name. An earlier list holding "*"
    // therefore wins over a later list that names the speaker.
    for (int i = 0; i < kActors; ++i)
        for (const std::string& n : s.Actors[static_cast<size_t>(i)])
            if (n == "*" || SameName(n, name)) return i;
    return -1;
}

}  // namespace

bool ConfigSoundCommands(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    // `live` holds the current settings, which the setters change. `factory` is only read, by the
    // "d" queries.
    TSystemData& live = c.Engine().settings;
    const TSystemData& factory = c.Engine().factory;
    // One row per simple command: which volume kind it touches, whether it is the mute, and
    // whether it sets, reads current or reads default.
    struct Plain {
        int32_t code;
        int kind;
        bool mute;
        int form;  // 0 set, 1 current, 2 default
    };
    static const Plain kPlain[] = {
        {C("vb"), 0, false, 0},  {C("?vb"), 0, false, 1},  {C("dvb"), 0, false, 2},
        {C("vv"), 1, false, 0},  {C("?vv"), 1, false, 1},  {C("dvv"), 1, false, 2},
        {C("vs"), 2, false, 0},  {C("?vs"), 2, false, 1},  {C("dvs"), 2, false, 2},
        {C("vbm"), 0, true, 0},  {C("?vbm"), 0, true, 1},  {C("dvbm"), 0, true, 2},
        {C("vvm"), 1, true, 0},  {C("?vvm"), 1, true, 1},  {C("dvvm"), 1, true, 2},
        {C("vsm"), 2, true, 0},  {C("?vsm"), 2, true, 1},  {C("dvsm"), 2, true, 2},
    };
    // Kinds 0 to 2 are always found by VolumeOf, so dereferencing its result is valid for every
    // row. The const_cast only lets the factory pass through VolumeOf, and the field is then only
    // read.
    for (const Plain& p : kPlain) {
        if (p.code != code) continue;
        if (p.form == 0) SetSetting(c, *VolumeOf(live, p.kind, p.mute), VolumeValue(c.ArgInt(1), p.mute));
        else Result(c, *VolumeOf(const_cast<TSystemData&>(p.form == 1 ? live : factory), p.kind, p.mute));
        return true;
    }
    switch (code) {
        case C("vtv"):
        case C("vtm"): {
            const bool mute = code == C("vtm");
            // The kind comes from argument 1. An unknown kind gives nullptr and the command
            // silently does nothing, yet it still counts as handled.
            if (int32_t* field = VolumeOf(live, c.ArgInt(1), mute)) SetSetting(c, *field, VolumeValue(c.ArgInt(2), mute));
            return true;
        }
        case C("?vtv"):
        case C("?vtm"): {
            const bool mute = code == C("?vtm");
            c.ClearResults();
            // Only the three main kinds are answered, in results 0 to 2; the extra volumes are
            // not.
            for (int k = 0; k < 3; ++k) c.SetResultInt(k, *VolumeOf(live, k, mute));
            return true;
        }
        case C("cvv"): case C("cvm"): case C("?cvv"): case C("?cvm"): case C("dcvv"): case C("dcvm"): {
            const std::string name = c.ArgString(1);
            const int actor = ActorNamed(live, name);
            if (actor < 0) {
                std::string command = "\\";
                // The code is read as up to four bytes, low byte first, stopping at a zero byte. A
                // leading backslash is added so the report names the command.
                for (int i = 0; i < 4 && ((code >> (8 * i)) & 0xFF); ++i) command += static_cast<char>((code >> (8 * i)) & 0xFF);
                c.Report(command + Sjis("：指定された名前が登録されていません：") + name);
                return true;
            }
            const auto a = static_cast<size_t>(actor);
            // "cvv" and "cvm" write the live settings, the "?" forms read them, and "dcvv" and the
            // final else ("dcvm") read the factory settings.
            if (code == C("cvv")) SetSetting(c, live.ActorVolume[a], VolumeValue(c.ArgInt(2), false));
            else if (code == C("cvm")) SetSetting(c, live.ActorMute[a], VolumeValue(c.ArgInt(2), true));
            else if (code == C("?cvv")) Result(c, live.ActorVolume[a]);
            else if (code == C("?cvm")) Result(c, live.ActorMute[a]);
            else if (code == C("dcvv")) Result(c, factory.ActorVolume[a]);
            else Result(c, factory.ActorMute[a]);
            return true;
        }
        // Any other code is left to another family.
        default: return false;
    }
}

}  // namespace vek
