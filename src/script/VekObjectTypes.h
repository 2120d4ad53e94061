// The shape of the object type table a script thread dispatches through:
// one row per type word with its number, the layer its objects live on, how
// an object of it is made, and the chain of command families its objects
// answer. The engine's own table lives with the families
// (commands/ObjectTypeTable.h); the interpreter is handed it at set-up, so
// the language knows no family and a test can run a thread with a table of
// its own.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "script/VekCommandContext.h"

namespace vek {

class TVekObjectDataCustom;
struct TEngineContext;

// Makes an object of a type under its name, with the services of the
// engine it runs in; the type's number and layer are handed over from the
// row.
using TObjectConstructor = std::unique_ptr<TVekObjectDataCustom> (*)(const TEngineContext& engine, std::string name,
                                                                     uint8_t id, uint8_t layer);

constexpr size_t kMaxFamilyChain = 4;

struct TObjectTypeRow {
    const char* word;
    uint8_t id;
    uint8_t layer;
    // nullptr: a plain object of its type that keeps only its name.
    TObjectConstructor construct;
    // Asked in order until one knows the command; nullptr ends the chain
    // (a message window answers its own commands first, then the image
    // commands it inherits, then the hit test).
    TCommandFamily families[kMaxFamilyChain];
};

using TObjectTypeTable = std::span<const TObjectTypeRow>;

// Types offered from outside the table (the plug-in libraries): asked
// before the table, by declarations and by the save loader alike, so that
// an offered word wins over a built-in type of the same word.
class IObjectTypeExtension {
public:
    virtual ~IObjectTypeExtension() = default;
    // A new object of the type word (folded and trimmed), or nullptr when
    // the word is not offered.
    virtual std::unique_ptr<TVekObjectDataCustom> NewObject(std::string_view foldedWord, std::string name) = 0;
};

// The row of a type word (compared after folding and trimming), or nullptr.
// A row without a word (the plug-in types) is never found by word.
const TObjectTypeRow* FindObjectType(TObjectTypeTable types, std::string_view word);
// The row of a type number, or nullptr.
const TObjectTypeRow* ObjectTypeById(TObjectTypeTable types, uint8_t id);
// A new object of the type word, not yet in any scene: first of the
// engine's type extension, then of the table; nullptr for a word that is
// not a type.
std::unique_ptr<TVekObjectDataCustom> NewSceneObject(TObjectTypeTable types, const TEngineContext& engine,
                                                     std::string_view typeWord, std::string_view name);
// The type word of an object (e.g. "img"; a plug-in object's own word), ""
// for an unknown number.
const char* ObjectTypeWord(TObjectTypeTable types, const TVekObjectDataCustom& object);

}  // namespace vek
