// The scene object of a script's "list" declaration: a list of text lines
// the list commands edit. Its lines are a worker's scratch, not game state:
// nothing of them is saved, so a list is empty after a saved game is loaded.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "scene/LineListObject.h"
#include "scene/VekStringList.h"
#include "scene/uVekObjectManager.h"

namespace vek {

struct TEngineContext;

class TVekObjectDataList : public TVekObjectDataCustom, public ILineList {
public:
    TVekObjectDataList(std::string name, uint8_t typeId, uint8_t layer)
        : TVekObjectDataCustom(std::move(name), typeId, layer) {}

    TVekStringList& Lines() { return lines_; }
    const TVekStringList& Lines() const { return lines_; }

    void Reset() override;
    std::string Describe() const override;
    void SetText(std::string_view text) override { lines_.SetText(text); }
    bool SwapContents(TVekObjectDataCustom& other) override;
    // Draws nothing.
    bool DrawsNothing() const override { return true; }

private:
    TVekStringList lines_;
};

// Lists keep text only: they need nothing of the engine.
std::unique_ptr<TVekObjectDataCustom> NewListObject(const TEngineContext& engine, std::string name, uint8_t id,
                                                    uint8_t layer);

// The lines of a list object, or nullptr for any other object.
TVekStringList* ListOf(TVekObjectDataCustom& object);

}  // namespace vek
