/*
 * Checks how TVekCalculation keeps its variables: lookup across stores and routine levels, flat
 * array indexing, access flags, capacity growth, the object lifecycle seen through a
 * RecordingFactory, predefined variables, shared stores, and the saved byte form. Each test gets a
 * fresh fixture, so every case starts from an empty calculation and an empty factory. Each call to
 * Errors() returns only the messages reported since the previous call, which is why back-to-back
 * checks can expect first none and then exactly one.
 */
#include <gtest/gtest.h>

#include "CalculationTestSupport.h"
#include "script/VekCalculationLib.h"

namespace vek {
namespace {

using testing_support::CalculationTest;
using testing_support::RecordingFactory;

class StoreTest : public CalculationTest {
protected:
    // Reorders the Declare arguments so a test names the variable and element type first. By
    // default it makes a local, level 0, fully accessible variable with no type name and reference
    // flag 1, so object variables are references unless a test passes 0.
    bool Declare(const char* ref, uint8_t type, int store = kStoreLocal, int level = 0,
                 uint16_t access = kAccessAll, const char* typeName = "", uint8_t referenceFlag = 1) {
        return calc.Declare(ref, typeName, referenceFlag, access, store, type, level);
    }
    // Keeps only the integer part of the result, so an invalid or string result still yields
    // whatever number it carries.
    int32_t Int(const char* e, int level = 0) { return calc.Evaluate(e, level).integer; }

    RecordingFactory objects;
    // Declared after the factory, so it is built with a pointer to it and destroyed before it; any
    // destroy calls made as the calculation is torn down still reach a live factory.
    TVekCalculation calc{&objects};
};

TEST_F(StoreTest, LookupOrderAndLevels) {
    ASSERT_TRUE(Declare("v", kElementInteger, kStoreSystem));
    calc.Evaluate("v=1", 0);
    EXPECT_EQ(calc.FindVariable("v", 0), kStoreSystem);
    // A visible name cannot be declared again, in any store, silently.
    EXPECT_FALSE(Declare("V", kElementInteger, kStoreGame));
    // The system variable is visible from level 1 too, so a local of the same name is refused
    // there as well.
    EXPECT_FALSE(Declare("v", kElementInteger, kStoreLocal, 1));
    ASSERT_TRUE(Declare("g", kElementInteger, kStoreGame, 3));
    // g was declared for level 3 yet is found from level 0, and the subscript in "g[5]" does not
    // stop the lookup of a plain variable.
    EXPECT_EQ(calc.FindVariable("g[5]", 0), kStoreGame);  // game variables sit at level 0

    // A routine sees its own locals, not its caller's.
    ASSERT_TRUE(Declare("loc", kElementInteger, kStoreLocal, 1));
    calc.Evaluate("loc=11", 1);
    EXPECT_EQ(calc.FindVariable("loc", 1), kStoreLocal);
    // Locals belong to exactly one level: level 2 does not see the locals of level 1.
    EXPECT_EQ(calc.FindVariable("loc", 2), kStoreNone);
    EXPECT_EQ(calc.FindVariable("loc", 0), kStoreNone);
    // Allowed because the level 1 local is not visible from level 2.
    ASSERT_TRUE(Declare("loc", kElementString, kStoreLocal, 2));
    calc.Evaluate("loc=\"inner\"", 2);
    EXPECT_EQ(calc.Evaluate("loc", 2).text, "inner");
    EXPECT_EQ(Int("loc", 1), 11);
    EXPECT_TRUE(Errors().empty());

    // Only locals above level 1 go, so the level 2 string disappears while the level 1 integer
    // stays.
    calc.RemoveLevelsAbove(1);
    EXPECT_EQ(calc.FindVariable("loc", 2), kStoreNone);
    EXPECT_EQ(calc.FindVariable("loc", 1), kStoreLocal);
}

TEST_F(StoreTest, ArraysUseOneFlatElementNumber) {
    ASSERT_TRUE(Declare("a[3,4]", kElementInteger));
    calc.Evaluate("a[1,1]=7", 0);
    // Row-major with four columns: [1,1] is 1*4+1 = 5 and [0,5] is 0*4+5 = 5, and since only the
    // flat number is checked against the 12 elements, both name the same element.
    EXPECT_EQ(Int("a[0,5]"), 7);  // same element: only the flat number is tested
    EXPECT_EQ(Int("a[2,3]"), 0);  // the last of 12
    EXPECT_TRUE(Errors().empty());
    // [3,0] gives 3*4+0 = 12, one past the last flat number 11, so the read is reported and yields
    // 0.
    EXPECT_EQ(Int("a[3,0]"), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"範囲外の配列を読み込もうとしました:a"});
    calc.Evaluate("a[0,12]=1", 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"範囲外の配列に書き込もうとしました:a"});

    // Missing or non-positive dimensions are 1; four dimensions at most.
    ASSERT_TRUE(Declare("b[0,-3,2]", kElementInteger));
    // Dimensions 0 and -3 count as 1, so the element count is 1*1*2 = 2.
    EXPECT_EQ(calc.FindStorage(kStoreLocal, "b")->Count(), 2);
    ASSERT_TRUE(Declare("c[2,2,2,2]", kElementString));
    calc.Evaluate("c[1,1,1,1]=\"last\"", 0);
    EXPECT_EQ(calc.Evaluate("c[1,1,1,1]", 0).text, "last");
    // 2*2*2*2 gives 16 elements, and [1,1,1,1] is 8+4+2+1 = 15, the last of them.
    EXPECT_EQ(calc.FindStorage(kStoreLocal, "c")->Count(), 16);

    // A product beyond what memory can hold is refused with a report.
    EXPECT_FALSE(Declare("huge[100000,100000]", kElementInteger));
    // 65536*65536 is 2^32, which would wrap to 0 in 32 bits; the refusal shows the product is
    // checked before it can wrap.
    EXPECT_FALSE(Declare("wrap[65536,65536]", kElementInteger));
    EXPECT_FALSE(Declare("many[300,300]", kElementObject, kStoreLocal, 0, kAccessRead, "img", 0));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"配列の要素数が多すぎます:huge", "配列の要素数が多すぎます:wrap",
                                                  "配列の要素数が多すぎます:many"}));
    EXPECT_EQ(calc.FindVariable("huge", 0), kStoreNone);
    // No create call was made, so the refusals come before any element object is made.
    EXPECT_TRUE(objects.calls.empty());
}

TEST_F(StoreTest, AccessFlagsAndForcedWrites) {
    ASSERT_TRUE(Declare("ro", kElementInteger, kStoreGame, 0, kAccessRead));
    ASSERT_TRUE(Declare("wo", kElementInteger, kStoreGame, 0, kAccessWrite));
    calc.Evaluate("ro=5", 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"変数に書き込みロックがかかっています:ro"});
    EXPECT_TRUE(calc.Evaluate("wo", 0).IsInvalid());
    EXPECT_EQ(Errors(), std::vector<std::string>{"変数に読み込みロックがかかっています:wo"});

    // SetVariable writes past the missing write flag, and its name lookup folds case too.
    EXPECT_TRUE(calc.SetVariable(kStoreGame, "RO", 0, TReturnValue::Integer(9)));
    EXPECT_EQ(Int("ro"), 9);
    // Here the third argument is an element number; ro has one element, so element 1 is out of
    // range, as the report below shows.
    EXPECT_FALSE(calc.SetVariable(kStoreGame, "ro", 1, TReturnValue::Integer(9)));
    EXPECT_FALSE(calc.SetVariable(kStoreGame, "missing", 0, TReturnValue::Integer(9)));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"範囲外の配列に書き込もうとしました:ro",
                                                  "変数が宣言されていません:missing"}));

    // Deleting and resetting honour their flags; deleting reports nothing.
    EXPECT_FALSE(calc.DeleteVariable("ro", 0));
    EXPECT_FALSE(calc.ResetVariable("ro", 0));
    EXPECT_EQ(Errors(), std::vector<std::string>{"変数に書き込みロックがかかっています:ro"});
    ASSERT_TRUE(Declare("s[2]", kElementString, kStoreGame));
    calc.Evaluate("s[1]=\"x\"", 0);
    EXPECT_TRUE(calc.ResetVariable("s", 0));
    EXPECT_EQ(calc.Evaluate("s[1]", 0).text, "");
    // The subscript is ignored here: the whole array s is removed, not a single element.
    EXPECT_TRUE(calc.DeleteVariable("s[1]", 0));
    EXPECT_EQ(calc.FindVariable("s", 0), kStoreNone);

    // Increment adds to integers and leaves string texts alone.
    ASSERT_TRUE(Declare("n", kElementInteger));
    ASSERT_TRUE(Declare("t", kElementString));
    calc.Evaluate("t=\"7\"", 0);
    EXPECT_TRUE(calc.IncrementVariable("n", 0, 5));
    EXPECT_TRUE(calc.IncrementVariable("t", 0, 5));
    EXPECT_EQ(Int("n"), 5);
    EXPECT_EQ(calc.Evaluate("t", 0).text, "7");
    EXPECT_FALSE(calc.IncrementVariable("ro", 0, 1));
    EXPECT_EQ(Errors(), std::vector<std::string>{"変数に書き込みロックがかかっています:ro"});
}

TEST_F(StoreTest, CapacityGrowsInStepsOf64) {
    // Held as a reference across the declarations, so the same store object is checked as its
    // capacity grows.
    TValue& game = *calc.Store(kStoreGame);
    for (int k = 0; k < 64; ++k) ASSERT_TRUE(Declare(("v" + std::to_string(k)).c_str(), kElementInteger, kStoreGame));
    EXPECT_EQ(game.Count(), 64u);
    EXPECT_EQ(game.Capacity(), 64u);
    ASSERT_TRUE(Declare("v64", kElementInteger, kStoreGame));
    // The 65th variable raises the capacity from 64 to 128.
    EXPECT_EQ(game.Capacity(), 128u);
    // Lookups stay right after deletions in the middle of the list.
    EXPECT_TRUE(calc.DeleteVariable("v10", 0));
    EXPECT_EQ(calc.FindVariable("v10", 0), kStoreNone);
    calc.Evaluate("v63=63", 0);
    EXPECT_EQ(Int("v63"), 63);
}

TEST_F(StoreTest, OwningObjectVariablesCreateAndDestroyTheirObjects) {
    // Reference flag 0 with read and delete access makes an owning variable: one object per
    // element, named level, underscore, name, comma and element number.
    ASSERT_TRUE(Declare("bg[2]", kElementObject, kStoreLocal, 1, kAccessRead | kAccessDelete, "img", 0));
    EXPECT_EQ(objects.calls, (std::vector<std::string>{"create img 1_bg,0", "create img 1_bg,1"}));
    EXPECT_EQ(calc.Evaluate("bg[1]", 1).text, "1_bg,1");
    EXPECT_EQ(calc.Evaluate("bg[1]", 1).type, kValueObject);
    // \init is refused: owning variables are not writable.
    EXPECT_FALSE(calc.ResetVariable("bg", 1));
    EXPECT_EQ(Errors(), std::vector<std::string>{"変数に書き込みロックがかかっています:bg"});

    objects.calls.clear();
    ASSERT_TRUE(Declare("fg", kElementObject, kStoreLocal, 2, kAccessRead | kAccessDelete, "img", 0));
    // Level 2 goes first, then level 1 in element order, as the expected call list shows.
    calc.RemoveLevelsAbove(0);  // the routines are gone: their objects too
    EXPECT_EQ(objects.calls, (std::vector<std::string>{"create img 2_fg,0", "destroy 2_fg,0", "destroy 1_bg,0",
                                                       "destroy 1_bg,1"}));
    EXPECT_TRUE(objects.live.empty());

    // Reference variables neither create nor destroy.
    objects.calls.clear();
    ASSERT_TRUE(Declare("r[3]", kElementObject, kStoreGame, 0, kAccessAll, "img", 1));
    EXPECT_TRUE(calc.DeleteVariable("r", 0));
    EXPECT_TRUE(objects.calls.empty());

    // Failures are reported; the element keeps its name all the same.
    objects.failCreate = true;
    ASSERT_TRUE(Declare("bad", kElementObject, kStoreGame, 0, kAccessRead | kAccessDelete, "img", 0));
    EXPECT_EQ(calc.Evaluate("bad", 0).text, "0_bad,0");
    objects.failDestroy = true;
    EXPECT_TRUE(calc.DeleteVariable("bad", 0));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Objectの生成に失敗しました：0_bad,0",
                                                  "Objectの解放に失敗しました：0_bad,0"}));
}

TEST_F(StoreTest, PredefinedVariables) {
    calc.DeclarePredefinedVariables();
    EXPECT_TRUE(Errors().empty());
    // Only the total number of live objects after the predefined declarations is checked.
    EXPECT_EQ(objects.live.size(), 25u + 16u + 15u);
    EXPECT_TRUE(objects.live.count("0_sys,0"));
    EXPECT_TRUE(objects.live.count("0_llog,0"));
    EXPECT_EQ(calc.Evaluate("snd[3]", 0).text, "0_snd,3");
    EXPECT_EQ(calc.Evaluate("dsnd[14]", 0).text, "0_dsnd,14");
    EXPECT_EQ(calc.FindStorage(kStoreGame, "llog")->objectTypeName, "slog");
    EXPECT_EQ(calc.Evaluate("#quot", 0).text, "\"");
    EXPECT_EQ(calc.Evaluate("_QuickSaveFilename", 0).text, "QuickSaveData.svd");
    EXPECT_EQ(Int("_lkMinimize+_stSE"), 2050);
    EXPECT_EQ(calc.Evaluate("NULL", 0).type, kValueObject);
    calc.Evaluate("ResultInt[15]=4", 0);
    calc.Evaluate("ResultStr[15]=\"s\"", 0);
    calc.Evaluate("ResultBtnInt[3]=1", 0);
    EXPECT_EQ(Int("ResultInt[15]+ResultBtnInt[3]"), 5);
    EXPECT_TRUE(Errors().empty());
    // Service objects cannot be deleted or overwritten by scripts.
    EXPECT_FALSE(calc.DeleteVariable("sys", 0));
    calc.Evaluate("sys=\"x\"", 0);
    // The assignment to sys is refused with exactly one report.
    EXPECT_EQ(Errors().size(), 1u);

    // A reset frees the game and local stores and declares them again.
    ASSERT_TRUE(Declare("mine", kElementObject, kStoreLocal, 0, kAccessRead | kAccessDelete, "img", 0));
    ASSERT_TRUE(Declare("sv", kElementInteger, kStoreSystem));
    // sv survives in the system store while mine goes; the live count returning to the predefined
    // total shows that mine's object was destroyed and the predefined objects exist again.
    calc.ResetVariables();
    EXPECT_EQ(calc.FindVariable("mine", 0), kStoreNone);
    EXPECT_EQ(calc.FindVariable("sv", 0), kStoreSystem);
    EXPECT_EQ(objects.live.size(), 25u + 16u + 15u);
    EXPECT_EQ(calc.Evaluate("ResultInt[15]", 0).integer, 0);
}

TEST_F(StoreTest, OverridesShareAnotherThreadsStore) {
    TVekCalculation game;
    ASSERT_TRUE(game.Declare("flag", "", 1, kAccessAll, kStoreSystem, kElementInteger, 0));
    // The first slot replaces this calculation's system store with the other calculation's, so
    // writes land there; the other two slots stay null.
    calc.SetOverrides(game.Store(kStoreSystem), nullptr, nullptr);
    calc.Evaluate("flag=3", 0);
    EXPECT_EQ(game.Evaluate("flag", 0).integer, 3);
    calc.SetOverrides(nullptr, nullptr, nullptr);
    // With the override cleared, the calculation's own system store is used again, and flag was
    // never declared there.
    EXPECT_EQ(calc.FindVariable("flag", 0), kStoreNone);
}

// ---- saved form ---------------------------------------------------------

std::vector<uint8_t> Save(TVekCalculation& c, int store) {
    ByteWriter w;
    c.SaveStore(store, w);
    return w.Take();
}

TEST_F(StoreTest, SavedStoreLoadsAndSavesToTheSameBytes) {
    calc.DeclarePredefinedVariables();
    ASSERT_TRUE(Declare("n[2,3]", kElementInteger, kStoreGame));
    ASSERT_TRUE(Declare("s[2]", kElementString, kStoreGame));
    ASSERT_TRUE(Declare("bg", kElementObject, kStoreGame, 0, kAccessRead | kAccessDelete, "img", 0));
    calc.Evaluate("n[1,2]=-7", 0);
    calc.Evaluate("s[1]=\"\x82\xA0z\"", 0);
    calc.Evaluate("ResultObj[2]=bg", 0);
    const std::vector<uint8_t> first = Save(calc, kStoreGame);

    RecordingFactory otherObjects;
    TVekCalculation other{&otherObjects};
    ByteReader in(first);
    std::string error;
    ASSERT_TRUE(other.LoadStore(kStoreGame, in, error)) << error;
    // Checks that the load consumed the saved bytes exactly, with nothing left over.
    EXPECT_TRUE(in.AtEnd());
    // Saving the loaded store again must give the same bytes, so nothing is lost or reordered in
    // the round trip.
    EXPECT_EQ(Save(other, kStoreGame), first);
    // Owned objects come back from their state, without a create call.
    EXPECT_EQ(otherObjects.live, objects.live);
    // Every factory call must be a load: owned objects are restored from their state rather than
    // created again.
    for (const auto& call : otherObjects.calls) EXPECT_TRUE(call.starts_with("load ")) << call;
    EXPECT_EQ(other.Evaluate("n[1,2]", 0).integer, -7);
    EXPECT_EQ(other.Evaluate("ResultObj[2]", 0).text, "0_bg,0");
    EXPECT_EQ(other.FindVariable("bg", 0), kStoreGame);
}

TEST_F(StoreTest, SavedFieldsAreLittleEndianAndFieldByField) {
    ASSERT_TRUE(Declare("Ab", kElementInteger, kStoreLocal, 2, kAccessRead | kAccessWrite));
    calc.Evaluate("Ab=258", 2);
    const std::vector<uint8_t> bytes = Save(calc, kStoreLocal);
    // The name is folded to lowercase and each character is weighted by its position: 97*1 + 98*2
    // = 293, that is 0x125, stored as 0x25, 0x01.
    const uint32_t hash = 'a' * 1 + 'b' * 2;
    const std::vector<uint8_t> expected = {
        1, 0, 0, 0,                                             // one variable
        2, 0, 3, 0,                                             // level, flags
        uint8_t(hash), uint8_t(hash >> 8), 0, 0,                // hash of the folded name
        0, 0, 0, 0, 0, 0,                                       // integer, reference flag, owner level
        2, 0, 'A', 'b', 0, 0,                                   // name as written, no type name
        1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,         // dimensions
        1, 0, 0, 0, 2, 1, 0, 0,                                 // count, element 258
    };
    // 258 is 0x102, so the element is stored as 2, 1, 0, 0; the name keeps its written case "Ab",
    // while the hash uses the folded form.
    EXPECT_EQ(bytes, expected);
}

TEST_F(StoreTest, DamagedStoresFailCleanly) {
    calc.DeclarePredefinedVariables();
    ASSERT_TRUE(Declare("s[3]", kElementString, kStoreGame));
    const std::vector<uint8_t> good = Save(calc, kStoreGame);

    // Every truncation fails, frees what it recreated and leaves the store empty.
    for (size_t n = 0; n < good.size(); n += 7) {
        RecordingFactory f;
        TVekCalculation other{&f};
        ByteReader in(good.data(), n);
        std::string error;
        EXPECT_FALSE(other.LoadStore(kStoreGame, in, error)) << n;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(other.Store(kStoreGame)->Count(), 0u);
        EXPECT_TRUE(f.live.empty()) << n;
    }

    struct Bad {
        std::vector<uint8_t> bytes;
        const char* what;
    };
    const Bad bad[] = {
        {{0x00, 0xCA, 0x9A, 0x3B}, "variables claimed"},  // a billion variables
        {{1, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "unknown element type"},
        {{1, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
          1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x40},
         "do not read"},  // a billion integers
    };
    for (const Bad& b : bad) {
        ByteReader in(b.bytes);
        std::string error;
        EXPECT_FALSE(calc.LoadStore(kStoreLocal, in, error));
        // Each damaged input must fail with a message that contains the phrase naming its fault.
        EXPECT_NE(error.find(b.what), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vek
