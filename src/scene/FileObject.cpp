// The file object (see FileObject.h).
#include "scene/FileObject.h"

#include <utility>

#include "services/EngineContext.h"

namespace vek {

void TVekObjectDataFile::Reset() {
    TVekObjectDataCustom::Reset();
    // After the base reset the worker loses both its lines and its file name.
    file_.Clear();
}

std::string TVekObjectDataFile::Describe() const {
    return "file=" + file_.FileName() + " lines=" + std::to_string(file_.Lines().Count());
}

bool TVekObjectDataFile::SaveState(ByteWriter& out) {
    file_.SaveState(out);
    return true;
}

bool TVekObjectDataFile::LoadState(ByteReader& in) { return file_.LoadState(in); }

bool TVekObjectDataFile::SwapContents(TVekObjectDataCustom& other) {
    // Only another file object can swap; any other type returns false and neither object changes.
    // The whole worker is swapped, its data-file pointer included.
    auto* file = dynamic_cast<TVekObjectDataFile*>(&other);
    if (!file) return false;
    std::swap(file_, file->file_);
    return true;
}

std::unique_ptr<TVekObjectDataCustom> NewFileObject(const TEngineContext& engine, std::string name, uint8_t id,
                                                    uint8_t layer) {
    return std::make_unique<TVekObjectDataFile>(std::move(name), id, layer, &engine.files);
}

TFileIOLib* FileOf(TVekObjectDataCustom& object) {
    // Checks the type id first, then the dynamic type; either one failing gives null.
    if (object.TypeId != kFileTypeId) return nullptr;
    auto* file = dynamic_cast<TVekObjectDataFile*>(&object);
    return file ? &file->File() : nullptr;
}

}  // namespace vek
