// The settings stage: Game.dat, the configuration files and plug-ins.
#include <set>

#include "VekCheck.h"
#include "platform/GlyphRasterizer.h"
#include "text/FontFaces.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "script/PluginHost.h"
#include "services/SettingsText.h"
#include "services/SystemConfigLib.h"
#include "storage/DataFile.h"
#include "storage/GamePathPolicy.h"
#include "storage/LooseFiles.h"

namespace vek::check {

namespace {

constexpr char kGameDat[] = "System\\etc\\Game.dat";

// The line (1-based) of a settings file that sets `key`, 0 when none does.
int32_t LineOf(const TSettingsText& text, std::string_view key) {
    // Lines are scanned in order and the first match wins, so a key set twice is reported at its
    // first line; only the trimmed text left of the first '=' is compared, with SameName, e.g.
    // line index 2 "  DLLObject[0] = a" gives 3.
    for (size_t i = 0; i < text.LineCount(); ++i) {
        const std::string_view line = TrimView(text.Line(i));
        const size_t eq = line.find('=');
        if (eq != std::string_view::npos && SameName(TrimView(line.substr(0, eq)), key))
            return static_cast<int32_t>(i + 1);
    }
    // Callers pass 0 straight to the report as "no line".
    return 0;
}

// Every key the engine reads from a configuration file: the ones it writes
// back (actor lines are written only when they differ from their default).
std::set<std::string> ConfigKeys() {
    // Each actor volume is set to 0 and each mute to 1 so that the actor lines are written too, as
    // the comment above requires, and their keys end up in the set.
    TSystemData record;
    record.ActorVolume.fill(0);
    record.ActorMute.fill(1);
    TSettingsText text;
    record.WriteConfigKeys(text);
    std::set<std::string> keys;
    for (size_t i = 0; i < text.LineCount(); ++i) {
        const std::string& line = text.Line(i);
        // The key is the trimmed text before the first '='; a line with no '=' keeps its whole
        // text. Keys are folded so the lookup in CheckKeys ignores case.
        keys.insert(FoldCase(Trim(std::string_view(line).substr(0, line.find('=')))));
    }
    return keys;
}

// Every key the engine reads from Game.dat: the names its reader looks up.
std::set<std::string> GameKeys() {
    TSettingsText text;
    std::vector<std::string> asked;
    // ReadGameKeys is run only for the names it looks up, which RecordLookups gathers into
    // `asked`; the values it reads into `record` are not used.
    text.RecordLookups(&asked);
    TSystemData record;
    record.ReadGameKeys(text);
    std::set<std::string> keys;
    for (const std::string& name : asked) keys.insert(FoldCase(name));
    return keys;
}

// Skips blank lines, lines starting with "//" and lines without '='; every other key is folded and
// looked up in `known`, and each miss is a warning on its 1-based line, so a repeated unknown key
// is reported at each line.
void CheckKeys(const std::string& file, const TSettingsText& text, const std::set<std::string>& known,
               Report& report) {
    for (size_t i = 0; i < text.LineCount(); ++i) {
        const std::string_view line = TrimView(text.Line(i));
        const size_t eq = line.find('=');
        if (line.empty() || line.starts_with("//") || eq == std::string_view::npos) continue;
        const std::string key = Trim(line.substr(0, eq));
        if (!known.count(FoldCase(key)))
            report.Warning(file, static_cast<int32_t>(i + 1), "the engine does not know the key " + key);
    }
}

void CheckConfigKeys(const std::string& file, const TSettingsText& text, Report& report) {
    // A function-local static, so the key set is built on the first call and reused for both
    // configuration files.
    static const std::set<std::string> known = ConfigKeys();
    CheckKeys(file, text, known, report);
}

// Returns nullopt when the data-file layer cannot open the name; otherwise the text is built from
// the stream's bytes.
std::optional<TSettingsText> ReadSettings(const std::string& name) {
    const std::unique_ptr<TMemoryStream> stream = OpenDataFile(name);
    if (!stream) return std::nullopt;
    return TSettingsText(std::string_view(reinterpret_cast<const char*>(stream->Data()), stream->Size()));
}

// Only DLLObject slots with a name are checked: a found host library is info, a note becomes an
// error holding only the text after the first ':' and the character after it (note "a.so: bad
// format" gives "bad format"), and anything else is a warning.
void CheckPlugins(const TSystemData& settings, const TSettingsText& gameDat, Report& report) {
    TLooseFiles files;
    TGamePathPolicy policy(files);
    for (int i = 0; i < kDLLObjects; ++i) {
        const TDLLObjectSetting& setting = settings.DLLObject[i];
        if (setting.Name.empty()) continue;
        const std::string key = "DLLObject[" + std::to_string(i) + "]";
        const int32_t line = LineOf(gameDat, key);
        const TPluginPath path = FindPluginLibrary(policy, setting.Name);
        const std::string named = key + " = " + setting.Name;
        if (!path.hostPath.empty())
            report.Info(kGameDat, line, named + ": Linux build " + path.hostPath);
        else if (!path.note.empty())
            report.Error(kGameDat, line, named + ": " + Utf8ToSjis(path.note.substr(path.note.find(':') + 2)));
        else
            report.Warning(kGameDat, line, named + ": the library is not in the game folder; the engine skips it");
    }
}

// The faces the game's font names are drawn with on this machine.
void CheckFonts(const TSystemData& live, const TSystemData& factory, Report& report) {
    // Without a rasteriser no name can be resolved, so one warning stands for all the fonts.
    const std::unique_ptr<IGlyphRasterizer> rasterizer = CreateFreeTypeRasterizer();
    if (!rasterizer) {
        report.Warning("", 0, "no font rasteriser on this machine: the game's text is not drawn");
        return;
    }
    TFontFaces faces(rasterizer.get());
    faces.SetDefaultFace(live.DefaultFont);
    // A set, so the live default font and each non-empty factory font name are checked once each,
    // in sorted order.
    std::set<std::string> names{live.DefaultFont};
    for (const TFontSetting& font : factory.Font)
        if (!font.Name.empty()) names.insert(font.Name);
    for (const std::string& name : names) {
        const int32_t face = faces.Resolve(name);
        // A negative face means no face was found for the name; otherwise it is an index into the
        // rasteriser's face list.
        if (face < 0) {
            report.Warning("", 0, "font " + name + ": this machine has no Japanese face, the text is not drawn");
            continue;
        }
        const TFaceInfo& info = rasterizer->Faces()[static_cast<size_t>(face)];
        report.Info("", 0, "font " + name + " is drawn with " + Utf8ToSjis(info.ListName + " (" + info.File + ")"));
    }
}

}  // namespace

// Game.dat must be in the data files before anything else runs. Its keys are checked before
// ReadGameSettings; when that read fails, the plug-in, font and configuration checks are skipped
// without a further finding here.
void CheckSettings(GameIndex&, Report& report) {
    const std::optional<TSettingsText> gameDat = ReadSettings(kGameDat);
    if (!gameDat) {
        report.Error(kGameDat, 0, "missing from the packs: the engine does not start without it");
        return;
    }
    CheckKeys(kGameDat, *gameDat, GameKeys(), report);
    TSystemData live, factory;
    if (!ReadGameSettings(live, factory)) return;
    CheckPlugins(live, *gameDat, report);
    CheckFonts(live, factory, report);

    // Config.txt comes from the data files; the player's config.txt is found as a loose file and
    // read from the host. Both are checked against the same key set, and either is skipped when it
    // cannot be found or read.
    if (const auto config = ReadSettings("System\\etc\\Config.txt")) CheckConfigKeys("System\\etc\\Config.txt", *config, report);
    TLooseFiles files;
    const std::string player = files.FindFile("GameData\\System\\config.txt");
    std::vector<uint8_t> bytes;
    if (!player.empty() && ReadHostFile(player, bytes))
        CheckConfigKeys("GameData\\System\\config.txt",
                        TSettingsText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())),
                        report);
}

}  // namespace vek::check
