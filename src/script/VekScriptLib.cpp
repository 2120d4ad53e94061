// A script thread (see VekScriptLib.h).
#include "script/VekScriptLib.h"

#include <algorithm>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "host/ErrorLog.h"
#include "script/VekReaderLib.h"

namespace vek {
namespace {

// The most commands one step runs, so that a script without waits cannot
// hold the frame forever.
constexpr int kCommandsPerStep = 10000;

// The arguments of a command line after its name: split at commas outside
// quotes, each trimmed and unquoted.
std::vector<std::string> Arguments(std::string_view command) {
    std::vector<std::string> args;
    size_t comma = command.find(',');
    if (comma == std::string_view::npos) return args;
    std::string_view rest = command.substr(comma + 1);
    std::string current;
    bool quoted = false;
    auto flush = [&] {
        std::string_view t = TrimView(current);
        if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
        args.emplace_back(t);
        current.clear();
    };
    for (size_t i = 0; i < rest.size();) {
        size_t next = NextCharPos(rest, i);
        if (rest[i] == '"') quoted = !quoted;
        if (rest[i] == ',' && !quoted) flush();
        else current.append(rest.substr(i, next - i));
        i = next;
    }
    flush();
    return args;
}

}  // namespace

TVekScript::TVekScript(std::string name) : name_(std::move(name)), reader_(std::make_unique<TVekReader>()) {}

TVekScript::~TVekScript() = default;

bool TVekScript::Initialize(const TScriptServices& services, TVekScript* parent, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    parent_ = parent;
    reader_->SetRegexService(services.regex);
    reader_->SetLineReplacer(services.lineReplacer);
    width_ = width;
    height_ = height;
    picture_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
    return true;
}

void TVekScript::SetRequest(int code, std::string text) {
    requestCode_ = code;
    requestText_ = std::move(text);
}

void TVekScript::Execute(std::string_view line) { RunCommand(TrimView(line)); }

bool TVekScript::RunCommand(std::string_view command) {
    ++commandsRun_;
    if (command.size() < 2 || command[0] != '\\') return true;
    size_t end = command.find(',');
    std::string name = FoldCase(TrimView(command.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1)));
    if (name == "go") {
        auto args = Arguments(command);
        std::string label = args.size() > 0 ? args[0] : std::string();
        std::string file = args.size() > 1 ? args[1] : std::string("self");
        if (!reader_->GotoLabel(file.empty() ? "self" : file, label)) {
            ReportError(Sjis("\\go：ジャンプ先が見つかりません：") + label + ":" + (args.size() > 1 ? args[1] : ""));
            return false;
        }
    }
    return true;
}

void TVekScript::Step(uint32_t elapsed, bool inputEnabled, bool run) {
    (void)elapsed;
    (void)inputEnabled;
    if (!run) return;
    for (int n = 0; n < kCommandsPerStep && requestCode_ == 0 && !ErrorFlag(); ++n) {
        if (reader_->AtEnd()) break;
        std::string command = reader_->ReadCommand();
        if (!RunCommand(command)) break;
    }
}

void TVekScript::Compose(bool interlace, bool full, bool allLayers) {
    (void)interlace;
    (void)full;
    (void)allLayers;
    // An empty scene is a black picture; it is redrawn only when marked.
    if (!dirty_) return;
    std::fill(picture_.begin(), picture_.end(), 0xFF000000u);
    serial_ = (serial_ + 1) & 0xFFFFFF;
    dirty_ = false;
}

bool TVekScript::CallEvent(std::string_view eventName) {
    for (const std::string& label : {"@@!" + std::string(eventName), "@@" + std::string(eventName)}) {
        if (reader_->FindLabel(label) >= 0) return reader_->JumpToLabel(label, 0, 0);
    }
    return false;
}

void TVekScript::Reset() {
    reader_->Clear();
    ClearRequest();
    playMode_ = 0;
    dirty_ = true;
}

std::string TVekScript::PositionText() const { return reader_->PositionText(); }

}  // namespace vek
