// Loading of a script with its includes, and the label table.
//
// A load gathers lines and labels on the side and replaces the reader's only
// when the main file was read, so a failed load or a jump to a label the new
// file lacks leaves the reader where it stood.
#include <algorithm>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "base/ErrorLog.h"
#include "script/VekReaderLib.h"
#include "script/VekReaderLibText.h"
#include "storage/DataFile.h"

namespace vek {
namespace {

// More files than this in one load means the includes run in a circle.
constexpr size_t kMaxScriptFiles = 100;

void ReportLoadError(std::string_view message, std::string_view name = {}) {
    std::string text = "ScriptLoad:";
    text += message;
    text += name;
    ReportError(text);
}

int FindIn(const std::vector<TLabelData>& labels, std::string_view name) {
    std::string folded = FoldCase(name);
    uint32_t hash = NameHash(folded);
    for (size_t i = 0; i < labels.size(); ++i)
        if (labels[i].hash == hash && labels[i].name == folded) return static_cast<int>(i);
    return -1;
}

}  // namespace

bool TVekReader::LoadFile(LoadContext& ctx, const std::string& name) {
    if (ctx.included.size() > kMaxScriptFiles) return false;
    ctx.included.push_back(FoldCase(name));

    std::unique_ptr<TMemoryStream> stream = files_ ? files_->Open(name) : nullptr;
    if (!stream) {
        ReportLoadError(Sjis("指定されたファイルが見つかりません:"), name);
        return false;
    }
    std::string_view bytes(reinterpret_cast<const char*>(stream->Data()), stream->Size());
    std::vector<std::string> fileLines = SplitScriptLines(bytes);
    stream.reset();

    const std::string folded = FoldCase(name);
    bool inBlock = false;
    for (size_t n = 0; n < fileLines.size(); ++n) {
        std::string stripped = StripComments(fileLines[n], inBlock);
        std::string_view trimmed = TrimView(stripped);
        if (trimmed.size() > 3 && trimmed.starts_with("@@@")) {
            bool once = trimmed[3] == '!';
            Include(ctx, name, std::string(trimmed.substr(once ? 4 : 3)), once);
            continue;
        }
        if (trimmed.size() > 1 && trimmed.starts_with("@@")) {
            TLabelData label;
            label.name = FoldCase(trimmed);
            label.hash = NameHash(label.name);
            label.lineIndex = static_cast<int32_t>(ctx.lines.size());
            label.fileName = folded;
            label.lineInFile = static_cast<int32_t>(n);
            label.silent = trimmed.size() > 2 && trimmed[2] == '!';
            ctx.labels.push_back(std::move(label));
        }
        ctx.lines.push_back(std::move(stripped));
    }
    return true;
}

void TVekReader::Include(LoadContext& ctx, const std::string& current, const std::string& name, bool once) {
    // Beside the including file first, then from the game folder.
    std::string found;
    std::string folder = FolderOf(current);
    if (!files_) return;
    if (!folder.empty()) found = files_->Resolve(folder + name);
    if (found.empty()) found = files_->Resolve(name);
    if (found.empty()) {
        ReportLoadError(Sjis("指定されたファイルが見つかりません:"), name);
        return;
    }
    if (SameName(found, current) || SameName(found, files_->Resolve(current))) {
        ReportLoadError(Sjis("自分のファイルをインクルードしようとしました:"), found);
        return;
    }
    if (once) {
        std::string key = FoldCase(found);
        if (std::find(ctx.included.begin(), ctx.included.end(), key) != ctx.included.end()) return;
    }
    LoadFile(ctx, found);
}

bool TVekReader::Prepare(std::string_view fileName, LoadContext& ctx) {
    bool ok = LoadFile(ctx, std::string(fileName));
    if (ctx.included.size() >= kMaxScriptFiles)
        ReportLoadError(Sjis("インクルードファイルの無限循環エラーです。"));
    else if (!ok)
        ReportLoadError(Sjis("ファイル読み込みに失敗しました。"));
    return ok;
}

void TVekReader::Commit(LoadContext&& ctx, std::string_view fileName) {
    lines_ = std::move(ctx.lines);
    labels_ = std::move(ctx.labels);
    labelIndex_.clear();
    lastLabelFound_ = -2;
    scanned_.fill(Scanned{});
    for (size_t i = 0; i < labels_.size(); ++i) labelIndex_.emplace(labels_[i].name, static_cast<int>(i));
    // The file name follows the lines even after a circular include, so the
    // name, the lines and a saved position always agree.
    fileName_ = CutToBytes(fileName, kReaderShortString);
    currentLabel_ = -1;
    linesSinceLabel_ = 0;
    currentLine_ = -1;
    column_ = 0;
    currentLineText_.clear();
    line_ = &currentLineText_;
}

bool TVekReader::LoadScript(std::string_view fileName, bool force) {
    if (!force && SameName(fileName, fileName_)) return true;
    LoadContext ctx;
    if (!Prepare(fileName, ctx)) return false;
    Commit(std::move(ctx), fileName);
    return true;
}

bool TVekReader::GotoLabel(std::string_view fileName, std::string_view labelName) {
    if (!SameName(fileName, "self")) {
        LoadContext ctx;
        if (!Prepare(fileName, ctx)) return false;
        if (FindIn(ctx.labels, labelName) < 0) return false;
        Commit(std::move(ctx), fileName);
    }
    return JumpToLabel(labelName, 0, 0);
}

int TVekReader::FindLabel(std::string_view name) const {
    // The index keeps the first entry of each name: when two files define a
    // label, the one earlier in the combined list wins.
    const bool wide = FoldCaseMultiByte();
    if (lastLabelFound_ != -2 && lastLabelWide_ == wide && name == lastLabelAsked_) return lastLabelFound_;
    auto it = labelIndex_.find(FoldCase(name));
    lastLabelAsked_.assign(name);
    lastLabelWide_ = wide;
    lastLabelFound_ = it == labelIndex_.end() ? -1 : it->second;
    return lastLabelFound_;
}

std::string TVekReader::LabelFileName(std::string_view name) const {
    int i = FindLabel(name);
    return i < 0 ? std::string() : labels_[i].fileName;
}

int32_t TVekReader::LabelLineInFile(std::string_view name) const {
    int i = FindLabel(name);
    return i < 0 ? -1 : labels_[i].lineInFile;
}

const std::string& TVekReader::CurrentLabelName() const {
    static const std::string kNone;
    return currentLabel_ >= 0 ? labels_[currentLabel_].name : kNone;
}

}  // namespace vek
