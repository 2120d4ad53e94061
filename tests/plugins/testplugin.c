/* The plug-in object library of the tests, built several ways from this one
 * file:
 *   (none)                      the well-behaved library;
 *   TEST_PLUGIN_TAG="b"         the same under another tag, to tell which of
 *                               two libraries of one type word made an object;
 *   TEST_PLUGIN_NO_TIME_MOVE    lacks the entry ObjectTimeMove;
 *   TEST_PLUGIN_GARBAGE         ObjectOP fills every text slot and the command
 *                               buffer to the last byte with no terminator,
 *                               and answers with odd values.
 *
 * Every call of the lifecycle goes to a log, one line each, so a test can see
 * that every create met its destroy and the library was finalised once: the
 * file named by VEK_TEST_PLUGIN_LOG, else plugin-log.txt in the current
 * folder (the game folder).
 *
 * Commands (as written in the script):
 *   \add,n        adds n to the object's sum
 *   \set,text     keeps a text
 *   \get          results: ResultInt[0] = sum, [1] = object serial,
 *                 ResultStr[0] = text, [1] = the library's tag
 *   \echo,...     results: the block as the engine filled it
 *   \clear        results: nothing (all zero)
 *   \odd          answers 7
 *   anything else answers 0 (not a command of this type), except names
 *   starting with \long, which answer with ResultInt[0] = the length of the
 *   name as received and ResultStr[0] = the name. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vek/plugin.h>

#ifndef TEST_PLUGIN_TAG
#define TEST_PLUGIN_TAG "a"
#endif

typedef struct {
    int serial;
    int32_t sum;
    char text[VEK_EXCHANGE_TEXT_SIZE];
} Object;

static int serials;

static void Log(const char* what, int serial) {
    const char* path = getenv("VEK_TEST_PLUGIN_LOG");
    FILE* log = fopen(path && *path ? path : "plugin-log.txt", "a");
    if (!log) return;
    if (serial > 0) fprintf(log, "%s %s %d\n", TEST_PLUGIN_TAG, what, serial);
    else fprintf(log, "%s %s\n", TEST_PLUGIN_TAG, what);
    fclose(log);
}

VEK_PLUGIN_EXPORT void _DLLInitialize(void) { Log("initialize", 0); }

VEK_PLUGIN_EXPORT void _DLLFinalize(void) { Log("finalize", 0); }

VEK_PLUGIN_EXPORT VekPluginHandle ObjectCreate(void) {
    Object* object = (Object*)calloc(1, sizeof(Object));
    object->serial = ++serials;
    Log("create", object->serial);
    return (VekPluginHandle)object;
}

VEK_PLUGIN_EXPORT void ObjectDestroy(VekPluginHandle handle) {
    Object* object = (Object*)handle;
    Log("destroy", object->serial);
    free(object);
}

VEK_PLUGIN_EXPORT void ObjectInit(VekPluginHandle handle) {
    Object* object = (Object*)handle;
    Log("init", object->serial);
    object->sum = 0;
    object->text[0] = '\0';
}

#ifndef TEST_PLUGIN_NO_TIME_MOVE
VEK_PLUGIN_EXPORT void ObjectTimeMove(VekPluginHandle handle) { (void)handle; }
#endif

VEK_PLUGIN_EXPORT int32_t ObjectOP(VekPluginHandle handle, char* command, VekExchange* block) {
    Object* object = (Object*)handle;
#ifdef TEST_PLUGIN_GARBAGE
    (void)object;
    memset(block->texts, 'Z', sizeof block->texts);
    for (int i = 0; i < VEK_EXCHANGE_VALUES; ++i) block->ints[i] = 0x7FFFFFFF - i;
    int32_t answer = strcmp(command, "\\results") == 0 ? VEK_OP_RESULTS : -12345;
    memset(command, 'C', VEK_COMMAND_SIZE);
    return answer;
#else
    if (strcmp(command, "\\add") == 0) {
        object->sum += block->ints[0];
        return VEK_OP_DONE;
    }
    if (strcmp(command, "\\set") == 0) {
        memcpy(object->text, block->texts[0], sizeof object->text);
        return VEK_OP_DONE;
    }
    if (strcmp(command, "\\get") == 0) {
        memset(block, 0, sizeof *block);
        block->ints[0] = object->sum;
        block->ints[1] = object->serial;
        memcpy(block->texts[0], object->text, sizeof object->text);
        strcpy(block->texts[1], TEST_PLUGIN_TAG);
        return VEK_OP_RESULTS;
    }
    if (strcmp(command, "\\echo") == 0) return VEK_OP_RESULTS;
    if (strcmp(command, "\\clear") == 0) {
        memset(block, 0, sizeof *block);
        return VEK_OP_RESULTS;
    }
    if (strcmp(command, "\\odd") == 0) return 7;
    if (strncmp(command, "\\long", 5) == 0) {
        memset(block, 0, sizeof *block);
        block->ints[0] = (int32_t)strlen(command);
        memcpy(block->texts[0], command, VEK_EXCHANGE_TEXT_SIZE);
        return VEK_OP_RESULTS;
    }
    return VEK_OP_UNKNOWN;
#endif
}
