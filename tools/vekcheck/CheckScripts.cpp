// The script stage: each script read as the engine's reader reads it, its
// includes, its literal jump targets and the literal file names it loads.
#include <algorithm>
#include <memory>
#include <set>

#include "VekCheck.h"
#include "base/ErrorLog.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "script/VekReaderLib.h"
#include "script/VekReaderLibText.h"
#include "script/VekScriptSplit.h"
#include "script/uVekPath.h"
#include "services/SystemConfigLib.h"
#include "storage/DataFile.h"
#include "storage/DataPath.h"

namespace vek::check {

namespace {

// Findings of one kind in one file beyond this many are summed up in one
// line: a UTF-8 or binary file would otherwise give one per line.
constexpr int kPerFileLimit = 5;

// The text of an item a script wrote as a quoted string. False when the
// item is computed (a variable, an expression).
bool Literal(std::string_view item, std::string& out) {
    item = TrimView(item);
    if (item.size() >= 2 && item.front() == '"' && item.back() == '"' &&
        item.substr(1, item.size() - 2).find('"') == std::string_view::npos) {
        out = item.substr(1, item.size() - 2);
        return true;
    }
    return false;
}

struct Script {
    std::string name;                 // as stored in the pack
    std::vector<std::string> includes;  // folded names of the files it includes
};

// A jump to a label of the script the thread runs ("self").
struct SelfJump {
    std::string file;   // the script that holds the jump
    std::string label;  // folded
    int32_t line = 0;
    std::string what;
};

class ScriptChecker {
public:
    ScriptChecker(GameIndex& game, Report& report) : game_(game), report_(report) {
        TSystemData live, factory;
        if (ReadGameSettings(live, factory))
            for (const TDLLObjectSetting& plugin : live.DLLObject) plugins_ = plugins_ || !plugin.Name.empty();
    }

    void Run() {
        for (const auto& [folded, entries] : game_.packed)
            if (FoldedExtension(folded) == ".s") scripts_[folded] = Script{entries.back().name, {}};
        for (auto& [folded, script] : scripts_) Scan(script);
        for (const SelfJump& j : selfJumps_) {
            std::set<std::string> seen;
            if (!SelfHasLabel(FoldCase(NormalizePath(j.file)), j.label, seen))
                report_.Error(j.file, j.line, j.what + ": no such label in this script or the scripts including it");
        }
        // The engine's own first jump.
        const std::set<std::string>* start = Labels("StartUp.s");
        if (!start)
            report_.Error("StartUp.s", 0, "missing from the packs or unreadable: the game starts at its @@top");
        else if (!start->count("@@top"))
            report_.Error("StartUp.s", 0, "has no label @@top, where the game starts");
        if (notCheckable_)
            report_.Info("", 0, std::to_string(notCheckable_) +
                                    " jump targets or file names are computed at run time: not checkable here");
        size_t unused = 0;
        std::string shown;
        for (const auto& [folded, entries] : game_.packed) {
            if (KindOf(folded) == AssetKind::Other || game_.used.count(folded)) continue;
            if (++unused <= 20) shown += (shown.empty() ? "" : ", ") + entries.back().name;
        }
        if (unused)
            report_.Info("", 0, std::to_string(unused) + " pictures and sounds no script names literally (they may "
                                                        "be named at run time): " + shown + (unused > 20 ? ", ..." : ""));
        report_.Info("", 0, std::to_string(scripts_.size()) + " scripts read, " + std::to_string(jumps_) +
                                " jumps and " + std::to_string(loads_) + " file loads checked");
    }

private:
    bool Packed(std::string_view name) const { return game_.packed.count(FoldCase(NormalizePath(name))) > 0; }

    // The labels of a script as the reader loads it, includes and all; null
    // when it does not load.
    const std::set<std::string>* Labels(const std::string& name) {
        const std::string folded = FoldCase(NormalizePath(name));
        auto it = labels_.find(folded);
        if (it != labels_.end()) return it->second.get();
        TVekReader reader;
        const size_t before = ErrorLines().size();
        std::unique_ptr<std::set<std::string>> labels;
        if (reader.LoadScript(name, true)) {
            labels = std::make_unique<std::set<std::string>>();
            for (const TLabelData& l : reader.Labels()) labels->insert(l.name);
        }
        for (size_t i = before; i < ErrorLines().size(); ++i)
            if (ErrorLines()[i].find(Sjis("無限循環")) != std::string::npos)
                report_.Error(name, 0, "its includes run in a circle: the reader stops after 100 files");
        ClearErrors();
        return (labels_[folded] = std::move(labels)).get();
    }

    // A label the current file reaches with "self": its own load, or the
    // load of a file that includes it (the thread runs that one).
    bool SelfHasLabel(const std::string& folded, const std::string& label, std::set<std::string>& seen) {
        if (!seen.insert(folded).second) return false;
        const auto script = scripts_.find(folded);
        if (script == scripts_.end()) return false;
        if (const auto* labels = Labels(script->second.name); labels && labels->count(label)) return true;
        for (const auto& [other, s] : scripts_)
            if (std::find(s.includes.begin(), s.includes.end(), folded) != s.includes.end() &&
                SelfHasLabel(other, label, seen))
                return true;
        return false;
    }

    void CheckText(const Script& s, const std::vector<std::string>& raw) {
        int oddLines = 0;
        for (size_t n = 0; n < raw.size(); ++n) {
            const std::string& line = raw[n];
            size_t last = std::string::npos;
            for (size_t i = 0; i < line.size(); i = NextCharPos(line, i)) last = i;
            const bool loneLead = last != std::string::npos && last + 1 == line.size() && IsLeadByte(line[last]);
            const bool invalid = SjisToUtf8(line).find("\xEF\xBF\xBD") != std::string::npos;
            if (!loneLead && !invalid) continue;
            if (++oddLines > kPerFileLimit) continue;
            report_.Warning(s.name, static_cast<int32_t>(n + 1),
                            loneLead ? "a Shift-JIS lead byte stands alone at the end of the line"
                                     : "bytes that are no Shift-JIS character (is the file Shift-JIS text?)");
        }
        if (oddLines > kPerFileLimit)
            report_.Warning(s.name, 0, std::to_string(oddLines) + " lines with Shift-JIS problems in all");
    }

    void Scan(Script& s) {
        const std::unique_ptr<TMemoryStream> stream = OpenDataFile(s.name);
        if (!stream) {
            report_.Error(s.name, 0, "cannot be read");
            return;
        }
        const std::string_view bytes(reinterpret_cast<const char*>(stream->Data()), stream->Size());
        const std::vector<std::string> raw = SplitScriptLines(bytes);
        if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
            const std::string_view before = bytes.substr(0, nul);
            const bool lineStart = before.empty() || before.back() == '\n' || before.back() == '\r';
            report_.Warning(s.name, static_cast<int32_t>(SplitScriptLines(before).size() + (lineStart ? 1 : 0)),
                            "a NUL byte: the reader stops here and reads nothing after it (is it a binary file?)");
        }
        CheckText(s, raw);

        bool inBlock = false;
        scope_.clear();
        for (size_t n = 0; n < raw.size(); ++n) {
            const std::string stripped = StripComments(raw[n], inBlock);
            const std::string_view line = TrimView(stripped);
            const auto lineNo = static_cast<int32_t>(n + 1);
            if (line.size() > 3 && line.starts_with("@@@")) {
                Include(s, std::string(line.substr(line[3] == '!' ? 4 : 3)), lineNo);
                continue;
            }
            if (line.empty() || line[0] != '\\') continue;
            for (size_t at = 0; at < line.size();) {
                const size_t end = ScanCommandEnd(line, at);
                Command(s, TrimView(line.substr(at, end - at)), lineNo);
                at = end;
            }
        }
    }

    void Include(Script& s, const std::string& name, int32_t lineNo) {
        // Beside the including file first, then from the game folder.
        std::string found;
        const std::string folder = FolderOf(s.name);
        if (!folder.empty() && Packed(folder + name)) found = folder + name;
        else if (Packed(name)) found = name;
        if (found.empty()) {
            report_.Error(s.name, lineNo, "the included file " + name + " is not in the game's packs");
            return;
        }
        s.includes.push_back(FoldCase(NormalizePath(found)));
    }

    void Command(const Script& s, std::string_view text, int32_t lineNo) {
        if (text.size() < 2 || text[0] != '\\') return;
        SplitCommand(text, ',', 9, items_);
        const int32_t code = PackName(items_[0]);
        if (code == -1 && !TrimView(items_[0]).starts_with("\\@@")) {
            // Every command table is keyed by names of at most four bytes,
            // so a longer one is known to none of them; only a plug-in
            // object, which takes any name, could answer it.
            const std::string what = "unknown command " + items_[0] + ": command names have at most four bytes";
            if (plugins_)
                report_.Warning(s.name, lineNo, what + ", unless a plug-in object is in scope");
            else
                report_.Error(s.name, lineNo, what);
            return;
        }
        if (code == CommandCode("go") || code == CommandCode("jmp") || code == CommandCode("sub"))
            Jump(s, items_[0], lineNo);
        else if (code == CommandCode("scp") && items_.size() > 1)
            scope_ = FoldCase(std::string(TrimView(items_[1])));
        else if (code == CommandCode("l") && scope_ != "show" && scope_ != "flash")
            Load(s, lineNo);  // the players' movies lie in the movie folder beside the packs
    }

    TVekPath PathOf(const Script& s) {
        TVekPath path;
        const std::string folder = FolderOf(NormalizePath(s.name));
        path.BaseFolder = [folder] { return folder; };
        path.Exists = [this](const std::string& name) { return Packed(name); };
        return path;
    }

    void Jump(const Script& s, std::string_view command, int32_t lineNo) {
        std::string label = std::string(TrimView(items_[1])), file;
        if (!label.starts_with("@@") && !Literal(label, label)) {
            ++notCheckable_;
            return;
        }
        const std::string fileItem(TrimView(items_[2]));
        if (fileItem.empty() || SameName(fileItem, "self")) {
            file = "self";
        } else if (!Literal(fileItem, file)) {
            ++notCheckable_;
            return;
        }
        ++jumps_;
        const std::string folded = FoldCase(label);
        const std::string what = std::string(command) + " to " + label;
        if (SameName(file, "self")) {
            // Answered once every script's includes are known.
            selfJumps_.push_back(SelfJump{s.name, folded, lineNo, what});
            return;
        }
        std::string resolved = PathOf(s).Resolve(file, false, false);
        if (resolved.empty()) {
            report_.Error(s.name, lineNo, what + ": the script " + file + " is not in the game's packs");
            return;
        }
        const auto* labels = Labels(resolved);
        if (!labels)
            report_.Error(s.name, lineNo, what + ": the script " + file + " does not load");
        else if (!labels->count(folded))
            report_.Error(s.name, lineNo, what + ": no such label in " + file);
    }

    void Load(const Script& s, int32_t lineNo) {
        TVekPath path = PathOf(s);
        for (size_t i = 1; i <= 8 && i < items_.size(); ++i) {
            std::string name;
            if (TrimView(items_[i]).empty()) continue;
            if (!Literal(items_[i], name)) {
                ++notCheckable_;
                continue;
            }
            if (name.empty()) continue;
            ++loads_;
            const std::string resolved = path.Resolve(name, false, false);
            if (resolved.empty()) {
                report_.Error(s.name, lineNo, "\\l: the file " + name + " is not in the game's packs");
                continue;
            }
            game_.used[FoldCase(NormalizePath(resolved))] = true;
        }
    }

    GameIndex& game_;
    Report& report_;
    std::map<std::string, Script> scripts_;
    std::map<std::string, std::unique_ptr<std::set<std::string>>> labels_;
    std::vector<std::string> items_;
    std::vector<SelfJump> selfJumps_;
    // The object of the last \scp read, in the order of the file's lines.
    std::string scope_;
    size_t notCheckable_ = 0, jumps_ = 0, loads_ = 0;
    bool plugins_ = false;  // the game names plug-in objects
};

}  // namespace

void CheckScripts(GameIndex& game, Report& report) { ScriptChecker(game, report).Run(); }

}  // namespace vek::check
