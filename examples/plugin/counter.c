/* An example plug-in object library for Vek: the object type "counter".
 *
 *   \var,counter,c      creates a counter (ObjectCreate)
 *   \scp,c
 *   \add,5              adds 5 (any number of arguments are summed)
 *   \name,"apples"      gives the counter a name
 *   \get                ResultInt[0] = the count, ResultStr[0] = the name
 *
 * Build it beside the game (one command, from the top of the source tree):
 *
 *   cc -shared -fPIC -O2 -Iinclude -o GAME/DLL/counter.so examples/plugin/counter.c
 *
 * and name it in GAME/System/etc/Game.dat: DLLObject[0]=DLL\counter.dll,counter */
#include <stdlib.h>
#include <string.h>

#include <vek/plugin.h>

typedef struct {
    int32_t count;
    char name[VEK_EXCHANGE_TEXT_SIZE];
} Counter;

VEK_PLUGIN_EXPORT void _DLLInitialize(void) {}
VEK_PLUGIN_EXPORT void _DLLFinalize(void) {}

/* The handle is pointer-sized: the counter's own address serves. */
VEK_PLUGIN_EXPORT VekPluginHandle ObjectCreate(void) { return (VekPluginHandle)calloc(1, sizeof(Counter)); }

VEK_PLUGIN_EXPORT void ObjectDestroy(VekPluginHandle handle) { free((Counter*)handle); }

VEK_PLUGIN_EXPORT void ObjectInit(VekPluginHandle handle) { memset((Counter*)handle, 0, sizeof(Counter)); }

/* Never called, but the engine looks it up. */
VEK_PLUGIN_EXPORT void ObjectTimeMove(VekPluginHandle handle) { (void)handle; }

VEK_PLUGIN_EXPORT int32_t ObjectOP(VekPluginHandle handle, char* command, VekExchange* block) {
    Counter* counter = (Counter*)handle;
    if (!counter) return VEK_OP_UNKNOWN;
    if (strcmp(command, "\\add") == 0) {
        for (int i = 0; i < VEK_EXCHANGE_VALUES; ++i) counter->count += block->ints[i];
        return VEK_OP_DONE;
    }
    if (strcmp(command, "\\name") == 0) {
        /* The engine's texts always end in a zero byte within their slot. */
        memcpy(counter->name, block->texts[0], sizeof counter->name);
        return VEK_OP_DONE;
    }
    if (strcmp(command, "\\get") == 0) {
        memset(block, 0, sizeof *block);
        block->ints[0] = counter->count;
        memcpy(block->texts[0], counter->name, sizeof counter->name);
        return VEK_OP_RESULTS;
    }
    return VEK_OP_UNKNOWN; /* reported to the player as an undefined command */
}
