// Lookups in an object type table (see VekObjectTypes.h).
#include "script/VekObjectTypes.h"

#include "base/Names.h"
#include "scene/uVekObjectManager.h"

namespace vek {

const TObjectTypeRow* FindObjectType(TObjectTypeTable types, std::string_view word) {
    const std::string folded = FoldCase(TrimView(word));
    for (const TObjectTypeRow& t : types)
        if (folded == t.word) return &t;
    return nullptr;
}

const TObjectTypeRow* ObjectTypeById(TObjectTypeTable types, uint8_t id) {
    for (const TObjectTypeRow& t : types)
        if (t.id == id) return &t;
    return nullptr;
}

std::unique_ptr<TVekObjectDataCustom> NewSceneObject(TObjectTypeTable types, const TEngineContext& engine,
                                                     std::string_view typeWord, std::string_view name) {
    const TObjectTypeRow* t = FindObjectType(types, typeWord);
    if (!t) return nullptr;
    if (t->construct) return t->construct(engine, std::string(name), t->id, t->layer);
    return std::make_unique<TVekObjectDataCustom>(std::string(name), t->id, t->layer);
}

const char* ObjectTypeWord(TObjectTypeTable types, const TVekObjectDataCustom& object) {
    const TObjectTypeRow* t = ObjectTypeById(types, object.TypeId);
    return t ? t->word : "";
}

}  // namespace vek
