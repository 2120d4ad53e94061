// Plug-in objects (see PluginObject.h).
#include "scene/PluginObject.h"

#include <utility>

namespace vek {

TVekObjectDataDLLObject::TVekObjectDataDLLObject(std::string name, uint8_t layer, const TPluginEntries& library)
    : TVekObjectDataCustom(std::move(name), kPluginTypeId, layer), library_(&library), handle_(library.create()) {}

TVekObjectDataDLLObject::~TVekObjectDataDLLObject() { library_->destroy(handle_); }

void TVekObjectDataDLLObject::Reset() {
    TVekObjectDataCustom::Reset();
    library_->init(handle_);
}

std::string TVekObjectDataDLLObject::Describe() const { return "ObjectName(" + library_->word + ")"; }

bool TVekObjectDataDLLObject::SwapContents(TVekObjectDataCustom& other) {
    // Every plug-in type is type 35: only objects of one library are of one
    // type, and an instance never moves to an object of another.
    auto* plugin = dynamic_cast<TVekObjectDataDLLObject*>(&other);
    if (!plugin || plugin->library_ != library_) return false;
    std::swap(handle_, plugin->handle_);
    return true;
}

int32_t TVekObjectDataDLLObject::Operate(char* command, VekExchange& block) const {
    return library_->op(handle_, command, &block);
}

TVekObjectDataDLLObject* PluginObjectOf(TVekObjectDataCustom& object) {
    if (object.TypeId != kPluginTypeId) return nullptr;
    return dynamic_cast<TVekObjectDataDLLObject*>(&object);
}

const char* PluginTypeWord(const TVekObjectDataCustom& object) {
    if (object.TypeId != kPluginTypeId) return "";
    const auto* plugin = dynamic_cast<const TVekObjectDataDLLObject*>(&object);
    return plugin ? plugin->Library().word.c_str() : "";
}

}  // namespace vek
