// The variables every game store starts with: one owning object variable per
// engine service (each naming its object "0_<name>,0"), the Result arrays
// through which commands answer, and read-only constants.
#include "script/VekCalculationLib.h"

namespace vek {

namespace {

// Fills the game store with the variables scripts can rely on: a read-only owning object variable
// for each engine service, plus the snd and dsnd arrays; writable Result arrays of integers,
// strings and objects; and read-only names whose values are written right after they are declared.
// ResetVariables empties the game and local stores and runs this again, so SetSoundChannels must
// be called before it for the channel counts to take effect.
constexpr uint16_t kReadWrite = kAccessRead | kAccessWrite;

// Service objects whose type word is their variable name.
constexpr const char* kServiceObjects[] = {
    "sys", "dat", "sdat", "eff", "csr", "scsr", "log", "cam", "rep", "path", "show", "flash",
    "tcp", "dlg", "flog", "math", "cfg", "misc", "inp", "skey", "clip", "dlgs", "reg", "ext",
};

struct IntegerConstant {
    const char* name;
    int32_t value;
};

// Each _lk value is a distinct single bit, from 1 up to 2048, so no two share a bit; the _st
// values are a plain count from 0.
constexpr IntegerConstant kConstants[] = {
    {"_lkScreen", 1},    {"_lkSave", 2},    {"_lkLoad", 4},     {"_lkConfig", 8},
    {"_lkLog", 16},      {"_lkView", 32},   {"_lkAuto", 64},    {"_lkSkip", 128},
    {"_lkJump", 256},    {"_lkMenu", 512},  {"_lkReset", 1024}, {"_lkMinimize", 2048},
    {"_stBGM", 0},       {"_stVOICE", 1},   {"_stSE", 2},
};

}  // namespace

// The counts are only stored here; the snd and dsnd arrays take these sizes the next time the
// predefined variables are declared.
void TVekCalculation::SetSoundChannels(int streaming, int effect) {
    streamChannels_ = streaming;
    effectChannels_ = effect;
}

void TVekCalculation::DeclarePredefinedVariables() {
    auto owning = [&](const std::string& reference, const char* type) {
        Declare(reference, type, 0, kAccessRead, kStoreGame, kElementObject, 0);
    };
    auto declare = [&](const char* reference, uint8_t element, uint16_t access) {
        Declare(reference, {}, 1, access, kStoreGame, element, 0);
    };
    auto setString = [&](const char* name, std::string_view text) {
        SetVariable(kStoreGame, name, 0, TReturnValue::String(text));
    };

    for (const char* name : kServiceObjects) owning(name, name);
    owning("llog", "slog");
    // With 8 streaming channels the reference becomes "snd[8]".
    owning("snd[" + std::to_string(streamChannels_) + "]", "snd");
    owning("dsnd[" + std::to_string(effectChannels_) + "]", "dsnd");

    declare("ResultInt[16]", kElementInteger, kReadWrite);
    declare("ResultStr[16]", kElementString, kReadWrite);
    declare("ResultObj[16]", kElementObject, kReadWrite);
    declare("ResultStopInt", kElementInteger, kReadWrite);
    declare("ResultClkInt", kElementInteger, kReadWrite);
    declare("ResultBtn", kElementObject, kReadWrite);
    declare("ResultBtnInt[4]", kElementInteger, kReadWrite);
    declare("ResultBtnStr[4]", kElementString, kReadWrite);

    // Both are read-only object variables that are declared here but never given a value.
    declare("NULL", kElementObject, kAccessRead);
    declare("NIL", kElementObject, kAccessRead);
    // String literals cannot hold a quotation mark; scripts concatenate this.
    declare("#quot", kElementString, kAccessRead);
    setString("#quot", "\"");
    declare("_SelectSaveFilename", kElementString, kAccessRead);
    setString("_SelectSaveFilename", "SelectSaveData.svd");
    declare("_BackUpSaveFilename", kElementString, kAccessRead);
    setString("_BackUpSaveFilename", "BackUpSaveData.svd");
    declare("_QuickSaveFilename", kElementString, kAccessRead);
    setString("_QuickSaveFilename", "QuickSaveData.svd");
    declare("SelfFilePath", kElementString, kAccessRead);
    declare("SelfFileName", kElementString, kAccessRead);
    for (const auto& c : kConstants) {
        declare(c.name, kElementInteger, kAccessRead);
        SetVariable(kStoreGame, c.name, 0, TReturnValue::Integer(c.value));
    }
}

void TVekCalculation::ResetVariables() {
    // The system store is left alone; clearing before redeclaring keeps a second copy of each
    // predefined name from sitting beside the old one.
    ClearStore(kStoreGame);
    ClearStore(kStoreLocal);
    DeclarePredefinedVariables();
}

}  // namespace vek
