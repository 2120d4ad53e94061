// The script reader: one per script thread.
//
// Loads a script file with the files it includes ("@@@name" every time,
// "@@@!name" once) into one list of lines, indexes its "@@" labels, and hands
// the interpreter one command at a time. Every line passes the replacement
// stage on its way (plug-in, replacement table, empty-line and text-line
// prefixes) unless it stands under a silent "@@!" label. The reader also
// gives the position texts of error reports and saves where a thread stands.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/VekReaderLibReplace.h"

namespace vek {

class TDataFiles;
class ByteReader;
class ByteWriter;
class ILineReplacer;

struct TLabelData {
    std::string name;        // folded trimmed label line, e.g. "@@top"
    uint32_t hash = 0;       // NameHash of name
    int32_t lineIndex = 0;   // index of the label line in the combined list
    std::string fileName;    // folded name of the file that holds the label
    int32_t lineInFile = 0;  // zero-based line of the label in its own file
    bool silent = false;     // "@@!": its lines skip the replacement stage
};

class TVekReader {
public:
    // Called each time a line under a label is delivered, with the label key
    // (the label's file name followed directly by its name) and the lines
    // since the label; the thread keeps its read-text log with it.
    using LineEnteredFn = std::function<void(const std::string& labelKey, int32_t linesSinceLabel)>;

    // `files`: the game data scripts are read from; none: no script loads.
    explicit TVekReader(TDataFiles* files = nullptr) : files_(files) {}
    // The current line may be the reader's own buffer.
    TVekReader(const TVekReader&) = delete;
    TVekReader& operator=(const TVekReader&) = delete;
    void UseDataFiles(TDataFiles* files) { files_ = files; }

    void SetLineEntered(LineEnteredFn fn) { lineEntered_ = std::move(fn); }
    // Both may be null: kinds 1 to 4 of the table, or the plug-in, then leave
    // lines unchanged.
    void SetRegexService(IRegexService* regex) { regex_ = regex; }
    void SetLineReplacer(ILineReplacer* replacer) { replacer_ = replacer; }

    // Loading and moving.
    bool LoadScript(std::string_view fileName, bool force);
    bool GotoLabel(std::string_view fileName, std::string_view labelName);
    bool JumpToLabel(std::string_view labelName, int32_t lineOffset, int32_t column);
    bool SetLine(int32_t index, int32_t column);
    void NextLine();
    // The next command, trimmed; valid until the next call.
    const std::string& ReadCommand();
    // The same as a view, which also stays good only until the reader
    // moves on or loads (the interpreter takes its own copy at once).
    std::string_view NextCommand();
    bool AtEnd() const;
    void Clear();

    // Labels.
    int FindLabel(std::string_view name) const;
    std::string LabelFileName(std::string_view name) const;
    int32_t LabelLineInFile(std::string_view name) const;
    const std::vector<TLabelData>& Labels() const { return labels_; }

    // Where the reader stands.
    const std::string& CurrentFileName() const { return fileName_; }
    const std::string& CurrentLabelName() const;
    int32_t LinesSinceLabel() const { return currentLabel_ >= 0 ? linesSinceLabel_ : 0; }
    int32_t Column() const { return column_; }
    int32_t CurrentLine() const { return currentLine_; }
    const std::string& CurrentLineText() const { return *line_; }
    int32_t PreviousLine() const { return previousLine_; }
    int32_t PreviousColumn() const { return previousColumn_; }
    const std::string& PreviousFileName() const { return previousFileName_; }
    int32_t LineCount() const { return static_cast<int32_t>(lines_.size()); }
    // "file label(N行,C桁)" for error reports; "EOF" without a label.
    std::string PositionText() const;

    // Replacement stage.
    void AddReplacement(std::string_view pattern, std::string_view replacement, int32_t kind);
    void RemoveReplacement(std::string_view pattern);
    // Also empties both prefixes and turns replacement back on.
    void ClearReplacements();
    void SetReplaceEnabled(bool on) { replaceEnabled_ = on; }
    bool ReplaceEnabled() const { return replaceEnabled_; }
    void SetTextLinePrefix(std::string_view text);
    void SetEmptyLinePrefix(std::string_view text);
    const std::string& TextLinePrefix() const { return textLinePrefix_; }
    const std::string& EmptyLinePrefix() const { return emptyLinePrefix_; }
    const TReplaceTable& Replacements() const { return replacements_; }

    // Saved state; loading reloads the script and returns to the saved place.
    // A damaged record gives false and leaves the reader as it was.
    void SaveState(ByteWriter& out) const;
    bool LoadState(ByteReader& in);

private:
    // What one load gathers before it replaces the reader's lines.
    struct LoadContext {
        std::vector<std::string> included;  // folded names of every file read
        std::vector<std::string> lines;
        std::vector<TLabelData> labels;
    };
    bool Prepare(std::string_view fileName, LoadContext& ctx);
    void Commit(LoadContext&& ctx, std::string_view fileName);
    bool LoadFile(LoadContext& ctx, const std::string& name);
    void Include(LoadContext& ctx, const std::string& current, const std::string& name, bool once);
    void ProcessLine(std::string& line) const;
    // True when the replacement stage would hand the line back unchanged.
    bool PassesUntouched(std::string_view line) const;

    LineEnteredFn lineEntered_;
    TDataFiles* files_ = nullptr;
    IRegexService* regex_ = nullptr;
    ILineReplacer* replacer_ = nullptr;

    std::vector<std::string> lines_;
    std::vector<TLabelData> labels_;
    std::unordered_map<std::string, int> labelIndex_;  // folded name -> first entry
    // The name FindLabel was asked for last, as given, and what it found: a
    // loop asks for its label on every pass. Good until labels_ changes.
    mutable std::string lastLabelAsked_;
    mutable int lastLabelFound_ = -2;  // -2: nothing asked yet
    mutable bool lastLabelWide_ = false;  // the folding mode it was found in
    int currentLabel_ = -1;
    int32_t linesSinceLabel_ = 0;
    int32_t currentLine_ = -1;
    int32_t column_ = 0;
    int32_t previousLine_ = -1;
    int32_t previousColumn_ = 0;
    std::string previousFileName_;

    TReplaceTable replacements_;
    std::string fileName_;  // as given, at most 127 bytes
    bool replaceEnabled_ = true;
    std::string textLinePrefix_;   // put before plain text lines, at most 127 bytes
    std::string emptyLinePrefix_;  // stands for an empty line, at most 127 bytes
    // The current line after the replacement stage: the script's own line
    // when the stage left it as it was (most lines; no copy), else
    // currentLineText_, the line the stage made.
    std::string currentLineText_;
    const std::string* line_ = &currentLineText_;
    // Where the commands of lines read in place begin and end, by line and
    // column: loops read the same lines again, and a line of the script
    // itself does not change until the next load.
    struct Scanned {
        int32_t line = -1, column = -1;
        uint32_t begin = 0, length = 0, end = 0;
    };
    std::array<Scanned, 256> scanned_{};
    std::string command_;          // what ReadCommand returned last
};

// Short strings of the reader's record hold at most this many bytes.
inline constexpr size_t kReaderShortString = 127;

}  // namespace vek
