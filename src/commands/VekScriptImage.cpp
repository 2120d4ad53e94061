// The image family: the commands and queries of every object that is an
// image object (pictures, the wait indicators and, through inheritance,
// message windows and buttons). Each command reaches one operation or field
// of TImageLib; queries whose names begin with "?" clear the Result arrays
// first, the "g" queries overwrite only what they set.
#include "commands/VekScriptImage.h"

#include <algorithm>
#include <cmath>

#include "base/ShiftJis.h"
#include "scene/ImageObject.h"
#include "scene/LineListObject.h"
#include "scene/uVekObjectManager.h"
#include "script/VekScriptSplit.h"
#include "services/EngineContext.h"
#include "sound/SoundChannels.h"

namespace vek {
namespace {

// Lets the switch below use command names as case labels, which compiles only because CommandCode
// can run at compile time.
constexpr int32_t C(const char* name) { return CommandCode(name); }

// The scene sound's own count of static channels when one is attached, otherwise kStaticChannels;
// "dc" accepts only a channel from 0 up to one less than this.
int32_t StaticChannels(ICommandContext& c) {
    const IAnimationSound* sound = c.Engine().sceneSound;
    return sound ? sound->StaticChannelCount() : kStaticChannels;
}
// Gives the same kind of bound for "sc": the stream clock's channel count, or kStreamChannels
// without one.
int32_t StreamChannels(ICommandContext& c) {
    const IStreamClock* streams = c.Engine().streams;
    return streams ? streams->StreamChannelCount() : kStreamChannels;
}

// Turns a stored float into a Result value. NaN, the only value unequal to itself, gives 0. Other
// values are rounded half away from zero, so 1.5 gives 2 and -2.5 gives -3. Anything beyond the
// int32 range is pinned to INT32_MAX or INT32_MIN rather than cast, so 3e9 gives 2147483647.
int32_t RoundResult(double v) {
    if (!(v == v)) return 0;
    const double r = std::round(v);
    if (r >= 2147483647.0) return INT32_MAX;
    if (r <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// Keeps a layer index within 0..255 for the "?lsk" and "?lst" reads: 300 reads layer 255 and -1
// reads layer 0.
int32_t ClampLayer(int32_t layer) { return std::clamp(layer, 0, 255); }

// A flag argument counts as set only when it is 1.
bool Flag(ICommandContext& c, size_t i) { return c.ArgInt(i) == 1; }

// An empty argument takes the fallback, but an argument written as 0 stays 0. "mm" falls back to a
// strength of 100, "in" and "out" to 255.
int32_t ArgOr(ICommandContext& c, size_t i, int32_t fallback) { return c.ArgEmpty(i) ? fallback : c.ArgInt(i); }

// Takes up to eight picture names from arguments 1 to 8. An argument past the end or empty leaves
// its slot as an empty string, and every other name goes through Resolve first. A failed load is
// reported with the first two slots.
void Load(ICommandContext& c, TImageLib& image) {
    std::array<std::string, 8> names;
    for (size_t i = 0; i < 8; ++i) {
        if (i + 1 >= c.ArgCount() || c.ArgEmpty(i + 1)) continue;
        const std::string name = c.ArgString(i + 1);
        if (!name.empty()) names[i] = c.Resolve(name);
    }
    if (!image.Load(names, false, false))
        c.Report(Sjis("\\l：画像のロードに失敗：") + names[0] + ":" + names[1]);
    // Runs after every load, successful or not, whenever the OldLoadTimeInvalidity setting is on.
    if (c.Engine().settings.OldLoadTimeInvalidity) c.ZeroNextFrame();
}

// An integer argument picks a motion by number and a text argument picks one by name; a value of
// any other type changes nothing.
void Motion(ICommandContext& c, TImageLib& image) {
    const TReturnValue v = c.ArgValue(1);
    if (v.type == kValueInteger) image.SetMotion(v.integer, true);
    else if (v.type == kValueString) image.SetMotionByName(v.text, true);
}

// The memo belongs to the current motion's data. It always ends up in ResultStr[0], whether or not
// a list took it, because the Results are cleared only after the list is written.
void Memo(ICommandContext& c, TImageLib& image) {
    const std::string& memo = image.Animation().MotionData().Memo;
    const std::string name = c.ArgString(1);
    TVekObjectDataCustom* target = name.empty() ? nullptr : c.Objects().Find(name);
    // Only a list object that keeps lines takes the memo; any other name,
    // a "list" object that keeps none included, gets the report.
    ILineList* list = target && target->TypeId == kListTypeId ? dynamic_cast<ILineList*>(target) : nullptr;
    if (list)
        list->SetText(memo);
    else
        c.Report(Sjis("\\mem:list型を引数に指定してください"));
    c.ClearResults();
    c.SetResultStr(0, memo);
}

// With no argument it gives the object's width and height. With n it gives the size of animation
// picture n. A negative or too large n, or an entry without a picture, leaves the Results just
// cleared.
void SizeQuery(ICommandContext& c, TImageLib& image) {
    c.ClearResults();
    if (c.ArgEmpty(1)) {
        c.SetResultInt(0, image.Width());
        c.SetResultInt(1, image.Height());
        return;
    }
    const int32_t n = c.ArgInt(1);
    const auto& pictures = image.Animation().Pictures;
    if (n < 0 || static_cast<size_t>(n) >= pictures.size()) return;
    const TABMPImageData10& entry = *pictures[static_cast<size_t>(n)];
    if (!entry.Picture()) return;
    c.SetResultInt(0, entry.Width());
    c.SetResultInt(1, entry.Height());
}

// ResultInt[0] and [1] are EdgeX and EdgeY of arguments 1 and 2, and [2] is TargetZ. "?p2" adds
// the two target scales as [3] and [4], giving five values against the three of "?p".
void Placement(ICommandContext& c, TImageLib& image, bool scales) {
    c.ClearResults();
    c.SetResultInt(0, image.EdgeX(c.ArgInt(1)));
    c.SetResultInt(1, image.EdgeY(c.ArgInt(2)));
    c.SetResultInt(2, image.TargetZ);
    if (scales) {
        c.SetResultInt(3, image.TargetScaleX);
        c.SetResultInt(4, image.TargetScaleY);
    }
}

// Clears the Result arrays and sets ResultInt[0].
void Answer(ICommandContext& c, int32_t value) {
    c.ClearResults();
    c.SetResultInt(0, value);
}

}  // namespace

// Each case does its work and breaks out to return true. Only the default returns false, which
// tells the caller the code is not in this family. Queries with several values call Answer first
// because it clears, then set the later slots.
bool ImageCommands(ICommandContext& c, TImageLib& image, int32_t code) {
    TAnimationBMP& anim = image.Animation();
    switch (code) {
        case C("i"): image.Reset(); break;
        case C("l"): Load(c, image); break;
        case C("fr"):
            image.LoadRect(c.ArgInt(1), c.ArgInt(2), c.ArgInt(3), c.ArgInt(4), static_cast<uint32_t>(c.ArgInt(5)));
            break;
        // A nonzero argument shows the image at once, 0 fades it in; "d" below mirrors this with
        // hide and fade out.
        case C("e"):
            if (c.ArgInt(1) != 0) image.Show();
            else image.FadeIn();
            break;
        case C("d"):
            if (c.ArgInt(1) != 0) image.Hide();
            else image.FadeOut();
            break;
        case C("?e"): Answer(c, image.IsEnabled() ? 1 : 0); break;
        // Does not clear: only ResultInt[0] and ResultStr[0] change, to 1 and "Enable" or 0 and
        // "Disable".
        case C("ge"):
            c.SetResultInt(0, image.IsEnabled() ? 1 : 0);
            c.SetResultStr(0, image.IsEnabled() ? "Enable" : "Disable");
            break;
        case C("a"): image.FadeTo(c.ArgInt(1), c.ArgInt(2)); break;
        case C("?a"): Answer(c, image.FadeTarget); break;
        case C("m"): Motion(c, image); break;
        // "?m" and "gm" share one body; only "?m" clears first.
        case C("?m"):
        case C("gm"):
            if (code == C("?m")) c.ClearResults();
            c.SetResultInt(0, image.CurrentMotionNumber());
            c.SetResultStr(0, image.CurrentMotionName());
            break;
        // The same as "p2" with both scales at 100, so argument 4 of "p" lands where argument 6 of
        // "p2" goes.
        case C("p"): image.SetPlacement(c.ArgInt(1), c.ArgInt(2), c.ArgInt(3), 100, 100, c.ArgInt(4)); break;
        case C("p2"):
            image.SetPlacement(c.ArgInt(1), c.ArgInt(2), c.ArgInt(3), c.ArgInt(4), c.ArgInt(5), c.ArgInt(6));
            break;
        case C("?p"): Placement(c, image, false); break;
        case C("?p2"): Placement(c, image, true); break;
        case C("gx"): c.SetResultInt(0, image.EdgeX(c.ArgInt(1))); break;
        case C("gy"): c.SetResultInt(0, image.EdgeY(c.ArgInt(1))); break;
        case C("gz"): c.SetResultInt(0, image.TargetZ); break;
        // The ease type is cut to its low byte, so 257 sets type 1.
        case C("mm"): image.SetEaseMode(static_cast<uint8_t>(c.ArgInt(1)), ArgOr(c, 2, 100)); break;
        case C("?mm"):
            Answer(c, image.EaseType);
            c.SetResultInt(1, image.EaseStrength);
            break;
        case C("alg"): image.SetAlign(c.ArgInt(1), c.ArgInt(2)); break;
        case C("?alg"):
            Answer(c, image.AlignX);
            c.SetResultInt(1, image.AlignY);
            break;
        case C("v"): image.SetVolume(c.ArgInt(1)); break;
        case C("?v"): Answer(c, image.Volume); break;
        case C("dc"): {
            const int32_t channel = c.ArgInt(1);
            // A channel outside the range is reported and the previous channel is kept.
            if (channel >= 0 && channel < StaticChannels(c)) image.SetCueChannel(channel);
            else c.Report(Sjis("\\dc:範囲外のチャンネルを指定しました"));
            break;
        }
        case C("?dc"): Answer(c, image.CueChannel); break;
        case C("sc"): {
            const int32_t channel = c.ArgInt(1);
            if (channel >= 0 && channel < StreamChannels(c)) image.SetStreamChannel(channel);
            else c.Report(Sjis("\\sc:範囲外のチャンネルを指定しました"));
            break;
        }
        case C("?sc"): Answer(c, image.StreamChannel); break;
        case C("vtn"): image.SetCueGroup(c.ArgInt(1)); break;
        case C("?vtn"): Answer(c, image.CueGroup); break;
        case C("wim"): image.SetLevelGain(c.ArgInt(1)); break;
        case C("?wim"): Answer(c, image.LevelGain); break;
        // The argument is in hundredths and capped at 10000, so 150 sets 1.5 and 20000 sets 100.0;
        // "?ps" multiplies back and rounds, so 33, stored as the float nearest 0.33, reads as 33.
        case C("ps"): anim.Speed = static_cast<float>(std::min(c.ArgInt(1), 10000) / 100.0); break;
        case C("?ps"): Answer(c, RoundResult(anim.Speed * 100.0)); break;
        case C("lsk"): anim.SetLayerTime(c.ArgInt(1), c.ArgInt(2)); break;
        // The index is clamped only on reading; "lsk" and "lst" hand their raw index to the
        // setter.
        case C("?lsk"): Answer(c, RoundResult(anim.LayerTime[ClampLayer(c.ArgInt(1))])); break;
        case C("lst"): anim.SetLayerWait(c.ArgInt(1), c.ArgInt(2)); break;
        case C("?lst"): Answer(c, RoundResult(anim.LayerWait[ClampLayer(c.ArgInt(1))])); break;
        case C("?tt"): Answer(c, anim.Length()); break;
        case C("mem"): Memo(c, image); break;
        // Only 1 pauses; 0, 2 or any other value unpauses.
        case C("tmp"): image.Paused = Flag(c, 1) ? 1 : 0; break;
        case C("?tmp"): Answer(c, image.Paused ? 1 : 0); break;
        case C("ost"):
            image.SoundSync = Flag(c, 1) ? 1 : 0;
            image.SoundSyncStart = c.ArgInt(2);
            image.SoundSyncLength = c.ArgInt(3);
            break;
        case C("?ost"):
            Answer(c, image.SoundSync ? 1 : 0);
            c.SetResultInt(1, image.SoundSyncStart);
            c.SetResultInt(2, image.SoundSyncLength);
            break;
        // An empty argument gives 255. The value is cast to unsigned, so -1 sets every bit, and
        // "?in" casts back to int32, reading -1 again.
        case C("in"): image.SetInputGroups(static_cast<uint32_t>(ArgOr(c, 1, 255))); break;
        case C("?in"): Answer(c, static_cast<int32_t>(image.InputGroups)); break;
        case C("out"): image.SetDisplayGroups(static_cast<uint32_t>(ArgOr(c, 1, 255))); break;
        case C("?out"): Answer(c, static_cast<int32_t>(image.DisplayGroups)); break;
        case C("mi"): image.Blocking = Flag(c, 1) ? 1 : 0; break;
        case C("?mi"): Answer(c, image.Blocking ? 1 : 0); break;
        case C("sp"): image.SetAnchorOffset(c.ArgInt(1), c.ArgInt(2)); break;
        case C("?sp"):
            Answer(c, image.AnchorDX);
            c.SetResultInt(1, image.AnchorDY);
            break;
        case C("tab"): image.NavOrder = c.ArgInt(1); break;
        case C("?tab"): Answer(c, image.NavOrder); break;
        case C("ss"): image.SetHitRect(c.ArgInt(1), c.ArgInt(2), c.ArgInt(3), c.ArgInt(4)); break;
        case C("ds"): image.SetViewRect(c.ArgInt(1), c.ArgInt(2), c.ArgInt(3), c.ArgInt(4)); break;
        // An empty argument leaves its value unchanged: with only argument 2 given, only
        // UserInts[1] changes.
        case C("ui"):
            for (size_t k = 1; k <= 4; ++k)
                if (!c.ArgEmpty(k)) image.UserInts[k - 1] = c.ArgInt(k);
            break;
        case C("?ui"):
            c.ClearResults();
            for (int32_t k = 0; k < 4; ++k) c.SetResultInt(k, image.UserInts[k]);
            break;
        case C("us"):
            // Cut at 63 bytes, never inside a two-byte character.
            for (size_t k = 1; k <= 4; ++k)
                if (!c.ArgEmpty(k)) image.UserTexts[k - 1] = CutSjis(c.ArgString(k), 63);
            break;
        // Clears first, then gives all four user texts in ResultStr[0] to [3].
        case C("?us"):
            c.ClearResults();
            for (int32_t k = 0; k < 4; ++k) c.SetResultStr(k, image.UserTexts[k]);
            break;
        case C("flt"): image.SetFilterText(c.ArgInt(1), c.ArgString(2)); break;
        // An index outside 0..15 leaves the Results cleared with no text.
        case C("?flt"): {
            c.ClearResults();
            const int32_t index = c.ArgInt(1);
            if (index >= 0 && index <= 15) c.SetResultStr(0, image.FilterText(index));
            break;
        }
        // Gives the first five picture names, including any empty ones.
        case C("?l"):
            c.ClearResults();
            for (int32_t k = 0; k < 5; ++k) c.SetResultStr(k, image.PictureNames[k]);
            break;
        // Does not clear: ResultInt[0] is 1 when a first picture name is set, and ResultStr[0] is
        // that name.
        case C("gf"):
            c.SetResultInt(0, image.PictureNames[0].empty() ? 0 : 1);
            c.SetResultStr(0, image.PictureNames[0]);
            break;
        case C("?wh"): SizeQuery(c, image); break;
        default: return false;
    }
    return true;
}

// An object without an image part gives false, the same as a code outside the family.
bool ImageFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code) {
    TImageLib* image = ImageOf(object);
    return image && ImageCommands(context, *image, code);
}

}  // namespace vek
