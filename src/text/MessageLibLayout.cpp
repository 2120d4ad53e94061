// The display step of message windows: reading the next token, drawing one
// character with the line-break test (tail-forbidden, head-forbidden and
// hanging characters), the page-full stop, scrolling one line, and ruby.
// A character that cannot be drawn yet is never dropped: the read positions
// go back and the same character is tried at the next step.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/ShiftJis.h"
#include "services/EngineContext.h"
#include "text/MessageLib.h"

namespace vek {
namespace {

int32_t Sat(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Round to nearest with ties to even, the rounding of the fit test.
int64_t RoundHalfEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

size_t CharCount(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i = NextCharPos(s, i)) ++n;
    return n;
}

}  // namespace

bool TMessageLib::HasUnread() const { return segmentPos_ < segment_.size() || readPos_ < text_.size(); }

std::string_view TMessageLib::ReadToken() {
    if (segmentPos_ < segment_.size()) {
        const size_t n = TokenLength(segment_, segmentPos_);
        std::string_view tok(segment_.data() + segmentPos_, n);
        segmentPos_ += n;
        return tok;
    }
    const size_t n = TokenLength(text_, readPos_);
    std::string_view tok(text_.data() + readPos_, n);
    readPos_ += n;
    return tok;
}

bool TMessageLib::Step(bool instant) {
    if (!HasUnread()) {
        state_ = kMessageIdle;
        return true;
    }
    state_ = kMessagePrinting;
    if (wait_ > 0) {
        if (!instant) return false;
        wait_ = 0;
    }
    for (;;) {
        const size_t savedRead = readPos_, savedSegment = segmentPos_;
        const std::string_view token = ReadToken();
        if (token.empty()) return false;
        if (token[0] != '[') {
            ApplyHangingOpening(token);
            if (!DrawChar(token)) {
                readPos_ = savedRead;
                segmentPos_ = savedSegment;
            }
            return false;
        }
        bool wasRuby = false;
        // A ruby's base text is queued in the segment buffer, which the
        // token may point into; the restore below only uses positions.
        const bool placed = ApplyTag(token, wasRuby);
        if (wasRuby) {
            if (!placed) {
                readPos_ = savedRead;
                segmentPos_ = savedSegment;
            }
            return false;
        }
    }
}

void TMessageLib::ApplyHangingOpening(std::string_view ch) {
    if (charsOnLine_ != 0 || !SetContains(hangingOpening_, ch)) return;
    ++charsOnLine_;
    SetAlong(std::max(0, Along() - lineIndent_));
}

bool TMessageLib::FitsAt(size_t halfCells, int32_t along) const {
    const double need = static_cast<double>(halfCells) * (static_cast<double>(sizeW_) + pitchX_) / 2 + along;
    return RoundHalfEven(need) < Extent();
}

bool TMessageLib::BreakCannotHelp(size_t halfCells, int32_t start) const {
    // Once something is drawn on a line, a break is always taken: the next
    // try then meets an empty line, where the text either fits or is
    // placed by this rule, so breaking ends after one line.
    return !inkOnLine_ && !FitsAt(halfCells, start);
}

bool TMessageLib::BreaksLine(size_t bytes, std::string_view ch) {
    if (AreaEmpty()) return false;
    // Room for the character and one more full cell after it.
    if (FitsAt(bytes + 2, Along())) return false;
    // A character too wide even for a fresh line goes where it is rather
    // than breaking again at every retry. A hanging opening character
    // starts a fresh line at 0, any other at the line indent.
    const int32_t start = SetContains(hangingOpening_, ch) ? 0 : lineIndent_;
    if (BreakCannotHelp(bytes + 2, start)) return false;
    const bool rules = !lineBreakingOff_;
    if (rules && !ch.empty() && SetContains(tailForbidden_, ch)) return true;
    const bool blank = ch == " " || ch == "\x81\x40";
    const bool head = rules && !ch.empty() && SetContains(headForbidden_, ch);
    // One character may hang past the line end; a second one breaks.
    if ((blank || head) && hangCount_ == 0) {
        ++hangCount_;
        return false;
    }
    return true;
}

void TMessageLib::LineBreak(int32_t advance) {
    lineHeight_ = std::max(lineHeight_, sizeH_);
    const int32_t adv = advance >= 1 ? advance : Sat(int64_t{lineHeight_} + pitchY_);
    if (!vertical_) {
        cursorX_ = lineIndent_;
        cursorY_ = Sat(int64_t{cursorY_} + adv);
    } else {
        cursorX_ = Sat(int64_t{cursorX_} - adv);
        cursorY_ = lineIndent_;
    }
    charsOnLine_ = 0;
    lineHeight_ = 0;
    hangCount_ = 0;
    inkOnLine_ = false;
}

bool TMessageLib::PageFull() {
    if (!pageFullCheck_ || AreaEmpty()) return false;
    // A line step that is not positive would never free the page.
    if (int64_t{sizeH_} + pitchY_ <= 0) return false;
    const bool full = !vertical_ ? int64_t{cursorY_} + sizeH_ > AreaHeight() : cursorX_ < 0;
    if (!full) return false;
    if (instant_ || autoScroll_) {
        ScrollOneLine();
        return true;
    }
    state_ = kMessagePageFull;
    if (autoPlayCounting_) AddAutoPlay(Settings().AutoPlayClickTime);
    return true;
}

void TMessageLib::ScrollOneLine() {
    const int32_t step = Sat(int64_t{sizeH_} + pitchY_);
    int32_t d = 0;
    if (!vertical_) {
        if (cursorY_ > AreaHeight() - sizeH_)
            d = step;
        else if (cursorY_ < 0)
            d = -step;
        cursorX_ = lineIndent_;
        cursorY_ = Sat(int64_t{cursorY_} - d);
    } else {
        // Columns run right to left: a full page has the cursor left of the
        // area, and the text moves right by one column.
        if (cursorX_ < 0)
            d = -step;
        else if (cursorX_ > AreaWidth() - sizeH_)
            d = step;
        cursorX_ = Sat(int64_t{cursorX_} - d);
        cursorY_ = lineIndent_;
    }
    charsOnLine_ = 0;
    lineHeight_ = 0;
    hangCount_ = 0;
    inkOnLine_ = false;
    state_ = kMessagePrinting;
    if (d == 0) return;
    if (deferring_ && !vertical_ && d > 0) {
        // Nothing is on the picture yet: move the pending glyphs instead of
        // the pixels, and forget those that left the top.
        size_t kept = 0;
        for (TDeferredGlyph& g : deferred_) {
            g.Y -= d;
            if (int64_t{g.Y} + g.H + kGlyphMargin > 0) deferred_[kept++] = g;
        }
        deferred_.resize(kept);
        dirty_[1] = std::clamp(dirty_[1] - d, 0, AreaHeight());
        dirty_[3] = std::clamp(dirty_[3] - d, 0, AreaHeight());
        textImage_.Touch();
        return;
    }
    FlushDeferred();
    const int32_t w = textImage_.Width(), h = textImage_.Height();
    if (w <= 0 || h <= 0) return;
    if (!vertical_) {
        // Content moves up by d (down for a negative d).
        const int32_t shift = std::clamp(d, -h, h);
        if (shift > 0) {
            for (int32_t y = 0; y + shift < h; ++y)
                std::memcpy(textImage_.ScanLine(y), textImage_.ScanLine(y + shift), sizeof(uint32_t) * w);
            for (int32_t y = h - shift; y < h; ++y) std::fill_n(textImage_.ScanLine(y), w, kTextLayerBlank);
        } else if (shift < 0) {
            for (int32_t y = h - 1; y + shift >= 0; --y)
                std::memcpy(textImage_.ScanLine(y), textImage_.ScanLine(y + shift), sizeof(uint32_t) * w);
            for (int32_t y = 0; y < -shift; ++y) std::fill_n(textImage_.ScanLine(y), w, kTextLayerBlank);
        }
        dirty_[1] = std::clamp(dirty_[1] - d, 0, AreaHeight());
        dirty_[3] = std::clamp(dirty_[3] - d, 0, AreaHeight());
    } else {
        // Content moves right by -d.
        const int32_t shift = std::clamp(-d, -w, w);
        for (int32_t y = 0; y < h; ++y) {
            uint32_t* row = textImage_.ScanLine(y);
            if (shift > 0) {
                std::memmove(row + shift, row, sizeof(uint32_t) * (w - shift));
                std::fill(row, row + shift, kTextLayerBlank);
            } else if (shift < 0) {
                std::memmove(row, row - shift, sizeof(uint32_t) * (w + shift));
                std::fill(row + w + shift, row + w, kTextLayerBlank);
            }
        }
        dirty_[0] = std::clamp(dirty_[0] + shift, 0, AreaWidth());
        dirty_[2] = std::clamp(dirty_[2] + shift, 0, AreaWidth());
    }
    textImage_.Touch();
}

void TMessageLib::DrawGlyph(int32_t x, int32_t y, bool vertical, int32_t font, uint32_t colour, int32_t height,
                            int32_t width, std::string_view ch) {
    // While a save is replayed, glyphs wholly above the picture's bottom
    // wait in a list, so the many one-line scrolls of a long buffer move a
    // list instead of the picture. A glyph cut by the bottom edge must be
    // cut as it would have been, so it draws everything pending first.
    if (deferring_ && !vertical && ch.size() <= 2 && int64_t{y} + height + kGlyphMargin <= textImage_.Height()) {
        TDeferredGlyph g{x, y, height, width, font, colour, {}, static_cast<uint8_t>(ch.size())};
        std::memcpy(g.Ch, ch.data(), ch.size());
        deferred_.push_back(g);
        return;
    }
    FlushDeferred();
    ink_.Add(textImage_.DrawText(x, y, vertical, font, colour, height, width, ch));
}

void TMessageLib::FlushDeferred() {
    if (!deferring_) return;
    deferring_ = false;
    for (const TDeferredGlyph& g : deferred_)
        textImage_.DrawText(g.X, g.Y, false, g.Font, g.Colour, g.H, g.W, std::string_view(g.Ch, g.Len));
    // Many glyphs at once, after a replay: the whole picture changed.
    if (!deferred_.empty()) textImage_.Touch();
    deferred_.clear();
}

void TMessageLib::ExtendDirty(int32_t x, int32_t y, int32_t w, int32_t h) {
    dirty_[0] = std::min(dirty_[0], x);
    dirty_[1] = std::min(dirty_[1], y);
    dirty_[2] = Sat(std::max<int64_t>(dirty_[2], int64_t{x} + w) + 2);
    dirty_[3] = Sat(std::max<int64_t>(dirty_[3], int64_t{y} + h) + 2);
    dirty_[0] = std::max(dirty_[0], 0);
    dirty_[1] = std::max(dirty_[1], 0);
    dirty_[2] = std::min(dirty_[2], AreaWidth());
    dirty_[3] = std::min(dirty_[3], AreaHeight());
    textImage_.TouchArea(ink_);
    ink_ = {};
}

bool TMessageLib::DrawChar(std::string_view ch) {
    if (AreaEmpty()) return true;
    if (limit_ != 0 && int64_t{limit_} < (int64_t{sizeW_} + pitchX_) * 3 / 2 + used_) return true;
    if (wait_ > 0) return false;
    if (BreaksLine(ch.size(), ch)) {
        LineBreak(0);
        return false;
    }
    if (PageFull()) return false;
    if (!vertical_)
        DrawGlyph(cursorX_, cursorY_, false, font_, colour_, sizeH_, sizeW_, ch);
    else
        DrawGlyph(cursorX_, cursorY_, true, font_, colour_, sizeW_, sizeH_, ch);
    const TTextSize m = textImage_.MeasureText(ch, sizeW_, vertical_, font_, sizeH_);
    ExtendDirty(cursorX_, cursorY_, m.W, m.H);
    ++charsOnLine_;
    inkOnLine_ = true;
    const int32_t adv = Sat(int64_t{vertical_ ? m.H : m.W} + pitchX_);
    SetAlong(Sat(int64_t{Along()} + adv));
    used_ = Sat(int64_t{used_} + adv);
    lineHeight_ = std::max(lineHeight_, sizeH_);
    if (autoPlayCounting_) AddAutoPlay(std::max(Settings().AutoPlayWaitTime, Settings().MessageSpeed));
    return true;
}

bool TMessageLib::PlaceRuby(std::string_view base, std::string_view ruby) {
    if (AreaEmpty()) return true;
    if (limit_ != 0 && int64_t{limit_} < int64_t{used_} + sizeW_) return true;
    if (!FitsAt(base.size() + 2, Along()) && !BreakCannotHelp(base.size() + 2, lineIndent_)) {
        LineBreak(0);
        return false;
    }
    if (PageFull()) return false;

    std::string padded;
    padded.reserve(ruby.size() + 2);
    padded += ' ';
    padded += ruby;
    padded += ' ';
    auto width = [&](std::string_view s, int32_t font, int32_t w, int32_t h, int32_t pitch) {
        int64_t sum = 0;
        size_t n = 0;
        for (size_t i = 0; i < s.size();) {
            const size_t next = NextCharPos(s, i);
            sum += textImage_.MeasureText(s.substr(i, next - i), w, false, font, h).W + pitch;
            ++n;
            i = next;
        }
        return n ? sum - pitch : 0;
    };
    auto drawRuby = [&](int32_t x, int32_t y, std::string_view ch) {
        DrawGlyph(x, y, vertical_, rubyFont_, rubyColour_, rubyH_, rubyW_, ch);
        const TTextSize m = textImage_.MeasureText(ch, rubyW_, vertical_, rubyFont_, rubyH_);
        ExtendDirty(x, y, m.W, m.H);
    };

    if (vertical_) {
        const int64_t lb = static_cast<int64_t>(base.size()) * (int64_t{sizeW_} + pitchX_) / 2;
        const int64_t lr = static_cast<int64_t>(padded.size() - 1) * (int64_t{rubyW_} + rubyPitchX_) / 2;
        const int32_t x = Sat(int64_t{cursorX_} + rubyOffY_);
        int64_t y = int64_t{cursorY_} + rubyOffX_ + (lb - lr) / 2;
        for (size_t i = 0; i < padded.size();) {
            const size_t next = NextCharPos(padded, i);
            drawRuby(x, Sat(y), std::string_view(padded).substr(i, next - i));
            y += static_cast<int64_t>(next - i) * (int64_t{rubyW_} + rubyPitchX_) / 2;
            i = next;
        }
    } else {
        const int64_t wb = width(base, font_, sizeW_, sizeH_, pitchX_);
        const int64_t wr = width(padded, rubyFont_, rubyW_, rubyH_, rubyPitchX_);
        const int32_t y = Sat(int64_t{cursorY_} + rubyOffY_ + rubyPitchY_);
        const int64_t origin = int64_t{cursorX_} + rubyOffX_;
        auto spread = [&](std::string_view text, int64_t s, int64_t e) {
            if (s < 0) {
                e -= s;
                s = 0;
            }
            const size_t n = CharCount(text);
            size_t k = 0;
            for (size_t i = 0; i < text.size(); ++k) {
                const size_t next = NextCharPos(text, i);
                const int64_t centre = n == 1 ? (s + e) / 2 : s + (e - s) * static_cast<int64_t>(k) /
                                                                      static_cast<int64_t>(n - 1);
                const int64_t box = centre - (next - i == 2 ? rubyW_ / 2 : rubyW_ / 4);
                drawRuby(Sat(box), y, text.substr(i, next - i));
                i = next;
            }
        };
        if (CharCount(base) == CharCount(ruby)) {
            spread(ruby, origin + sizeW_ / 2, origin + wb - sizeW_ / 2);
        } else if (wb < wr) {
            int64_t x = origin - (wr - wb) / 2;
            if (x < 0) x = 0;
            for (size_t i = 0; i < padded.size();) {
                const size_t next = NextCharPos(padded, i);
                const std::string_view ch = std::string_view(padded).substr(i, next - i);
                drawRuby(Sat(x - rubyW_ / 4), y, ch);
                x += textImage_.MeasureText(ch, rubyW_, false, rubyFont_, rubyH_).W + rubyPitchX_ + 1;
                i = next;
            }
        } else {
            spread(padded, origin, origin + wb);
        }
    }
    QueueSegment(base);
    return true;
}

}  // namespace vek
