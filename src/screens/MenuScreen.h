// The system menu: a pop-up of buttons and images over the frozen game,
// each button bound to a system action (its result goes to the engine's
// state handlers), a script line run at once, or a variable toggled between
// 1 and 0. The layout is "System\Menu\" + the thread's menu layout name, or
// "System\Menu\Layout.dat".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screens/ScreenLayout.h"
#include "screens/SystemScreen.h"

namespace vek {

class TButtonLib;
class TImageLib;
class TVekScript;

class TVekMenu final : public ISystemScreen {
public:
    explicit TVekMenu(TVekScript& game);
    ~TVekMenu() override;

    bool Available() override;
    void Open(int32_t mode) override;
    int32_t Step(uint32_t elapsed) override;
    void Draw() override;
    void Close() override;
    void Reset() override;

    // For tests: the buttons in layout order and their action words.
    size_t ButtonCount() const { return buttons_.size(); }
    TButtonLib& Button(size_t i) { return *buttons_[i].widget; }

private:
    struct TMenuButton {
        std::string word;      // folded
        std::string argument;  // as written, after the first ":"
        int32_t result = 0;
        std::unique_ptr<TButtonLib> widget;
    };
    std::string LayoutPath() const;
    void Load(const std::string& path);
    void Free();
    bool IsLocked(const TMenuButton& b) const;
    void Clicked(TMenuButton& b);
    void Cancel();

    TVekScript& game_;
    std::vector<TMenuButton> buttons_;
    std::vector<std::unique_ptr<TImageLib>> images_;
    TFrozenPicture frozen_;
    std::string loadedPath_;
    bool open_ = false;
    int32_t result_ = 0;
    int32_t mute_ = 0;
    int32_t beginMute_ = 0, endMute_ = 0, clickMute_ = 0;
    uint32_t blendColor_ = 0;
};

}  // namespace vek
