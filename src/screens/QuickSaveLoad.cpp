// Quick-save slots and the quick-load form's lines (see QuickSaveLoad.h).
#include "screens/QuickSaveLoad.h"

#include <algorithm>
#include <cstdio>

#include "base/DayCount.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "services/Dialogs.h"
#include "services/EngineContext.h"
#include "services/SettingsText.h"
#include "storage/DataFile.h"
#include "storage/SaveFolder.h"
#include "storage/VekSaveData.h"

namespace vek {
namespace {

// The last two digits of the absolute value: 2024 gives "24" and -7 gives "07".
std::string TwoDigits(int32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>(value % 100 < 0 ? -(value % 100) : value % 100));
    return buffer;
}

std::string FillFromHeader(std::string text, const TQuickSlot& slot) {
    // Placeholders match in any letter case. %%%4y is the full year; the others are two digits.
    text = ReplaceIgnoreCase(text, "%%%4y", std::to_string(slot.year));
    text = ReplaceIgnoreCase(text, "%%%yy", TwoDigits(slot.year));
    text = ReplaceIgnoreCase(text, "%%%mm", TwoDigits(slot.month));
    text = ReplaceIgnoreCase(text, "%%%dd", TwoDigits(slot.day));
    text = ReplaceIgnoreCase(text, "%%%hh", TwoDigits(slot.hour));
    text = ReplaceIgnoreCase(text, "%%%nn", TwoDigits(slot.minute));
    text = ReplaceIgnoreCase(text, "%%%ss", TwoDigits(slot.second));
    // There is one placeholder per title, %%%name0 upwards, and each is replaced with the slot's
    // title at that index.
    for (size_t i = 0; i < slot.names.size(); ++i)
        text = ReplaceIgnoreCase(text, "%%%name" + std::to_string(i), slot.names[i]);
    return ReplaceIgnoreCase(text, "%%%text", slot.text);
}

}  // namespace

// Slot 2 gives "QuickSaveData2.svd".
std::string QuickSaveFileName(int32_t slot) { return "QuickSaveData" + std::to_string(slot) + ".svd"; }

// There is at least one slot even when the setting is 0 or negative.
int32_t QuickSaveSlotCount(int32_t quickSaveCount) { return std::max(quickSaveCount, 1); }

// The first slot with no file wins. Failing that, the oldest readable slot wins, with ties going
// to the lower index. When every file exists and none is readable, slot 0 is chosen.
int32_t ChooseQuickSaveSlot(const std::vector<TQuickSlot>& slots) {
    for (size_t i = 0; i < slots.size(); ++i)
        if (!slots[i].exists) return static_cast<int32_t>(i);
    int32_t oldest = -1;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].readable) continue;
        if (oldest < 0 || slots[i].time < slots[static_cast<size_t>(oldest)].time) oldest = static_cast<int32_t>(i);
    }
    return std::max(oldest, 0);
}

TQuickLoadTexts ReadQuickLoadLayout(std::string_view layout) {
    const TSettingsText t(layout);
    TQuickLoadTexts texts;
    texts.caption = t.Text("FormCaption", Sjis("クイックロード"));
    texts.ok = t.Text("OkButton", Sjis("ロードする"));
    texts.cancel = t.Text("CancelButton", Sjis("キャンセル"));
    texts.fileExists = t.Text("FileExistsText", "");
    texts.fileEmpty = t.Text("FileEmptyText", "");
    return texts;
}

std::vector<TQuickLoadLine> QuickLoadLines(const TQuickLoadTexts& texts, const std::vector<TQuickSlot>& slots) {
    // The stable sort puts readable slots first, newest first, and unreadable ones keep their slot
    // order. Times 5, unreadable, 9 give the order 2, 0, 1.
    std::vector<size_t> order(slots.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const TQuickSlot &x = slots[a], &y = slots[b];
        if (x.readable != y.readable) return x.readable;
        return x.readable && x.time > y.time;
    });
    std::vector<TQuickLoadLine> lines;
    for (size_t i = 0; i < order.size(); ++i) {
        const TQuickSlot& slot = slots[order[i]];
        TQuickLoadLine line;
        line.text = FillFromHeader(slot.readable ? texts.fileExists : texts.fileEmpty, slot);
        // %%%no is the 1-based position in the sorted list, not the slot number.
        line.text = ReplaceIgnoreCase(line.text, "%%%no", std::to_string(i + 1));
        // Unreadable slots keep an empty file, and ChooseQuickLoadFile makes such lines
        // unchoosable.
        if (slot.readable) line.file = slot.file;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<TQuickSlot> ReadQuickSlots(const TEngineContext& engine) {
    std::vector<TQuickSlot> slots;
    const int32_t count = QuickSaveSlotCount(engine.settings.QuickSaveCount);
    for (int32_t n = 0; n < count; ++n) {
        TQuickSlot slot;
        slot.file = QuickSaveFileName(n);
        // A file that is found but that ReadSave rejects counts as existing and unreadable.
        if (const auto path = FindSaveFile(engine.saveFolder, slot.file)) {
            slot.exists = true;
            TVekSaveData save(static_cast<uint32_t>(engine.settings.CodeKey));
            if (save.ReadSave(*path, false, false)) {
                slot.readable = true;
                slot.time = save.SaveTime();
                // The save time is a day count, and it is converted to calendar fields for the
                // placeholders.
                const TCivilTime t = CivilTimeOfDayCount(slot.time);
                slot.year = t.year;
                slot.month = t.month;
                slot.day = t.day;
                slot.hour = t.hour;
                slot.minute = t.minute;
                slot.second = t.second;
                for (int i = 0; i < 4; ++i) slot.names[static_cast<size_t>(i)] = save.Title(i);
                slot.text = save.Message();
            }
        }
        slots.push_back(std::move(slot));
    }
    return slots;
}

std::string ChooseQuickLoadFile(const TEngineContext& engine) {
    TQuickLoadTexts texts;
    // Without the layout file the default-constructed texts are used.
    if (auto layout = OpenDataFile(kQuickSaveLoadLayout))
        texts = ReadQuickLoadLayout(std::string_view(reinterpret_cast<const char*>(layout->Data()), layout->Size()));
    const std::vector<TQuickLoadLine> lines = QuickLoadLines(texts, ReadQuickSlots(engine));
    std::vector<std::string> shown;
    std::vector<bool> choosable;
    for (const TQuickLoadLine& line : lines) {
        shown.push_back(line.text);
        choosable.push_back(!line.file.empty());
    }
    // The index refers to lines in the order they were shown. A negative result, meaning cancel,
    // gives an empty file name.
    const int chosen = ChooseFromList(engine, texts.caption, shown, choosable, texts.ok, texts.cancel);
    return chosen >= 0 ? lines[static_cast<size_t>(chosen)].file : std::string();
}

}  // namespace vek
