// SDL keys to Windows virtual-key codes, the codes games and the engine's
// key bindings use. Nothing outside this driver knows a scancode.
#pragma once

#include <SDL.h>

namespace vek {

// The virtual-key code of a key, or 0 for keys the engine has no code for.
// Letters follow the keyboard layout (as Windows' codes do) when the layout
// gives a Latin letter, else the key's position; the keypad follows Num Lock.
// Shift, Ctrl and Alt give their left/right codes (160-165); the input
// driver answers the generic codes 16-18 from those.
int VirtualKeyFromSdl(SDL_Scancode scancode, SDL_Keycode key, Uint16 modifiers);

}  // namespace vek
