// Windows virtual-key codes: the key numbers games write in their scripts
// and settings (13 Enter, 16 Shift, 37 to 40 the arrows, 112 F1 ...). Both
// input drivers report keys by these codes, and nothing else in the engine
// knows a scancode.
#pragma once

#include <cstdint>

namespace vek {

enum VirtualKey : uint8_t {
    kVkBack = 8,
    kVkTab = 9,
    kVkClear = 12,
    kVkReturn = 13,
    kVkShift = 16,
    kVkControl = 17,
    kVkMenu = 18,  // Alt
    kVkPause = 19,
    kVkCapital = 20,
    kVkKana = 21,
    kVkConvert = 28,
    kVkNonConvert = 29,
    kVkEscape = 27,
    kVkSpace = 32,
    kVkPrior = 33,  // Page Up
    kVkNext = 34,   // Page Down
    kVkEnd = 35,
    kVkHome = 36,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkSelect = 41,
    kVkExecute = 43,
    kVkSnapshot = 44,
    kVkInsert = 45,
    kVkDelete = 46,
    kVkHelp = 47,
    kVk0 = 48,  // '0' to '9' are 48 to 57
    kVkA = 65,  // 'A' to 'Z' are 65 to 90
    kVkLWin = 91,
    kVkRWin = 92,
    kVkApps = 93,
    kVkSleep = 95,
    kVkNumpad0 = 96,  // to 105
    kVkMultiply = 106,
    kVkAdd = 107,
    kVkSeparator = 108,
    kVkSubtract = 109,
    kVkDecimal = 110,
    kVkDivide = 111,
    kVkF1 = 112,  // F1 to F24 are 112 to 135
    kVkNumLock = 144,
    kVkScroll = 145,
    kVkLShift = 160,
    kVkRShift = 161,
    kVkLControl = 162,
    kVkRControl = 163,
    kVkLMenu = 164,
    kVkRMenu = 165,
};

// The key state as Windows answers it: the generic Shift, Ctrl and Alt
// codes are down when the code itself or its left or right variant is
// down. `down` answers for one code. Both input drivers fold through this
// one function, so a binding to 16 behaves the same in a window and headless.
template <class Down>
bool FoldedKeyDown(int key, Down&& down) {
    switch (key) {
        case kVkShift: return down(kVkShift) || down(kVkLShift) || down(kVkRShift);
        case kVkControl: return down(kVkControl) || down(kVkLControl) || down(kVkRControl);
        case kVkMenu: return down(kVkMenu) || down(kVkLMenu) || down(kVkRMenu);
        default: return down(key);
    }
}

}  // namespace vek
