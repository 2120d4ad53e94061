// The thread settings record: the 1,199 bytes a save carries raw for each
// script thread (timer, locks, masks, play mode, command limit, titles, screen
// settings, input and navigation switches, partner switch).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/ByteStream.h"

namespace vek {

enum TLockBits : uint32_t {
    _lkScreen = 1, _lkSave = 2, _lkLoad = 4, _lkConfig = 8, _lkLog = 16, _lkView = 32,
    _lkAuto = 64, _lkSkip = 128, _lkJump = 256, _lkMenu = 512, _lkReset = 1024, _lkMinimize = 2048,
};

enum TPlayMode : uint8_t { kPlayNormal = 0, kPlayView = 1, kPlayAuto = 2, kPlaySkip = 3, kPlaySkipRead = 4 };

inline constexpr size_t kThreadSettingsSize = 1199;
inline constexpr int32_t kDefaultCommandsPerFrame = 10000;

struct TThreadSettings {
    int32_t scriptTimer = 0;
    uint32_t lockMask = 0;
    uint32_t customKeyMask = 0;
    uint32_t systemButtonMask = 0;
    uint8_t playMode = 0;
    int32_t commandsPerFrame = 0;
    std::array<std::string, 4> names;  // up to 63 bytes each
    uint32_t inputMask = 0;
    uint32_t showMask = 0;
    std::string loadScreen, saveScreen, menuScreen, logScreen, sceneLabel;  // up to 127 bytes
    uint8_t reserved = 0;
    uint8_t pointerInput = 0;
    int32_t inputRepeat = 0;
    int32_t navAlong = 0;
    int32_t navAcross = 0;
    int32_t partnerSwitch = 0;
    uint8_t frameEventFollows = 0;
    uint8_t flashFollows = 0;

    // The values of a reset thread: everything locked, full masks.
    void ResetToDefaults();
    void Save(ByteWriter& out) const;
    // Reads exactly 1,199 bytes; false when the stream is short.
    bool Load(ByteReader& in);
};

}  // namespace vek
