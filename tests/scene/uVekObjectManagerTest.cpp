// Keeping scene objects: names without regard to case, the name cache in
// front of the scan, the type table, swapping contents, and the objects a
// thread starts with.
#include "scene/uVekObjectManager.h"

#include <gtest/gtest.h>

#include "commands/ObjectTypeTable.h"
#include "scene/ImageObject.h"
#include "script/VekScriptLib.h"
#include "text/ButtonObject.h"
#include "services/EngineContext.h"

namespace vek {
namespace {

// Objects made outside a thread: an engine with no services.
const TEngineContext kEngine;

TEST(TVekObjectManager, NamesAreUniqueWithoutRegardToCase) {
    TVekObjectManager m;
    EXPECT_TRUE(m.Add(NewSceneObject(EngineObjectTypes(), kEngine, "img", "A")));
    EXPECT_FALSE(m.Add(NewSceneObject(EngineObjectTypes(), kEngine, "IMG", "a")));      // the second is refused
    EXPECT_FALSE(m.Add(NewSceneObject(EngineObjectTypes(), kEngine, "nosuch", "b")));  // not a type word
    EXPECT_FALSE(m.Add(nullptr));
    ASSERT_EQ(m.Count(), 1u);
    TVekObjectDataCustom* a = m.Find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name, "A");
    EXPECT_EQ(a->TypeId, 6);
    EXPECT_EQ(a->Layer, 1);
    EXPECT_STREQ(ObjectTypeWord(EngineObjectTypes(), *a), "img");

    // A deleted name leaves the cache with it, so a new object of the same
    // name is found, not the freed one.
    EXPECT_TRUE(m.Delete("A"));
    EXPECT_FALSE(m.Delete("A"));
    EXPECT_EQ(m.Find("a"), nullptr);
    EXPECT_TRUE(m.Add(NewSceneObject(EngineObjectTypes(), kEngine, "msg", "a")));
    ASSERT_NE(m.Find("A"), nullptr);
    EXPECT_EQ(m.Find("A")->TypeId, 7);
}

TEST(TVekObjectManager, ManyNamesBeyondTheCacheAreAllFound) {
    TVekObjectManager m;
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(m.Add(NewSceneObject(EngineObjectTypes(), kEngine, "list", "obj" + std::to_string(i))));
    for (int round = 0; round < 2; ++round)
        for (int i = 39; i >= 0; --i) ASSERT_NE(m.Find("OBJ" + std::to_string(i)), nullptr) << i;
    EXPECT_EQ(m.IndexOf("obj17"), 17);
    EXPECT_EQ(m.IndexOf("obj40"), -1);
}

TEST(TVekObjectManager, ClearRestoresDefaultsAndSavedObjectsComeBack) {
    TVekObjectManager m;
    m.SetNavigationWeights(5, 6);
    m.SetCamera(1, 2, 3, 4, 5);
    m.Add(NewSceneObject(EngineObjectTypes(), kEngine, "file", "f"));
    ByteWriter out;
    EXPECT_TRUE(m.SaveObject("f", out));
    EXPECT_FALSE(m.SaveObject("g", out));
    m.Clear();
    EXPECT_EQ(m.Count(), 0u);
    EXPECT_EQ(m.NavAlongWeight(), 1);
    EXPECT_EQ(m.NavAcrossWeight(), 10);
    EXPECT_EQ(m.CameraScaleX, 1.0f);
    ByteReader in(out.Data().data(), out.Size());
    EXPECT_TRUE(m.LoadObject(NewSceneObject(EngineObjectTypes(), kEngine, "file", "f"), in));
    EXPECT_FALSE(m.LoadObject(NewSceneObject(EngineObjectTypes(), kEngine, "file", "F"), in));  // the name is taken
    EXPECT_EQ(m.Find("f")->TypeId, 21);
}

TEST(TVekObjectManager, ObjectsOfOneTypeSwapTheirContentsUnderTheirNames) {
    TVekObjectManager m;
    for (const char* name : {"low", "high"}) ASSERT_TRUE(m.Add(NewSceneObject(EngineObjectTypes(), kEngine, "img", name)));
    ImageOf(*m.Find("low"))->SetPlacement(1, 0, 5, 100, 100, 0);
    ImageOf(*m.Find("high"))->SetPlacement(2, 0, 9, 100, 100, 0);
    EXPECT_EQ(m.SortedOrder(), (std::vector<int32_t>{1, 0}));
    EXPECT_TRUE(m.Swap("LOW", "high"));
    EXPECT_EQ(ImageOf(*m.Find("low"))->X, 2);
    EXPECT_EQ(ImageOf(*m.Find("high"))->X, 1);
    // The depths went with the pictures: the pointer meets "low" first now.
    EXPECT_EQ(m.SortedOrder(), (std::vector<int32_t>{0, 1}));

    // Windows and buttons keep their typed workers through a swap.
    for (const char* name : {"w1", "w2"}) ASSERT_TRUE(m.Add(NewSceneObject(EngineObjectTypes(), kEngine, "msg", name)));
    for (const char* name : {"b1", "b2"}) ASSERT_TRUE(m.Add(NewSceneObject(EngineObjectTypes(), kEngine, "btn", name)));
    MessageOf(*m.Find("w1"))->SetLineIndent(7);
    ButtonOf(*m.Find("b1"))->SetChecked(true);
    EXPECT_TRUE(m.Swap("w1", "w2"));
    EXPECT_TRUE(m.Swap("b1", "b2"));
    EXPECT_EQ(MessageOf(*m.Find("w2"))->LineIndent(), 7);
    EXPECT_EQ(ImageOf(*m.Find("w2")), static_cast<TImageLib*>(MessageOf(*m.Find("w2"))));
    EXPECT_TRUE(ButtonOf(*m.Find("b2"))->Checked());
    EXPECT_FALSE(ButtonOf(*m.Find("b1"))->Checked());
    EXPECT_EQ(ImageOf(*m.Find("b2")), static_cast<TImageLib*>(ButtonOf(*m.Find("b2"))));
    EXPECT_EQ(MessageOf(*m.Find("b2")), static_cast<TMessageLib*>(ButtonOf(*m.Find("b2"))));

    // Refused: a missing name, two types, a type that holds nothing.
    ASSERT_TRUE(m.Add(NewSceneObject(EngineObjectTypes(), kEngine, "simg", "s")));
    for (const char* name : {"m1", "m2"}) ASSERT_TRUE(m.Add(NewSceneObject(EngineObjectTypes(), kEngine, "math", name)));
    EXPECT_FALSE(m.Swap("low", "nosuch"));
    EXPECT_FALSE(m.Swap("low", "s"));
    EXPECT_FALSE(m.Swap("low", "w1"));
    EXPECT_FALSE(m.Swap("m1", "m2"));
    EXPECT_EQ(ImageOf(*m.Find("low"))->X, 2);
}

TEST(TVekObjectManager, AThreadStartsWithItsServiceObjects) {
    TVekScript thread("GameThread", EngineObjectTypes());
    TVekObjectManager& m = thread.Objects();
    const struct {
        const char* name;
        uint8_t type;
    } expected[] = {{"0_sys,0", 1}, {"0_dat,0", 2}, {"0_snd,0", 4}, {"0_snd,15", 4},
                    {"0_dsnd,14", 5}, {"0_llog,0", 24}, {"0_ext,0", 37}};
    for (const auto& e : expected) {
        TVekObjectDataCustom* o = m.Find(e.name);
        ASSERT_NE(o, nullptr) << e.name;
        EXPECT_EQ(o->TypeId, e.type) << e.name;
    }
    // A reset frees the game's objects and makes the service objects again.
    thread.ExecuteCommand("\\gvar,img,pic");
    EXPECT_NE(m.Find("0_pic,0"), nullptr);
    thread.Reset();
    EXPECT_EQ(m.Find("0_pic,0"), nullptr);
    EXPECT_NE(m.Find("0_sys,0"), nullptr);
}

}  // namespace
}  // namespace vek
