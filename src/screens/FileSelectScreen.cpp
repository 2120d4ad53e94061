// The save and load screen (see FileSelectScreen.h).
#include "screens/FileSelectScreen.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "animation/AnimationBmpLib.h"
#include "base/DayCount.h"
#include "base/MemoryStream.h"
#include "base/Names.h"
#include "input/uInputDevice.h"
#include "input/uVekSystemKey.h"
#include "scene/ImageLib.h"
#include "screens/LayoutWidgets.h"
#include "screens/QuickSaveLoad.h"
#include "script/VekScriptLib.h"
#include "services/Dialogs.h"
#include "services/EngineContext.h"
#include "services/MessageTable.h"
#include "storage/DataFile.h"
#include "storage/SaveExchange.h"
#include "storage/SaveFolder.h"
#include "text/ButtonLib.h"

namespace vek {
namespace {

// Folder prefix handed to ChooseLayoutPath and to every widget made from the layout, so their
// resource names resolve under it.
constexpr const char* kFolder = "System\\FileSelect\\";
// Longest action text kept; the cut comes before trimming, so leading blanks count toward the 63
// characters.
constexpr size_t kMaxAction = 63;

// "data7" gives ("data", 7); a number outside 0..15 or any other word
// gives (word, -1).
std::pair<std::string, int32_t> SplitWord(const std::string& folded) {
    // The prefix must be followed by one or two digits, and the number must be below
    // kFileSlotsPerPage for "page" as well as "data": "page12" gives ("page", 12), "data16" gives
    // ("data16", -1), "data007" gives ("data007", -1). A bare "data" is no longer than its prefix,
    // so it falls through and returns ("data", -1).
    for (const char* prefix : {"data", "page"}) {
        const std::string_view p(prefix);
        if (folded.size() <= p.size() || folded.compare(0, p.size(), p) != 0) continue;
        const std::string digits = folded.substr(p.size());
        if (digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return {folded, -1};
        // stoi cannot fail here: the digits are known to be one or two decimal characters.
        const int32_t n = std::stoi(digits);
        return n < kFileSlotsPerPage ? std::pair{std::string(p), n} : std::pair{folded, -1};
    }
    return {folded, -1};
}

// Keeps the last two decimal digits without sign: 2024 gives "24", 7 gives "07", -5 gives "05".
std::string TwoDigits(int32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>(std::abs(value % 100)));
    return buffer;
}

// The extension of a picture name, dot included ("" without one).
std::string_view Extension(std::string_view name) {
    // The last dot counts, so "a.b.png" gives ".png".
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

void Play(TImageLib& widget, const char* motion) { widget.SetMotionByName(motion, true); }

}  // namespace

// The number is not padded: 0 gives "SaveData0.svd", 15 gives "SaveData15.svd".
std::string SlotFileName(int32_t number) { return "SaveData" + std::to_string(number) + ".svd"; }

TVekFileSelect::TVekFileSelect(TVekScript& game) : game_(game) {}
TVekFileSelect::~TVekFileSelect() = default;

const TEngineContext& TVekFileSelect::Engine() const { return game_.Engine(); }

// A load picks the thread's load screen name with LoadLayout.dat as fallback; a save picks the
// save screen name with SaveLayout.dat.
std::string TVekFileSelect::LayoutPath(bool load) const {
    const TThreadSettings& s = game_.Settings();
    return load ? ChooseLayoutPath(kFolder, s.loadScreen, "LoadLayout.dat")
                : ChooseLayoutPath(kFolder, s.saveScreen, "SaveLayout.dat");
}

// Mode 0 is load; the mode is offered only when its layout file resolves.
bool TVekFileSelect::AvailableFor(int32_t mode) { return !ResolveDataFile(LayoutPath(mode == 0)).empty(); }

bool TVekFileSelect::Available() { return AvailableFor(0) || AvailableFor(1); }

const TSaveSlotInfo& TVekFileSelect::Info(const std::string& file) {
    // Headers come through slots_, keyed by folder and file, so repeated refreshes do not reread a
    // save until its entry is dropped.
    return slots_.Get(Engine().saveFolder, file, static_cast<uint32_t>(Engine().settings.CodeKey));
}

bool TVekFileSelect::FileExists(const std::string& file) {
    return !file.empty() && SaveFileExists(Engine().saveFolder, file);
}

// ---- layout ------------------------------------------------------------------

void TVekFileSelect::Free() {
    // Drops all widgets and the layout, but page_, newest_ and the slot cache are left, so they
    // survive a close and the next Open.
    buttons_.clear();
    images_.clear();
    marker_.reset();
    frozen_.Free();
    noData_.clear();
    noDataName_.clear();
    loadedPath_.clear();
    loaded_ = false;
}

void TVekFileSelect::Load(const std::string& path) {
    // Freeing first means a missing or unreadable layout leaves loaded_ false, and Refresh and
    // Step then do nothing.
    Free();
    const auto file = ReadLayoutFile(path);
    if (!file) return;
    const TSettingsText& layout = *file;
    loadedPath_ = path;
    loaded_ = true;
    const TEngineContext& engine = Engine();
    layoutMode_ = layout.Int("mode", 0);
    // Slot arrays hold one page of 16: a larger count is cut, not trusted.
    pageDataCount_ = CapCount(layout.Int("PageDataCount", 0), kFileSlotsPerPage);
    blendColor_ = LayoutColor(layout, "BlendColor", 0);
    // Negative mute times are taken as 0, so Step's countdown never starts below zero.
    beginMute_ = std::max(layout.Int("BeginMuteTime", 0), 0);
    clickMute_ = std::max(layout.Int("ClickMuteTime", 0), 0);
    endMute_ = std::max(layout.Int("EndMuteTime", 0), 0);
    existsText_ = layout.Text("FileExistsText", "");
    selectText_ = layout.Text("FileSelectText", "");
    emptyExistsText_ = layout.Text("FileEmptyExistsText", "");
    emptySelectText_ = layout.Text("FileEmptySelectText", "");
    const std::string noData = Trim(layout.Text("NoData", ""));
    const std::string ext = FoldCase(Extension(noData));
    // Only a .bmp, .jpg or .png name is taken, compared case-folded; its bytes are held so each
    // empty slot's thumbnail loads from memory rather than the data file.
    if (!noData.empty() && (ext == ".bmp" || ext == ".jpg" || ext == ".png")) {
        noDataName_ = std::string("system\\fileselect\\") + noData;
        if (auto stream = OpenDataFile(noDataName_)) noData_.assign(stream->Data(), stream->Data() + stream->Size());
    }

    // Each widget's action becomes a folded (word, index) pair that Refresh and Clicked dispatch
    // on.
    auto wordOf = [&](const std::string& key) {
        std::string action = layout.Text(key + ".Action", "");
        if (action.size() > kMaxAction) action.resize(kMaxAction);
        return SplitWord(FoldCase(Trim(action)));
    };
    const int32_t buttonCount = LayoutCount(layout, "ButtonCount");
    for (int32_t i = 0; i < buttonCount; ++i) {
        const std::string key = LayoutKey("btn", i);
        TFileButton b;
        std::tie(b.word, b.index) = wordOf(key);
        b.widget = NewLayoutButton(engine, layout, key, kFolder);
        const TLayoutNumbers text = LayoutNumbers(layout, key + ".TextSize", TLayoutListRule::StripBlanks);
        b.widget->SetTextArea(text[0], text[1], text[2], text[3]);
        b.widget->Show();
        buttons_.push_back(std::move(b));
    }
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i].widget->SetOnClick([this, i](TButtonLib&) { Clicked(buttons_[i]); });
    const int32_t imageCount = LayoutCount(layout, "ImageCount");
    for (int32_t i = 0; i < imageCount; ++i) {
        const std::string key = LayoutKey("img", i);
        TFileImage image;
        std::tie(image.word, image.index) = wordOf(key);
        image.widget = NewLayoutImage(engine, layout, key, kFolder);
        image.widget->Show();
        images_.push_back(std::move(image));
    }
    // The marker comes from the "newimg" entry and stays hidden until Refresh places it on the
    // newest save.
    marker_ = NewLayoutImage(engine, layout, "newimg", kFolder);
    marker_->Hide();
}

// ---- opening and refreshing ------------------------------------------------------

void TVekFileSelect::Open(int32_t mode) {
    // The layout is reread only when nothing is loaded or the other mode's path is wanted; Close
    // frees it, so an open after Close always reloads.
    game_.ThreadGraphic().CellDraw().Reset();
    const bool load = mode == 0;
    const std::string path = LayoutPath(load);
    if (!loaded_ || path != loadedPath_) Load(path);
    // Captures the current game picture, blended with the layout's BlendColor, as the background
    // Draw paints first.
    frozen_.Freeze(game_, blendColor_);
    result_ = 0;
    resultFile_.clear();
    resultLabel_.clear();
    resultSaves_ = false;
    pendingNewest_.clear();
    partner_.clear();
    selectedFile_.clear();
    selectedNumber_ = -1;
    load_ = load;
    // page_ is not reset, so the screen reopens on the last page viewed.
    Refresh("*Enable");
    // Input is ignored for BeginMuteTime milliseconds while the opening motions play.
    mute_ = beginMute_;
}

// Scans every slot of every page, pageDataCount_ times 16: with 6 per page that is SaveData0 to
// SaveData95. The result stays "none" when nothing is readable, which differs from "", so Refresh
// does not rescan on every call.
void TVekFileSelect::FindNewest() {
    newest_ = "none";
    double newestTime = 0;
    const int32_t count = pageDataCount_ * kFilePages;
    for (int32_t n = 0; n < count; ++n) {
        const std::string file = SlotFileName(n);
        const TSaveSlotInfo& info = Info(file);
        // Ties go to the higher number.
        if (info.readable && (newest_ == "none" || info.time >= newestTime)) {
            newest_ = file;
            newestTime = info.time;
        }
    }
}

// One of four templates is chosen by whether the save is readable and whether this is the select
// button; the placeholders are replaced case-insensitively.
void TVekFileSelect::FillCaption(TButtonLib& button, bool selectButton, int32_t number, const std::string& file,
                                 const char* motion) {
    button.Hide();
    button.SetFadeTime(0);
    // Checked marks the selected slot; Clicked reads this to tell a second click on the same slot
    // from a click on another.
    button.SetChecked(!file.empty() && file == selectedFile_);
    const TSaveSlotInfo& info = Info(file);
    std::string text = info.readable ? (selectButton ? selectText_ : existsText_)
                                     : (selectButton ? emptySelectText_ : emptyExistsText_);
    // Captions count from 1: slot number 0 shows "1".
    text = ReplaceIgnoreCase(text, "%%%no", std::to_string(number + 1));
    // Date, title and message placeholders are filled only for a readable save; an empty template
    // shows none of them.
    if (info.readable) {
        const TCivilTime t = CivilTimeOfDayCount(info.time);
        text = ReplaceIgnoreCase(text, "%%%yy", TwoDigits(t.year));
        text = ReplaceIgnoreCase(text, "%%%4y", std::to_string(t.year));
        text = ReplaceIgnoreCase(text, "%%%mm", TwoDigits(t.month));
        text = ReplaceIgnoreCase(text, "%%%dd", TwoDigits(t.day));
        text = ReplaceIgnoreCase(text, "%%%hh", TwoDigits(t.hour));
        text = ReplaceIgnoreCase(text, "%%%nn", TwoDigits(t.minute));
        text = ReplaceIgnoreCase(text, "%%%ss", TwoDigits(t.second));
        for (size_t i = 0; i < info.titles.size(); ++i)
            text = ReplaceIgnoreCase(text, "%%%name" + std::to_string(i), info.titles[i]);
        text = ReplaceIgnoreCase(text, "%%%text", info.message);
    }
    button.Clear();
    button.AddText(text);
    button.FadeIn();
    Play(button, motion);
}

void TVekFileSelect::FillThumbnail(TImageLib& image, const std::string& file, const char* motion) {
    const TSaveSlotInfo& info = Info(file);
    TAnimationBMP& animation = image.Animation();
    // With neither a thumbnail nor a NoData picture, nothing is loaded and the image keeps the
    // picture it last had.
    if (info.readable && !info.thumbnail.empty()) {
        // The picture cache knows this version of the file by its key and
        // decodes it only once.
        TMemoryStream stream(info.thumbnail);
        animation.LoadEmbeddedPicture(0, stream, "$$$savethumbnail," + info.key + ".bmp");
    } else if (!noData_.empty()) {
        TMemoryStream stream(noData_);
        animation.LoadEmbeddedPicture(0, stream, noDataName_);
    }
    image.Hide();
    image.FadeIn();
    Play(image, motion);
}

// Rebuilds slot names for the current page, then sets each widget's state from the selection; the
// motion name is played on widgets that stay active.
void TVekFileSelect::Refresh(const char* motion) {
    if (!loaded_) return;
    // While set, Clicked ignores clicks, so handlers fired by widget calls made here cannot
    // recurse into a refresh.
    refreshing_ = true;
    // Every entry is set, those past the page's count to nothing.
    for (int32_t i = 0; i < kFileSlotsPerPage; ++i) {
        const bool used = i < pageDataCount_;
        // Slot i of page p is number p * pageDataCount_ + i: page 2 with 6 per page makes slot 3
        // number 15, "SaveData15.svd".
        slotNumbers_[static_cast<size_t>(i)] = used ? i + page_ * pageDataCount_ : -1;
        slotFiles_[static_cast<size_t>(i)] = used ? SlotFileName(i + page_ * pageDataCount_) : std::string();
    }
    if (marker_) marker_->Hide();
    const bool selection = !selectedFile_.empty();
    const bool selectedExists = selection && FileExists(selectedFile_);
    for (TFileButton& b : buttons_) {
        TButtonLib& w = *b.widget;
        if (b.word == "page" && b.index >= 0) {
            // The current page's button is locked and plays no motion; every other page button
            // plays it.
            w.SetLocked(b.index == page_);
            if (b.index != page_) Play(w, motion);
        } else if (b.word == "data" && b.index >= 0) {
            const auto j = static_cast<size_t>(b.index);
            if (b.index >= pageDataCount_) {
                // No slot of this page: nothing to show or click.
                w.Hide();
                continue;
            }
            FillCaption(w, false, slotNumbers_[j], slotFiles_[j], motion);
            // The newest save is found lazily, only when a slot button is shown and newest_ was
            // cleared by a delete or exchange.
            if (newest_.empty()) FindNewest();
            if (marker_ && SameName(slotFiles_[j], newest_)) {
                // The marker sits over the button at a depth 100 above it; it was hidden above, so
                // it shows only when the newest save is on this page.
                marker_->SetPlacement(w.TargetX, w.TargetY, w.TargetDepth() + 100, 100, 100, 0);
                marker_->FadeIn();
            }
        } else if (b.word == "open" || b.word == "delete" || b.word == "selectcancel") {
            // Without a selection these are locked; delete, and open on the load screen, also need
            // the selected file to exist, while open on the save screen may target an empty slot.
            bool locked = !selection;
            if (b.word == "delete" || (b.word == "open" && load_)) locked = !selectedExists;
            w.SetLocked(locked);
            if (!locked) Play(w, motion);
        } else if (b.word == "cancel" || b.word == "quickload" || b.word == "quicksave") {
            Play(w, motion);
        } else if (b.word == "select") {
            w.SetInputGroups(0);
            if (selection) {
                FillCaption(w, true, selectedNumber_, selectedFile_, motion);
                w.FadeIn();
            } else {
                w.Hide();
            }
        }
    }
    for (TFileImage& image : images_) {
        TImageLib& w = *image.widget;
        if (image.word == "data" && image.index >= 0) {
            if (image.index >= pageDataCount_) w.Hide();
            else FillThumbnail(w, slotFiles_[static_cast<size_t>(image.index)], motion);
        } else if (image.word == "select") {
            w.SetInputGroups(0);
            if (selection) {
                FillThumbnail(w, selectedFile_, motion);
                w.FadeIn();
            } else {
                w.Hide();
            }
        }
    }
    refreshing_ = false;
}

// ---- the frame -------------------------------------------------------------------

int32_t TVekFileSelect::Step(uint32_t elapsed) {
    if (!loaded_) return kScreenStays;
    // Counting down in 64 bits clamps an elapsed time longer than the mute to 0 instead of
    // wrapping.
    mute_ = static_cast<int32_t>(std::max<int64_t>(int64_t{mute_} - elapsed, 0));
    // A chosen or cancelled result is returned only once the mute has run out, so click and end
    // motions play first.
    if (mute_ == 0 && result_ != 0) return result_;
    // Widget updates take a signed step, so elapsed is capped at the largest int32 value.
    const auto step = static_cast<int32_t>(std::min<uint32_t>(elapsed, 0x7FFFFFFF));
    const uint32_t mask = game_.Settings().inputMask;
    if (mute_ == 0) {
        const TInput* input = game_.Input();
        const TScreenPointer p = ReadScreenPointer(input);
        for (TFileButton& b : buttons_) b.widget->PointerEvent(mask, p.buttons, p.x, p.y);
        for (TFileImage& image : images_) image.widget->PointerEvent(mask, p.buttons, p.x, p.y);
        bool clicked = false;
        // The first button that takes the click acts.
        if (p.leftClick)
            for (size_t i = 0; i < buttons_.size() && !clicked; ++i) clicked = buttons_[i].widget->Click(mask, p.x, p.y);
        const TSystemKeyData* key = input ? game_.SystemKeys().MatchBinding(*input) : nullptr;
        const bool fileKey = key && (key->code == TSystemKeyAction::Save || key->code == TSystemKeyAction::Load);
        // Right click, the leave key or a bound Save or Load system key goes back, unless a button
        // took the click or a result is already pending.
        if (!clicked && result_ == 0 && (p.rightClick || p.leaveKey || fileKey)) Back();
    }
    // Widgets keep animating during a mute; only input is held back.
    for (TFileButton& b : buttons_) b.widget->Update(mask, step);
    for (TFileImage& image : images_) image.widget->Update(mask, step);
    if (marker_) marker_->Update(mask, step);
    return kScreenStays;
}

void TVekFileSelect::Draw() {
    TARGB8888CellDraw& draw = game_.ThreadGraphic().CellDraw();
    // Painting order: frozen game picture, buttons, images, then the marker on top.
    frozen_.Draw(draw);
    for (TFileButton& b : buttons_) DrawWidget(*b.widget, draw);
    for (TFileImage& image : images_) DrawWidget(*image.widget, draw);
    if (marker_) DrawWidget(*marker_, draw);
    draw.Render(0xFF000000u, TInterlace{}, TVekGraphic::kTopPriority, 1.0, 1.0);
}

void TVekFileSelect::Close() {
    // Unlike Reset, Close keeps resultLabel_.
    Free();
    result_ = 0;
    resultFile_.clear();
}

void TVekFileSelect::Reset() {
    Free();
    result_ = 0;
    resultFile_.clear();
    resultLabel_.clear();
}

void TVekFileSelect::ChoiceDone(bool succeeded) {
    // The marker moves only to a save that was written.
    if (succeeded && resultSaves_) {
        slots_.Drop(Engine().saveFolder, resultFile_);
        if (!pendingNewest_.empty()) newest_ = pendingNewest_;
    }
    pendingNewest_.clear();
}

// ---- the player's actions ------------------------------------------------------

void TVekFileSelect::Back() {
    // Back has two levels: the first clears a selection, the second cancels the screen.
    if (!selectedFile_.empty()) {
        selectedFile_.clear();
        partner_.clear();
        selectedNumber_ = -1;
        Refresh("*Continue");
        return;
    }
    result_ = kScreenCancelled;
    for (TFileButton& b : buttons_) b.widget->FadeOut();
    for (TFileImage& image : images_) image.widget->FadeOut();
    if (marker_) marker_->FadeOut();
    // EndMuteTime delays Step's return of kScreenCancelled while the widgets fade out.
    mute_ = endMute_;
}

// Dispatches on the button's folded word; a click arriving during Refresh is dropped.
void TVekFileSelect::Clicked(TFileButton& b) {
    if (refreshing_) return;
    // Every button is advanced 10 ms before the action runs.
    for (TFileButton& other : buttons_) other.widget->Update(game_.Settings().inputMask, 10);
    const std::string& w = b.word;
    if (w == "data" && b.index >= 0) {
        if (b.index >= pageDataCount_) return;
        if (selectedFile_.empty()) {
            Select(b.index);
            return;
        }
        partner_ = slotFiles_[static_cast<size_t>(b.index)];
        // A second click on the selected slot (its button is checked) confirms it. A click on
        // another slot moves the selection in layout modes other than 0, and exchanges the two
        // slots in mode 0.
        if (b.widget->Checked()) Confirm();
        else if (layoutMode_ != 0) Select(b.index);
        else Exchange();
    } else if (w == "page" && b.index >= 0) {
        page_ = b.index;
        // Mode 0 keeps the selection across pages, so an exchange can pair slots on different
        // pages.
        if (layoutMode_ != 0) DropSelection();
        else Refresh("*Continue");
    } else if (w == "cancel") {
        // Unlike Back, cancel neither fades the widgets nor waits for EndMuteTime; it waits for
        // ClickMuteTime.
        result_ = kScreenCancelled;
        resultFile_.clear();
        resultLabel_.clear();
        mute_ = clickMute_;
    } else if (w == "selectcancel") {
        DropSelection();
    } else if (w == "open") {
        Confirm();
    } else if (w == "quicksave") {
        const std::vector<TQuickSlot> quick = ReadQuickSlots(Engine());
        Answer(quick[static_cast<size_t>(ChooseQuickSaveSlot(quick))].file, "*OnQuickSave", true);
    } else if (w == "quickload") {
        // Quick load is used only when the quick save and load layout resolves; with no file it
        // just drops the selection.
        const std::string file =
            ResolveDataFile(kQuickSaveLoadLayout).empty() ? std::string() : ChooseQuickLoadFile(Engine());
        if (!file.empty()) Answer(file, "*OnQuickLoad", false);
        else DropSelection();
    } else if (w == "delete") {
        Delete();
    }
}

void TVekFileSelect::Answer(const std::string& file, const char* label, bool saves) {
    resultFile_ = file;
    resultLabel_ = label;
    resultSaves_ = saves;
    result_ = kScreenChosen;
    // Step returns kScreenChosen after ClickMuteTime; the engine then reads the file, label and
    // save flag and reports the outcome through ChoiceDone.
    mute_ = clickMute_;
}

void TVekFileSelect::Notice(const char* key) {
    const TMessageTable& m = Engine().messages;
    // Message texts come from the engine's message table by key, with an empty caption and the
    // table's "OK" text on the button.
    ShowNotice(Engine(), "", m.Value(key), m.Value("OK"));
}

// slot is a page position below pageDataCount_, indexing the arrays Refresh filled.
void TVekFileSelect::Select(int32_t slot) {
    selectedFile_ = slotFiles_[static_cast<size_t>(slot)];
    selectedNumber_ = slotNumbers_[static_cast<size_t>(slot)];
    Refresh("*Continue");
}

void TVekFileSelect::DropSelection() {
    selectedFile_.clear();
    partner_.clear();
    selectedNumber_ = -1;
    Refresh("*Continue");
}

void TVekFileSelect::Confirm() {
    if (selectedFile_.empty()) {
        Notice("NOSELECT_Text");
        DropSelection();
        return;
    }
    const bool exists = FileExists(selectedFile_);
    // A load needs an existing file; a missing one gives a notice and drops the selection without
    // answering.
    if (load_) {
        if (exists) {
            Answer(selectedFile_, "*OnLoad", false);
        } else {
            Notice("NOFILEOPEN_Text");
            DropSelection();
        }
        return;
    }
    // Saving over an existing file asks first; declining drops the selection and gives no answer.
    if (exists) {
        const TMessageTable& m = Engine().messages;
        if (!AskYesNo(Engine(), "", m.Value("OVERSAVE_Text"), m.Value("OVERSAVE_Yes"), m.Value("OVERSAVE_No"))) {
            DropSelection();
            return;
        }
    }
    Answer(selectedFile_, "*OnSave", true);
    // Remembered so ChoiceDone can move the marker once the save is reported as written.
    pendingNewest_ = selectedFile_;
}

void TVekFileSelect::Delete() {
    if (selectedFile_.empty()) {
        Notice("NOSELECT_Text");
    } else if (FileExists(selectedFile_)) {
        const TMessageTable& m = Engine().messages;
        if (AskYesNo(Engine(), "", m.Value("DELETE_Text"), m.Value("DELETE_Yes"), m.Value("DELETE_No"))) {
            // The cache entry goes before the file, so the slot's caption is reread as empty.
            slots_.Drop(Engine().saveFolder, selectedFile_);
            if (!DeleteSaveFile(Engine().saveFolder, selectedFile_)) Notice("DeleteSaveFileError");
            // Clearing newest_ makes the next Refresh rescan for the newest remaining save.
            if (SameName(newest_, selectedFile_)) newest_.clear();
        }
    } else {
        Notice("NOFILEDELETE_Text");
    }
    // Reached on every branch, so the selection never outlasts a delete attempt.
    DropSelection();
}

void TVekFileSelect::Exchange() {
    const std::string& folder = Engine().saveFolder;
    // Both cache entries are dropped before the files change, so both captions and thumbnails are
    // reread.
    slots_.Drop(folder, selectedFile_);
    slots_.Drop(folder, partner_);
    if (ExchangeSaveFiles(folder, selectedFile_, partner_) != TExchangeResult::Done) Notice("SwapSaveFileError");
    // The newest save may have changed its slot.
    newest_.clear();
    DropSelection();
}

}  // namespace vek
