// The save and load screen: pages of save slots over the frozen game. Slot
// buttons show a caption built from each save's header, slot images its
// thumbnail, a marker stands on the newest save; the player selects a slot
// and confirms it, deletes it, or (layout mode 0) exchanges two slots. The
// answer is a save file and the indicator label of the operation, which the
// engine then carries out. The layout is "System\FileSelect\" + the
// thread's save or load layout name, or SaveLayout.dat / LoadLayout.dat.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screens/SaveSlotCache.h"
#include "screens/ScreenLayout.h"
#include "screens/SystemScreen.h"

namespace vek {

class TButtonLib;
class TImageLib;
class TVekScript;
struct TEngineContext;

// Slots a page can show: "data0" to "data15".
inline constexpr int32_t kFileSlotsPerPage = 16;
inline constexpr int32_t kFilePages = 16;

// "SaveData" + n + ".svd".
std::string SlotFileName(int32_t number);

class TVekFileSelect final : public ISystemScreen {
public:
    explicit TVekFileSelect(TVekScript& game);
    ~TVekFileSelect() override;

    // Mode 0 load, 1 save, as the engine opens it; Available() asks for
    // either.
    bool Available() override;
    bool AvailableFor(int32_t mode) override;
    void Open(int32_t mode) override;
    int32_t Step(uint32_t elapsed) override;
    void Draw() override;
    void Close() override;
    void Reset() override;
    std::string ChosenFile() const override { return resultFile_; }
    std::string ChosenLabel() const override { return resultLabel_; }
    bool ChosenIsSave() const override { return resultSaves_; }
    void ChoiceDone(bool succeeded) override;

    // What the screen shows, for tests.
    int32_t Page() const { return page_; }
    const std::string& SelectedFile() const { return selectedFile_; }
    const std::string& NewestFile() const { return newest_; }
    const std::string& SlotFile(int32_t i) const { return slotFiles_[static_cast<size_t>(i & 15)]; }
    TSaveSlotCache& Slots() { return slots_; }
    size_t ButtonCount() const { return buttons_.size(); }
    TButtonLib& Button(size_t i) { return *buttons_[i].widget; }
    TImageLib* Marker() { return marker_.get(); }

private:
    struct TFileButton {
        std::string word;  // folded; "data" and "page" without their number
        int32_t index = -1;
        std::unique_ptr<TButtonLib> widget;
    };
    struct TFileImage {
        std::string word;
        int32_t index = -1;
        std::unique_ptr<TImageLib> widget;
    };

    std::string LayoutPath(bool load) const;
    void Load(const std::string& path);
    void Free();
    const TEngineContext& Engine() const;
    const TSaveSlotInfo& Info(const std::string& file);
    bool FileExists(const std::string& file);

    void Refresh(const char* motion);
    void FillCaption(TButtonLib& button, bool selectButton, int32_t number, const std::string& file,
                     const char* motion);
    void FillThumbnail(TImageLib& image, const std::string& file, const char* motion);
    void FindNewest();

    void Clicked(TFileButton& b);
    void Back();
    void Select(int32_t slot);
    void DropSelection();
    void Confirm();
    void Delete();
    void Exchange();
    void Answer(const std::string& file, const char* label, bool saves);
    void Notice(const char* key);

    TVekScript& game_;
    TSaveSlotCache slots_;
    std::vector<TFileButton> buttons_;
    std::vector<TFileImage> images_;
    std::unique_ptr<TImageLib> marker_;
    TFrozenPicture frozen_;
    std::vector<uint8_t> noData_;
    std::string noDataName_;
    std::string loadedPath_;
    bool loaded_ = false;

    int32_t layoutMode_ = 0;
    int32_t pageDataCount_ = 0;
    uint32_t blendColor_ = 0;
    int32_t beginMute_ = 0, clickMute_ = 0, endMute_ = 0;
    std::string existsText_, selectText_, emptyExistsText_, emptySelectText_;

    bool load_ = true;
    // Outlive openings and engine resets.
    int32_t page_ = 0;
    std::string newest_;  // "": still to be found; "none": no save

    std::array<std::string, kFileSlotsPerPage> slotFiles_;
    std::array<int32_t, kFileSlotsPerPage> slotNumbers_{};
    std::string selectedFile_;
    int32_t selectedNumber_ = -1;
    std::string partner_;

    int32_t result_ = 0;
    std::string resultFile_, resultLabel_;
    bool resultSaves_ = false;
    // The slot a chosen save writes: the newest once the save succeeded.
    std::string pendingNewest_;
    int32_t mute_ = 0;
    bool refreshing_ = false;
};

}  // namespace vek
