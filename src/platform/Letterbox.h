// Where the game picture sits in a window that may be larger than the game.
//
// The picture keeps its aspect ratio: it is scaled by the largest factor that
// fits and centred, leaving black bars on two sides. The same geometry maps
// the pointer back into game coordinates, so a click on a scaled picture
// lands on the game pixel under it.
#pragma once

#include <algorithm>

namespace vek {

struct Letterbox {
    int x = 0;  // picture rectangle inside the window, in window pixels
    int y = 0;
    int width = 0;
    int height = 0;
    int gameWidth = 0;
    int gameHeight = 0;

    // Window pixel to game pixel. Points in the bars map outside the game
    // rectangle (negative or past the size); the engine clamps them itself.
    int GameX(int windowX) const { return ToGame(windowX - x, width, gameWidth); }
    int GameY(int windowY) const { return ToGame(windowY - y, height, gameHeight); }
    // Game pixel to the window pixel at the middle of its scaled cell.
    int WindowX(int gameX) const { return x + ToWindow(gameX, width, gameWidth); }
    int WindowY(int gameY) const { return y + ToWindow(gameY, height, gameHeight); }

private:
    static int ToGame(int offset, int scaled, int game) {
        if (scaled <= 0 || game <= 0) return offset;
        // Floor division, so that a point just left of the picture is -1, not 0.
        const long long num = static_cast<long long>(offset) * game;
        long long q = num / scaled;
        if (num % scaled != 0 && num < 0) --q;
        return static_cast<int>(q);
    }
    static int ToWindow(int g, int scaled, int game) {
        if (scaled <= 0 || game <= 0) return g;
        return static_cast<int>((static_cast<long long>(g) * 2 + 1) * scaled / (2LL * game));
    }
};

// The largest aspect-preserving fit of a game picture into a window; a
// window smaller than the game shrinks the picture the same way.
inline Letterbox FitPicture(int windowWidth, int windowHeight, int gameWidth, int gameHeight) {
    Letterbox box;
    box.gameWidth = gameWidth;
    box.gameHeight = gameHeight;
    if (windowWidth <= 0 || windowHeight <= 0 || gameWidth <= 0 || gameHeight <= 0) return box;
    // Compare the two ratios in integers so an exact fit never loses a pixel
    // to rounding.
    if (static_cast<long long>(windowWidth) * gameHeight <= static_cast<long long>(windowHeight) * gameWidth) {
        box.width = windowWidth;
        box.height = static_cast<int>(static_cast<long long>(gameHeight) * windowWidth / gameWidth);
    } else {
        box.height = windowHeight;
        box.width = static_cast<int>(static_cast<long long>(gameWidth) * windowHeight / gameHeight);
    }
    box.width = std::max(box.width, 1);
    box.height = std::max(box.height, 1);
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    return box;
}

}  // namespace vek
