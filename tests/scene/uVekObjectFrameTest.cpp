// The scene's frame: drawing with the camera below priority 1000 and
// without it above, the priority order, pointer moves and clicks
// with blocking objects, the inverse view transform, objects under a point,
// cursor navigation and when a still scene asks its objects again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/ARGB8888CellDrawLib.h"
#include "scene/uVekObjectManager.h"

namespace vek {
namespace {

// A square object that records what reaches it.
class Probe final : public TVekObjectDataCustom {
public:
    Probe(std::string name, int32_t priority, uint8_t layer = 1)
        : TVekObjectDataCustom(std::move(name), 6, layer), priority_(priority) {}
    int32_t Priority() const override { return priority_; }
    void Draw(IDrawCommands& draw, uint32_t) override {
        // The worker's forward transform, reduced to the offset.
        draw.AddFill(0xFFFFFFFFu, 1, static_cast<float>(priority_), X - ViewX, Y - ViewY, X - ViewX + 4, Y - ViewY + 4);
        drawnAt.push_back({ViewX, ViewY});
    }
    bool HitTest(uint32_t, int x, int y) override { return x >= X && x < X + W && y >= Y && y < Y + W; }
    bool IsBlocking() const override { return blocking; }
    bool MouseMove(uint32_t, uint32_t, int x, int y) override {
        moves.push_back({x, y});
        return HitTest(0, x, y);
    }
    void MouseClick(uint32_t, uint32_t buttons, int x, int y) override { clicks.push_back({x, y, int(buttons)}); }
    bool DrawsAsBefore(const IDrawCommands&, uint32_t) const override {
        if (asked) ++*asked;
        return vouches;
    }
    bool UpdateKeptDrawing() const override { return stepKept; }
    bool NavAnchor(uint32_t, int32_t& x, int32_t& y, int32_t& order) const override {
        if (!anchor) return false;
        x = X;
        y = Y;
        order = navOrder;
        return true;
    }

    int32_t priority_;
    float X = 0, Y = 0, W = 10;
    bool blocking = false;
    bool anchor = false;
    int32_t navOrder = 0;
    bool vouches = false, stepKept = false;
    int* asked = nullptr;  // counts DrawsAsBefore's questions
    std::vector<std::pair<float, float>> drawnAt;
    std::vector<std::pair<int, int>> moves;
    std::vector<std::vector<int>> clicks;
};

Probe& AddProbe(TVekObjectManager& m, const std::string& name, int32_t priority, uint8_t layer = 1) {
    auto p = std::make_unique<Probe>(name, priority, layer);
    Probe& ref = *p;
    EXPECT_TRUE(m.Add(std::move(p)));
    return ref;
}

TEST(SceneFrame, PriorityOrderIsTheSelectionWalkFromTheEnd) {
    // Priorities in creation order, and the creation indices the pointer
    // meets them in. Ties are not kept in either creation order: the walk
    // picks the last of the rest for each place and swaps it forward.
    const struct {
        std::vector<int32_t> priorities;
        std::vector<int32_t> order;
    } cases[] = {
        {{}, {}},
        {{7, 7, 7}, {2, 0, 1}},
        {{5, 7, 7}, {2, 1, 0}},
        {{1, 1, 1, 1}, {3, 0, 1, 2}},
        {{5, 7, 7, 7, 9}, {4, 3, 1, 2, 0}},
        {{2, 2, 1, 1}, {1, 0, 3, 2}},
        {{0, 5, 0, 5, 0}, {3, 1, 4, 2, 0}},
        {{3, 1, 2}, {0, 2, 1}},
        {{-10000, -10000, 10}, {2, 0, 1}},
    };
    for (const auto& c : cases) {
        TVekObjectManager m;
        for (size_t i = 0; i < c.priorities.size(); ++i) AddProbe(m, "p" + std::to_string(i), c.priorities[i]);
        EXPECT_EQ(m.SortedOrder(), c.order) << ::testing::PrintToString(c.priorities);
    }
}

TEST(SceneFrame, TheHoverAmongEqualPrioritiesFollowsThePriorityOrder) {
    // Three overlapping objects of one priority meet the pointer as 2, 0, 1;
    // the last that reacts is the hover.
    TVekObjectManager m;
    m.SetScreenSize(40, 40);
    AddProbe(m, "first", 10);
    AddProbe(m, "second", 10);
    AddProbe(m, "third", 10);
    TVekObjectDataCustom* hover = m.MouseMove(0, 5, 5, 2);
    ASSERT_NE(hover, nullptr);
    EXPECT_EQ(hover->Name, "second");
}

TEST(SceneFrame, TheCameraMovesObjectsBelow1000AndFixedOnesOnlyWhenAsked) {
    TVekObjectManager m;
    m.SetScreenSize(40, 40);
    Probe& scene = AddProbe(m, "scene", 10);
    Probe& fixed = AddProbe(m, "fixed", 1000);
    Probe& other = AddProbe(m, "other", 10, 0);  // layer 0 is not drawn
    scene.X = fixed.X = 20;
    m.SetCamera(5, 0, 1, 1, 0);
    TARGB8888CellDraw cd;
    cd.SetSize(40, 40);
    m.Draw(cd, ~0u, 4094, false);
    EXPECT_EQ(scene.drawnAt.size(), 1u);
    EXPECT_TRUE(fixed.drawnAt.empty());
    EXPECT_TRUE(other.drawnAt.empty());
    m.Draw(cd, ~0u, 4094, true);
    ASSERT_EQ(fixed.drawnAt.size(), 1u);
    EXPECT_EQ(fixed.drawnAt[0], (std::pair<float, float>{0, 0}));
    EXPECT_EQ(fixed.ViewX, 5);  // the camera values come back afterwards
    cd.Render(0xFF000000u, false, 65535, 1, 1);
    // Shifted by the camera: 15..18; the fixed one stays at 20..23.
    const uint32_t* row = cd.Screen().ScanLine(0);
    EXPECT_EQ(std::vector<uint32_t>(row + 14, row + 25),
              (std::vector<uint32_t>{0xFF000000u, ~0u, ~0u, ~0u, ~0u, 0xFF000000u, ~0u, ~0u, ~0u, ~0u, 0xFF000000u}));
}

TEST(SceneFrame, InverseTransformOfThePointer) {
    TVekObjectManager m;
    m.SetScreenSize(800, 600);
    Probe& p = AddProbe(m, "p", 10);
    Probe& f = AddProbe(m, "f", 2000);
    const struct {
        float x, y, sx, sy, rotation;
        int inX, inY, outX, outY;
    } cases[] = {
        {0, 0, 1, 1, 0.25f, 410, 300, 400, 290},  // a quarter turn
        {0, 0, 1, 1, 1.0f, 410, 300, 410, 300},   // whole turns do not rotate
        {7, -3, 2, 2, 0, 420, 300, 417, 297},     // scale about the centre, then offset
    };
    for (const auto& c : cases) {
        m.SetCamera(c.x, c.y, c.sx, c.sy, c.rotation);
        m.Update(0, 0, 2);  // sets the camera into the objects
        int ox, oy;
        m.ToObject(p, c.inX, c.inY, ox, oy);
        EXPECT_EQ(ox, c.outX) << c.rotation << " " << c.sx;
        EXPECT_EQ(oy, c.outY) << c.rotation << " " << c.sx;
        m.ToObject(f, c.inX, c.inY, ox, oy);
        EXPECT_EQ(ox, c.inX);
    }
    // Scales below 0.0001 count as 0.001: one pixel right becomes a thousand.
    m.SetCamera(0, 0, 0, -5, 0);
    m.Update(0, 0, 2);
    int ox, oy;
    m.ToObject(p, 401, 299, ox, oy);
    EXPECT_NEAR(ox, 1400, 1);
    EXPECT_NEAR(oy, -700, 1);
}

TEST(SceneFrame, ABlockingObjectSendsThoseBelowToNowhere) {
    TVekObjectManager m;
    m.SetScreenSize(100, 100);
    Probe& button = AddProbe(m, "button", 10, 3);
    Probe& cover = AddProbe(m, "cover", 20, 3);
    cover.blocking = true;
    button.X = cover.X = 0;
    EXPECT_EQ(m.MouseMove(0, 5, 5, 8), &cover);
    ASSERT_EQ(button.moves.size(), 1u);
    EXPECT_EQ(button.moves[0], (std::pair<int, int>{65536, 65536}));
    m.Click(0, 0x101, 5, 5, 8);
    ASSERT_EQ(button.clicks.size(), 1u);
    EXPECT_EQ(button.clicks[0], (std::vector<int>{65536, 65536, 1}));
    EXPECT_EQ(cover.clicks[0], (std::vector<int>{5, 5, 1}));
    // Objects at the point: down to the first blocking one.
    std::vector<TVekObjectDataCustom*> hits = m.ObjectsAt(0, 5, 5, 8);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], &cover);
    cover.blocking = false;
    EXPECT_EQ(m.ObjectsAt(0, 5, 5, 8).size(), 2u);
    EXPECT_TRUE(m.ObjectsAt(0, 5, 5, 4).empty());  // other layers
}

TEST(SceneFrame, NavigationByDirectionAndOrder) {
    TVekObjectManager m;
    auto anchor = [&](const char* name, float x, float y, int32_t order) -> Probe& {
        Probe& p = AddProbe(m, name, 10, 3);
        p.X = x;
        p.Y = y;
        p.anchor = true;
        p.navOrder = order;
        return p;
    };
    anchor("line", 200, 100, 3);
    anchor("diag", 120, 120, 1);
    anchor("far", 500, 500, 102);
    // Right from (100, 100): on the line (cost 25) beats 20 right and 20 down.
    auto to = m.NavigateDirection(100, 100, 0, 1, 0, 800, 600);
    EXPECT_EQ(to.x, 200);
    EXPECT_EQ(to.y, 100);
    // Nothing to the left: the lowest weighted distance in any direction
    // (line 100 * 1; diag 20 * 1 + 20 * 10).
    to = m.NavigateDirection(100, 100, 0, -1, 0, 800, 600);
    EXPECT_EQ(to.x, 200);
    // ... unless it is closer than 50 (up from beside "line": 3 * 10).
    to = m.NavigateDirection(197, 100, 0, 0, -1, 800, 600);
    EXPECT_EQ(to.x, 197);
    // Tab order: diag (1), line (3), far (102); +1 from line is far,
    // wrapping from far goes to diag.
    to = m.NavigateOrder(200, 100, 0, 1);
    EXPECT_EQ(to.x, 500);
    to = m.NavigateOrder(500, 500, 0, 1);
    EXPECT_EQ(to.x, 120);
    // By hundreds: from diag to the first of the next group, and around.
    to = m.NavigateOrder(120, 120, 0, 100);
    EXPECT_EQ(to.x, 500);
    to = m.NavigateOrder(500, 500, 0, 100);
    EXPECT_EQ(to.x, 120);
    // Not on an anchor: the nearest one.
    to = m.NavigateOrder(480, 480, 0, 1);
    EXPECT_EQ(to.x, 500);
}

// Once every object has vouched for its drawing, the scene answers for
// them without asking while nothing could have changed them; every way to
// an object that can change it makes the next frame ask again, and only
// those do.
TEST(SceneFrame, AStillSceneAsksItsObjectsAgainAfterEveryWayToThem) {
    using TTouch = std::function<void(TVekObjectManager&, Probe&, Probe&)>;
    const struct {
        const char* what;
        TTouch touch;
        bool asks;
    } cases[] = {
        {"nothing", [](TVekObjectManager&, Probe&, Probe&) {}, false},
        {"Find", [](TVekObjectManager& m, Probe&, Probe&) { m.Find("a"); }, true},
        {"IndexOf", [](TVekObjectManager& m, Probe&, Probe&) { m.IndexOf("a"); }, true},
        {"At", [](TVekObjectManager& m, Probe&, Probe&) { m.At(0); }, true},
        {"ObjectsAt", [](TVekObjectManager& m, Probe&, Probe&) { m.ObjectsAt(0, 25, 25, 4094); }, true},
        {"a click", [](TVekObjectManager& m, Probe&, Probe&) { m.Click(0, 1, 25, 25, 4094); }, true},
        {"hover an object reacts to", [](TVekObjectManager& m, Probe&, Probe&) { m.MouseMove(0, 25, 25, 4094); },
         true},
        {"a step that moved an object", [](TVekObjectManager& m, Probe&, Probe&) { m.Update(0, 16, 4094); }, true},
        {"a step that moved one of two",
         [](TVekObjectManager& m, Probe& a, Probe&) {
             a.stepKept = true;
             m.Update(0, 16, 4094);
         },
         true},
        {"a picture's pixels", [](TVekObjectManager&, Probe&, Probe&) { TARGB8888().Touch(); }, true},
        {"the camera", [](TVekObjectManager& m, Probe&, Probe&) { m.SetCamera(0, 1, 1, 1, 0); }, true},
        {"an added object", [](TVekObjectManager& m, Probe&, Probe&) { AddProbe(m, "c", 10).vouches = true; }, true},
        {"a deleted object", [](TVekObjectManager& m, Probe&, Probe&) { m.Delete("b"); }, true},
        {"swapped objects", [](TVekObjectManager& m, Probe&, Probe&) { m.Swap("a", "b"); }, true},
        {"a cleared scene", [](TVekObjectManager& m, Probe&, Probe&) { m.Clear(); }, true},
        {"the engine's settings", [](TVekObjectManager& m, Probe&, Probe&) { m.MarkChanged(); }, true},
        // What only reads, or changes nothing an object draws from.
        {"the const At", [](TVekObjectManager& m, Probe&, Probe&) { std::as_const(m).At(0); }, false},
        {"hover nothing reacts to", [](TVekObjectManager& m, Probe&, Probe&) { m.MouseMove(0, 200, 200, 4094); },
         false},
        {"a step that kept every drawing",
         [](TVekObjectManager& m, Probe& a, Probe& b) {
             a.stepKept = b.stepKept = true;
             m.Update(0, 16, 4094);
         },
         false},
        {"the same camera", [](TVekObjectManager& m, Probe&, Probe&) { m.SetCamera(0, 0, 1, 1, 0); }, false},
        {"navigation", [](TVekObjectManager& m, Probe&, Probe&) { m.NavigateOrder(0, 0, 0, 1); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TVekObjectManager m;
        m.SetScreenSize(40, 40);
        int asked = 0;
        Probe& a = AddProbe(m, "a", 10);
        Probe& b = AddProbe(m, "b", 20);
        a.X = a.Y = 20;
        a.vouches = b.vouches = true;
        a.asked = b.asked = &asked;
        TARGB8888CellDraw cd;
        cd.SetSize(40, 40);
        m.Draw(cd, ~0u, 4094, false);
        ASSERT_TRUE(m.RecordDrawn());
        asked = 0;
        ASSERT_TRUE(m.DrawsAsBefore(cd, ~0u, 4094, false));
        EXPECT_EQ(asked, 0) << "asked without a change";
        c.touch(m, a, b);
        const bool same = m.DrawsAsBefore(cd, ~0u, 4094, false);
        EXPECT_EQ(asked > 0 || !same, c.asks);
    }
}

}  // namespace
}  // namespace vek
