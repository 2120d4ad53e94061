// The engine's object type table (see ObjectTypeTable.h).
#include "commands/ObjectTypeTable.h"

#include "commands/VekBacklogCommands.h"
#include "commands/VekClipboardCommands.h"
#include "commands/VekConfigFonts.h"
#include "commands/VekConfigSettings.h"
#include "commands/VekDialogCommands.h"
#include "commands/VekEffectCommands.h"
#include "commands/VekExtCommands.h"
#include "commands/VekFileCommands.h"
#include "commands/VekFileLogCommands.h"
#include "commands/VekFlashCommands.h"
#include "commands/VekListCommands.h"
#include "commands/VekMovieCommands.h"
#include "commands/VekNetworkCommands.h"
#include "commands/VekPathCommands.h"
#include "commands/VekPluginCommands.h"
#include "commands/VekReadLogCommands.h"
#include "commands/VekRegistryCommands.h"
#include "commands/VekReplaceCommands.h"
#include "commands/VekSaveDataCommands.h"
#include "commands/VekScriptButton.h"
#include "commands/VekScriptImage.h"
#include "commands/VekScriptInput.h"
#include "commands/VekScriptMath.h"
#include "commands/VekScriptMessage.h"
#include "commands/VekScriptMisc.h"
#include "commands/VekScriptSystem.h"
#include "commands/VekScrollBarCommands.h"
#include "commands/VekSoundCommands.h"
#include "commands/VekSystemDataCommands.h"
#include "scene/FileObject.h"
#include "scene/FlashObject.h"
#include "scene/ImageObject.h"
#include "scene/ListObject.h"
#include "text/ButtonObject.h"
#include "text/MessageObject.h"
#include "text/ScrollBarObject.h"

namespace vek {

namespace {

// word, number, layer, constructor, command families
constexpr TObjectTypeRow kTypes[] = {
    {"sys", 1, 0, nullptr, {&SystemFamily}},    {"dat", 2, 0, nullptr, {&SaveDataFamily}},    {"sdat", 3, 0, nullptr, {&SystemDataFamily}},
    {"snd", 4, 0, nullptr, {StreamSoundCommands}}, {"dsnd", 5, 0, nullptr, {StaticSoundCommands}},
    {"img", 6, 1, &NewImageObject, {&ImageFamily, &HitFamily}},
    {"msg", 7, 2, &NewMessageObject, {&ImageFamily, &HitFamily, &MessageFamily}},
    {"btn", 8, 3, &NewButtonObject, {&ButtonFamily, &MessageFamily, &ImageFamily, &HitFamily}},
    {"bar", 9, 3, &NewScrollBarObject, {&ScrollBarFamily}},
    {"eff", 10, 4, nullptr, {EffectCommands}},   {"scsr", 11, 5, &NewIndicatorObject, {&ImageFamily}},  {"csr", 12, 6, &NewIndicatorObject, {&ImageFamily}},
    {"log", 13, 0, nullptr, {&BacklogFamily}},   {"cam", 14, 10, nullptr, {CameraCommands}},  {"rep", 15, 0, nullptr, {&ReplaceFamily}},
    {"path", 16, 0, nullptr, {&PathFamily}},  {"show", 17, 11, nullptr, {&MovieFamily}}, {"flash", 18, 11, &NewFlashObject, {&FlashFamily}},
    {"simg", 19, 7, &NewImageObject, {&ImageFamily, &HitFamily}},
    {"sbtn", 20, 8, &NewButtonObject, {&ButtonFamily, &MessageFamily, &ImageFamily, &HitFamily}},
    {"file", 21, 0, &NewFileObject, {&FileFamily}},
    {"tcp", 22, 0, nullptr, {&NetworkFamily}},   {"dlg", 23, 0, nullptr, {&TextDialogFamily}},
    {"slog", 24, 0, nullptr, {&ReadLogFamily}},
    {"flog", 25, 0, nullptr, {&FileLogFamily}},
    {"math", 27, 0, nullptr, {&MathFamily}},  {"list", 28, 0, &NewListObject, {&ListFamily}},
    {"cfg", 29, 0, nullptr, {ConfigFontCommands, ConfigSoundCommands, ConfigSettingCommands}},
    {"misc", 30, 0, nullptr, {&MiscFamily}},  {"inp", 31, 0, nullptr, {&InputFamily}},
    {"skey", 32, 0, nullptr, {&SystemKeyFamily}},  {"clip", 33, 0, nullptr, {&ClipboardFamily}},  {"dlgs", 34, 0, nullptr, {&DialogsFamily}},
    // Plug-in objects: made by the plug-in host under the words the
    // libraries offer, so the row has no word of its own.
    {"", 35, 0, nullptr, {&PluginFamily}},
    {"reg", 36, 0, nullptr, {&RegistryFamily}},   {"ext", 37, 9, nullptr, {&ExtFamily}},
};

}  // namespace

// Hands out kTypes, a constexpr array with static storage, so the table outlives every caller and
// no row is built at run time. Each row pairs a script type word with its type number, a layer
// value, an object constructor (null in 25 of the 36 rows) and the families a command on that type
// is offered to: "btn" (8) lists four families, "sys" (1) one. "img" and "simg" share
// NewImageObject, "btn" and "sbtn" NewButtonObject, "scsr" and "csr" NewIndicatorObject. Numbers
// run 1 to 37 with no row for 26, and the plug-in row (35) has an empty word.
TObjectTypeTable EngineObjectTypes() { return kTypes; }

}  // namespace vek
