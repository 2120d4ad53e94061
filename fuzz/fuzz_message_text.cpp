// Fuzz target: the message window's tokenizer and tag interpreter. The
// input is added as text to a window with a small area and typed to the end
// through a block font (page full scrolls, since the window is instant), so
// every tag with absurd arguments, unbalanced brackets and broken two-byte
// characters runs through layout, ruby and scrolling.
#include <cstdint>
#include <string>

#include "graphics/FontTableInterface.h"
#include "base/ShiftJis.h"
#include "services/EngineContext.h"
#include "text/MessageLib.h"

namespace {

class BlockFont : public vek::IFontTable {
public:
    vek::TTextSize MeasureChar(int32_t, std::string_view text, int32_t width, int32_t height, bool vertical) override {
        if (text.empty()) return {};
        const int32_t w = (vek::IsLeadByte(text[0]) && text.size() > 1) ? width : width / 2;
        return vertical ? vek::TTextSize{height, w} : vek::TTextSize{w, height};
    }
    void DrawChars(int32_t, vek::TARGB8888& target, int32_t x, int32_t y, bool, uint32_t color, int32_t,
                   int32_t, std::string_view) override {
        if (x >= 0 && y >= 0 && x < target.Width() && y < target.Height()) target.ScanLine(y)[x] = color;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vek;
    static BlockFont font;
    static TEngineContext engine;
    engine.fonts = &font;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int vertical = 0; vertical < 2; ++vertical) {
        TMessageLib w;
        w.SetEngine(&engine);
        w.SetTextArea(0, 0, 200, 96);
        if (vertical) w.SetVertical(true);
        w.SetDefaultSpeed(0);
        w.AddText(text);  // speed 0 completes at once
        for (int i = 0; i < 3; ++i) w.UpdateText(16);
        w.Advance(0xFFFFFFFF);
        w.Clear();
        TMessageLib::TTagItems items;
        TMessageLib::SplitTag(text, items);
        if (TMessageLib::TokenLength(text, 0) > text.size()) __builtin_trap();
    }
    return 0;
}
