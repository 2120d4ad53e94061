// A font table for message-window tests: every character is a solid block
// of its colour, a full cell wide for a two-byte character and half a cell
// for a one-byte one, so typed text shows as exact rectangles.
#pragma once

#include <string>

#include "base/ShiftJis.h"
#include "graphics/FontTableInterface.h"
#include "services/EngineContext.h"
#include "text/MessageLib.h"

namespace vek::test {

class BlockFont : public IFontTable {
public:
    int draws = 0;
    TTextSize MeasureChar(int32_t, std::string_view text, int32_t width, int32_t height, bool vertical) override {
        if (text.empty()) return {};
        const int32_t w = IsLeadByte(text[0]) && text.size() >= 2 ? width : width / 2;
        return vertical ? TTextSize{height, w} : TTextSize{w, height};
    }
    void DrawChars(int32_t font, TARGB8888& target, int32_t x, int32_t y, bool vertical, uint32_t color, int32_t width,
                   int32_t height, std::string_view text) override {
        ++draws;
        if (text == " ") return;  // a blank advances without ink
        const TTextSize s = MeasureChar(font, text, width, height, vertical);
        for (int32_t yy = std::max(y, 0); yy < std::min(y + s.H, target.Height()); ++yy)
            for (int32_t xx = std::max(x, 0); xx < std::min(x + s.W, target.Width()); ++xx)
                target.ScanLine(yy)[xx] = color;
    }
};

// An engine context whose font table is the block font: windows given it
// (TMessageLib::SetEngine, or a script thread on it) type in blocks.
struct BlockFontScope {
    BlockFont font;
    TEngineContext engine;
    BlockFontScope() { engine.fonts = &font; }
};

inline std::string S(const char* utf8) { return Sjis(utf8); }

}  // namespace vek::test
