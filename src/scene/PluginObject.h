// The scene object of a type that a plug-in library offers (type 35): it
// owns one instance of the library, a handle the library's ObjectCreate
// returned, which it hands back on every call and to ObjectDestroy when it
// goes. The engine never looks inside the handle and never saves it: the
// object's saved state is empty, and a loaded game creates a fresh
// instance.
//
// The library's entry points are owned by the plug-in host, which outlives
// every scene object (it is freed after the script threads).
#pragma once

#include <vek/plugin.h>
#include <cstdint>
#include <memory>
#include <string>

#include "scene/uVekObjectManager.h"

namespace vek {

inline constexpr uint8_t kPluginTypeId = 35;

// The entry points of one loaded plug-in library and the type word it
// offers (folded).
struct TPluginEntries {
    VekDLLInitializeFn initialize = nullptr;
    VekDLLFinalizeFn finalize = nullptr;
    VekObjectCreateFn create = nullptr;
    VekObjectDestroyFn destroy = nullptr;
    VekObjectInitFn init = nullptr;
    VekObjectTimeMoveFn timeMove = nullptr;
    VekObjectOPFn op = nullptr;
    std::string word;
};

class TVekObjectDataDLLObject : public TVekObjectDataCustom {
public:
    // Creates the library's instance (ObjectCreate).
    TVekObjectDataDLLObject(std::string name, uint8_t layer, const TPluginEntries& library);
    // Destroys it (ObjectDestroy).
    ~TVekObjectDataDLLObject() override;

    // ObjectInit on the instance.
    void Reset() override;
    std::string Describe() const override;
    // Two objects of one plug-in library exchange their instances; objects
    // of different libraries do not.
    bool SwapContents(TVekObjectDataCustom& other) override;
    // Draws nothing.
    bool DrawsNothing() const override { return true; }

    // ObjectOP: `command` and `block` are the engine's zero-filled buffers.
    int32_t Operate(char* command, VekExchange& block) const;
    const TPluginEntries& Library() const { return *library_; }
    VekPluginHandle Handle() const { return handle_; }

private:
    const TPluginEntries* library_;
    VekPluginHandle handle_;
};

// The plug-in object behind a scene object, or nullptr.
TVekObjectDataDLLObject* PluginObjectOf(TVekObjectDataCustom& object);
// The type word a plug-in object was declared with (folded); "" for other
// objects.
const char* PluginTypeWord(const TVekObjectDataCustom& object);

}  // namespace vek
