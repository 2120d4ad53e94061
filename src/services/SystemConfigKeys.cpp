// The keys of the settings record: initial values, the Game.dat keys, the
// configuration keys in their written order, the voice actor lists and the
// value splitting shared by DLLObject and actor lists.
#include <cstdio>
#include <type_traits>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "services/SystemConfigLib.h"

namespace vek {
namespace {

// How a configuration key is written back.
enum class KeyForm { Plain, FullScreen, FontName, Colour, ActorVolume, ActorMute };

// Indexed("Font[", 2, ".Name") gives "Font[2].Name", and Indexed("ExVolume[", 0) gives
// "ExVolume[0]".
std::string Indexed(const char* prefix, int i, const char* suffix = "") {
    return prefix + std::to_string(i) + "]" + suffix;
}

// Visits every configuration key in the order the player's file is written:
// visit(name, field, default when missing, form). Fields are int32_t except
// the font names, which are std::string.
template <class Record, class Visit>
void ForEachConfigKey(Record& d, Visit&& visit) {
    // Reading and writing share this one list, so a key's name and form cannot drift apart between
    // them. The record type is a template parameter so that the const record of WriteConfigKeys
    // passes as well. The order matters: keys missing from the player's file are appended in this
    // order.
    visit("FullScreen", d.FullScreen, 0, KeyForm::FullScreen);
    visit("SurfaceMemory", d.SurfaceMemory, 0, KeyForm::Plain);
    visit("ColorMode", d.ColorMode, 1, KeyForm::Plain);
    visit("FPSLimit", d.FPSLimit, 40, KeyForm::Plain);
    visit("StreamLength", d.StreamLength, 131072, KeyForm::Plain);
    visit("Interlace", d.Interlace, 0, KeyForm::Plain);
    visit("CacheSize", d.CacheSize, 0, KeyForm::Plain);
    visit("MovieDecoder", d.MovieDecoder, 1, KeyForm::Plain);
    visit("CRCCheck", d.CRCCheck, 1, KeyForm::Plain);
    visit("TaskTrayMode", d.TaskTrayMode, 0, KeyForm::Plain);
    visit("ForceDirectSoundMode", d.ForceDirectSoundMode, 0, KeyForm::Plain);
    visit("ScriptFrameSkip", d.ScriptFrameSkip, 0, KeyForm::Plain);
    visit("Force43AspectMode", d.Force43AspectMode, 1, KeyForm::Plain);
    // The fonts are grouped by attribute, so a new file lists all eight names before the first
    // style.
    for (int i = 0; i < kSettingFonts; ++i) visit(Indexed("Font[", i, ".Name"), d.Font[i].Name, 0, KeyForm::FontName);
    for (int i = 0; i < kSettingFonts; ++i) visit(Indexed("Font[", i, ".Style"), d.Font[i].Style, 0, KeyForm::Plain);
    for (int i = 0; i < kSettingFonts; ++i) visit(Indexed("Font[", i, ".AA"), d.Font[i].AA, 1, KeyForm::Plain);
    for (int i = 0; i < kSettingFonts; ++i)
        visit(Indexed("Font[", i, ".StyleColor"), d.Font[i].StyleColor, 0, KeyForm::Colour);
    visit("BGMVolume", d.BGMVolume, 255, KeyForm::Plain);
    visit("VOICEVolume", d.VOICEVolume, 255, KeyForm::Plain);
    visit("SEVolume", d.SEVolume, 255, KeyForm::Plain);
    visit("BGMMute", d.BGMMute, 0, KeyForm::Plain);
    visit("VOICEMute", d.VOICEMute, 0, KeyForm::Plain);
    visit("SEMute", d.SEMute, 0, KeyForm::Plain);
    // Each channel's volume and mute are interleaved: ExVolume[0], ExMute[0], ExVolume[1] and so
    // on.
    for (int i = 0; i < kExtraVolumes; ++i) {
        visit(Indexed("ExVolume[", i), d.ExVolume[i], 255, KeyForm::Plain);
        visit(Indexed("ExMute[", i), d.ExMute[i], 0, KeyForm::Plain);
    }
    visit("MessageSpeed", d.MessageSpeed, 20, KeyForm::Plain);
    visit("MessageAlpha", d.MessageAlpha, 255, KeyForm::Plain);
    visit("AutoPlayWaitTime", d.AutoPlayWaitTime, 100, KeyForm::Plain);
    // A file that lacks this key gives 3000, while a record never read from a file keeps its
    // initial 2000.
    visit("AutoPlayClickTime", d.AutoPlayClickTime, 3000, KeyForm::Plain);
    // 32 actors give 64 keys; their own forms let WriteConfigKeys drop the lines that hold default
    // values.
    for (int i = 0; i < kActors; ++i) {
        visit(Indexed("ActorVolume[", i), d.ActorVolume[i], 255, KeyForm::ActorVolume);
        visit(Indexed("ActorMute[", i), d.ActorMute[i], 0, KeyForm::ActorMute);
    }
}

// The visited field arrives as a reference, possibly const, so the reference and const are
// stripped before the test; both lambdas then see std::string for the font names.
template <class T>
constexpr bool kIsText = std::is_same_v<std::remove_cvref_t<T>, std::string>;

// "//" ends the value (outside quotes) and spaces and tabs outside quotes go.
std::string CleanListValue(std::string_view value) {
    std::string out;
    bool quoted = false;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (!quoted && c == '/' && i + 1 < value.size() && value[i + 1] == '/') break;
        // The quote toggles before the space test, so the quote marks themselves are kept; Unquote
        // removes them later.
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t')) continue;
        out += c;
        // The second byte of a two-byte character is never a quote or a slash.
        if (IsLeadByte(static_cast<uint8_t>(c)) && i + 1 < value.size()) out += value[++i];
    }
    return out;
}

std::string Unquote(std::string s) {
    // Only a value quoted at both ends is stripped; `"abc` stays as it is.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

TSystemData::TSystemData() : GameTitle("UnTitled"), DefaultFont(Sjis("ＭＳ ゴシック")) {
    // ActorVolume has no initializer of its own, so the fill gives all 32 actors full volume. The
    // "*" list maps every speaker to actor 0 until voicedata.dat is read.
    ActorVolume.fill(255);
    Actors[0] = {"*"};
}

void TSystemData::ReadGameKeys(const TSettingsText& t) {
    ScreenWidth = t.Int("ScreenWidth", 800);
    ScreenHeight = t.Int("ScreenHeight", 600);
    GameTitle = t.Text("GameTitle", "");
    FormCaption = t.Text("FormCaption", "");
    // Read at 64 bits so that values beyond int32_t do not fall back, then cut to 24 bits:
    // "$FFFFFFFF" gives 4294967295 & 0xFFFFFF = 16777215. The default 52417 is below 2^24 and
    // stays unchanged.
    CodeKey = static_cast<int32_t>(t.Int64("CodeKey", 52417) & 0xFFFFFF);
    FormCloseEventLabel = t.Text("FormCloseEventLabel", "");
    FormMinimizeEnableEventLabel = t.Text("FormMinimizeEnableEventLabel", "");
    FormMinimizeDisableEventLabel = t.Text("FormMinimizeDisableEventLabel", "");
    MinimizeSystemStop = t.Int("MinimizeSystemStop", 0);
    OldFileErrorLevel = t.Bool("OldFileErrorLevel", true);
    OldLoadTimeInvalidity = t.Bool("OldLoadTimeInvalidity", true);
    OldPlayModeAutoCancel = t.Bool("OldPlayModeAutoCancel", true);
    OldFilePackMBCSMode = t.Bool("OldFilePackMBCSMode", true);
    ThumWidth = t.Int("ThumWidth", 128);
    ThumHeight = t.Int("ThumHeight", 96);
    QuickSaveCount = t.Int("QuickSaveCount", 8);
    ConfigStartupSkip = t.Bool("ConfigStartupSkip", true);
    ConfigSoundTab = t.Bool("ConfigSoundTab", true);
    ConfigGamePadTab = t.Bool("ConfigGamePadTab", true);
    ConfigSpecTab = t.Bool("ConfigSpecTab", true);
    ConfigOptionTab = t.Bool("ConfigOptionTab", true);
    ConfigMovie = t.Bool("ConfigMovie", true);
    ConfigCRC = t.Bool("ConfigCRC", true);
    ConfigSurfaceMemory = t.Bool("ConfigSurfaceMemory", true);
    ConfigForceWindowMode = t.Bool("ConfigForceWindowMode", false);
    MulBGMVolume = t.Int("MulBGMVolume", 256);
    MulVOICEVolume = t.Int("MulVOICEVolume", 256);
    MulSEVolume = t.Int("MulSEVolume", 256);
    DefaultFont = t.Text("DefaultFont", "");
    // An empty or missing key restores the same face that the constructor set.
    if (DefaultFont.empty()) DefaultFont = Sjis("ＭＳ ゴシック");
    DirectSoundLockTime = t.Int("DirectSoundLockTime", 40);
    // Each of the 16 slots is refilled; a missing key leaves an empty name and parameter.
    for (int i = 0; i < kDLLObjects; ++i) DLLObject[i] = SplitDLLObject(t.Text(Indexed("DLLObject[", i), ""));
}

void TSystemData::ReadConfigKeys(const TSettingsText& t) {
    // Every key is assigned. A missing key takes the fallback of the list, not the value the
    // record held before.
    ForEachConfigKey(*this, [&](const std::string& name, auto& field, int32_t fallback, KeyForm form) {
        if constexpr (kIsText<decltype(field)>) {
            field = t.Text(name, "");
            // Only "none" in any case, exactly four bytes, means the fallback face; a missing key
            // also gives empty.
            if (field.size() == 4 && StartsWithIgnoreCase(field, "none")) field.clear();
        } else {
            field = t.Int(name, fallback);
            // Any non-zero value, such as 2 or -1, becomes 1.
            if (form == KeyForm::FullScreen && field != 0) field = 1;
        }
    });
}

// Keys other than the actor keys are always written, even at their defaults.
void TSystemData::WriteConfigKeys(TSettingsText& t) const {
    ForEachConfigKey(*this, [&](const std::string& name, const auto& field, int32_t, KeyForm form) {
        if constexpr (kIsText<decltype(field)>) {
            // An empty name is written as "none", which ReadConfigKeys turns back into empty.
            t.Set(name, field.empty() ? std::string("none") : field);
        } else if ((form == KeyForm::ActorVolume && field == 255) || (form == KeyForm::ActorMute && field == 0)) {
            t.Remove(name);
        } else if (form == KeyForm::Colour) {
            char hex[8];
            // The colour is cut to 24 bits in the "$" form that ParseSettingInt reads back:
            // 0x00FF8000 gives "$FF8000". Six digits and the NUL fit in the buffer.
            std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(field) & 0xFFFFFFu);
            t.Set(name, std::string("$") + hex);
        } else {
            t.Set(name, std::to_string(field));
        }
    });
}

void TSystemData::ReadVoiceKeys(const TSettingsText& t) {
    // All 32 lists are replaced, and a missing key gives an empty list; the constructor's "*" for
    // actor 0 survives only if the file gives it.
    for (int i = 0; i < kActors; ++i) Actors[i] = SplitSettingList(t.Text(Indexed("act[", i), ""));
}

// Lists are searched in actor order, and "*" matches any speaker, so an earlier "*" hides every
// later name. With no match the result is 31.
int TSystemData::ActorOf(std::string_view speaker) const {
    for (int i = 0; i < kActors; ++i) {
        for (const std::string& name : Actors[i]) {
            if (name == "*" || SameName(name, speaker)) return i;
        }
    }
    return kActors - 1;
}

TDLLObjectSetting SplitDLLObject(std::string_view value) {
    const std::string clean = CleanListValue(value);
    bool quoted = false;
    int depth = 0;
    for (size_t i = 0; i < clean.size(); ++i) {
        const char c = clean[i];
        // Both bytes of a two-byte character are skipped, so neither counts as a quote, a bracket
        // or a comma.
        if (IsLeadByte(static_cast<uint8_t>(c))) {
            ++i;
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        // Round and square brackets share one depth, and a closer with no opener is ignored.
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth > 0) --depth;
        if (c == ',' && depth == 0) {
            // The parameter is the second part; a third part is not read.
            std::string rest = clean.substr(i + 1);
            TDLLObjectSetting r{Unquote(clean.substr(0, i)), {}};
            // The parameter is split again and only its first part is kept: "lib,x,y" gives "x",
            // and `lib,"a,b"` gives "a,b" because that comma lies inside quotes.
            r.Param = Unquote(SplitDLLObject(rest).Name);
            return r;
        }
    }
    return {Unquote(clean), {}};
}

// Example: `Alice, Bob,,Carol // x` gives Alice, Bob and Carol; the empty item between the two
// commas is dropped. Quotes are not special here and are kept in the items.
std::vector<std::string> SplitSettingList(std::string_view value) {
    const std::string clean = CleanListValue(value);
    std::vector<std::string> items;
    size_t start = 0, i = 0;
    while (i < clean.size()) {
        if (clean[i] == ',') {
            if (i > start) items.push_back(clean.substr(start, i - start));
            start = ++i;
            continue;
        }
        // A two-byte character is stepped over whole, so its trail byte is never taken for a
        // comma.
        i += IsLeadByte(static_cast<uint8_t>(clean[i])) ? 2 : 1;
    }
    // The item after the last comma is kept; a trailing comma adds nothing.
    if (start < clean.size()) items.push_back(clean.substr(start));
    return items;
}

}  // namespace vek
