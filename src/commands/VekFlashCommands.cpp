// The `flash` command family (see VekFlashCommands.h).
//
// Taken and without effect: `p` (play), `s` (stop), `i` (reset), `sk`
// (go to frame), `vv` (set a movie variable) and `v`. `l`, `p` and `i` still
// hold the thread for a draw wait, as they do while a player opens or starts,
// so a game's timing around them stays the same.
#include "commands/VekFlashCommands.h"

#include <cstdio>
#include <string>

#include "base/ShiftJis.h"
#include "commands/CommandTable.h"
#include "scene/FlashObject.h"
#include "script/VekCommandContext.h"
#include "services/EngineContext.h"
#include "storage/DataFile.h"

namespace vek {
namespace {

using Handler = void (*)(ICommandContext& c, TVekObjectDataFlash& flash);

// The movie is looked for where the movie player looks, under movie\. When
// it is there, the one line on stderr says why it still does not load.
void Load(ICommandContext& c, TVekObjectDataFlash&) {
    const std::string name = c.ArgString(1);
    if (!c.Engine().files.Resolve("movie\\" + name).empty())
        std::fprintf(stderr, "flash: %s: Flash movies are not supported; the load fails\n", name.c_str());
    c.Report(Sjis("\\l:フラッシュファイルのロードに失敗：") + name);
    c.SetDrawWait(1);
}

void Nothing(ICommandContext&, TVekObjectDataFlash&) {}

void DrawWait(ICommandContext& c, TVekObjectDataFlash&) { c.SetDrawWait(1); }

void Zero(ICommandContext& c, TVekObjectDataFlash&) { AnswerInt(c, 0); }

// No movie: its name and its variables are empty texts that read as 0.
void Empty(ICommandContext& c, TVekObjectDataFlash&) {
    c.ClearResults();
    c.SetResultStr(0, "");
    c.SetResultInt(0, 0);
}

void ClearOnly(ICommandContext& c, TVekObjectDataFlash&) { c.ClearResults(); }

void Place(ICommandContext& c, TVekObjectDataFlash& flash) {
    flash.placeX = c.ArgInt(1);
    flash.placeY = c.ArgInt(2);
}

void PlaceQuery(ICommandContext& c, TVekObjectDataFlash& flash) {
    c.ClearResults();
    c.SetResultInt(0, flash.placeX);
    c.SetResultInt(1, flash.placeY);
}

void Size(ICommandContext& c, TVekObjectDataFlash& flash) {
    flash.width = c.ArgInt(1);
    flash.height = c.ArgInt(2);
}

void SizeQuery(ICommandContext& c, TVekObjectDataFlash& flash) {
    c.ClearResults();
    c.SetResultInt(0, flash.width);
    c.SetResultInt(1, flash.height);
}

constexpr TCommandRow<Handler> kRows[] = {
    {"l", &Load},   {"p", &DrawWait},     {"s", &Nothing},  {"i", &DrawWait},    {"sk", &Nothing}, {"?sk", &Zero},
    {"pp", &Place}, {"?pp", &PlaceQuery}, {"ss", &Size},    {"?ss", &SizeQuery}, {"tt", &Zero},    {"?tt", &Zero},
    {"?l", &Empty}, {"?p", &Zero},        {"vv", &Nothing}, {"?vv", &Empty},     {"v", &Nothing},  {"?v", &ClearOnly},
};
constexpr TCommandTable kCommands(kRows);

}  // namespace

bool FlashFamily(ICommandContext& c, TVekObjectDataCustom& object, int32_t code) {
    TVekObjectDataFlash* flash = FlashOf(object);
    if (!flash) return false;
    return kCommands.Run(code, c, *flash);
}

}  // namespace vek
