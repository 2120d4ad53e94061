// The scene's objects and their keeping (see uVekObjectManager.h).
#include "scene/uVekObjectManager.h"

#include "base/Names.h"

namespace vek {
namespace {

constexpr TObjectTypeInfo kTypes[] = {
    {"sys", 1, 0},    {"dat", 2, 0},    {"sdat", 3, 0},   {"snd", 4, 0},    {"dsnd", 5, 0},
    {"img", 6, 1},    {"msg", 7, 2},    {"btn", 8, 3},    {"bar", 9, 3},    {"eff", 10, 4},
    {"scsr", 11, 5},  {"csr", 12, 6},   {"log", 13, 0},   {"cam", 14, 10},  {"rep", 15, 0},
    {"path", 16, 0},  {"show", 17, 11}, {"flash", 18, 11}, {"simg", 19, 7}, {"sbtn", 20, 8},
    {"file", 21, 0},  {"tcp", 22, 0},   {"dlg", 23, 0},   {"slog", 24, 0},  {"flog", 25, 0},
    {"math", 27, 0},  {"list", 28, 0},  {"cfg", 29, 0},   {"misc", 30, 0},  {"inp", 31, 0},
    {"skey", 32, 0},  {"clip", 33, 0},  {"dlgs", 34, 0},  {"reg", 36, 0},   {"ext", 37, 9},
};

}  // namespace

const TObjectTypeInfo* FindObjectType(std::string_view word) {
    std::string folded = FoldCase(TrimView(word));
    for (const TObjectTypeInfo& t : kTypes)
        if (folded == t.word) return &t;
    return nullptr;
}

const TObjectTypeInfo* ObjectTypeById(uint8_t id) {
    for (const TObjectTypeInfo& t : kTypes)
        if (t.id == id) return &t;
    return nullptr;
}

int32_t ObjectNameHash(std::string_view normalized) {
    uint32_t sum = 0;
    for (size_t i = 0; i < normalized.size(); ++i)
        sum += static_cast<uint8_t>(normalized[i]) * static_cast<uint32_t>((i + 1) & 255);
    return static_cast<int32_t>(sum);
}

TVekObjectDataCustom::TVekObjectDataCustom(std::string name, uint8_t typeId, uint8_t layer)
    : Name(std::move(name)), TypeId(typeId), Layer(layer), NameHash(ObjectNameHash(FoldCase(Name))) {}

void TVekObjectDataCustom::Reset() {
    ViewX = ViewY = 0;
    ViewScaleX = ViewScaleY = 1;
    ViewRotation = 0;
}

const char* ObjectTypeWord(const TVekObjectDataCustom& object) {
    const TObjectTypeInfo* t = ObjectTypeById(object.TypeId);
    return t ? t->word : "";
}

std::unique_ptr<TVekObjectDataCustom> NewSceneObject(std::string_view typeWord, std::string_view name) {
    const TObjectTypeInfo* t = FindObjectType(typeWord);
    if (!t) return nullptr;
    return std::make_unique<TVekObjectDataCustom>(std::string(name), t->id, t->layer);
}

// ---- name cache ------------------------------------------------------------

void TObjectNameCache::Put(std::string_view key, int32_t hash, TVekObjectDataCustom* object) {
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

TVekObjectDataCustom* TObjectNameCache::Get(std::string_view key, int32_t hash) const {
    for (const Slot& s : slots_)
        if (s.object && s.hash == hash && s.key == key) return s.object;
    return nullptr;
}

void TObjectNameCache::Remove(std::string_view key) {
    for (Slot& s : slots_) {
        if (s.object && s.key == key) {
            s.object = nullptr;
            s.key.clear();
        }
    }
}

void TObjectNameCache::Clear() {
    for (Slot& s : slots_) {
        s.object = nullptr;
        s.key.clear();
    }
}

// ---- manager ---------------------------------------------------------------

TVekObjectManager::TVekObjectManager() = default;
TVekObjectManager::~TVekObjectManager() = default;

bool TVekObjectManager::Add(std::unique_ptr<TVekObjectDataCustom> object) {
    if (!object || IndexOf(object->Name) >= 0) return false;
    objects_.push_back(std::move(object));
    orderDirty_ = true;
    return true;
}

int TVekObjectManager::IndexOf(std::string_view name) {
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

TVekObjectDataCustom* TVekObjectManager::Find(std::string_view name) {
    FoldCaseInto(TrimView(name), key_);
    if (TVekObjectDataCustom* hit = nameCache_.Get(key_, ObjectNameHash(key_))) return hit;
    const int i = IndexOf(name);
    return i < 0 ? nullptr : objects_[static_cast<size_t>(i)].get();
}

bool TVekObjectManager::Delete(std::string_view name) {
    const int i = IndexOf(name);
    if (i < 0) return false;
    nameCache_.Remove(key_);
    objects_.erase(objects_.begin() + i);
    orderDirty_ = true;
    return true;
}

void TVekObjectManager::Clear() {
    objects_.clear();
    nameCache_.Clear();
    navAlong_ = 1;
    navAcross_ = 10;
    SetCamera(0, 0, 1, 1, 0);
    orderDirty_ = true;
}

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

bool TVekObjectManager::CreateObject(std::string_view typeWord, std::string_view name) {
    return Add(NewSceneObject(typeWord, name));
}

bool TVekObjectManager::DeleteObject(std::string_view name) { return Delete(name); }

bool TVekObjectManager::SaveObject(std::string_view name, ByteWriter& out) {
    TVekObjectDataCustom* o = Find(name);
    return o && o->SaveState(out);
}

bool TVekObjectManager::LoadObject(std::string_view typeWord, std::string_view name, ByteReader& in) {
    auto object = NewSceneObject(typeWord, name);
    if (!object || !object->LoadState(in)) return false;
    return Add(std::move(object));
}

}  // namespace vek
