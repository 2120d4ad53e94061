// The text file worker (see FileIOLib.h).
#include "scene/FileIOLib.h"

#include "base/ByteStream.h"
#include "storage/DataFile.h"

namespace vek {

bool TFileIOLib::LoadFromFile(const std::string& name) {
    // An empty name or a missing data-file layer yields no stream, so the call returns false with
    // the lines and name untouched.
    std::unique_ptr<TMemoryStream> file = name.empty() || !files_ ? nullptr : files_->Open(name);
    if (!file) return false;
    SetText(name, std::string_view(reinterpret_cast<const char*>(file->Data()), file->Size()));
    return true;
}

void TFileIOLib::SetText(std::string name, std::string_view text) {
    lines_.SetText(text);
    fileName_ = std::move(name);
}

void TFileIOLib::Clear() {
    lines_.Clear();
    fileName_.clear();
}

std::optional<std::string_view> TFileIOLib::Value(std::string_view key) const {
    const int i = lines_.IndexOfKey(key);
    if (i < 0) return std::nullopt;
    return TVekStringList::ValueOf(lines_[static_cast<size_t>(i)]);
}

void TFileIOLib::SaveState(ByteWriter& out) const { out.CountedString(fileName_); }

bool TFileIOLib::LoadState(ByteReader& in) {
    // A record cut short returns false before any state changes. A file that cannot be read clears
    // the lines but keeps the name, so the next save writes that name again.
    std::string name = in.CountedString();
    if (!in.Ok()) return false;
    if (!LoadFromFile(name)) {
        lines_.Clear();
        fileName_ = std::move(name);
    }
    return true;
}

}  // namespace vek
