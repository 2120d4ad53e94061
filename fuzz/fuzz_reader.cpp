// Fuzz target for the script reader and the path resolver: random script
// files that include each other, every command read from them, jumps to their
// labels, a saved state taken and loaded again, random saved states, and
// random path names.
//
// Input: a flags byte, then four files each given as a 16-bit length and its
// bytes (main.s, a.s, b.s, sub\a.s); whatever follows is a saved reader state
// and then a saved path state.
//
// The files are served from memory through the data-file layer's pseudo-file
// hooks, as a game's pack would serve them: nothing is written to disk and the
// working folder is left alone, so libFuzzer can still read its corpus by the
// paths it was given.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/ByteStream.h"
#include "base/ErrorLog.h"
#include "base/Names.h"
#include "script/RegexService.h"
#include "script/VekReaderLib.h"
#include "script/uVekPath.h"
#include "storage/DataFile.h"

namespace {

using namespace vek;

// Deterministic stand-ins that change lines in ways that matter to the
// reader: they add and remove line breaks, lengthen and empty lines.
class FuzzRegex : public IRegexService {
public:
    std::vector<std::string> RegexMatch(std::string_view pattern, std::string_view text) override {
        if (text.find(pattern) == std::string_view::npos) return {};
        return {std::string(pattern)};
    }
    std::vector<std::string> RegexSplit(std::string_view pattern, std::string_view text, int limit) override {
        std::vector<std::string> pieces;
        size_t start = 0, at;
        while (static_cast<int>(pieces.size()) + 1 < limit &&
               (at = text.find(pattern[0], start)) != std::string_view::npos) {
            pieces.emplace_back(text.substr(start, at - start));
            start = at + 1;
        }
        pieces.emplace_back(text.substr(start));
        return pieces;
    }
    std::string RegexSubstitute(std::string_view expression, std::string_view text) override {
        return std::string(expression) + std::string(text);
    }
    std::string RegexTranslate(std::string_view, std::string_view text) override {
        std::string out(text);
        for (char& c : out)
            if (c == '\n') c = '\\';
        return out;
    }
};

class FuzzReplacer : public ILineReplacer {
public:
    bool Loaded() const override { return true; }
    std::string ReplaceLine(std::string_view line) override {
        return line.size() > 1024 ? std::string() : "\r\n" + std::string(line);
    }
};

std::string_view Take(std::string_view& in) {
    if (in.size() < 2) {
        in = {};
        return {};
    }
    size_t n = static_cast<uint8_t>(in[0]) | static_cast<size_t>(static_cast<uint8_t>(in[1])) << 8;
    in.remove_prefix(2);
    n = std::min(n, in.size());
    std::string_view part = in.substr(0, n);
    in.remove_prefix(n);
    return part;
}

std::vector<uint8_t> Saved(const TVekReader& r) {
    ByteWriter w;
    r.SaveState(w);
    return w.Take();
}

void ReadSome(TVekReader& r, int limit) {
    for (int i = 0; i < limit && !r.AtEnd(); ++i) {
        r.ReadCommand();
        r.PositionText();
    }
}

// The input's files by folded name (games name files in any letter case),
// served for the one input that gave them.
class FuzzFiles {
public:
    FuzzFiles() {
        data_.SetPseudoFiles([this](const std::string& name) { return files_.count(FoldCase(name)) > 0; },
                             [this](const std::string& name) -> std::unique_ptr<TMemoryStream> {
                                 auto it = files_.find(FoldCase(name));
                                 if (it == files_.end()) return nullptr;
                                 return std::make_unique<TMemoryStream>(
                                     std::vector<uint8_t>(it->second.begin(), it->second.end()));
                             });
        // Only the input's files: nothing of the folder the fuzzer runs in.
        data_.SetLooseFilesAllowed(false);
    }
    FuzzFiles(const FuzzFiles&) = delete;
    FuzzFiles& operator=(const FuzzFiles&) = delete;

    void Add(std::string_view gamePath, std::string_view bytes) { files_[FoldCase(gamePath)] = std::string(bytes); }
    TDataFiles& Data() { return data_; }

private:
    std::map<std::string, std::string> files_;
    TDataFiles data_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Errors are reported on every bad include; their log file is not what
    // this target tests.
    SetErrorLogPath("/dev/null");
    ClearErrors();
    std::string_view in(reinterpret_cast<const char*>(data), size);
    if (in.empty()) return 0;
    const uint8_t flags = static_cast<uint8_t>(in[0]);
    in.remove_prefix(1);
    FuzzFiles files;
    files.Add("main.s", Take(in));
    files.Add("a.s", Take(in));
    files.Add("b.s", Take(in));
    files.Add("sub\\a.s", Take(in));

    FuzzRegex regex;
    FuzzReplacer replacer;
    TVekReader reader(&files.Data());
    reader.SetRegexService(&regex);
    if (flags & 1) reader.SetLineReplacer(&replacer);
    if (flags & 2) reader.SetTextLinePrefix("\\t,");
    if (flags & 4) reader.SetEmptyLinePrefix("\\clk\\");
    if (flags & 8) {
        reader.AddReplacement("a", "\\", (flags >> 4) % 5);
        reader.AddReplacement("@@", "@", 0);
        reader.AddReplacement("\\", "", 3);
    }
    int32_t lines = 0;
    reader.SetLineEntered([&](const std::string&, int32_t n) { lines = n; });

    if (reader.LoadScript("main.s", true)) {
        ReadSome(reader, 20000);
        // Jump to a few labels and odd places, then read on.
        const size_t labels = std::min<size_t>(reader.Labels().size(), 8);
        for (size_t i = 0; i < labels; ++i) {
            std::string name = reader.Labels()[i].name;
            reader.GotoLabel("self", name);
            ReadSome(reader, 50);
            reader.JumpToLabel(name, static_cast<int32_t>(i) * 3 - 4, static_cast<int32_t>(flags) - 100);
            ReadSome(reader, 50);
        }
        reader.SetLine(static_cast<int32_t>(flags) - 3, static_cast<int32_t>(flags) * 7);
        ReadSome(reader, 10);
    }

    // A state saved and loaded settles after one round.
    TVekReader copy;
    copy.SetRegexService(&regex);
    if (flags & 1) copy.SetLineReplacer(&replacer);
    std::vector<uint8_t> first = Saved(reader);
    ByteReader firstIn(first);
    if (copy.LoadState(firstIn)) {
        std::vector<uint8_t> second = Saved(copy);
        ByteReader secondIn(second);
        TVekReader again;
        again.SetRegexService(&regex);
        if (flags & 1) again.SetLineReplacer(&replacer);
        if (!again.LoadState(secondIn) || Saved(again) != second) std::abort();
    }

    // Random saved states.
    std::string_view state = Take(in);
    ByteReader stateIn(state.data(), state.size());
    if (reader.LoadState(stateIn)) ReadSome(reader, 200);
    TVekPath path(flags & 0x80);
    ByteReader pathIn(in.data(), in.size());
    if (path.LoadState(pathIn)) {
        ByteWriter w;
        path.SaveState(w);
    }
    path.Resolve(state, true, true);
    path.Normalize(in, true);
    return 0;
}
