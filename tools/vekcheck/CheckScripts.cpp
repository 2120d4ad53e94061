// The script stage: each script read as the engine's reader reads it, its
// includes, its literal jump targets and the literal file names it loads.
#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

#include "VekCheck.h"
#include "base/ErrorLog.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "commands/CommandProbe.h"
#include "commands/ObjectTypeTable.h"
#include "script/VekReaderLib.h"
#include "script/VekReaderLibText.h"
#include "script/VekScriptLib.h"
#include "script/VekScriptSplit.h"
#include "script/uVekPath.h"
#include "services/SystemConfigLib.h"
#include "storage/DataFile.h"
#include "storage/DataPath.h"
#include "storage/LooseFiles.h"

namespace vek::check {

namespace {

// Findings of one kind in one file beyond this many are summed up in one
// line: a UTF-8 or binary file would otherwise give one per line.
constexpr int kPerFileLimit = 5;

// Object commands of one script kept for the checks that need every
// script's declarations first; a script beyond this (a generated or binary
// file) has the rest counted as not checked, so memory stays bounded.
constexpr size_t kObjectCommandsPerScript = 200000;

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

// The objects a command can meet in scope where it stands: the last \scp
// before it (those of conditional blocks added together), or, after a
// label and before any \scp, whatever a caller or a jump left there.
struct ScopeState {
    std::vector<std::string> names;  // folded variable names
    bool computed = false;           // an item is computed
    bool entry = true;               // what the routine was entered with, too
};

// A command no dispatch stage takes: it goes to the objects in scope.
struct ObjectCommand {
    int32_t line = 0;
    int32_t code = 0;
    size_t scope = 0;  // in Script::scopes
    std::string name;                // as written
    std::vector<std::string> items;  // the items, kept for the commands that name files
};

// How a command of an object type names a file.
enum class Names {
    GameFile,  // resolved with the path resolver, read from the packs
    Movie,     // a loose file in GameData\movie\, named as given
    Flash,     // the same, a Flash movie
    Folder,    // a search folder of the path resolver
};

// The commands that name files, by object type: a picture family's \l
// takes eight names, a scroll bar's two, an effect's fade its third item.
struct FileCommand {
    const char* type;
    const char* command;
    size_t first, last;  // the items that are names
    Names names;
};
constexpr FileCommand kFileCommands[] = {
    {"img", "l", 1, 8, Names::GameFile},   {"simg", "l", 1, 8, Names::GameFile},  {"msg", "l", 1, 8, Names::GameFile},
    {"btn", "l", 1, 8, Names::GameFile},   {"sbtn", "l", 1, 8, Names::GameFile},  {"csr", "l", 1, 8, Names::GameFile},
    {"scsr", "l", 1, 8, Names::GameFile},  {"msg", "wf", 1, 1, Names::GameFile},  {"btn", "wf", 1, 1, Names::GameFile},
    {"sbtn", "wf", 1, 1, Names::GameFile}, {"bar", "l", 1, 2, Names::GameFile},   {"eff", "fdi", 3, 3, Names::GameFile},
    {"eff", "fdo", 3, 3, Names::GameFile}, {"snd", "l", 1, 1, Names::GameFile},   {"dsnd", "l", 1, 1, Names::GameFile},
    {"file", "l", 1, 1, Names::GameFile},  {"list", "l", 1, 1, Names::GameFile},  {"show", "l", 1, 1, Names::Movie},
    {"flash", "l", 1, 1, Names::Flash},    {"path", "a", 1, 1, Names::Folder},
};

bool NamesFiles(int32_t code) {
    for (const FileCommand& f : kFileCommands)
        if (CommandCode(f.command) == code) return true;
    return false;
}

struct Script {
    std::string name;                 // as stored in the pack
    std::vector<std::string> includes;  // folded names of the files it includes
    std::set<std::string> scoped;       // folded variable names \scp names literally
    bool computedScope = false;         // a \scp item is computed
    std::vector<ObjectCommand> objectCommands;
    std::vector<ScopeState> scopes{ScopeState{}};  // the states commands were met in
    int blockDepth = 0;                            // conditional blocks open since the label
};

// The objects every thread has from the start: each owning variable's
// object is of the type of its name, but "llog", which is a read-text log.
constexpr const char* kEngineObjects[] = {"sys",  "dat",   "sdat", "eff",  "csr",  "scsr", "log", "cam",  "rep",
                                          "path", "show",  "flash", "tcp", "dlg",  "flog", "math", "cfg", "misc",
                                          "inp",  "skey",  "clip", "dlgs", "reg",  "ext",  "snd",  "dsnd"};

// The variable an item of \scp names: a bare name, with or without an
// index; empty when the item is computed some other way.
std::string ScopedVariable(std::string_view item) {
    item = TrimView(item);
    if (const size_t open = item.find('['); open != std::string_view::npos && item.back() == ']')
        item = TrimView(item.substr(0, open));
    if (item.empty()) return {};
    for (const char ch : item) {
        const auto c = static_cast<unsigned char>(ch);
        if (!(std::isalnum(c) || c == '_' || c == '#' || c == '$' || c >= 0x80)) return {};
    }
    return FoldCase(item);
}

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
            if (FoldedExtension(folded) == ".s") scripts_[folded].name = entries.back().name;
        for (auto& [folded, script] : scripts_) Scan(script);
        AddFolders();
        CheckObjectCommands();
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
        if (uncheckedCommands_)
            report_.Info("", 0, std::to_string(uncheckedCommands_) +
                                    " object commands go to a scope computed at run time, or to an object type whose "
                                    "commands cannot be asked here: not checkable");
        if (beyondLimit_)
            report_.Info("", 0, std::to_string(beyondLimit_) + " object commands beyond the first " +
                                    std::to_string(kObjectCommandsPerScript) + " of a script are not checked");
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
        const auto kept = game_.scripts.find(FoldCase(NormalizePath(s.name)));
        if (kept == game_.scripts.end()) {
            report_.Error(s.name, 0, "cannot be read");
            return;
        }
        const std::string_view bytes(reinterpret_cast<const char*>(kept->second.data()), kept->second.size());
        const std::vector<std::string> raw = SplitScriptLines(bytes);
        if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
            const std::string_view before = bytes.substr(0, nul);
            const bool lineStart = before.empty() || before.back() == '\n' || before.back() == '\r';
            report_.Warning(s.name, static_cast<int32_t>(SplitScriptLines(before).size() + (lineStart ? 1 : 0)),
                            "a NUL byte: the reader stops here and reads nothing after it (is it a binary file?)");
        }
        CheckText(s, raw);

        // The commands the reader gets: none after a NUL byte.
        const size_t nul = bytes.find('\0');
        const std::vector<std::string> cut =
            nul == std::string_view::npos ? std::vector<std::string>{} : SplitScriptLines(bytes.substr(0, nul));
        const std::vector<std::string>& read = nul == std::string_view::npos ? raw : cut;
        bool inBlock = false;
        for (size_t n = 0; n < read.size(); ++n) {
            const std::string stripped = StripComments(read[n], inBlock);
            const std::string_view line = TrimView(stripped);
            const auto lineNo = static_cast<int32_t>(n + 1);
            if (line.size() > 3 && line.starts_with("@@@")) {
                Include(s, std::string(line.substr(line[3] == '!' ? 4 : 3)), lineNo);
                continue;
            }
            if (line.starts_with("@@")) {
                s.blockDepth = 0;
                if (!s.scopes.back().entry || !s.scopes.back().names.empty()) s.scopes.push_back(ScopeState{});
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

    void Command(Script& s, std::string_view text, int32_t lineNo) {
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
        else if (code == CommandCode("var") || code == CommandCode("gvar") || code == CommandCode("svar"))
            Declare();
        else if (code == CommandCode("scp"))
            Scope(s);
        else if (!TVekScript::DispatchKnows(code) && !TrimView(items_[0]).starts_with("\\@@") &&
                 s.objectCommands.size() >= kObjectCommandsPerScript)
            ++beyondLimit_;
        else if (!TVekScript::DispatchKnows(code) && !TrimView(items_[0]).starts_with("\\@@"))
            s.objectCommands.push_back(ObjectCommand{lineNo, code, s.scopes.size() - 1, std::string(TrimView(items_[0])),
                                                     NamesFiles(code) ? items_ : std::vector<std::string>{}});
        if (code == CommandCode("if") || code == CommandCode("for") || code == CommandCode("case"))
            ++s.blockDepth;
        else if ((code == CommandCode("fi") || code == CommandCode("next") || code == CommandCode("end")) &&
                 s.blockDepth > 0)
            --s.blockDepth;
    }

    // \var, \gvar, \svar: names of another type than int, str and obj own
    // objects of the type named by the word.
    void Declare() {
        std::string type = FoldCase(TrimView(items_[1]));
        if (type == "int" || type == "str") return;
        // A reference to an object made elsewhere is of a type only the run knows.
        if (type == "obj" || type.empty() || type.find_first_of("\"[(+") != std::string::npos) type = "?";
        for (size_t i = 2; i < items_.size(); ++i) {
            const std::string name = ScopedVariable(items_[i]);
            if (!name.empty()) variableTypes_[name].insert(type);
        }
    }

    // A \scp replaces the scope; inside a conditional block it may not
    // run, so the objects it names join those in scope before.
    void Scope(Script& s) {
        ScopeState state = s.blockDepth > 0 ? s.scopes.back() : ScopeState{{}, false, false};
        for (size_t i = 1; i < items_.size() && i <= 16; ++i) {
            if (TrimView(items_[i]).empty()) break;
            const std::string name = ScopedVariable(items_[i]);
            if (name.empty()) {
                s.computedScope = true;
                state.computed = true;
            } else {
                s.scoped.insert(name);
                state.names.push_back(name);
            }
        }
        const ScopeState& last = s.scopes.back();
        if (state.names != last.names || state.computed != last.computed || state.entry != last.entry)
            s.scopes.push_back(std::move(state));
    }

    // Each script with the scripts it includes and those that include it:
    // one text to the reader, one reach of scopes.
    std::set<std::string> Group(const std::string& folded) const {
        std::set<std::string> group{folded};
        std::vector<std::string> open{folded};
        while (!open.empty()) {
            const std::string at = open.back();
            open.pop_back();
            auto add = [&](const std::string& other) {
                if (scripts_.count(other) && group.insert(other).second) open.push_back(other);
            };
            if (const auto it = scripts_.find(at); it != scripts_.end())
                for (const std::string& inc : it->second.includes) add(inc);
            for (const auto& [other, script] : scripts_)
                if (std::find(script.includes.begin(), script.includes.end(), at) != script.includes.end()) add(other);
        }
        return group;
    }

    // The type of each object a scope names; "?" for a type only the run knows.
    template <class List>
    void AddTypes(const List& names, bool computed, std::set<std::string>& types) const {
        if (computed) types.insert("?");
        for (const std::string& name : names) {
            const auto declared = variableTypes_.find(name);
            if (declared != variableTypes_.end())
                types.insert(declared->second.begin(), declared->second.end());
            else if (name == "llog")
                types.insert("slog");
            else if (std::find(std::begin(kEngineObjects), std::end(kEngineObjects), name) != std::end(kEngineObjects))
                types.insert(name);
            else
                types.insert("?");
        }
    }

    // The object types every scope of a group of scripts names: what a
    // routine of theirs may find in scope when it is entered. A group
    // without a scope of its own runs in scopes set elsewhere (\go keeps
    // the scope): every scope of the game.
    std::set<std::string> Reach(const std::set<std::string>& group) const {
        std::set<std::string> types;
        bool scoped = false;
        for (const std::string& folded : group) {
            const Script& script = scripts_.at(folded);
            AddTypes(script.scoped, script.computedScope, types);
            scoped = scoped || script.computedScope || !script.scoped.empty();
        }
        if (!scoped)
            for (const auto& [folded, script] : scripts_) AddTypes(script.scoped, script.computedScope, types);
        return types;
    }

    std::set<std::string> TypesOf(const ScopeState& state, const std::set<std::string>& entry) const {
        std::set<std::string> types;
        AddTypes(state.names, state.computed, types);
        if (state.entry) types.insert(entry.begin(), entry.end());
        return types;
    }

    TCommandKnowledge TypeKnows(const std::string& type, int32_t code) {
        if (type == "?") return TCommandKnowledge::CannotTell;
        const TObjectTypeRow* row = FindObjectType(EngineObjectTypes(), type);
        // A word the engine has no type for: a plug-in's, or a declaration
        // that fails at run time and is reported there.
        if (!row) return TCommandKnowledge::CannotTell;
        const auto key = std::make_pair(row, code);
        const auto it = knows_.find(key);
        if (it != knows_.end()) return it->second;
        return knows_[key] = TypeKnowsCommand(EngineObjectTypes(), *row, code);
    }

    void CheckObjectCommands() {
        for (const auto& [folded, script] : scripts_) {
            if (script.objectCommands.empty()) continue;
            const std::set<std::string> entry = Reach(Group(folded));
            for (const ObjectCommand& command : script.objectCommands) {
                const std::set<std::string> types = TypesOf(script.scopes[command.scope], entry);
                bool known = false, cannotTell = false;
                for (const std::string& type : types) {
                    const TCommandKnowledge k = TypeKnows(type, command.code);
                    known = known || k == TCommandKnowledge::Known;
                    cannotTell = cannotTell || k == TCommandKnowledge::CannotTell;
                }
                if (!command.items.empty()) FileNames(script, command, types);
                if (known) continue;
                if (cannotTell) {
                    ++uncheckedCommands_;
                    continue;
                }
                std::string named;
                for (const std::string& type : types) named += (named.empty() ? "" : ", ") + type;
                report_.Error(script.name, command.line,
                              "unknown command " + command.name +
                                  (types.empty() ? std::string(": no command of the language, and no object is in scope")
                                                 : ": neither a command of the language nor one of the objects in "
                                                   "scope here (" + named + ")"));
            }
        }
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

    // The search folders the game's \path objects add, literally named.
    void AddFolders() {
        for (const auto& [folded, script] : scripts_)
            for (const ObjectCommand& command : script.objectCommands) {
                if (command.code != CommandCode("a") || command.items.size() < 2) continue;
                std::string folder;
                if (!Literal(command.items[1], folder) || folder.empty()) continue;
                const std::set<std::string> types = TypesOf(script.scopes[command.scope], Reach(Group(folded)));
                if (!types.count("path") && !types.count("?")) continue;
                folders_.push_back(folder);
            }
    }

    TVekPath PathOf(const Script& s) {
        TVekPath path;
        const std::string folder = FolderOf(NormalizePath(s.name));
        path.BaseFolder = [folder] { return folder; };
        path.Exists = [this](const std::string& name) { return Packed(name); };
        for (const std::string& f : folders_) path.AddFolder(f);
        return path;
    }

    // The literal file names of a command that names files, read as each
    // object type in scope reads them: a name is fine when one of them finds
    // it. A computed scope reads \l as every type that has one.
    void FileNames(const Script& s, const ObjectCommand& command, const std::set<std::string>& types) {
        std::vector<const FileCommand*> readings;
        for (const FileCommand& f : kFileCommands)
            if (CommandCode(f.command) == command.code &&
                (types.count(f.type) || (types.count("?") && f.names == Names::GameFile)))
                readings.push_back(&f);
        if (readings.empty()) return;
        size_t last = 0;
        for (const FileCommand* f : readings) last = std::max(last, f->last);
        for (size_t i = 1; i <= last && i < command.items.size(); ++i) {
            std::string name;
            if (TrimView(command.items[i]).empty()) continue;
            bool applies = false;
            for (const FileCommand* f : readings) applies = applies || (i >= f->first && i <= f->last);
            if (!applies) continue;
            if (!Literal(command.items[i], name)) {
                ++notCheckable_;
                continue;
            }
            if (name.empty()) continue;
            ++loads_;
            FileName(s, command, i, name, readings);
        }
    }

    void FileName(const Script& s, const ObjectCommand& command, size_t item, const std::string& name,
                  const std::vector<const FileCommand*>& readings) {
        std::string missing;
        for (const FileCommand* f : readings) {
            if (item < f->first || item > f->last) continue;
            switch (f->names) {
                case Names::GameFile: {
                    const std::string resolved = PathOf(s).Resolve(name, false, false);
                    if (!resolved.empty()) {
                        game_.used[FoldCase(NormalizePath(resolved))] = true;
                        return;
                    }
                    missing = "the file " + name + " is not in the game's packs";
                    break;
                }
                case Names::Folder:
                    if (FolderPacked(name)) return;
                    if (missing.empty()) missing = "the folder " + name + " holds no file of the game's packs";
                    break;
                case Names::Movie:
                case Names::Flash: {
                    const std::string host = looseFiles_.FindFile("GameData\\movie\\" + name);
                    if (f->names == Names::Flash) {
                        report_.Warning(s.name, command.line, command.name + ": " + name +
                                                                  " is a Flash movie, which Vek does not play");
                        return;
                    }
                    if (!host.empty()) {
                        Movie(s, command, name, host);
                        return;
                    }
                    if (missing.empty()) missing = "the movie GameData\\movie\\" + name + " does not exist";
                    break;
                }
            }
        }
        report_.Error(s.name, command.line, command.name + ": " + missing);
    }

    bool FolderPacked(const std::string& folder) const {
        std::string prefix = FoldCase(NormalizePath(folder));
        if (!prefix.empty() && prefix.back() != '\\') prefix += '\\';
        const auto it = game_.packed.lower_bound(prefix);
        return it != game_.packed.end() && it->first.starts_with(prefix);
    }

    void Movie(const Script& s, const ObjectCommand& command, const std::string& name, const std::string& host) {
        const std::optional<std::string> problem = MovieDecodeProblem(host);
        if (!problem)
            report_.Info(s.name, command.line, command.name + ": movie " + name +
                                                   " found; whether this machine decodes it is not checked here");
        else if (!problem->empty())
            report_.Error(s.name, command.line, command.name + ": movie " + name + " does not play: " + *problem);
    }

    GameIndex& game_;
    Report& report_;
    std::map<std::string, Script> scripts_;
    std::map<std::string, std::unique_ptr<std::set<std::string>>> labels_;
    std::vector<std::string> items_;
    std::vector<SelfJump> selfJumps_;
    std::map<std::string, std::set<std::string>> variableTypes_;
    std::vector<std::string> folders_;  // search folders the \\path objects add
    TLooseFiles looseFiles_;  // folded variable name -> type words
    std::map<std::pair<const TObjectTypeRow*, int32_t>, TCommandKnowledge> knows_;
    size_t notCheckable_ = 0, jumps_ = 0, loads_ = 0, uncheckedCommands_ = 0, beyondLimit_ = 0;
    bool plugins_ = false;  // the game names plug-in objects
};

}  // namespace

void CheckScripts(GameIndex& game, Report& report) { ScriptChecker(game, report).Run(); }

}  // namespace vek::check
