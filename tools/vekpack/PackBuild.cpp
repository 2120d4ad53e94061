// vekpack build: every regular file under a folder becomes an entry named by
// its path below the folder, converted from UTF-8 to Shift-JIS with '\'.
// Entries are added in name order, so the same tree always gives the same
// pack.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "VekPack.h"
#include "storage/LooseFiles.h"

namespace vek::tool {
namespace {

namespace fs = std::filesystem;

// One file to pack: hostPath is where its bytes are read from, name is its entry name in the pack,
// and size is summed to decide whether progress is shown.
struct Source {
    std::string hostPath;
    std::string name;  // Shift-JIS
    uint64_t size = 0;
};

// Fills out with every regular file under dir, sorted by entry name. A name with no Shift-JIS form
// is reported and skipped, and the walk goes on so that every such name is reported; the result is
// then false.
bool Collect(const std::string& dir, std::vector<Source>& out) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Error(dir + " is not a folder");
        return false;
    }
    bool ok = true;
    // Directory symlinks are followed. The loop stops at the first error put in ec by any call in
    // the body or by increment, and that error is reported after the loop.
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::follow_directory_symlink, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string rel = fs::relative(it->path(), dir, ec).generic_string();
        Source s;
        s.hostPath = it->path().string();
        s.size = it->file_size(ec);
        if (!PathToEntryName(rel, s.name)) {
            Error("the name " + rel + " cannot be written in Shift-JIS");
            ok = false;
            continue;
        }
        out.push_back(std::move(s));
    }
    if (ec) {
        Error("cannot read the folder " + dir + ": " + ec.message());
        return false;
    }
    // Sorting by the Shift-JIS bytes, not by the order the file system returns, is what makes the
    // same tree always give the same pack.
    std::sort(out.begin(), out.end(), [](const Source& a, const Source& b) { return a.name < b.name; });
    return ok;
}

// Progress on large packs: a line at every tenth of the work.
class Progress {
public:
    Progress(size_t files, uint64_t bytes, bool quiet)
        : files_(files), show_(!quiet && (files >= 2000 || bytes >= (64u << 20))) {}
    void Step(size_t done) {
        if (!show_) return;
        // These are integer tenths. With 2500 files, done = 250 gives 1 and prints 10%, while done
        // = 499 still gives 1 and prints nothing. The last file gives 10, printed as 100%.
        const size_t tenth = done * 10 / files_;
        if (tenth == last_) return;
        last_ = tenth;
        std::fprintf(stderr, "vekpack: packed %zu of %zu files (%zu%%)\n", done, files_, tenth * 10);
    }

private:
    size_t files_;
    bool show_;
    size_t last_ = 0;
};

}  // namespace

int Build(const std::string& outPack, const std::string& dir, const BuildOptions& options) {
    std::vector<Source> sources;
    if (!Collect(dir, sources)) return 1;
    // This is checked before the output is created, so a tree with too many files leaves no pack
    // behind.
    if (sources.size() > kPackMaxEntries) {
        Error(std::to_string(sources.size()) + " files: a pack holds at most " + std::to_string(kPackMaxEntries) +
              " entries, since its index numbers them with 16 bits");
        return 1;
    }
    uint64_t total = 0;
    for (const Source& s : sources) total += s.size;

    std::error_code ec;
    const fs::path parent = fs::path(outPack).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    TFilePackWriter writer;
    std::string error;
    if (!writer.Begin(outPack, options.pack, &error)) {
        Error(error);
        return 1;
    }
    Progress progress(sources.size(), total, options.quiet);
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < sources.size(); ++i) {
        // The same buffer is reused for each file. The first read or add failure ends the build
        // with status 1, and Finish is not called.
        if (!ReadHostFile(sources[i].hostPath, bytes)) {
            Error("cannot read " + sources[i].hostPath);
            return 1;
        }
        if (!writer.Add(sources[i].name, bytes, &error)) {
            Error(error);
            return 1;
        }
        progress.Step(i + 1);
    }
    if (!writer.Finish(&error)) {
        Error(error);
        return 1;
    }
    if (!options.quiet)
        std::printf("%s: %zu entries, version %d.0\n", outPack.c_str(), sources.size(), options.pack.version / 10);
    return 0;
}

}  // namespace vek::tool
