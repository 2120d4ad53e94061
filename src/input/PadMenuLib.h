// The gamepad settings: which pad button does which mouse function, the
// pointer speed and the stick dead zone, kept in the game's
// GameData/System/config_pad.txt for the outside component that turns pad input into mouse
// input. The engine never reads the file for itself; the gamepad form opens
// it, shows it as list choices and slider positions, and writes it back.
// This unit holds the form's model: reading, the choices, writing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vek {

inline constexpr const char* kPadConfigPath = "GameData/System/config_pad.txt";
inline constexpr int kPadButtons = 16;

// The mouse functions a pad button can take, by their values in the file.
enum TPadFunction : int32_t {
    kPadNone = 0,
    kPadLeftClick = -1,
    kPadRightClick = -2,
    kPadWheelClick = -3,
    kPadWheelUp = -6,
    kPadWheelDown = -7,
};

// The functions in the order the form lists them.
inline constexpr std::array<int32_t, 5> kPadFunctions = {kPadLeftClick, kPadRightClick, kPadWheelClick, kPadWheelUp,
                                                         kPadWheelDown};

class TPadMenu {
public:
    TPadMenu();

    // Reads the file. A missing file is no error: the defaults stand, so the
    // form can create it. False with a message only when the file exists
    // but cannot be read.
    bool Load(const std::string& path, std::string* error);
    // "設定完了": reads the file again (keeping lines it does not know),
    // clears every Button line, writes the chosen buttons, Speed and
    // DeadZone, and replaces the file in one step.
    bool Save(const std::string& path, std::string* error) const;

    // The button (1..16) chosen for function i of kPadFunctions, 0 for none.
    int ButtonOf(size_t function) const { return chosen_[function]; }
    // Chooses a button for a function; the button leaves any other function.
    void Choose(size_t function, int button);
    int SpeedPosition() const { return speedPosition_; }        // 1..10
    int DeadZonePosition() const { return deadZonePosition_; }  // 0..10
    void SetSpeedPosition(int position);
    void SetDeadZonePosition(int position);
    // The mouse page's "初期設定に戻す": buttons 1, 2, 3 for the left, right
    // and wheel clicks, none for the wheel, sliders at 4 and 1.
    void RestoreMouseDefaults();

    // The values the file gets from the sliders.
    int32_t Speed() const;     // pixels per second
    int32_t DeadZone() const;  // percent

private:
    std::array<int, kPadFunctions.size()> chosen_{};
    int speedPosition_ = 4;
    int deadZonePosition_ = 1;
};

}  // namespace vek
