// The scene's objects and their keeping (see uVekObjectManager.h).
#include "scene/uVekObjectManager.h"

#include <typeinfo>

#include "base/Names.h"

namespace vek {
// The sum wraps modulo 2^32 and the weights repeat every 256 bytes, so the 256th byte is weighted
// by 0. For example, "ab" gives 97*1 + 98*2 = 293.
int32_t ObjectNameHash(std::string_view normalized) {
    uint32_t sum = 0;
    for (size_t i = 0; i < normalized.size(); ++i)
        sum += static_cast<uint8_t>(normalized[i]) * static_cast<uint32_t>((i + 1) & 255);
    return static_cast<int32_t>(sum);
}

// The hash is taken of the case-folded name, so a lookup in any letter case arrives at the same
// NameHash.
TVekObjectDataCustom::TVekObjectDataCustom(std::string name, uint8_t typeId, uint8_t layer)
    : Name(std::move(name)), TypeId(typeId), Layer(layer), NameHash(ObjectNameHash(FoldCase(Name))) {}

void TVekObjectDataCustom::Reset() {
    ViewX = ViewY = 0;
    ViewScaleX = ViewScaleY = 1;
    ViewRotation = 0;
}

// This is true only when the dynamic type is exactly the base class. Any subclass answers false
// unless it overrides this.
bool TVekObjectDataCustom::DrawsNothing() const { return typeid(*this) == typeid(TVekObjectDataCustom); }

// ---- name cache ------------------------------------------------------------

void TObjectNameCache::Put(std::string_view key, int32_t hash, TVekObjectDataCustom* object) {
    // A live slot with the same key is refreshed in place. Otherwise the slot at position_ is
    // overwritten round-robin, which evicts the entry written longest ago.
    for (Slot& s : slots_) {
        if (s.object && s.key == key) {
            s.object = object;
            s.hash = hash;
            return;
        }
    }
    Slot& s = slots_[position_];
    s.object = object;
    s.key.assign(key);
    s.hash = hash;
    position_ = (position_ + 1) % slots_.size();
}

// The cheap hash compare comes before the string compare.
TVekObjectDataCustom* TObjectNameCache::Get(std::string_view key, int32_t hash) const {
    for (const Slot& s : slots_)
        if (s.object && s.hash == hash && s.key == key) return s.object;
    return nullptr;
}

// Every live slot with the key is emptied. A null object makes Get and Put's scan skip the slot,
// and position_ is not moved, so the slot is reused only when the ring comes round to it.
void TObjectNameCache::Remove(std::string_view key) {
    for (Slot& s : slots_) {
        if (s.object && s.key == key) {
            s.object = nullptr;
            s.key.clear();
        }
    }
}

// This leaves position_ where it was.
void TObjectNameCache::Clear() {
    for (Slot& s : slots_) {
        s.object = nullptr;
        s.key.clear();
    }
}

// ---- manager ---------------------------------------------------------------

TVekObjectManager::TVekObjectManager() = default;
TVekObjectManager::~TVekObjectManager() = default;

// Duplicates are found through IndexOf, which trims and folds. So names that differ only in letter
// case or surrounding blanks are refused, and even a refused Add marks the scene changed.
bool TVekObjectManager::Add(std::unique_ptr<TVekObjectDataCustom> object) {
    if (!object || IndexOf(object->Name) >= 0) return false;
    objects_.push_back(std::move(object));
    orderDirty_ = true;
    MarkChanged();
    return true;
}

// The folded, trimmed key is left in key_ on return, and Delete relies on that to clear the cache
// slot. A match is put into the cache. The scene is marked changed even when nothing is found.
int TVekObjectManager::IndexOf(std::string_view name) {
    MarkChanged();
    FoldCaseInto(TrimView(name), key_);
    const int32_t hash = ObjectNameHash(key_);
    for (size_t i = 0; i < objects_.size(); ++i) {
        TVekObjectDataCustom& o = *objects_[i];
        if (o.NameHash == hash && SameName(o.Name, key_)) {
            nameCache_.Put(key_, hash, &o);
            return static_cast<int>(i);
        }
    }
    return -1;
}

// This first tries the ring of recent names. On a miss, IndexOf folds the name again, scans the
// list and caches the hit.
TVekObjectDataCustom* TVekObjectManager::Find(std::string_view name) {
    MarkChanged();
    FoldCaseInto(TrimView(name), key_);
    if (TVekObjectDataCustom* hit = nameCache_.Get(key_, ObjectNameHash(key_))) return hit;
    const int i = IndexOf(name);
    return i < 0 ? nullptr : objects_[static_cast<size_t>(i)].get();
}

// IndexOf has to run first because it fills key_ for Remove. The erase shifts every later index,
// so the sorted order has to be rebuilt.
bool TVekObjectManager::Delete(std::string_view name) {
    const int i = IndexOf(name);
    if (i < 0) return false;
    nameCache_.Remove(key_);
    objects_.erase(objects_.begin() + i);
    orderDirty_ = true;
    MarkChanged();
    return true;
}

// This returns the first match in list order, not by priority.
TVekObjectDataCustom* TVekObjectManager::FirstOfType(uint8_t typeId) {
    for (const auto& o : objects_) {
        if (o->TypeId != typeId) continue;
        if (!o->DrawsNothing()) MarkChanged();
        return o.get();
    }
    return nullptr;
}

// Both lookups run, and the scene is marked, before any check. A failed swap therefore still
// counts as a change.
bool TVekObjectManager::Swap(std::string_view first, std::string_view second) {
    TVekObjectDataCustom* a = Find(first);
    TVekObjectDataCustom* b = Find(second);
    MarkChanged();
    if (!a || !b || a->TypeId != b->TypeId || !a->SwapContents(*b)) return false;
    orderDirty_ = true;  // the priorities went with the contents
    return true;
}

// This restores the default navigation weights (1 along, 10 across) and an identity camera as well
// as emptying the list.
void TVekObjectManager::Clear() {
    MarkChanged();
    objects_.clear();
    nameCache_.Clear();
    navAlong_ = 1;
    navAcross_ = 10;
    SetCamera(0, 0, 1, 1, 0);
    orderDirty_ = true;
}

// Zero or negative weights fall back to the defaults. For example, (0, -5) becomes 1 and 10.
void TVekObjectManager::SetNavigationWeights(int32_t along, int32_t across) {
    navAlong_ = along <= 0 ? 1 : along;
    navAcross_ = across <= 0 ? 10 : across;
}

void TVekObjectManager::SetCamera(float x, float y, float scaleX, float scaleY, float rotation) {
    CameraX = x;
    CameraY = y;
    CameraScaleX = scaleX;
    CameraScaleY = scaleY;
    CameraRotation = rotation;
}

bool TVekObjectManager::DeleteObject(std::string_view name) { return Delete(name); }

// This goes through Find, so saving also marks the scene changed.
bool TVekObjectManager::SaveObject(std::string_view name, ByteWriter& out) {
    TVekObjectDataCustom* o = Find(name);
    return o && o->SaveState(out);
}

// The state is read before the name is checked. If Add then refuses the name, the object is freed
// and the read bytes stay consumed.
bool TVekObjectManager::LoadObject(std::unique_ptr<TVekObjectDataCustom> object, ByteReader& in) {
    if (!object || !object->LoadState(in)) return false;
    return Add(std::move(object));
}

}  // namespace vek
