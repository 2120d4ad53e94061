// What a load reads aside before it changes the thread (VekScriptState.cpp,
// VekScriptSave.cpp): the staged blocks of a saved state and the factory
// that makes the saved variables' scene objects away from the live scene.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/ByteStream.h"
#include "base/Names.h"
#include "script/VekObjectTypes.h"
#include "script/VekReaderLib.h"
#include "script/VekScriptIndicator.h"
#include "script/VekScriptLib.h"
#include "sound/uSoundLib.h"
#include "storage/VekLogData.h"

namespace vek {

// Scene objects of the saved variable stores, made aside during a load; the
// live scene receives them once every block has read.
class TVekScript::StagingFactory final : public IValueObjectFactory {
public:
    StagingFactory(TObjectTypeTable types, const TEngineContext& engine) : types_(types), engine_(engine) {}
    bool CreateObject(std::string_view typeName, std::string_view, std::string_view objectName) override {
        auto object = NewSceneObject(types_, engine_, typeName, objectName);
        if (!object) return false;
        Drop(objectName);
        objects.push_back(std::move(object));
        return true;
    }
    bool DestroyObject(std::string_view objectName) override { return Drop(objectName); }
    void SaveObjectState(ByteWriter&, std::string_view) override {}
    bool LoadObjectState(ByteReader& in, std::string_view typeName, std::string_view objectName) override {
        auto object = NewSceneObject(types_, engine_, typeName, objectName);
        if (!object || !object->LoadState(in)) return false;
        Drop(objectName);
        objects.push_back(std::move(object));
        return true;
    }

    std::vector<std::unique_ptr<TVekObjectDataCustom>> objects;

private:
    bool Drop(std::string_view name) {
        for (auto it = objects.begin(); it != objects.end(); ++it)
            if (SameName((*it)->Name, name)) {
                objects.erase(it);
                return true;
            }
        return false;
    }
    TObjectTypeTable types_;
    const TEngineContext& engine_;
};

struct TVekScript::StagedState {
    StagedState(TObjectTypeTable types, const TEngineContext& engine)
        : factory(types, engine), game(&factory), local(&factory) {}

    TScriptThread stack;
    std::unique_ptr<TVekReader> reader;
    std::span<const uint8_t> path;
    std::unique_ptr<TVekLogData> backlog = std::make_unique<TVekLogData>();
    TSound::TSavedState sound;
    TStagedIndicators indicators;
    std::unique_ptr<TVekGraphic> graphic = std::make_unique<TVekGraphic>();
    std::span<const uint8_t> keys;
    std::span<const uint8_t> camera;
    std::array<uint8_t, kMovieRecordSize> movie{};
    TTextDialogState dialog;
    StagingFactory factory;
    TValue game;
    TValue local;
    TThreadSettings settings;
    std::string frameLabel;
    bool readOff = false;
    std::optional<TFileViewSettings> fileView;
    std::array<uint8_t, kFlashRecordSize> flash{};
    bool hasFlash = false;
};

}  // namespace vek
