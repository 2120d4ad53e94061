/*
 * Tests ReadWave and DecodeStaticSound on files built in memory by MakeWav and by Chunk, a helper
 * that frames a single RIFF chunk. The accepted cases check that mono and 22,050 Hz input come out
 * as interleaved stereo at 44,100 Hz, that extra chunks and pad bytes are stepped over and that
 * data is cut to whole frames. Each refused case must fail, set an error message and leave the
 * samples empty. Decoding of static sounds is chosen by the file name's extension.
 */
#include "sound/uWaveLoader.h"

#include <gtest/gtest.h>

#include "SoundFixtures.h"

namespace vek {
namespace {

// Builds one chunk: a four-byte tag, the body size as a little-endian 32-bit value, the body, then
// a zero pad byte when the size is odd; a 5-byte "LIST" body gives 4 + 4 + 5 + 1 = 14 bytes with 5
// in the size field.
std::vector<uint8_t> Chunk(const char* tag, std::vector<uint8_t> body) {
    std::vector<uint8_t> c(tag, tag + 4);
    const auto n = static_cast<uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) c.push_back(static_cast<uint8_t>(n >> (8 * i)));
    c.insert(c.end(), body.begin(), body.end());
    if (n & 1) c.push_back(0);  // pad byte
    return c;
}

TEST(WaveLoader, WidensToStereo44100) {
    // 22,050 Hz mono: n samples become 4n values (each frame twice, both sides).
    TWaveData out;
    std::string error;
    ASSERT_TRUE(ReadWave(test::MakeWav({100, -200, 32767}, 1, 22050), out, &error)) << error;
    EXPECT_EQ(out.samples, (std::vector<int16_t>{100, 100, 100, 100, -200, -200, -200, -200, 32767, 32767, 32767, 32767}));
    ASSERT_TRUE(ReadWave(test::MakeWav({1, 2, 3, 4}, 2, 22050), out, &error));
    EXPECT_EQ(out.samples, (std::vector<int16_t>{1, 2, 1, 2, 3, 4, 3, 4}));
    ASSERT_TRUE(ReadWave(test::MakeWav({7, -8}, 1, 44100), out, &error));
    EXPECT_EQ(out.samples, (std::vector<int16_t>{7, 7, -8, -8}));
    ASSERT_TRUE(ReadWave(test::MakeWav({5, 6, -7, -8}, 2, 44100), out, &error));
    EXPECT_EQ(out.samples, (std::vector<int16_t>{5, 6, -7, -8}));
}

TEST(WaveLoader, AcceptsEditorChunksAndPadBytes) {
    // Between fmt and data the reader must skip 14 bytes of LIST, including its pad byte, and then
    // a 12-byte fact chunk.
    std::vector<uint8_t> extra = Chunk("LIST", {'I', 'N', 'F', 'O', 'x'});  // odd size: padded
    const std::vector<uint8_t> fact = Chunk("fact", {1, 0, 0, 0});
    extra.insert(extra.end(), fact.begin(), fact.end());
    TWaveData out;
    std::string error;
    ASSERT_TRUE(ReadWave(test::MakeWav({9, -9}, 2, 44100, extra), out, &error)) << error;
    EXPECT_EQ(out.samples, (std::vector<int16_t>{9, -9}));
}

TEST(WaveLoader, CutsDataToWholeFramesPresent) {
    std::vector<uint8_t> file = test::MakeWav({1, 2, 3, 4, 5, 6}, 2, 44100);
    // Six stereo samples make 12 data bytes; cutting 6 leaves 6 of them, one 4-byte frame and half
    // of the next, while the data header still claims 12, so only {1, 2} may come back.
    file.resize(file.size() - 6);  // one whole frame and half of the next remain
    TWaveData out;
    ASSERT_TRUE(ReadWave(file, out, nullptr));
    EXPECT_EQ(out.samples, (std::vector<int16_t>{1, 2}));
}

TEST(WaveLoader, RejectsWhatItCannotPlay) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    std::vector<uint8_t> shortFmt = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // An 8-byte fmt body, shorter than the 16-byte field layout that MakeWav writes.
    const std::vector<uint8_t> fmt8 = Chunk("fmt ", {1, 0, 1, 0, 0x44, 0xAC, 0, 0});
    shortFmt.insert(shortFmt.end(), fmt8.begin(), fmt8.end());
    std::vector<uint8_t> dataFirst = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    const std::vector<uint8_t> data = Chunk("data", {0, 0, 0, 0});
    dataFirst.insert(dataFirst.end(), data.begin(), data.end());
    std::vector<uint8_t> oversized = test::MakeWav({1, 2}, 2, 44100, Chunk("LIST", {1, 2}));
    // MakeWav puts 12 bytes of RIFF header and a 24-byte fmt chunk first, so the LIST tag takes
    // bytes 36 to 39 and its size bytes 40 to 43; the size 2 becomes 0xFFFF = 65,535.
    oversized[40] = 0xFF;  // the LIST chunk's size claims far more than the file
    oversized[41] = 0xFF;
    std::vector<uint8_t> noData = test::MakeWav({}, 1, 44100);
    // A WAV with no samples ends in the 8-byte data chunk header, so removing 8 bytes leaves no
    // data chunk at all.
    noData.resize(noData.size() - 8);
    const Case cases[] = {
        {"empty", {}},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"fmt shorter than its fields", shortFmt},
        {"data before fmt", dataFirst},
        {"8-bit", test::MakeWav({1, 2}, 1, 44100, {}, 8)},
        {"48 kHz", test::MakeWav({1, 2}, 1, 48000)},
        {"three channels", test::MakeWav({1, 2, 3}, 3, 44100)},
        {"not PCM", test::MakeWav({1, 2}, 1, 44100, {}, 16, 3)},
        {"unknown chunk", test::MakeWav({1, 2}, 1, 44100, Chunk("junk", {1, 2}))},
        {"chunk past the end", oversized},
        {"no data", noData},
    };
    // Each case gets a fresh output and error string, so an empty result cannot be left over from
    // an earlier case.
    for (const Case& c : cases) {
        TWaveData out;
        std::string error;
        EXPECT_FALSE(ReadWave(c.file, out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(out.samples.empty()) << c.what;
    }
}

TEST(WaveLoader, StaticSoundsDecodeByExtension) {
    TWaveData out;
    std::string error;
    // The extension is matched without regard to case, even after a backslash path; the same WAV
    // bytes under an .mp3 name are refused.
    EXPECT_TRUE(DecodeStaticSound("SE\\A.WAV", test::MakeWav({1, 2}, 2, 44100), out, &error));
    EXPECT_FALSE(DecodeStaticSound("se\\a.mp3", test::MakeWav({1, 2}, 2, 44100), out, &error));
    // An Ogg effect at a rate the engine does not play fails instead of
    // loading as silence.
    EXPECT_FALSE(DecodeStaticSound("a.ogg", test::MakeOgg(test::Signal(4800, 1, 8000), 1, 48000), out, &error));
    // The Ogg failure must also leave an error message.
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vek
