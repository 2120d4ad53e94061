// The gamepad form's model (see PadMenuLib.h).
#include "input/PadMenuLib.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "base/AtomicFile.h"
#include "services/SettingsText.h"
#include "storage/LooseFiles.h"

namespace vek {
namespace {

// A settings file of a few dozen lines; anything larger is not one.
constexpr uintmax_t kMaxPadFileBytes = 1 << 20;

// Both Load and Save build their keys here, so they always agree; button 7 gives "Button7".
std::string ButtonKey(int button) { return "Button" + std::to_string(button); }

// Reads the file into `text`; a missing file leaves it empty and is fine.
bool ReadPadFile(const std::string& path, TSettingsText& text, std::string* error) {
    std::error_code ec;
    // A missing file leaves `text` empty and still returns true, so Load keeps the defaults and
    // Save writes a new file.
    if (!std::filesystem::exists(path, ec)) return true;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    std::vector<uint8_t> bytes;
    // The size is checked before reading, so an oversized file is refused without being loaded.
    if (ec || size > kMaxPadFileBytes || !ReadHostFile(path, bytes)) {
        // On error, file_size returns the largest uintmax_t, which is also over the limit; the
        // `!ec` test keeps that case reported as unreadable rather than too large.
        if (error) *error = path + (size > kMaxPadFileBytes && !ec ? ": too large" : ": cannot be read");
        return false;
    }
    text.Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

}  // namespace

TPadMenu::TPadMenu() { RestoreMouseDefaults(); }

void TPadMenu::RestoreMouseDefaults() {
    // Slots follow kPadFunctions: left 1, right 2, wheel click 3, wheel up and down none.
    chosen_ = {1, 2, 3, 0, 0};
    speedPosition_ = 4;
    deadZonePosition_ = 1;
}

void TPadMenu::Choose(size_t function, int button) {
    if (function >= chosen_.size()) return;
    // A button outside 1..16 becomes 0, which means none.
    if (button < 1 || button > kPadButtons) button = 0;
    // The button is first taken from every function that holds it, so one button serves at most
    // one function; with left on 1, Choose(1, 1) leaves left at 0 and right at 1.
    if (button != 0)
        for (int& b : chosen_)
            if (b == button) b = 0;
    chosen_[function] = button;
}

void TPadMenu::SetSpeedPosition(int position) { speedPosition_ = std::clamp(position, 1, 10); }
void TPadMenu::SetDeadZonePosition(int position) { deadZonePosition_ = std::clamp(position, 0, 10); }

// A position is worth 100 pixels per second and 10 percent: speed 4 gives 400, dead zone 1 gives
// 10.
int32_t TPadMenu::Speed() const { return static_cast<int32_t>(std::lround(speedPosition_ * 1000 / 10.0)); }
int32_t TPadMenu::DeadZone() const { return static_cast<int32_t>(std::lround(deadZonePosition_ * 100 / 10.0)); }

bool TPadMenu::Load(const std::string& path, std::string* error) {
    TSettingsText text;
    if (!ReadPadFile(path, text, error)) return false;
    // Only these three keys mark a file as written; a file holding only other Button lines counts
    // as empty.
    if (!text.Find("Button1") && !text.Find("Speed") && !text.Find("DeadZone")) {
        // Nothing written yet: the defaults a new file gets.
        RestoreMouseDefaults();
        return true;
    }
    // Each function shows the first button that holds it.
    chosen_.fill(0);
    for (size_t f = 0; f < kPadFunctions.size(); ++f) {
        // Buttons are scanned upward and the first match wins: with Button3=-1 and Button5=-1,
        // left click shows 3.
        for (int button = 1; button <= kPadButtons; ++button) {
            if (text.Int(ButtonKey(button), kPadNone) != kPadFunctions[f]) continue;
            chosen_[f] = button;
            break;
        }
    }
    // These defaults are exactly the values of slider positions 4 and 1.
    const int64_t speed = text.Int("Speed", 400);
    const int64_t deadZone = text.Int("DeadZone", 10);
    // Inverse of Speed and DeadZone, rounded half away from zero and then clamped: 650 gives 7,
    // 5000 gives 10, dead zone 25 gives 3.
    SetSpeedPosition(static_cast<int>(std::lround(static_cast<double>(speed) * 10 / 1000)));
    SetDeadZonePosition(static_cast<int>(std::lround(static_cast<double>(deadZone) * 10 / 100)));
    return true;
}

bool TPadMenu::Save(const std::string& path, std::string* error) const {
    TSettingsText text;
    // Rereading keeps lines this model does not know. A read failure returns before anything is
    // written.
    if (!ReadPadFile(path, text, error)) return false;
    // Every Button line is zeroed first, so a button that is no longer chosen loses its old
    // function.
    for (int button = 1; button <= kPadButtons; ++button) text.Set(ButtonKey(button), "0");
    for (size_t f = 0; f < kPadFunctions.size(); ++f)
        if (chosen_[f] != 0) text.Set(ButtonKey(chosen_[f]), std::to_string(kPadFunctions[f]));
    text.Set("Speed", std::to_string(Speed()));
    text.Set("DeadZone", std::to_string(DeadZone()));
    std::error_code ec;
    // The folder result is not checked; the value returned is that of the write.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return WriteFileAtomically(path, text.ToText(), error);
}

}  // namespace vek
