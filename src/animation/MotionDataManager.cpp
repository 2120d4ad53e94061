// Data blocks of ".b" files and the cache that shares them.
#include "animation/MotionDataManager.h"

#include <algorithm>

#include "base/Names.h"
#include "storage/BpeLib.h"

namespace vek {

// A cut-off tag gives an empty string, which matches no tag. The name is folded, and the
// comparisons below are made against that folded form.
std::string ReadTag(ByteReader& r) {
    auto v = r.View(16);
    if (v.empty()) return {};
    size_t n = 0;
    while (n < v.size() && v[n] != 0) ++n;
    return FoldCase(std::string_view(reinterpret_cast<const char*>(v.data()), n));
}

void WriteTag(ByteWriter& w, std::string_view tag) {
    // A tag of 16 or more characters is cut to 16 with no zero after it, and ReadTag still reads
    // it whole. Shorter tags are padded with zeros.
    const size_t n = std::min<size_t>(tag.size(), 16);
    w.Bytes(tag.data(), n);
    w.Zeros(16 - n);
}

namespace {

bool ReadLayer(ByteReader& r, TABMPLayer10& layer, std::string* error) {
    const std::string tag = ReadTag(r);
    // The tag sets the version, which decides the rest of the layout: a group byte from version 11
    // on, and 92-byte keys from version 14 on.
    if (tag == "ablayer10") layer.Version = 10;
    else if (tag == "ablayer11") layer.Version = 11;
    else if (tag == "ablayer12") layer.Version = 12;
    else if (tag == "ablayer13") layer.Version = 13;
    else if (tag == "ablayer14") layer.Version = 14;
    else {
        if (error) *error = "unknown layer tag \"" + tag + "\"";
        return false;
    }
    layer.Label = r.CountedString();
    const size_t count = r.U8();
    layer.Group = layer.Version >= 11 ? r.U8() : 0;
    const size_t size = layer.Version >= 14 ? TABMPKey::kSize : TABMPKey::kShortSize;
    // The whole key area is checked against what remains before any key is read. For example, 10
    // keys of a version-13 layer need 570 bytes.
    if (!r.Ok() || count * size > r.Remaining()) {
        if (error) *error = "layer \"" + layer.Label + "\": keys run past the end of the data";
        return false;
    }
    layer.Keys.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        TABMPKey k = TABMPKey::Read(r, size);
        // Older layers numbered the afterimage and hit rectangle 4 and 5.
        if (layer.Version <= 11 && (k.Type == 4 || k.Type == 5)) ++k.Type;
        layer.Keys.push_back(k);
    }
    return r.Ok();
}

}  // namespace

std::shared_ptr<TABMPData10> ParseDataBlock(std::span<const uint8_t> bytes, int version, std::string* error) {
    ByteReader r(bytes);
    auto data = std::make_shared<TABMPData10>();
    data->Version = version;
    data->Name = r.CountedString();
    data->Width = r.I32();
    data->Height = r.I32();
    // Length and memo exist from version 11 on, and the loop start from version 12 on. Fields
    // absent from older blocks keep their defaults.
    if (version >= 11) data->Length = r.I32();
    if (version >= 12) data->LoopStart = r.I32();
    if (version >= 11) data->Memo = r.CountedString();
    const size_t motions = r.U8();
    if (!r.Ok()) {
        if (error) *error = "data header is cut off";
        return nullptr;
    }
    data->Motions.reserve(motions);
    // Every motion must carry the tag "abmotion10". Any damage drops the whole block, so a partly
    // read object is never returned.
    for (size_t m = 0; m < motions; ++m) {
        TABMPMotion10& motion = data->Motions.emplace_back();
        if (ReadTag(r) != "abmotion10") {
            if (error) *error = "motion " + std::to_string(m) + ": not a motion";
            return nullptr;
        }
        motion.Label = r.CountedString();
        const size_t layers = r.U8();
        // A layer takes at least 16 + 2 + 1 bytes.
        if (!r.Ok() || layers * 19 > r.Remaining()) {
            if (error) *error = "motion " + std::to_string(m) + ": layers run past the end of the data";
            return nullptr;
        }
        motion.Layers.resize(layers);
        for (TABMPLayer10& layer : motion.Layers)
            if (!ReadLayer(r, layer, error)) return nullptr;
    }
    if (!r.Ok()) {
        if (error) *error = "data is cut off";
        return nullptr;
    }
    // The per-layer flags are worked out before the data is shared.
    data->Prepare();
    return data;
}

std::shared_ptr<TABMPData10> TMotionDataManager::Load(TMemoryStream* stream, size_t length, std::string_view name) {
    lastError_.clear();
    if (!stream) return nullptr;
    // Start and length are cut to the stream. The stream moves past those bytes before anything is
    // parsed, so a failed load still leaves it after the region.
    const size_t from = std::min(stream->Position(), stream->Size());
    const size_t n = std::min(length, stream->Size() - from);
    stream->Seek(from + n);
    ByteReader r(stream->Bytes().subspan(from, n));
    const std::string tag = ReadTag(r);
    int version = 0;
    if (tag == "abdata10") version = 10;
    else if (tag == "abdata11") version = 11;
    else if (tag == "abdata12") version = 12;
    // The size is read even for an unknown tag; the tag and the read are judged together below.
    const uint32_t size = r.U32();
    if (!r.Ok() || version == 0) {
        lastError_ = "not a data block";
        return nullptr;
    }
    if (size > r.Remaining()) {
        lastError_ = "data block runs past the end of the file";
        return nullptr;
    }
    // The count is raised before expansion, so blocks that fail to expand or parse still count.
    ++decodeCount_;
    std::vector<uint8_t> expanded;
    std::string why;
    if (!BpeExpand(r.View(size), expanded, &why)) {
        lastError_ = "data block does not expand: " + why;
        return nullptr;
    }
    auto data = ParseDataBlock(expanded, version, &why);
    if (!data) lastError_ = why;
    return data;
}

}  // namespace vek
