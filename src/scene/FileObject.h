// The scene object of a script's "file" declaration: a text file read into
// lines (TFileIOLib). Its saved state is the file's name, and loading a game
// reads the file again.
#pragma once

#include <memory>
#include <string>

#include "scene/FileIOLib.h"
#include "scene/uVekObjectManager.h"

namespace vek {

struct TEngineContext;

inline constexpr uint8_t kFileTypeId = 21;

class TVekObjectDataFile : public TVekObjectDataCustom {
public:
    TVekObjectDataFile(std::string name, uint8_t typeId, uint8_t layer, TDataFiles* files = nullptr)
        : TVekObjectDataCustom(std::move(name), typeId, layer), file_(files) {}

    TFileIOLib& File() { return file_; }

    void Reset() override;
    std::string Describe() const override;
    bool SaveState(ByteWriter& out) override;
    bool LoadState(ByteReader& in) override;
    bool SwapContents(TVekObjectDataCustom& other) override;
    // Draws nothing.
    bool DrawsNothing() const override { return true; }

private:
    TFileIOLib file_;
};

// Files read through the game's data files.
std::unique_ptr<TVekObjectDataCustom> NewFileObject(const TEngineContext& engine, std::string name, uint8_t id,
                                                    uint8_t layer);

// The worker of a file object, or nullptr for any other object.
TFileIOLib* FileOf(TVekObjectDataCustom& object);

}  // namespace vek
