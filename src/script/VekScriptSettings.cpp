// The thread settings record (see VekScriptSettings.h). Offsets: 0 timer,
// 4 lock mask, 8 custom key mask, 12 system button mask, 16 play mode,
// 17 commands per frame, 21 four names of 64 bytes, 277 input mask, 281 show
// mask, 285 five screen settings of 128 bytes, 925 reserved, 926 pointer
// input, 927 input repeat, 931/935 navigation weights, 939 partner switch,
// 943/944 follow flags, 945 reserved zeros.
#include "script/VekScriptSettings.h"

namespace vek {

void TThreadSettings::ResetToDefaults() {
    *this = TThreadSettings{};
    lockMask = customKeyMask = inputMask = showMask = 0x0FFFFFFF;
    commandsPerFrame = kDefaultCommandsPerFrame;
    inputRepeat = 10000;
    pointerInput = 1;
}

void TThreadSettings::Save(ByteWriter& out) const {
    const size_t start = out.Size();
    out.I32(scriptTimer);
    out.U32(lockMask);
    out.U32(customKeyMask);
    out.U32(systemButtonMask);
    out.U8(playMode);
    out.I32(commandsPerFrame);
    for (const std::string& n : names) out.ShortString(n, 64);
    out.U32(inputMask);
    out.U32(showMask);
    for (const std::string* s : {&loadScreen, &saveScreen, &menuScreen, &logScreen, &sceneLabel})
        out.ShortString(*s, 128);
    out.U8(reserved);
    out.U8(pointerInput);
    out.I32(inputRepeat);
    out.I32(navAlong);
    out.I32(navAcross);
    out.I32(partnerSwitch);
    out.U8(frameEventFollows);
    out.U8(flashFollows);
    out.Zeros(kThreadSettingsSize - (out.Size() - start));
}

bool TThreadSettings::Load(ByteReader& in) {
    if (in.Remaining() < kThreadSettingsSize) return false;
    const size_t start = in.Position();
    TThreadSettings s;
    s.scriptTimer = in.I32();
    s.lockMask = in.U32();
    s.customKeyMask = in.U32();
    s.systemButtonMask = in.U32();
    s.playMode = in.U8();
    s.commandsPerFrame = in.I32();
    for (std::string& n : s.names) n = in.ShortString(64);
    s.inputMask = in.U32();
    s.showMask = in.U32();
    for (std::string* t : {&s.loadScreen, &s.saveScreen, &s.menuScreen, &s.logScreen, &s.sceneLabel})
        *t = in.ShortString(128);
    s.reserved = in.U8();
    s.pointerInput = in.U8();
    s.inputRepeat = in.I32();
    s.navAlong = in.I32();
    s.navAcross = in.I32();
    s.partnerSwitch = in.I32();
    s.frameEventFollows = in.U8();
    s.flashFollows = in.U8();
    if (!in.Ok() || !in.Seek(start + kThreadSettingsSize)) return false;
    *this = std::move(s);
    return true;
}

}  // namespace vek
