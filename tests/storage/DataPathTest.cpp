#include "storage/DataPath.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

TEST(NormalizePath, TurnsSlashesCutsDoubledSeparatorsAndResolvesParentSteps) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"GameData/sys/../img/a.bmp", "GameData\\img\\a.bmp"},
        {"\\GameData\\sys\\..\\img\\\\a.bmp", "GameData\\img\\a.bmp"},
        {"//a/b", "a\\b"},
        {"a\\\\\\b", "a\\\\b"},  // only one separator after a copied one is cut
        {"Img\\A.BMP", "Img\\A.BMP"},  // case is kept
        {"a\\b\\..\\..\\c", "c"},
        // Steps above the game folder are dropped, never kept.
        {"..\\..\\etc\\passwd", "etc\\passwd"},
        {"a/../../b", "b"},
        {"a..b\\c", "a..b\\c"},
        // The trail byte of a two-byte character is not a separator.
        {"\x83\x5C\\..\\x", "x"},
        {"\x83\x5C/y", "\x83\x5C\\y"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizePath(c.in), c.out) << c.in;
}

TEST(FoldedExtension, TakesTheLastComponentsExtensionFolded) {
    EXPECT_EQ(FoldedExtension("StartUp.S"), ".s");
    EXPECT_EQ(FoldedExtension("a.b\\c"), "");
    EXPECT_EQ(FoldedExtension("dir\\x.tar.GZ"), ".gz");
    EXPECT_EQ(FoldedExtension("noext"), "");
}

}  // namespace
}  // namespace vek
