// System key bindings: a script binds key values (see uInputDevice.h) to
// named actions ("click", "menu", "save" ...) with a request text and a
// number; each step the interpreter asks for the first binding whose key
// value tests true and carries out its action. Each script thread owns one
// list; it is cleared by a thread reset and saved with the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteStream.h"

namespace vek {

class TInput;

// The actions a binding can name, by their engine numbers.
enum class TSystemKeyAction : uint8_t {
    None = 0,
    Click = 1,
    KeyClick = 2,
    SkipClick = 3,
    Menu = 4,
    Log = 5,
    Screen = 6,
    Reset = 7,
    Exit = 8,
    Load = 9,
    Save = 10,
    View = 11,
    Config = 12,
    Minimize = 13,
    Auto = 14,
    Skip = 15,
    LogSkip = 16,
    SceneSkipLoad = 17,
    SceneSkipNoLoad = 18,
    QuickSave = 19,
    QuickLoad = 20,
    SelectLoad = 21,
    SceneReturn = 24,
    SelectLeft = 25,
    SelectRight = 26,
    SelectUp = 27,
    SelectDown = 28,
    SelectTabNext = 29,
    SelectTabPrev = 30,
    SelectTab100Next = 31,
    SelectTab100Prev = 32,
    Custom = 33,
};

// The action of a name, compared after folding; None for an empty or
// unknown name.
TSystemKeyAction SystemKeyActionOf(std::string_view name);

struct TSystemKeyData {
    uint32_t keyValue = 0;
    std::string action;
    std::string text;                                // request text (a label)
    std::string number;                              // decimal text
    std::string extra;                               // kept and saved, no effect
    TSystemKeyAction code = TSystemKeyAction::None;  // of `action`, found once
    int32_t value = 0;                               // of `number`, 0 when it is not a number
};

class TVekSystemKey {
public:
    // Does nothing when the key value is already bound: the first binding
    // of a key stays.
    void AddBinding(uint32_t keyValue, std::string_view action, std::string_view text, std::string_view number,
                    std::string_view extra = {});
    void RemoveBinding(uint32_t keyValue);
    // Also unlocks.
    void ClearBindings();
    void SetLocked(bool on) { locked_ = on; }
    bool Locked() const { return locked_; }
    // The first binding, in the order added, whose key value tests true;
    // none while locked.
    const TSystemKeyData* MatchBinding(const TInput& input) const;
    const std::vector<TSystemKeyData>& Bindings() const { return bindings_; }

    void SaveBindings(ByteWriter& out) const;
    // Replaces the bindings with the saved ones; on damaged data the
    // bindings are left as they were and `error` says why.
    bool LoadBindings(ByteReader& in, std::string* error);

private:
    std::vector<TSystemKeyData> bindings_;
    bool locked_ = false;
};

}  // namespace vek
