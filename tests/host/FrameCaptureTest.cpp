/*
 * Checks the PNG writer and the frame capture policy the headless runs use. WritePng turns a
 * FrameBuffer with any channel masks and row pitch into a PNG file, and ReadPng reads it back
 * through libpng's simplified API so the bytes can be compared exactly. FrameCapture is configured
 * with a folder, an every-N interval and a comma list of frames. ShouldCapture then picks frame
 * numbers, PathFor names their files, and Capture writes only the chosen ones. Each test works
 * inside its own temporary folder, so none of them depends on another.
 */
#include "host/FrameCapture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "../TestSandbox.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

// A width and height of 0 with no bytes means the file could not be read.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
};

// The format is set after begin_read so libpng converts to the requested layout; a row stride of 0
// means packed rows, and a failed finish returns an empty Picture.
Picture ReadPng(const std::string& path, uint32_t format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture p;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    image.format = format;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.bytes.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.bytes.data(), 0, nullptr)) p = Picture{};
    return p;
}

TEST(WritePng, RoundTripsRgbAndRgbaWithAnyMasksAndPitch) {
    test::TempFolder temp("vek-capture");
    const fs::path dir = fs::path(temp.Path()) / "png";
    fs::create_directories(dir);
    // 3 x 2 with a padded pitch of 4 words; the last word of a row is junk.
    std::vector<uint32_t> argb = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0xDEADBEEF,
                                  0xFF123456, 0x40FFFFFF, 0xFF000000, 0xDEADBEEF};
    // A pitch of 16 bytes is 4 words for a 3-pixel row, so each row's fourth word (0xDEADBEEF)
    // must be skipped; pixel (0, 1) is word 4, 0xFF123456.
    FrameBuffer fb{3, 2, 16, argb.data()};
    const std::string rgbPath = (dir / "rgb.png").string();
    std::string error;
    ASSERT_TRUE(WritePng(rgbPath, fb, &error)) << error;
    Picture rgb = ReadPng(rgbPath, PNG_FORMAT_RGBA);
    ASSERT_EQ(rgb.width, 3);
    ASSERT_EQ(rgb.height, 2);
    // Without the alpha flag every alpha comes out 255, even for 0x80FF0000 and for 0x000000FF,
    // whose alpha is 0 and which still shows as pure blue.
    const std::vector<uint8_t> opaque = {255, 0, 0, 255,    0, 255, 0, 255,    0, 0, 255, 255,
                                         0x12, 0x34, 0x56, 255, 255, 255, 255, 255, 0, 0, 0, 255};
    EXPECT_EQ(rgb.bytes, opaque);

    const std::string rgbaPath = (dir / "rgba.png").string();
    ASSERT_TRUE(WritePng(rgbaPath, fb, &error, true)) << error;
    Picture rgba = ReadPng(rgbaPath, PNG_FORMAT_RGBA);
    // With alpha kept, bytes 3, 11 and 19 are the alpha of pixels 0, 2 and 4, four bytes each:
    // 0x80, 0x00 and 0x40.
    EXPECT_EQ(rgba.bytes[3], 0x80);
    EXPECT_EQ(rgba.bytes[11], 0x00);
    EXPECT_EQ(rgba.bytes[19], 0x40);

    // A buffer in ABGR order and 5-6-5 channels both come out as RGB.
    std::vector<uint32_t> abgr = {0xFF0000FF};
    // These masks put red in the low byte, so 0xFF0000FF is read as red 255.
    FrameBuffer bgr{1, 1, 4, abgr.data(), 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    ASSERT_TRUE(WritePng(rgbPath, bgr, &error)) << error;
    EXPECT_EQ(ReadPng(rgbPath, PNG_FORMAT_RGB).bytes, (std::vector<uint8_t>{255, 0, 0}));
    std::vector<uint32_t> rgb565 = {0xF800 | 0x0010};
    FrameBuffer fb565{1, 1, 4, rgb565.data(), 0xF800, 0x07E0, 0x001F, 0};
    ASSERT_TRUE(WritePng(rgbPath, fb565, &error)) << error;
    // In 5-6-5 the red field is 31 of 31, which gives 255, and the blue field is 16 of 31, which
    // scales to 132.
    EXPECT_EQ(ReadPng(rgbPath, PNG_FORMAT_RGB).bytes, (std::vector<uint8_t>{255, 0, 132}));
    EXPECT_FALSE(fs::exists(rgbPath + ".tmp"));
}

TEST(WritePng, FailuresSayWhyAndLeaveNothing) {
    test::TempFolder temp("vek-capture");
    const fs::path dir = fs::path(temp.Path()) / "fail";
    uint32_t pixel = 0;
    std::string error;
    const std::string missing = (dir / "no" / "such" / "x.png").string();
    EXPECT_FALSE(WritePng(missing, FrameBuffer{1, 1, 4, &pixel}, &error));
    // A failure message starts with "capture ", the path and a colon.
    EXPECT_EQ(error.rfind("capture " + missing + ": ", 0), 0u) << error;
    EXPECT_FALSE(WritePng((dir / "e.png").string(), FrameBuffer{}, &error));
    EXPECT_NE(error.find("no picture"), std::string::npos);
    // Two pixels need 8 bytes a row, but the pitch here gives only 4.
    EXPECT_FALSE(WritePng((dir / "p.png").string(), FrameBuffer{2, 1, 4, &pixel}, &error));  // pitch too small
    // None of the failed writes created the folder.
    EXPECT_FALSE(fs::exists(dir));
}

TEST(FrameCapture, PolicyChoosesFrames) {
    test::TempFolder temp("vek-capture");
    const fs::path dir = fs::path(temp.Path()) / "policy";
    // Every 0 with no list captures every frame, and a list beyond the run (99) is harmless; with
    // both set, the frames are the union: 1 and 4 from the list, 4, 8 and 12 from the interval.
    struct Case {
        uint32_t every;
        const char* at;
        std::vector<uint64_t> frames;  // captured among 1..12
    } cases[] = {
        {0, "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {5, "", {5, 10}},
        {0, "3,1,12,99", {1, 3, 12}},
        {4, "1,4", {1, 4, 8, 12}},
    };
    for (const Case& c : cases) {
        FrameCapture capture;
        std::string error;
        ASSERT_TRUE(capture.Configure(dir.string(), c.every, c.at, &error)) << error;
        std::vector<uint64_t> got;
        for (uint64_t f = 1; f <= 12; ++f)
            if (capture.ShouldCapture(f)) got.push_back(f);
        EXPECT_EQ(got, c.frames) << c.every << " " << c.at;
    }
    // Configure makes the folder.
    EXPECT_TRUE(fs::is_directory(dir));

    FrameCapture off;
    std::string error;
    // An empty folder turns capture off, so no frame is chosen.
    ASSERT_TRUE(off.Configure("", 0, "", &error));
    EXPECT_FALSE(off.ShouldCapture(1));
    // Empty items, signs, letters and spaces are each refused with an error naming --capture-at.
    for (const char* bad : {"1,,2", "x", "1,", "-3", "1 2"}) {
        EXPECT_FALSE(off.Configure(dir.string(), 0, bad, &error)) << bad;
        EXPECT_NE(error.find("--capture-at"), std::string::npos) << error;
    }
}

TEST(FrameCapture, WritesNumberedFiles) {
    test::TempFolder temp("vek-capture");
    const fs::path dir = fs::path(temp.Path()) / "write" / "nested";
    FrameCapture capture;
    std::string error;
    ASSERT_TRUE(capture.Configure(dir.string(), 0, "123", &error)) << error;
    // Numbers are padded to six digits, and longer numbers keep all their digits.
    EXPECT_EQ(capture.PathFor(123), (dir / "frame_000123.png").string());
    EXPECT_EQ(capture.PathFor(1234567), (dir / "frame_1234567.png").string());
    uint32_t pixels[4] = {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C};
    const FrameBuffer fb{2, 2, 8, pixels};
    // Frame 122 is not in the list: Capture reports success and writes nothing.
    EXPECT_TRUE(capture.Capture(122, fb, &error));
    EXPECT_TRUE(capture.Capture(123, fb, &error)) << error;
    EXPECT_FALSE(fs::exists(dir / "frame_000122.png"));
    EXPECT_EQ(ReadPng((dir / "frame_000123.png").string(), PNG_FORMAT_RGB).bytes,
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    // A folder that cannot be made: a file is in the way.
    const fs::path blocked = fs::path(temp.Path()) / "blocked";
    fs::create_directories(blocked);
    { std::ofstream(blocked / "file") << "x"; }
    // The folder's parent is a file, so Configure fails.
    EXPECT_FALSE(capture.Configure((blocked / "file" / "sub").string(), 0, "", &error));
    EXPECT_NE(error.find("cannot be made"), std::string::npos) << error;
}

}  // namespace
}  // namespace vek
