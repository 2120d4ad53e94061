// Lookups in an object type table (see VekObjectTypes.h).
#include "script/VekObjectTypes.h"

#include "base/Names.h"
#include "scene/PluginObject.h"
#include "scene/uVekObjectManager.h"
#include "services/EngineContext.h"

namespace vek {

// Folds and trims the word once, then scans rows in table order; the first match wins, and rows
// with an empty word are skipped.
const TObjectTypeRow* FindObjectType(TObjectTypeTable types, std::string_view word) {
    const std::string folded = FoldCase(TrimView(word));
    for (const TObjectTypeRow& t : types)
        if (t.word[0] && folded == t.word) return &t;
    return nullptr;
}

// A linear scan in table order; with duplicate ids the first row is returned.
const TObjectTypeRow* ObjectTypeById(TObjectTypeTable types, uint8_t id) {
    for (const TObjectTypeRow& t : types)
        if (t.id == id) return &t;
    return nullptr;
}

std::unique_ptr<TVekObjectDataCustom> NewSceneObject(TObjectTypeTable types, const TEngineContext& engine,
                                                     std::string_view typeWord, std::string_view name) {
    if (engine.objectTypes) {
        // Asked first with the folded, trimmed word, so an offered word shadows a built-in row of
        // the same word.
        if (auto offered = engine.objectTypes->NewObject(FoldCase(TrimView(typeWord)), std::string(name)))
            return offered;
    }
    const TObjectTypeRow* t = FindObjectType(types, typeWord);
    if (!t) return nullptr;
    // A constructor gets the row's id and layer; without one the object keeps only its name.
    if (t->construct) return t->construct(engine, std::string(name), t->id, t->layer);
    return std::make_unique<TVekObjectDataCustom>(std::string(name), t->id, t->layer);
}

const char* ObjectTypeWord(TObjectTypeTable types, const TVekObjectDataCustom& object) {
    const TObjectTypeRow* t = ObjectTypeById(types, object.TypeId);
    if (!t) return "";
    // A row without a word stands for plug-in types, so the word comes from the object itself.
    return t->word[0] ? t->word : PluginTypeWord(object);
}

}  // namespace vek
