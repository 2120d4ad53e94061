/* The C interface between the Vek engine and a plug-in object library.
 *
 * A game names a plug-in in System\etc\Game.dat:
 *
 *     DLLObject[0]=DLL\counter.dll,counter
 *
 * and then declares objects of the new type in its scripts
 * (\var,counter,c) and sends them commands (\scp,c  \add,5). On Linux the
 * library is the same path with ".so" in place of ".dll" (DLL/counter.so,
 * found in any letter case), a shared object that exports the seven C
 * functions below with default visibility. The engine opens it with
 * dlopen(RTLD_NOW | RTLD_LOCAL): every symbol must resolve at load time, and
 * two plug-ins may export the same names. A plug-in that needs libraries of
 * its own ships them beside it and links with -Wl,-rpath,'$ORIGIN'.
 *
 * All calls come from the engine's main thread, one at a time. A plug-in is
 * trusted native code running inside the engine's process, without any
 * sandbox: the engine cannot protect itself or the player from it.
 *
 * Lifecycle: _DLLInitialize once after loading; ObjectCreate for every
 * object declared, ObjectDestroy for each of them when its variable goes
 * (every object is destroyed before the library is finalised);
 * ObjectInit when the object is reset; _DLLFinalize once before the
 * library is unloaded. ObjectTimeMove must be exported but is never called.
 *
 * Commands: for every command that reaches an object of the type, the
 * engine zero-fills a VekExchange, puts the value of argument k (k = 1..8)
 * into ints[k-1] and texts[k-1] (Shift-JIS, zero-terminated, cut to 255
 * bytes at a character boundary), and passes the command's name as written,
 * with its backslash ("\add"), in a zero-filled 256-byte buffer. ObjectOP
 * answers:
 *   VEK_OP_UNKNOWN (0)  not a command of this type: the engine reports it as
 *                       an undefined command;
 *   VEK_OP_DONE (1)     done;
 *   VEK_OP_RESULTS (2)  done, with results: the engine clears the script's
 *                       Result arrays, then copies every non-zero ints[j] to
 *                       ResultInt[j] and every non-empty texts[j] to
 *                       ResultStr[j] (read up to the first zero byte, at
 *                       most 256 bytes).
 * Any other answer counts as done.
 *
 * The handle is the plug-in's own business: the engine keeps it as it was
 * returned, never looks inside it, and never saves it (a loaded game
 * creates its plug-in objects afresh). It is pointer-sized, so a plug-in
 * may return the address of its object. */
#ifndef VEK_PLUGIN_H
#define VEK_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
#define VEK_PLUGIN_EXTERN_C extern "C"
#else
#define VEK_PLUGIN_EXTERN_C
#endif

/* Marks the seven entry points for export. */
#define VEK_PLUGIN_EXPORT VEK_PLUGIN_EXTERN_C __attribute__((visibility("default")))

#define VEK_EXCHANGE_VALUES 8
#define VEK_EXCHANGE_TEXT_SIZE 256
#define VEK_COMMAND_SIZE 256

enum { VEK_OP_UNKNOWN = 0, VEK_OP_DONE = 1, VEK_OP_RESULTS = 2 };

/* A plug-in's handle for one object. */
typedef intptr_t VekPluginHandle;

/* The 2080-byte block a command's values travel in, both ways. */
typedef struct VekExchange {
    int32_t ints[VEK_EXCHANGE_VALUES];
    char texts[VEK_EXCHANGE_VALUES][VEK_EXCHANGE_TEXT_SIZE];
} VekExchange;

#ifdef __cplusplus
static_assert(sizeof(VekExchange) == 2080, "the exchange block is 2080 bytes");
#else
_Static_assert(sizeof(VekExchange) == 2080, "the exchange block is 2080 bytes");
#endif

/* The entry points, looked up by these names. */
typedef void (*VekDLLInitializeFn)(void);
typedef void (*VekDLLFinalizeFn)(void);
typedef VekPluginHandle (*VekObjectCreateFn)(void);
typedef void (*VekObjectDestroyFn)(VekPluginHandle handle);
typedef void (*VekObjectInitFn)(VekPluginHandle handle);
typedef void (*VekObjectTimeMoveFn)(VekPluginHandle handle);
typedef int32_t (*VekObjectOPFn)(VekPluginHandle handle, char* command, VekExchange* block);

#endif /* VEK_PLUGIN_H */
