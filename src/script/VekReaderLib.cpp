// Delivering lines and commands, the replacement stage, position texts and
// the saved state of the script reader (loading is in VekReaderLibLoad.cpp).
#include "script/VekReaderLib.h"

#include <algorithm>
#include <climits>

#include "base/ByteStream.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "script/RegexService.h"
#include "script/VekReaderLibText.h"

namespace vek {
namespace {

int32_t ClampToInt32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Lines beginning with one of these are commands, labels or deliberately
// blank; anything else is text and gets the text-line prefix.
bool StartsAsCommand(char c) { return c == '\t' || c == ' ' || c == '/' || c == '@' || c == '\\'; }

}  // namespace

// Works in place: with no plug-in, an empty table and no prefix that
// applies, a line passes untouched and costs nothing.
void TVekReader::ProcessLine(std::string& line) const {
    if (replaceEnabled_) {
        if (replacer_ && replacer_->Loaded()) line = replacer_->ReplaceLine(line);
        if (!replacements_.Empty()) line = replacements_.Apply(std::move(line), regex_);
    }
    if (line.empty()) line.assign(emptyLinePrefix_);
    if (!line.empty() && !textLinePrefix_.empty() && !StartsAsCommand(line[0])) line.insert(0, textLinePrefix_);
}

bool TVekReader::PassesUntouched(std::string_view line) const {
    if (replaceEnabled_ && ((replacer_ && replacer_->Loaded()) || !replacements_.Empty())) return false;
    if (line.empty()) return emptyLinePrefix_.empty();
    return textLinePrefix_.empty() || StartsAsCommand(line[0]);
}

bool TVekReader::SetLine(int32_t index, int32_t column) {
    currentLineText_.clear();
    line_ = &currentLineText_;
    const int32_t count = LineCount();
    if (index < 0 || index >= count) {
        // Past the end: nothing more to read, whatever the caller asked.
        currentLine_ = count;
        column_ = 0;
        return false;
    }
    const bool processing = currentLabel_ < 0 || !labels_[currentLabel_].silent;
    if (processing && currentLabel_ >= 0 && lineEntered_) {
        const TLabelData& label = labels_[currentLabel_];
        lineEntered_(label.fileName + label.name, linesSinceLabel_);
        if (index >= LineCount()) return SetLine(index, column);  // the callback reset us
    }
    currentLine_ = index;
    column_ = column < 0 ? 0 : column;
    if (!processing || PassesUntouched(lines_[index])) {
        line_ = &lines_[index];
        return true;
    }
    // Assigned, not copied into a new string: the line buffer is reused.
    currentLineText_.assign(lines_[index]);
    ProcessLine(currentLineText_);
    line_ = &currentLineText_;
    return true;
}

void TVekReader::NextLine() {
    if (linesSinceLabel_ < INT32_MAX) ++linesSinceLabel_;
    SetLine(ClampToInt32(int64_t{currentLine_} + 1), 0);
}

const std::string& TVekReader::ReadCommand() {
    command_.assign(NextCommand());
    return command_;
}

std::string_view TVekReader::NextCommand() {
    previousLine_ = currentLine_;
    previousColumn_ = column_;
    previousFileName_ = fileName_;
    if (column_ >= static_cast<int64_t>(line_->size())) NextLine();
    const std::string_view text = *line_;
    if (static_cast<size_t>(column_) >= text.size()) return {};

    std::string_view command;
    size_t end;
    if (line_ != &currentLineText_) {
        Scanned& s = scanned_[(static_cast<uint32_t>(currentLine_) * 8 + static_cast<uint32_t>(column_)) & 255];
        if (s.line != currentLine_ || s.column != column_) {
            const size_t scannedEnd = ScanCommandEnd(text, static_cast<size_t>(column_));
            const std::string_view trimmed = TrimView(text.substr(column_, scannedEnd - column_));
            s = Scanned{currentLine_, column_, static_cast<uint32_t>(trimmed.data() - text.data()),
                        static_cast<uint32_t>(trimmed.size()), static_cast<uint32_t>(scannedEnd)};
        }
        command = text.substr(s.begin, s.length);
        end = s.end;
    } else {
        end = ScanCommandEnd(text, static_cast<size_t>(column_));
        command = TrimView(text.substr(column_, end - column_));
    }
    column_ = static_cast<int32_t>(end);
    if (command.starts_with("@@")) {
        // A label line met in reading becomes the current label. A label the
        // table does not know keeps the one before, so positions stay valid.
        int found = FindLabel(command);
        if (found >= 0) {
            currentLabel_ = found;
            linesSinceLabel_ = 0;
        }
    }
    return command;
}

bool TVekReader::AtEnd() const {
    return currentLine_ >= LineCount() - 1 && column_ >= static_cast<int64_t>(line_->size());
}

bool TVekReader::JumpToLabel(std::string_view labelName, int32_t lineOffset, int32_t column) {
    int found = FindLabel(labelName);
    if (found < 0) return false;
    currentLabel_ = found;
    linesSinceLabel_ = lineOffset;
    int64_t target = int64_t{labels_[found].lineIndex} + lineOffset;
    SetLine(target < 0 || target > INT32_MAX ? -1 : static_cast<int32_t>(target), column);
    return true;
}

void TVekReader::Clear() {
    lines_.clear();
    labels_.clear();
    labelIndex_.clear();
    lastLabelFound_ = -2;
    scanned_.fill(Scanned{});
    currentLineText_.clear();
    line_ = &currentLineText_;
    fileName_.clear();
    currentLabel_ = -1;
    linesSinceLabel_ = 0;
    currentLine_ = -1;
    column_ = 0;
    previousLine_ = -1;
    previousColumn_ = 0;
    previousFileName_.clear();
    ClearReplacements();
}

std::string TVekReader::PositionText() const {
    if (currentLabel_ < 0) return "EOF";
    const TLabelData& label = labels_[currentLabel_];
    int64_t line = int64_t{label.lineInFile} + linesSinceLabel_ + 1;
    return label.fileName + " " + label.name + "(" + std::to_string(line) + Sjis("行,") +
           std::to_string(column_) + Sjis("桁)");
}

void TVekReader::AddReplacement(std::string_view pattern, std::string_view replacement, int32_t kind) {
    replacements_.Add(pattern, replacement, kind);
}

void TVekReader::RemoveReplacement(std::string_view pattern) { replacements_.Remove(pattern); }

void TVekReader::ClearReplacements() {
    replacements_.Clear();
    textLinePrefix_.clear();
    emptyLinePrefix_.clear();
    replaceEnabled_ = true;
}

void TVekReader::SetTextLinePrefix(std::string_view text) { textLinePrefix_ = CutToBytes(text, kReaderShortString); }

void TVekReader::SetEmptyLinePrefix(std::string_view text) { emptyLinePrefix_ = CutToBytes(text, kReaderShortString); }

void TVekReader::SaveState(ByteWriter& out) const {
    out.ShortString(fileName_);
    out.ShortString(CurrentLabelName());
    out.I32(LinesSinceLabel());
    out.I32(column_);
    out.U8(replaceEnabled_ ? 1 : 0);
    out.ShortString(textLinePrefix_);
    out.ShortString(emptyLinePrefix_);
    out.CountedString(*line_);
    const auto& entries = replacements_.Entries();
    out.I32(static_cast<int32_t>(entries.size()));
    for (const TReplaceData& e : entries) {
        out.CountedString(e.pattern);
        out.CountedString(e.replacement);
        out.I32(e.kind);
    }
}

bool TVekReader::LoadState(ByteReader& in) {
    std::string file = in.ShortString();
    std::string label = in.ShortString();
    int32_t lineOffset = in.I32();
    int32_t column = in.I32();
    bool enabled = in.U8() != 0;
    std::string textPrefix = in.ShortString();
    std::string emptyPrefix = in.ShortString();
    std::string lineText = in.CountedString();
    int32_t count = in.I32();
    // Each entry takes at least 8 bytes, which bounds a damaged count.
    if (!in.Ok() || count < 0 || static_cast<size_t>(count) > in.Remaining() / 8) return false;
    std::vector<TReplaceData> entries(static_cast<size_t>(count));
    for (TReplaceData& e : entries) {
        e.pattern = in.CountedString();
        e.replacement = in.CountedString();
        e.kind = in.I32();
    }
    if (!in.Ok() || lineOffset < 0 || column < 0) return false;

    // Read the script before anything changes: a save that no longer fits
    // the game's files leaves the reader as it was.
    LoadContext ctx;
    if (!file.empty()) {
        if (!Prepare(file, ctx)) return false;
        if (!label.empty() && std::none_of(ctx.labels.begin(), ctx.labels.end(),
                                           [&](const TLabelData& l) { return SameName(l.name, label); }))
            return false;
    }

    replacements_.Assign(std::move(entries));
    replaceEnabled_ = enabled;
    textLinePrefix_ = std::move(textPrefix);
    emptyLinePrefix_ = std::move(emptyPrefix);
    Commit(std::move(ctx), file);
    if (!label.empty() && JumpToLabel(label, lineOffset, column) && currentLine_ < LineCount()) {
        // The saved column counts in the line as it was delivered then; a
        // table changed after delivery would deliver it differently now.
        currentLineText_ = std::move(lineText);
        line_ = &currentLineText_;
        column_ = column;
    }
    return true;
}

}  // namespace vek
