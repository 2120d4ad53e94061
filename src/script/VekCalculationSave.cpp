// The saved form of a variable store, written into save files (game and
// local stores) and the system data file (system store), field by field:
//
//   4    number of variables
//   per variable:
//   2    level               2   access flags        4   name hash
//   1    element type (3: no storage)                 1   reference flag
//   4    owner level         var variable name       var object type name
//   16   dimensions 0 to 3   4   element count
//   var  elements: 4 bytes each (integers), a counted string each (strings),
//        or a counted string each followed, for an owning object variable,
//        by the object's own state as the factory writes it.
//
// A damaged store is refused before anything large is allocated: counts are
// checked against the bytes that remain.
#include "base/Names.h"
#include "script/VekCalculationStore.h"

namespace vek {

namespace {

// Smallest saved variable: level, flags, hash, type, reference flag, owner
// level, two empty counted strings, four dimensions and the element count.
constexpr size_t kMinSavedVariable = 2 + 2 + 4 + 1 + 1 + 4 + 2 + 2 + 16 + 4;

}  // namespace

void TValue::Save(ByteWriter& out) const {
    out.U32(static_cast<uint32_t>(list_.size()));
    for (const TValueData& d : list_) {
        out.I16(d.level);
        out.U16(d.access);
        out.U32(d.hash);
        const TValueArrayCustom* s = d.storage.get();
        out.U8(s ? s->ElementType() : uint8_t{kElementNone});
        out.U8(s ? s->referenceFlag : 0);
        out.I32(s ? s->ownerLevel : 0);
        out.CountedString(s ? std::string_view(s->variableName) : std::string_view());
        out.CountedString(s ? std::string_view(s->objectTypeName) : std::string_view());
        for (int k = 0; k < 4; ++k) out.I32(s ? s->dims[k] : 0);
        out.I32(s ? s->Count() : 0);
        if (s) s->SaveElements(out);
    }
}

bool TValue::Load(ByteReader& in, std::string& error) {
    Clear();
    const uint32_t count = in.U32();
    if (in.Failed()) {
        error = "variable store: the variable count runs past the end of the data";
        return false;
    }
    if (static_cast<uint64_t>(count) * kMinSavedVariable > in.Remaining()) {
        error = "variable store: " + std::to_string(count) + " variables claimed but only " +
                std::to_string(in.Remaining()) + " bytes follow";
        return false;
    }
    auto fail = [&](size_t i, const std::string& what) {
        error = "variable store: variable " + std::to_string(i) + ": " + what;
        Clear();
        return false;
    };
    for (uint32_t i = 0; i < count; ++i) {
        TValueData d;
        d.level = in.I16();
        d.access = in.U16();
        d.hash = in.U32();
        const uint8_t type = in.U8();
        const uint8_t referenceFlag = in.U8();
        const int32_t ownerLevel = in.I32();
        std::string name = in.CountedString();
        std::string typeName = in.CountedString();
        int32_t dims[4];
        for (auto& v : dims) v = in.I32();
        const int32_t elements = in.I32();
        if (in.Failed()) return fail(i, "the record runs past the end of the data");
        if (type > kElementNone) return fail(i, "unknown element type " + std::to_string(type));
        if (type == kElementNone) continue;  // a variable without storage holds nothing to keep

        d.storage = NewValueArray(type, objects_);
        TValueArrayCustom& s = *d.storage;
        s.referenceFlag = referenceFlag;
        s.ownerLevel = ownerLevel;
        s.variableName = std::move(name);
        s.objectTypeName = std::move(typeName);
        for (int k = 0; k < 4; ++k) s.dims[k] = dims[k];
        const bool ok = s.LoadElements(in, elements);
        d.foldedName = FoldCase(s.variableName);
        const std::string variable = s.variableName;
        // Added even when it failed, so that Clear frees what was recreated.
        Add(std::move(d));
        if (!ok)
            return fail(i, "the " + std::to_string(elements) + " elements of \"" + variable +
                               "\" do not read");
    }
    return true;
}

}  // namespace vek
