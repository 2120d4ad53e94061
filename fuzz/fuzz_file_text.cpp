// Fuzz target for a file object's reader: a game file cut into lines and
// looked up by key, its saved record written and read again, and a damaged
// saved record (whose file name may be anything) read.
//
// Input: a 16-bit length and that many bytes of saved record, then the bytes
// of the game file "table.txt". The file is served from memory through the
// data-file layer's pseudo-file hooks and loose files are not read, so a
// name in a damaged record never reaches the disk.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteStream.h"
#include "base/Names.h"
#include "scene/FileIOLib.h"
#include "storage/DataFile.h"

namespace {

using namespace vek;

constexpr std::string_view kName = "table.txt";

class ServedFile {
public:
    explicit ServedFile(std::string_view bytes) : bytes_(bytes) {
        files_.SetLooseFilesAllowed(false);
        files_.SetPseudoFiles([](const std::string& name) { return SameName(name, kName); },
                              [this](const std::string& name) -> std::unique_ptr<TMemoryStream> {
                                  if (!SameName(name, kName)) return nullptr;
                                  return std::make_unique<TMemoryStream>(
                                      std::vector<uint8_t>(bytes_.begin(), bytes_.end()));
                              });
    }
    TDataFiles& Files() { return files_; }
    ServedFile(const ServedFile&) = delete;
    ServedFile& operator=(const ServedFile&) = delete;

private:
    std::string_view bytes_;
    TDataFiles files_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t recordSize = std::min<size_t>(data[0] | size_t{data[1]} << 8, size - 2);
    const std::span<const uint8_t> record(data + 2, recordSize);
    const std::string_view text(reinterpret_cast<const char*>(data + 2 + recordSize), size - 2 - recordSize);
    ServedFile served(text);

    TFileIOLib file(&served.Files());
    if (!file.LoadFromFile(std::string(kName))) __builtin_trap();
    const TVekStringList& lines = file.Lines();
    size_t bytes = 0;
    for (size_t i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines[i];
        if (line.find_first_of("\r\n") != std::string_view::npos) __builtin_trap();
        bytes += line.size();
        // A key finds a line with that key, no later than this one.
        if (line.find('=') == std::string_view::npos) continue;
        const auto value = file.Value(TVekStringList::KeyOf(line));
        if (!value) __builtin_trap();
        const int at = lines.IndexOfKey(TVekStringList::KeyOf(line));
        if (at < 0 || static_cast<size_t>(at) > i || *value != TVekStringList::ValueOf(lines[static_cast<size_t>(at)]))
            __builtin_trap();
    }
    if (bytes > text.size()) __builtin_trap();

    // The saved record reads the same file again.
    ByteWriter out;
    file.SaveState(out);
    TFileIOLib again(&served.Files());
    ByteReader in(out.Data());
    if (!again.LoadState(in) || again.Lines().Lines() != lines.Lines() || again.FileName() != file.FileName())
        __builtin_trap();

    // A damaged record: whatever its name, only the served file has lines,
    // and a file that is not there comes back empty.
    TFileIOLib damaged(&served.Files());
    ByteReader recordIn(record);
    if (damaged.LoadState(recordIn)) {
        if (damaged.Lines().Count() != 0 && damaged.Lines().Lines() != lines.Lines()) __builtin_trap();
    } else if (recordSize >= 2 && (record[0] | size_t{record[1]} << 8) <= recordSize - 2) {
        __builtin_trap();
    }
    return 0;
}
