// The command family of the registry object `reg`: keys and values of the
// engine's key store (platform/KeyStore.h), which stands in for the
// Windows registry. The host's own settings are never touched.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool RegistryFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
