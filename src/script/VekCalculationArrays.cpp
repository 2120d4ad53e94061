// Integer, string and object arrays behind script variables.
#include "script/VekCalculationArrays.h"

#include "base/ShiftJis.h"
#include "base/ErrorLog.h"

namespace vek {

// Folds the four indices into one number as index0 + dims0*(index1 + dims1*(index2 +
// index3*dims2)); with dims {3,4,…} and indices {2,1,0,0} that is 2 + 3*(1 + 4*0) = 5, and any
// result outside 0..count_-1 gives -1.
int32_t TValueArrayCustom::ElementNumber(const int32_t index[4]) const {
    // Unsigned arithmetic gives the 32-bit wrap of the original arithmetic
    // without undefined behaviour; only the final number is range-tested.
    auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    uint32_t e = u(index[0]) +
                 u(dims[0]) * (u(index[1]) + u(dims[1]) * (u(index[2]) + u(index[3]) * u(dims[2])));
    auto n = static_cast<int32_t>(e);
    return (n >= 0 && n < count_) ? n : -1;
}

// ---- integers ----------------------------------------------------------

void TValueArrayInteger::SetLength(int32_t count) {
    // A negative count leaves the array empty, and count_ is taken from the vector so the two
    // never disagree.
    items_.resize(static_cast<size_t>(count < 0 ? 0 : count), 0);
    count_ = static_cast<int32_t>(items_.size());
}

void TValueArrayInteger::GetElement(int32_t n, TReturnValue& out) const {
    // There is no range test here; n must already be in range, as a non-negative result of
    // ElementNumber is.
    out.SetInteger(items_[static_cast<size_t>(n)]);
}

void TValueArrayInteger::SetElement(int32_t n, const TReturnValue& value) {
    items_[static_cast<size_t>(n)] = value.integer;
}

void TValueArrayInteger::ResetElements() { std::fill(items_.begin(), items_.end(), 0); }

void TValueArrayInteger::SaveElements(ByteWriter& out) const {
    // Only the values are written, four bytes each and without a count, so the reader has to pass
    // the count to LoadElements.
    for (int32_t v : items_) out.I32(v);
}

bool TValueArrayInteger::LoadElements(ByteReader& in, int32_t count) {
    // Four bytes per integer are checked against what the stream still holds before resizing, so a
    // damaged count fails here instead of allocating a huge vector.
    if (count < 0 || static_cast<uint64_t>(count) * 4 > in.Remaining()) return false;
    items_.resize(static_cast<size_t>(count));
    for (auto& v : items_) v = in.I32();
    count_ = count;
    return in.Ok();
}

// ---- strings -----------------------------------------------------------

void TValueArrayString::SetLength(int32_t count) {
    items_.resize(static_cast<size_t>(count < 0 ? 0 : count));
    count_ = static_cast<int32_t>(items_.size());
}

void TValueArrayString::GetElement(int32_t n, TReturnValue& out) const {
    out.SetString(items_[static_cast<size_t>(n)]);
}

void TValueArrayString::SetElement(int32_t n, const TReturnValue& value) {
    items_[static_cast<size_t>(n)] = value.text;
}

void TValueArrayString::ResetElements() {
    for (auto& s : items_) s.clear();
}

void TValueArrayString::SaveElements(ByteWriter& out) const {
    // Each string is written with its length and no overall count, which matches what
    // ReadCountedStrings reads.
    for (const auto& s : items_) out.CountedString(s);
}

namespace {

// Each counted string takes at least its two length bytes, so a count that
// the rest of the stream cannot hold is refused before anything is allocated.
bool ReadCountedStrings(ByteReader& in, int32_t count, std::vector<std::string>& items) {
    if (count < 0 || static_cast<uint64_t>(count) * 2 > in.Remaining()) return false;
    items.assign(static_cast<size_t>(count), std::string());
    for (auto& s : items) {
        s = in.CountedString();
        if (in.Failed()) return false;
    }
    return true;
}

}  // namespace

bool TValueArrayString::LoadElements(ByteReader& in, int32_t count) {
    if (!ReadCountedStrings(in, count, items_)) return false;
    count_ = count;
    return true;
}

// ---- objects -----------------------------------------------------------

void TValueArrayObject::SetLength(int32_t count) {
    if (count < 0) count = 0;
    const auto n = static_cast<size_t>(count);
    // The removed tail's objects are destroyed before the resize, because the resize would drop
    // the names needed to find them.
    if (Owning() && factory_) {
        for (size_t i = n; i < items_.size(); ++i) {
            const std::string& name = items_[i];
            if (!factory_->DestroyObject(name) && reporting_)
                ReportError(Sjis("Objectの解放に失敗しました：") + name);
        }
    }
    size_t old = items_.size();
    items_.resize(n);
    count_ = count;
    // A reference array only gets empty names for its new elements and creates nothing.
    if (!Owning()) return;
    for (size_t i = old; i < n; ++i) {
        std::string& name = items_[i];
        // Only elements past the old size are named, so existing objects keep their names; for
        // example, level 2, variable "obj", element 3 gives "2_obj,3".
        name = std::to_string(ownerLevel) + "_" + variableName + "," + std::to_string(i);
        if (factory_ && !factory_->CreateObject(objectTypeName, variableName, name) && reporting_)
            ReportError(Sjis("Objectの生成に失敗しました：") + name);
    }
}

void TValueArrayObject::GetElement(int32_t n, TReturnValue& out) const {
    out.SetObject(items_[static_cast<size_t>(n)]);
}

void TValueArrayObject::SetElement(int32_t n, const TReturnValue& value) {
    items_[static_cast<size_t>(n)] = value.text;
}

void TValueArrayObject::ResetElements() {
    for (auto& s : items_) s.clear();
}

void TValueArrayObject::SaveElements(ByteWriter& out) const {
    for (const auto& s : items_) {
        out.CountedString(s);
        // Each object's state directly follows its name, so LoadElements has to read the name and
        // then the state for each element, in the same order.
        if (Owning() && factory_) factory_->SaveObjectState(out, s);
    }
}

bool TValueArrayObject::LoadElements(ByteReader& in, int32_t count) {
    if (count < 0 || static_cast<uint64_t>(count) * 2 > in.Remaining()) return false;
    // Only names whose objects exist are kept, so that freeing a store that
    // failed half-way destroys exactly the objects that were recreated.
    items_.clear();
    count_ = 0;
    for (int32_t i = 0; i < count; ++i) {
        std::string name = in.CountedString();
        if (in.Failed()) return false;
        // When the factory fails, reading stops; the names already kept match the objects that
        // were recreated, and count_ agrees with them.
        if (Owning() && factory_ && !factory_->LoadObjectState(in, objectTypeName, name)) return false;
        items_.push_back(std::move(name));
        count_ = static_cast<int32_t>(items_.size());
    }
    return in.Ok();
}

std::unique_ptr<TValueArrayCustom> NewValueArray(uint8_t elementType, IValueObjectFactory* factory) {
    // kElementNone and any unknown type give nullptr, which is the form for a variable without
    // storage.
    switch (elementType) {
        case kElementInteger: return std::make_unique<TValueArrayInteger>();
        case kElementString: return std::make_unique<TValueArrayString>();
        case kElementObject: return std::make_unique<TValueArrayObject>(factory);
        default: return nullptr;
    }
}

}  // namespace vek
