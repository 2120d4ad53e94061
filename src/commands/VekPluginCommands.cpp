// Commands of plug-in objects (see VekPluginCommands.h).
#include "commands/VekPluginCommands.h"

#include <cstring>

#include "base/ShiftJis.h"
#include "scene/PluginObject.h"
#include "script/VekCommandContext.h"

namespace vek {

void CopyToBuffer(char* buffer, size_t size, std::string_view text) {
    if (text.size() < size) {  // fits whole, with room for the zero byte
        std::memcpy(buffer, text.data(), text.size());
        return;
    }
    size_t end = 0;
    while (end < text.size()) {
        const size_t next = NextCharPos(text, end);
        if (next > size - 1) break;
        end = next;
    }
    std::memcpy(buffer, text.data(), end);
}

bool PluginFamily(ICommandContext& c, TVekObjectDataCustom& object, int32_t) {
    TVekObjectDataDLLObject* plugin = PluginObjectOf(object);
    if (!plugin) return false;
    VekExchange block{};
    for (size_t k = 1; k <= VEK_EXCHANGE_VALUES; ++k) {
        if (c.ArgEmpty(k)) continue;
        const TReturnValue value = c.ArgValue(k);
        block.ints[k - 1] = value.integer;
        CopyToBuffer(block.texts[k - 1], VEK_EXCHANGE_TEXT_SIZE, value.text);
    }
    char command[VEK_COMMAND_SIZE] = {};
    CopyToBuffer(command, sizeof command, c.Arg(0));
    const int32_t answer = plugin->Operate(command, block);
    if (answer == VEK_OP_UNKNOWN) return false;
    if (answer != VEK_OP_RESULTS) return true;
    c.ClearResults();
    for (int32_t j = 0; j < VEK_EXCHANGE_VALUES; ++j) {
        if (block.ints[j] != 0) c.SetResultInt(j, block.ints[j]);
        // The library may have filled a slot to the last byte: read no
        // further than the slot.
        const size_t length = strnlen(block.texts[j], VEK_EXCHANGE_TEXT_SIZE);
        if (length > 0) c.SetResultStr(j, std::string_view(block.texts[j], length));
    }
    return true;
}

}  // namespace vek
