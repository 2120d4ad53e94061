// The command family of plug-in objects (type 35): every command that
// reaches one goes to its library's ObjectOP with the values of the
// command's arguments in the exchange block (include/vek/plugin.h), and the
// library's answer says whether it knew the command and whether it left
// results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool PluginFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

// Copies `text` into a zero-filled buffer of `size` bytes: at most size - 1
// bytes, cut before a two-byte character that would not fit whole, so the
// buffer always ends in a zero byte.
void CopyToBuffer(char* buffer, size_t size, std::string_view text);

}  // namespace vek
