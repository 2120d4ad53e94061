// Scancode to virtual-key table (see SdlKeyMap.h).
#include "platform/sdl/SdlKeyMap.h"

namespace vek {
namespace {

// Gives 0 for any scancode that is not a keypad digit or period, so VirtualKeyFromSdl falls
// through to FixedKey. For example, KP_4 gives 100 with Num Lock on and 37 with it off, the same
// code as the Left arrow key.
int KeypadKey(SDL_Scancode sc, bool numLock) {
    // With Num Lock off the keypad is the navigation block, as on Windows.
    switch (sc) {
        case SDL_SCANCODE_KP_0: return numLock ? 96 : 45;   // Insert
        case SDL_SCANCODE_KP_1: return numLock ? 97 : 35;   // End
        case SDL_SCANCODE_KP_2: return numLock ? 98 : 40;   // Down
        case SDL_SCANCODE_KP_3: return numLock ? 99 : 34;   // Page Down
        case SDL_SCANCODE_KP_4: return numLock ? 100 : 37;  // Left
        case SDL_SCANCODE_KP_5: return numLock ? 101 : 12;  // Clear
        case SDL_SCANCODE_KP_6: return numLock ? 102 : 39;  // Right
        case SDL_SCANCODE_KP_7: return numLock ? 103 : 36;  // Home
        case SDL_SCANCODE_KP_8: return numLock ? 104 : 38;  // Up
        case SDL_SCANCODE_KP_9: return numLock ? 105 : 33;  // Page Up
        case SDL_SCANCODE_KP_PERIOD: return numLock ? 110 : 46;  // Delete
        default: return 0;
    }
}

// These codes depend on neither layout nor modifiers. Several scancodes share a code: Return,
// Return2 and keypad Enter give 13, backslash and INTERNATIONAL3 give 220, NONUSBACKSLASH and
// INTERNATIONAL1 give 226. Keypad operators and Enter stay the same whatever Num Lock says.
int FixedKey(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_BACKSPACE: return 8;
        case SDL_SCANCODE_TAB: return 9;
        case SDL_SCANCODE_CLEAR: return 12;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER: return 13;
        case SDL_SCANCODE_PAUSE: return 19;
        case SDL_SCANCODE_CAPSLOCK: return 20;
        case SDL_SCANCODE_INTERNATIONAL2: return 21;  // katakana/hiragana
        case SDL_SCANCODE_ESCAPE: return 27;
        case SDL_SCANCODE_INTERNATIONAL4: return 28;  // henkan
        case SDL_SCANCODE_INTERNATIONAL5: return 29;  // muhenkan
        case SDL_SCANCODE_SPACE: return 32;
        case SDL_SCANCODE_PAGEUP: return 33;
        case SDL_SCANCODE_PAGEDOWN: return 34;
        case SDL_SCANCODE_END: return 35;
        case SDL_SCANCODE_HOME: return 36;
        case SDL_SCANCODE_LEFT: return 37;
        case SDL_SCANCODE_UP: return 38;
        case SDL_SCANCODE_RIGHT: return 39;
        case SDL_SCANCODE_DOWN: return 40;
        case SDL_SCANCODE_SELECT: return 41;
        case SDL_SCANCODE_EXECUTE: return 43;
        case SDL_SCANCODE_PRINTSCREEN: return 44;
        case SDL_SCANCODE_INSERT: return 45;
        case SDL_SCANCODE_DELETE: return 46;
        case SDL_SCANCODE_HELP: return 47;
        // In SDL's scancode order the 0 key comes after 9, so it sits outside the 1..9 range used
        // in VirtualKeyFromSdl and is mapped here.
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_LGUI: return 91;
        case SDL_SCANCODE_RGUI: return 92;
        case SDL_SCANCODE_APPLICATION: return 93;
        case SDL_SCANCODE_SLEEP: return 95;
        case SDL_SCANCODE_KP_MULTIPLY: return 106;
        case SDL_SCANCODE_KP_PLUS: return 107;
        case SDL_SCANCODE_KP_COMMA: return 108;
        case SDL_SCANCODE_KP_MINUS: return 109;
        case SDL_SCANCODE_KP_DIVIDE: return 111;
        case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
        case SDL_SCANCODE_SCROLLLOCK: return 145;
        case SDL_SCANCODE_LSHIFT: return 160;
        case SDL_SCANCODE_RSHIFT: return 161;
        case SDL_SCANCODE_LCTRL: return 162;
        case SDL_SCANCODE_RCTRL: return 163;
        case SDL_SCANCODE_LALT: return 164;
        case SDL_SCANCODE_RALT: return 165;
        case SDL_SCANCODE_SEMICOLON: return 186;
        case SDL_SCANCODE_EQUALS: return 187;
        case SDL_SCANCODE_COMMA: return 188;
        case SDL_SCANCODE_MINUS: return 189;
        case SDL_SCANCODE_PERIOD: return 190;
        case SDL_SCANCODE_SLASH: return 191;
        case SDL_SCANCODE_GRAVE: return 192;
        case SDL_SCANCODE_LEFTBRACKET: return 219;
        case SDL_SCANCODE_BACKSLASH: return 220;
        case SDL_SCANCODE_INTERNATIONAL3: return 220;  // yen
        case SDL_SCANCODE_RIGHTBRACKET: return 221;
        case SDL_SCANCODE_APOSTROPHE: return 222;
        case SDL_SCANCODE_NONUSBACKSLASH:
        case SDL_SCANCODE_INTERNATIONAL1: return 226;  // the key beside left Shift (JIS "ro")
        default: return 0;
    }
}

}  // namespace

int VirtualKeyFromSdl(SDL_Scancode sc, SDL_Keycode key, Uint16 modifiers) {
    // The layout's letter is checked first, so a layout that puts 'q' on the A position gives 'q'
    // - 'a' + 'A' = 'Q'. A non-Latin keycode misses this test and falls to the scancode position.
    if (key >= 'a' && key <= 'z') return static_cast<int>(key - 'a' + 'A');
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    // F1 gives 112 and F12 gives 123; on the next line F13 gives 124 and F24 gives 135.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 112 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return 124 + (sc - SDL_SCANCODE_F13);
    // The keypad is tried before FixedKey so that Num Lock decides its codes.
    if (const int keypad = KeypadKey(sc, (modifiers & KMOD_NUM) != 0)) return keypad;
    return FixedKey(sc);
}

}  // namespace vek
