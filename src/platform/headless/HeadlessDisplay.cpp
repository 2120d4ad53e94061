// Headless display (see HeadlessDisplay.h).
#include "platform/headless/HeadlessDisplay.h"

#include <algorithm>
#include <cstring>

namespace vek {

bool HeadlessDisplay::Open(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    width_ = width;
    height_ = height;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    back_.assign(pixels, 0);
    shown_.assign(pixels, 0);
    fullScreen_ = fullScreen;
    open_ = true;
    return true;
}

void HeadlessDisplay::Close() {
    open_ = false;
    back_.clear();
    back_.shrink_to_fit();
}

FrameBuffer HeadlessDisplay::BackBuffer() {
    return open_ ? FrameBuffer::Packed(back_.data(), width_, height_) : FrameBuffer{};
}

FrameBuffer HeadlessDisplay::LastFrame() {
    return shown_.empty() ? FrameBuffer{} : FrameBuffer::Packed(shown_.data(), width_, height_);
}

void HeadlessDisplay::Present(int x1, int y1, int x2, int y2) {
    if (!open_) return;
    ++presents_;
    Show(x1, y1, x2, y2);
}

// One presentation of several rectangles: only they reach the screen.
void HeadlessDisplay::PresentRects(std::span<const PresentRect> rects) {
    if (!open_) return;
    ++presents_;
    for (const PresentRect& r : rects) Show(r.x1, r.y1, r.x2, r.y2);
}

// A part reaches the screen as it is given (nothing reads the screen before
// the present); the present that follows counts once.
void HeadlessDisplay::TakePart(const PresentRect& r) {
    if (open_) Show(r.x1, r.y1, r.x2, r.y2);
}

void HeadlessDisplay::PresentTaken() {
    if (open_) ++presents_;
}

void HeadlessDisplay::Show(int x1, int y1, int x2, int y2) {
    // Only the presented rectangle reaches the screen, as on a real display;
    // a driver that shows less than the engine asked would show here.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_);
    y2 = std::min(y2, height_);
    if (x1 >= x2 || y1 >= y2) return;
    const size_t rowBytes = static_cast<size_t>(x2 - x1) * 4;
    for (int y = y1; y < y2; ++y) {
        const size_t at = static_cast<size_t>(y) * width_ + x1;
        std::memcpy(&shown_[at], &back_[at], rowBytes);
    }
}

bool HeadlessDisplay::SetFullScreen(bool on) {
    fullScreen_ = on;
    return true;
}

void HeadlessDisplay::SetIcon(const std::vector<uint32_t>& argb, int width, int height) {
    if (width <= 0 || height <= 0 || argb.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
    icon_ = argb;
    iconWidth_ = width;
}

void HeadlessDisplay::Minimize() { SetMinimizedState(true, &pending_); }

void HeadlessDisplay::Restore() { SetMinimizedState(false, &pending_); }

void HeadlessDisplay::SetMinimizedState(bool minimized, std::vector<WindowEvent>* events) {
    if (minimized == minimized_) return;
    minimized_ = minimized;
    events->push_back(minimized ? WindowEvent::Minimized : WindowEvent::Restored);
}

void HeadlessDisplay::TakeEvents(std::vector<WindowEvent>& events) {
    events.insert(events.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

}  // namespace vek
