// The image cache (see uARGB8888Manager.h).
#include "graphics/uARGB8888Manager.h"

namespace vek {

std::shared_ptr<TARGB8888> TARGB8888Manager::Get(TMemoryStream* stream, size_t length, std::string_view name) {
    if (name.find("$$$") != std::string_view::npos) {
        ++accessCount_;
        return Load(stream, length, name);
    }
    return TCache<TARGB8888>::Get(stream, length, name);
}

std::shared_ptr<TARGB8888> TARGB8888Manager::Load(TMemoryStream* stream, size_t length, std::string_view name) {
    lastError_ = {};
    if (!stream) return nullptr;
    ++decodeCount_;
    // The file is exactly the `length` bytes at the stream's position, so
    // every decoder sees it from its first byte.
    const size_t from = std::min(stream->Position(), stream->Size());
    const size_t n = length == 0 ? stream->Size() - from : std::min(length, stream->Size() - from);
    auto picture = std::make_shared<TARGB8888>();
    lastError_ = picture->LoadFromBytes(stream->Bytes().subspan(from, n), name);
    stream->Seek(length == 0 ? stream->Size() : from + length);
    if (!lastError_.Ok || picture->Width() == 0) return nullptr;
    return picture;
}

TARGB8888Manager& ARGB8888Manager() {
    static TARGB8888Manager manager;
    return manager;
}

}  // namespace vek
