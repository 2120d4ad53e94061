// The table of object types (see VekObjectTypes.h). Types whose commands are
// not built yet are plain objects of their type: declaring them works, and a
// command on them is reported as unknown.
#include "script/VekObjectTypes.h"

#include "base/Names.h"
#include "scene/ImageObject.h"
#include "scene/uVekObjectManager.h"
#include "script/VekConfigFonts.h"
#include "script/VekEffectCommands.h"
#include "script/VekScriptImage.h"
#include "script/VekScriptInput.h"
#include "script/VekSoundCommands.h"
#include "script/VekScriptMessage.h"
#include "script/VekScriptSystem.h"
#include "text/MessageObject.h"

namespace vek {
namespace {

// word, number, layer, constructor, command families
constexpr TObjectTypeRow kTypes[] = {
    {"sys", 1, 0, nullptr, {&SystemFamily}},    {"dat", 2, 0, nullptr, {}},    {"sdat", 3, 0, nullptr, {}},
    {"snd", 4, 0, nullptr, {StreamSoundCommands}}, {"dsnd", 5, 0, nullptr, {StaticSoundCommands}},
    {"img", 6, 1, &NewImageObject, {&ImageFamily, &HitFamily}},
    {"msg", 7, 2, &NewMessageObject, {&ImageFamily, &HitFamily, &MessageFamily}},
    {"btn", 8, 3, nullptr, {}},    {"bar", 9, 3, nullptr, {}},
    {"eff", 10, 4, nullptr, {EffectCommands}},   {"scsr", 11, 5, &NewIndicatorObject, {&ImageFamily}},  {"csr", 12, 6, &NewIndicatorObject, {&ImageFamily}},
    {"log", 13, 0, nullptr, {}},   {"cam", 14, 10, nullptr, {CameraCommands}},  {"rep", 15, 0, nullptr, {}},
    {"path", 16, 0, nullptr, {}},  {"show", 17, 11, nullptr, {}}, {"flash", 18, 11, nullptr, {}},
    {"simg", 19, 7, &NewImageObject, {&ImageFamily, &HitFamily}},  {"sbtn", 20, 8, nullptr, {}},  {"file", 21, 0, nullptr, {}},
    {"tcp", 22, 0, nullptr, {}},   {"dlg", 23, 0, nullptr, {}},   {"slog", 24, 0, nullptr, {}},
    {"flog", 25, 0, nullptr, {}},  {"math", 27, 0, nullptr, {}},  {"list", 28, 0, nullptr, {}},
    {"cfg", 29, 0, nullptr, {ConfigFontCommands, ConfigSoundCommands}},
    {"misc", 30, 0, nullptr, {}},  {"inp", 31, 0, nullptr, {&InputFamily}},
    {"skey", 32, 0, nullptr, {&SystemKeyFamily}},  {"clip", 33, 0, nullptr, {}},  {"dlgs", 34, 0, nullptr, {}},
    {"reg", 36, 0, nullptr, {}},   {"ext", 37, 9, nullptr, {}},
};

}  // namespace

const TObjectTypeRow* FindObjectType(std::string_view word) {
    const std::string folded = FoldCase(TrimView(word));
    for (const TObjectTypeRow& t : kTypes)
        if (folded == t.word) return &t;
    return nullptr;
}

const TObjectTypeRow* ObjectTypeById(uint8_t id) {
    for (const TObjectTypeRow& t : kTypes)
        if (t.id == id) return &t;
    return nullptr;
}

std::unique_ptr<TVekObjectDataCustom> NewSceneObject(std::string_view typeWord, std::string_view name) {
    const TObjectTypeRow* t = FindObjectType(typeWord);
    if (!t) return nullptr;
    if (t->construct) return t->construct(std::string(name), t->id, t->layer);
    return std::make_unique<TVekObjectDataCustom>(std::string(name), t->id, t->layer);
}

const char* ObjectTypeWord(const TVekObjectDataCustom& object) {
    const TObjectTypeRow* t = ObjectTypeById(object.TypeId);
    return t ? t->word : "";
}

}  // namespace vek
